/*
 * Draws small scenes with the GL renderer and judges them by the colours of a few pixels. Most
 * tests build a camera and objects, set material, camera or global state, then call Shot, which
 * runs a frame and hands back its image. A change made after one Shot therefore needs another
 * before it can be seen. Image rows count upwards, the same way as the points from
 * WorldToScreenPoint, so those can be used directly as pixel positions. The headless and event
 * listener tests use no fixture, and the headless one creates its own runtime.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "RenderFixture.h"
#include "platform/core/Mesh.h"
#include "platform/render/DebugOverlay.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"
#include "platform/render/WorldText.h"

using engine::Color;
using engine::Vector3;

TEST_F(RenderTest, LitRedCubeCoversTheCentreAndLeavesTheCornersClear) {
  MakeCamera();
  MakeCube({0, 0, 0}, Color::Red());
  auto img = Shot();
  ASSERT_TRUE(img);
  Color centre = img->GetPixel(kSize / 2, kSize / 2);
  // Lighting scales the red by an amount the test does not fix, so it checks the ratio between
  // channels instead of an exact colour.
  EXPECT_GT(centre.r, 0.4f);
  EXPECT_LT(centre.g, centre.r * 0.5f);
  EXPECT_LT(centre.b, centre.r * 0.5f);
  for (auto [x, y] : {std::pair{0, 0}, {kSize - 1, 0}, {0, kSize - 1}, {kSize - 1, kSize - 1}})
    EXPECT_TRUE(NearColor(img->GetPixel(x, y), kClear)) << x << "," << y;
  EXPECT_GE(engine::Graphics::Stats().drawCalls, 1);
}

TEST_F(RenderTest, CubeSeenFromBehindStillShowsItsFrontFacesOnly) {
  // Winding: a camera behind the cube looking back must see the cube (its outward faces), and a
  // camera inside it sees nothing (every face points away).
  auto* cam = MakeCamera({0, 0, 5});
  // The camera looks along +z when unrotated, so from z = 5 it needs the half turn to face the
  // cube at the origin.
  cam->GetTransform()->SetRotation(engine::Quat::Euler(0, 180, 0));
  MakeCube({0, 0, 0}, Color::Red());
  auto img = Shot();
  EXPECT_GT(img->GetPixel(kSize / 2, kSize / 2).r, 0.4f);
  cam->GetTransform()->SetPosition({0, 0, 0});
  img = Shot();
  EXPECT_TRUE(NearColor(img->GetPixel(kSize / 2, kSize / 2), kClear));
}

namespace {

// A square tube along x from -1 to 1, its spline percent (0 at the left end) in uv1.x.
std::shared_ptr<engine::Mesh> Tube() {
  auto m = std::make_shared<engine::Mesh>();
  // Twenty-one rings bound twenty spans of length 0.1. Ring 10 has t = 0.5 and sits at x = 0.
  const int rings = 21;
  const float r = 0.3f;
  const Vector3 corners[4] = {{0, -r, -r}, {0, r, -r}, {0, r, r}, {0, -r, r}};
  for (int i = 0; i < rings; ++i) {
    float t = static_cast<float>(i) / (rings - 1);
    for (const Vector3& c : corners) {
      m->vertices.push_back(c + Vector3(-1.0f + 2.0f * t, 0, 0));
      // The corner offset has no x part, so its direction is the outward diagonal of the square
      // section.
      m->normals.push_back(engine::Vec3::Normalized(c));
      m->uv.push_back({0, t});
      m->uv2.push_back({t, 0});
      m->colors.push_back(Color::White());
    }
  }
  std::vector<uint32_t> tris;
  for (uint32_t i = 0; i + 1 < rings; ++i)
    for (uint32_t k = 0; k < 4; ++k) {
      // Here a and b are neighbours on one ring, c and d the same corners on the next. The modulo
      // closes the tube: for i = 0, k = 3 they are 3, 0, 7 and 4.
      uint32_t a = i * 4 + k, b = i * 4 + (k + 1) % 4, c = a + 4, d = b + 4;
      tris.insert(tris.end(), {a, b, d, a, d, c, a, d, b, a, c, d});  // both sides
    }
  m->SetTriangles(tris);
  return m;
}

}  // namespace

TEST_F(RenderTest, RopeShaderDrawsOnlyTheTubeUpToMeshClip) {
  MakeCamera({0, 0, -3});
  auto* rope = engine::GameObject::Create("Rope");
  rope->AddComponent<engine::MeshFilter>()->SetSharedMesh(Tube());
  auto mat = std::make_shared<engine::Material>("Rope");
  mat->SetColor("_BaseColor", Color::Green());
  rope->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(mat);
  // On a 64-pixel target these are columns 20 and 44, one on each side of x = 0.
  int left = kSize / 2 - kSize / 5, right = kSize / 2 + kSize / 5, mid = kSize / 2;

  mat->SetFloat("_MeshClip", 1.0f);
  auto whole = Shot();
  EXPECT_FALSE(NearColor(whole->GetPixel(left, mid), kClear));
  EXPECT_FALSE(NearColor(whole->GetPixel(right, mid), kClear));

  // Half of the tube's length ends at x = 0, so the left column keeps its green and the right one
  // falls beyond the cut.
  mat->SetFloat("_MeshClip", 0.5f);
  auto half = Shot();
  EXPECT_GT(half->GetPixel(left, mid).g, 0.3f);
  EXPECT_TRUE(NearColor(half->GetPixel(right, mid), kClear));
}

TEST_F(RenderTest, LayerCullDistanceHidesOnlyTheFarObjectOnThatLayer) {
  auto* cam = MakeCamera({0, 0, -5});
  MakeCube({-1.5f, 0, 0}, Color::Red(), 0);
  // The cube lies 55 units from the camera, and 16.5 / 55 equals 1.5 / 5, so it mirrors the near
  // cube about the screen centre.
  MakeCube({1.5f * 11, 0, 50}, Color::Green(), 8);  // same screen side, ten times as far
  cam->fieldOfView = 60;
  auto seen = Shot();
  // The projection must come after the field of view is set, or it would not match the shot. At
  // this depth a unit cube covers only about one pixel of a 64-pixel target, so a guessed position
  // could miss it.
  Vector3 farOnScreen = cam->WorldToScreenPoint({1.5f * 11, 0, 50});
  int fx = static_cast<int>(farOnScreen.x), fy = static_cast<int>(farOnScreen.y);
  ASSERT_GT(seen->GetPixel(fx, fy).g, 0.3f) << "the far cube is visible without a cull distance";

  // The far cube's 55 units exceed this limit. The near cube is on layer 0, for which no distance
  // is set here.
  cam->layerCullDistances[8] = 30.0f;
  auto culled = Shot();
  EXPECT_TRUE(NearColor(culled->GetPixel(fx, fy), kClear));
  Vector3 nearOnScreen = cam->WorldToScreenPoint({-1.5f, 0, 0});
  EXPECT_GT(culled->GetPixel(static_cast<int>(nearOnScreen.x), static_cast<int>(nearOnScreen.y)).r, 0.4f);
}

TEST_F(RenderTest, ScreenBatchesDrawOverTheSceneInsideTheirClip) {
  MakeCamera();
  MakeCube({0, 0, 0}, Color::Red());
  auto submitQuad = [](std::optional<engine::Rect> clip) {
    engine::Draw2DBatch b;
    float s = static_cast<float>(kSize);
    Color white = Color::White();
    // Vertex positions are in pixels, so the quad covers the whole target and only the clip can
    // keep it off a pixel.
    b.vertices = {
        {{0, 0}, {0, 0}, white}, {{s, 0}, {1, 0}, white}, {{s, s}, {1, 1}, white}, {{0, s}, {0, 1}, white}};
    b.indices = {0, 1, 2, 0, 2, 3};
    b.clip = clip;
    engine::Draw2D::Submit(b);
  };
  struct Case {
    std::optional<engine::Rect> clip;
    bool centreWhite;
  };
  // The pixel at (2, 2) is inside the 10 by 10 clip and turns white in both cases. The centre lies
  // outside it and shows white only without a clip.
  for (const Case& c : {Case{std::nullopt, true}, Case{engine::Rect(0, 0, 10, 10), false}}) {
    // Submitted during the frame (as the UI's layout phase does), drawn after the cube.
    int hook = rt().AddHook(engine::Phase::Layout, [&] { submitQuad(c.clip); });
    auto img = Shot();
    // Without the removal, the unclipped quad of the first case would be submitted again in the
    // second and whiten the centre.
    rt().RemoveHook(hook);
    EXPECT_EQ(NearColor(img->GetPixel(kSize / 2, kSize / 2), Color::White()), c.centreWhite);
    EXPECT_TRUE(NearColor(img->GetPixel(2, 2), Color::White()));
  }
}

TEST_F(RenderTest, SkyboxParticlesAndSpritesDrawWithoutErrors) {
  MakeCamera()->clearFlags = engine::CameraClearFlags::Skybox;
  engine::RenderSettings::Get().skybox = std::make_shared<engine::Material>("Skybox");
  auto* ps = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
  ps->shape = engine::ParticleShape::Sphere;
  // With no speed the particles stay where they were emitted around the origin, which is where the
  // centre pixel is read.
  ps->startSpeed = 0.0f;
  ps->startColor = Color::Green();
  ps->Emit(20);
  auto* sprite = engine::GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
  sprite->GetTransform()->SetPosition({1.5f, 1.5f, 0});
  sprite->color = Color::Yellow();
  auto img = Shot();
  EXPECT_FALSE(NearColor(img->GetPixel(0, kSize - 1), kClear)) << "the sky replaced the clear colour";
  EXPECT_GT(img->GetPixel(kSize / 2, kSize / 2).g, 0.5f);
  // GL keeps an error until it is queried, so one check at the end covers the sky, particle and
  // sprite drawing together.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RenderHeadless, APlainHeadlessRunOpensNoContext) {
  // Each test runs in its own process under ctest; when run together with the offscreen tests
  // the shared context is already open and this check means nothing.
  if (engine::Window::Current()) GTEST_SKIP() << "the offscreen tests of this process opened a context";
  engine::Runtime rt;
  engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  engine::CreatePrimitive(engine::PrimitiveType::Cube);
  rt.RunFrames(5);
  EXPECT_FALSE(engine::Graphics::Active());
  // Without a context there is nothing to read, and the caller gets null instead of an empty
  // image.
  EXPECT_EQ(engine::Graphics::ReadPixels(), nullptr);
  EXPECT_EQ(engine::Graphics::Stats().framesDrawn, 0);
  // SDL_WasInit returns the initialised subsystems among those asked for, so zero means SDL's
  // video part is not running.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

namespace {

// A quad facing the camera (which looks along +z) at depth z.
engine::GameObject* MakeQuad(float z, std::shared_ptr<engine::Material> mat) {
  auto* g = engine::CreatePrimitive(engine::PrimitiveType::Quad);
  g->GetTransform()->SetPosition({0, 0, z});
  g->GetTransform()->SetLocalScale({4, 4, 1});
  g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(mat));
  return g;
}

}  // namespace

TEST_F(RenderTest, TransparentObjectsBlendBackToFrontWhateverTheirCreationOrder) {
  MakeCamera();
  auto tint = [](Color c) {
    auto m = std::make_shared<engine::Material>("Unlit");
    m->renderQueue = 3000;
    m->SetColor("_BaseColor", c);
    return m;
  };
  // Created near first: drawn in creation order the far red one would end on top.
  MakeQuad(0.0f, tint({0, 1, 0, 0.5f}));
  MakeQuad(2.0f, tint({1, 0, 0, 0.5f}));
  Color c = Shot()->GetPixel(kSize / 2, kSize / 2);
  // Blending red first and green over it gives about 0.5 green and 0.25 red, plus a quarter of the
  // clear colour. The opposite order would swap the two shares.
  EXPECT_GT(c.g, c.r) << "the near green quad is drawn last";
  EXPECT_GT(c.r, 0.1f) << "the far red quad shows through";
}

TEST_F(RenderTest, TextureChangesReachTheScreenAfterApply) {
  MakeCamera();
  auto tex = std::make_shared<engine::Texture2D>(1, 1);
  tex->SetPixel(0, 0, Color::Red());
  tex->Apply();
  auto mat = std::make_shared<engine::Material>("Unlit");
  mat->SetTexture("_BaseMap", tex);
  MakeQuad(0.0f, mat);
  EXPECT_TRUE(NearColor(Shot()->GetPixel(kSize / 2, kSize / 2), Color::Red()));
  // SetPixel changes the texture's own pixels; the drawn copy stays red until Apply is called.
  tex->SetPixel(0, 0, Color::Green());
  EXPECT_TRUE(NearColor(Shot()->GetPixel(kSize / 2, kSize / 2), Color::Red())) << "not applied yet";
  tex->Apply();
  EXPECT_TRUE(NearColor(Shot()->GetPixel(kSize / 2, kSize / 2), Color::Green()));
}

TEST_F(RenderTest, FogTintsFarObjectsUnlessTheGlobalFogIsOff) {
  MakeCamera({0, 0, -40});
  auto mat = std::make_shared<engine::Material>("Unlit");
  mat->SetColor("_BaseColor", Color::Red());
  MakeQuad(0.0f, mat);
  auto& rs = engine::RenderSettings::Get();
  rs.fog = true;
  rs.fogColor = Color::White();
  rs.fogStartDistance = 0.0f;
  rs.fogEndDistance = 50.0f;
  Color fogged = Shot()->GetPixel(kSize / 2, kSize / 2);
  EXPECT_GT(fogged.g, 0.6f);  // 40 of 50 units into the fog: mostly white
  // The fog flag in the settings stays true, so only this global can bring back the plain red.
  engine::Shader::SetGlobalFloat("_GlobalFog", 0.0f);
  EXPECT_TRUE(NearColor(Shot()->GetPixel(kSize / 2, kSize / 2), Color::Red()));
}

TEST_F(RenderTest, CastleRevealShowsOnlyTheMaskedShareOfItsHeight) {
  MakeCamera({0, 0, -3});
  auto mat = std::make_shared<engine::Material>("CastleReveal");
  mat->SetColor("_BaseColor", Color::Red());
  mat->SetVector("_WorldBoundsCenter", {0, 0, 0, 0});
  // With its centre at 0 and a height of 4, the object spans y = -2 to 2. A mask of 0.5 reveals it
  // up to y = 0, so a row in the lower half is red and one in the upper half is clear.
  mat->SetVector("_OriginBoundsSize", {4, 4, 1, 0});
  mat->SetFloat("_MaskAmount", 0.5f);
  MakeQuad(0.0f, mat);
  auto img = Shot();
  EXPECT_GT(img->GetPixel(kSize / 2, kSize / 4).r, 0.4f);
  EXPECT_TRUE(NearColor(img->GetPixel(kSize / 2, kSize * 3 / 4), kClear));
}

TEST_F(RenderTest, WorldTextDrawsItsGlyphsAndGrowsWithItsText) {
  MakeCamera({0, 0, -3});
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::WorldText>();
  label->text = "ooo";
  label->lineHeight = 2.0f;
  label->color = Color::Green();
  label->GetTransform()->SetPosition({0, 0.6f, 0});  // the first line's glyphs sit below the origin
  float shortWidth = label->GetBounds().Size().x;
  ASSERT_GT(shortWidth, 0.5f) << "bounds exist before the first draw";
  auto img = Shot();
  int green = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) green += img->GetPixel(x, y).g > 0.5f ? 1 : 0;
  EXPECT_GT(green, 20) << "the glyphs cover some pixels";
  label->text = "oooooo";
  // No frame runs after the text changes, so the bounds must follow the new text on request. The
  // tolerance leaves room for spacing that does not double exactly.
  EXPECT_NEAR(label->GetBounds().Size().x, shortWidth * 2.0f, shortWidth * 0.2f);
}

TEST(RenderWindow, EventListenersReceiveEveryDispatchedEventUntilRemoved) {
  std::vector<Uint32> seen;
  // The listener holds a reference to the local vector, so it has to be removed before the test
  // returns.
  int id = engine::Window::AddEventListener([&](const SDL_Event& e) { seen.push_back(e.type); });
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  engine::Window::Dispatch(e);
  e.type = SDL_MOUSEBUTTONUP;
  engine::Window::Dispatch(e);
  engine::Window::RemoveEventListener(id);
  // This third event comes after the removal and must leave the list at two entries.
  engine::Window::Dispatch(e);
  EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_MOUSEBUTTONUP}));
}

TEST_F(RenderTest, DebugOverlayDrawsItsTextOnlyWhenOn) {
  MakeCamera();
  // Counts white pixels in the top 20 rows, where the overlay's text is expected.
  auto litPixels = [&] {
    auto img = Shot();
    int n = 0;
    for (int y = kSize - 20; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) n += NearColor(img->GetPixel(x, y), Color::White()) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(litPixels(), 0);
  engine::DebugOverlay::SetEnabled(true);
  int on = litPixels();
  // The switch is static, so it is turned off before the result is checked and does not stay on
  // for later tests in this process.
  engine::DebugOverlay::SetEnabled(false);
  EXPECT_GT(on, 10);
}
