// The renderer batches by material values, not by material object, and resolves those values once
// per change: these check that equal values share a draw, that different ones never do, and that
// every kind of change still reaches the next frame.

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

using engine::Color;
using engine::Material;

namespace {

std::shared_ptr<Material> Unlit(Color c) {
  auto m = std::make_shared<Material>("Unlit");
  m->SetColor("_BaseColor", c);
  return m;
}

engine::MeshRenderer* CubeAt(float x, std::shared_ptr<Material> m) {
  auto* g = engine::CreatePrimitive(engine::PrimitiveType::Cube);
  g->GetTransform()->SetPosition({x, 0, 0});
  auto* r = g->GetComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(std::move(m));
  return r;
}

// Pixel columns of the cubes at x = -1.2 and x = +1.2 seen from the fixture's camera.
constexpr int kLeft = 19, kRight = 45;

}  // namespace

TEST_F(RenderTest, EqualMaterialValuesShareOneDrawAndDifferentOnesDoNot) {
  struct Case {
    const char* name;
    // Gives the two cubes their materials.
    std::function<void(engine::MeshRenderer&, engine::MeshRenderer&)> setUp;
    int draws;
    Color left, right;
  };
  const std::vector<Case> cases = {
      {"one shared material", [](auto&, auto&) {}, 1, Color::Red(), Color::Red()},
      // What game code touching `material` makes: a copy per renderer, still equal.
      {"per-renderer copies with equal values",
       [](auto& a, auto& b) {
         a.GetMaterial();
         b.GetMaterial();
       },
       1, Color::Red(), Color::Red()},
      {"a copy recoloured", [](auto&, auto& b) { b.GetMaterial()->SetColor("_BaseColor", Color::Green()); },
       2, Color::Red(), Color::Green()},
      {"equal colours, other shaders", [](auto&, auto& b) { b.GetMaterial()->SetShader("Lit"); }, 2,
       Color::Red(), Color::Red()},
  };
  MakeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shared = Unlit(Color::Red());
    auto* a = CubeAt(-1.2f, shared);
    auto* b = CubeAt(1.2f, shared);
    c.setUp(*a, *b);
    auto img = Shot();
    ASSERT_TRUE(img);
    EXPECT_EQ(engine::Graphics::Stats().drawCalls, c.draws);
    // Lit shades the colour, so only the hue is compared there.
    Color l = img->GetPixel(kLeft, kSize / 2), r = img->GetPixel(kRight, kSize / 2);
    EXPECT_TRUE(NearColor(l, c.left)) << l.r << "," << l.g << "," << l.b;
    if (b->SharedMaterial()->GetShader() == "Unlit")
      EXPECT_TRUE(NearColor(r, c.right)) << r.r << "," << r.g << "," << r.b;
    else
      EXPECT_TRUE(r.r > 0.2f && r.g < r.r * 0.5f && r.b < r.r * 0.5f) << r.r << "," << r.g << "," << r.b;
    engine::DestroyImmediate(a->GetGameObject());
    engine::DestroyImmediate(b->GetGameObject());
  }
}

TEST_F(RenderTest, EveryKindOfValueChangeShowsInTheNextFrame) {
  struct Case {
    const char* name;
    // Material of the left cube (the right one keeps an unchanged red copy).
    std::function<std::shared_ptr<Material>()> make;
    std::function<void(Material&)> change;
    Color before, after;
  };
  const std::vector<Case> cases = {
      {"a material property", [] { return Unlit(Color::Red()); },
       [](Material& m) { m.SetColor("_BaseColor", Color::Green()); }, Color::Red(), Color::Green()},
      // No value of its own: the global one is what it shows.
      {"a shader global", [] { return std::make_shared<Material>("Unlit"); },
       [](Material&) { engine::Shader::SetGlobalVector("_BaseColor", Color::Green().ToVector4()); },
       Color::White(), Color::Green()},
      {"the render settings' fog",
       [] {
         auto& rs = engine::RenderSettings::Get();
         rs.fogColor = Color::White();
         rs.fogStartDistance = 0.0f;
         rs.fogEndDistance = 5.0f;
         return Unlit(Color::Red());
       },
       [](Material&) { engine::RenderSettings::Get().fog = true; }, Color::Red(), Color::White()},
  };
  MakeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::RenderSettings::Get() = engine::RenderSettingsState();
    engine::Shader::ClearGlobals();
    auto m = c.make();
    auto* changed = CubeAt(-1.2f, m);
    auto* kept = CubeAt(1.2f, Unlit(Color::Red()));
    Color l = Shot()->GetPixel(kLeft, kSize / 2);
    EXPECT_TRUE(NearColor(l, c.before)) << l.r << "," << l.g << "," << l.b;
    c.change(*m);
    auto img = Shot();
    ASSERT_TRUE(img);
    l = img->GetPixel(kLeft, kSize / 2);
    EXPECT_TRUE(NearColor(l, c.after, 0.1f)) << l.r << "," << l.g << "," << l.b;
    if (std::string(c.name) == "a material property")
      EXPECT_TRUE(NearColor(img->GetPixel(kRight, kSize / 2), Color::Red()))
          << "the other copy kept its value";
    engine::DestroyImmediate(changed->GetGameObject());
    engine::DestroyImmediate(kept->GetGameObject());
  }
}
