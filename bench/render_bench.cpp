// Offscreen 540x960 frames on this machine's software rasterizer. A frame ends on glFinish: the
// rasterizer works asynchronously, and a pixel readback would add a copy of the whole target that
// no shown frame pays.
//
// - CastleFrame: a castle of 2,000 lit meshes plus 500 particles. Shared materials let the
//   renderer draw each mesh/material pair instanced; "unique materials" gives every renderer its
//   own material instance with its own colour (as game code tinting `material` does), one draw
//   per object.
// - VsPlainGL: the same castle without particles, our frame alternated with a plain OpenGL peer
//   in the same process: the same meshes and the same Lit shader, one instanced draw per mesh and
//   colour, matrices uploaded every frame, the objects in view chosen once, no sorting. Counters give the
//   median of each side and their ratio (ours / plain).
// - GameFrame: the shipped boot scene with level 0, a whole game frame (logic and render).

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <vector>

#include "app/Boot.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"

#ifndef ROPE_DATA_DIR
#define ROPE_DATA_DIR "data"
#endif

namespace {

constexpr int kWidth = 540, kHeight = 960;

engine::Window* TheWindow() {
  static std::string error;
  static std::unique_ptr<engine::Window> window =
      engine::Window::Open(engine::WindowMode::Offscreen, {kWidth, kHeight}, "bench", error);
  if (!window) std::cerr << "bench_render: " << error << "\n";
  return window.get();
}

// A castle: walls of bricks (cubes) and towers (cylinders), 2,000 pieces in all.
void BuildCastle(bool uniqueMaterials, bool particles) {
  std::shared_ptr<engine::Material> stone = std::make_shared<engine::Material>("Lit");
  stone->SetColor("_BaseColor", engine::Color(0.7f, 0.65f, 0.6f, 1.0f));
  std::shared_ptr<engine::Material> roof = std::make_shared<engine::Material>("Lit");
  roof->SetColor("_BaseColor", engine::Color(0.6f, 0.2f, 0.2f, 1.0f));
  int made = 0;
  for (int layer = 0; made < 2000; ++layer)
    for (int i = 0; i < 100 && made < 2000; ++i, ++made) {
      bool tower = i % 10 == 0;
      auto* g =
          engine::CreatePrimitive(tower ? engine::PrimitiveType::Cylinder : engine::PrimitiveType::Cube);
      float side = static_cast<float>(i % 25) - 12.0f;
      int wall = i / 25;
      engine::Vector3 p = wall == 0   ? engine::Vector3(side, 0, 10)
                          : wall == 1 ? engine::Vector3(side, 0, 34)
                          : wall == 2 ? engine::Vector3(-12.5f, 0, 10 + side + 12)
                                      : engine::Vector3(12.5f, 0, 10 + side + 12);
      g->GetTransform()->SetPosition(p + engine::Vector3(0, static_cast<float>(layer) * 1.0f, 0));
      g->GetTransform()->SetLocalScale({0.95f, 0.95f, 0.95f});
      auto* r = g->GetComponent<engine::MeshRenderer>();
      r->SetSharedMaterial(tower ? roof : stone);
      // Each copy gets a colour of its own, so equal values cannot share a draw on either side.
      if (uniqueMaterials)
        r->GetMaterial()->SetColor("_BaseColor",
                                   engine::Color(0.3f + 0.0003f * static_cast<float>(made), 0.65f,
                                                 0.6f - 0.0002f * static_cast<float>(made), 1.0f));
    }
  auto* cam = engine::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->GetTransform()->SetPosition({0, 14, -22});
  cam->GetTransform()->SetRotation(engine::Quat::Euler(22, 0, 0));
  cam->AddComponent<engine::Camera>()->farClipPlane = 200;
  if (!particles) return;

  auto* ps = engine::GameObject::Create("Sparks")->AddComponent<engine::ParticleSystem>();
  ps->GetTransform()->SetPosition({0, 6, 20});
  ps->Stop(true, true);
  ps->maxParticles = 500;
  ps->startLifetime = 1000;
  ps->startSpeed = 0;
  ps->shape = engine::ParticleShape::Box;
  ps->boxScale = {20, 10, 20};
  ps->startSize = 0.3f;
  ps->randomSeed = 1;
  ps->Emit(500);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A plain OpenGL renderer of a fixed scene: what a hand-written instanced renderer does.
class PlainGl {
 public:
  ~PlainGl() {
    for (Group& g : groups_) {
      glDeleteVertexArrays(1, &g.vao);
      GLuint b[3] = {g.vbo, g.ibo, g.instances};
      glDeleteBuffers(3, b);
    }
    glDeleteProgram(program_);
    glDeleteFramebuffers(1, &fbo_);
    GLuint rb[2] = {color_, depth_};
    glDeleteRenderbuffers(2, rb);
  }

  // Takes the scene's mesh renderers and camera as they stand.
  bool Init(engine::Camera& cam, std::string& error) {
    if (!Link(error)) return false;
    viewProj_ = cam.ViewProjection();
    eye_ = cam.GetTransform()->Position();
    std::map<std::pair<const engine::Mesh*, std::array<float, 4>>, size_t> index;
    for (engine::Renderer* rd : engine::RenderWorld::Get().renderers) {
      auto* mr = dynamic_cast<engine::MeshRenderer*>(rd);
      // The scene stands still: what the camera sees is chosen once, so the peer pays nothing per
      // frame for culling and draws exactly what our renderer draws.
      if (!mr || !cam.SeesBounds(mr->GetBounds(), mr->GetGameObject()->layer)) continue;
      const engine::Mesh* mesh = mr->DrawnMesh();
      engine::Vector4 c = mr->SharedMaterial()->GetVector("_BaseColor");
      auto [it, fresh] =
          index.emplace(std::make_pair(mesh, std::array<float, 4>{c.x, c.y, c.z, c.w}), groups_.size());
      if (fresh) groups_.push_back(MakeGroup(*mesh, c));
      Group& g = groups_[it->second];
      engine::Matrix4x4 m = mr->GetTransform()->LocalToWorldMatrix();
      glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
      g.data.insert(g.data.end(), &m[0][0], &m[0][0] + 16);
      g.data.insert(g.data.end(), &n[0][0], &n[0][0] + 9);
    }
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return true;
  }

  void Frame() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kWidth, kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glClearColor(0.2f, 0.3f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE, &viewProj_[0][0]);
    for (const Group& g : groups_) {
      glUniform4f(baseColor_, g.color.x, g.color.y, g.color.z, g.color.w);
      glBindBuffer(GL_ARRAY_BUFFER, g.instances);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.data.size() * sizeof(float)), g.data.data(),
                   GL_STREAM_DRAW);
      glBindVertexArray(g.vao);
      glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.data.size() / 25));
    }
    glBindVertexArray(0);
  }

  size_t Draws() const { return groups_.size(); }

 private:
  struct Group {
    GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
    GLsizei count = 0;
    engine::Vector4 color;
    std::vector<float> data;  // per instance: model (16), normal matrix (9)
  };

  GLuint CompileStage(GLenum kind, const std::string& text, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) error = "plain GL: the Lit shader does not compile";
    return s;
  }

  // The Lit shader with the values our renderer would bind for the scene's settings.
  bool Link(std::string& error) {
    const engine::ShaderSource* lit = engine::Shader::Find("Lit");
    GLuint vs = CompileStage(GL_VERTEX_SHADER, lit->vertex, error);
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, lit->fragment, error);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok || !error.empty()) {
      if (error.empty()) error = "plain GL: the Lit shader does not link";
      return false;
    }
    glUseProgram(program_);
    const engine::RenderSettingsState& rs = engine::RenderSettings::Get();
    auto set4 = [&](const char* name, engine::Vector4 v) {
      glUniform4f(glGetUniformLocation(program_, name), v.x, v.y, v.z, v.w);
    };
    set4("_LightDirection", engine::Vector4(rs.lightDirection, 0.0f));
    set4("_LightColor", rs.lightColor.ToVector4());
    set4("_AmbientColor", rs.ambientLight.ToVector4());
    set4("_ShadowColor", rs.shadowColor.ToVector4());
    set4("_FogColor", rs.fogColor.ToVector4());
    set4("_FogParams", engine::Vector4(rs.fogStartDistance, rs.fogEndDistance, rs.fog ? 1.0f : 0.0f, 0.0f));
    glUniform1f(glGetUniformLocation(program_, "_GlobalFog"), 1.0f);
    glUniform3f(glGetUniformLocation(program_, "uCameraPos"), eye_.x, eye_.y, eye_.z);
    baseColor_ = glGetUniformLocation(program_, "_BaseColor");
    return true;
  }

  Group MakeGroup(const engine::Mesh& m, engine::Vector4 color) {
    Group g;
    g.color = color;
    std::vector<float> v;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
      engine::Vector3 p = m.vertices[i], n = i < m.normals.size() ? m.normals[i] : engine::Vector3(0, 1, 0);
      engine::Vector2 uv = i < m.uv.size() ? m.uv[i] : engine::Vector2(0.0f);
      v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, 0, 0, 1, 1, 1, 1});
    }
    std::vector<uint32_t> idx;
    for (int s = 0; s < m.SubMeshCount(); ++s) {
      const auto& t = m.GetTriangles(s);
      idx.insert(idx.end(), t.begin(), t.end());
    }
    g.count = static_cast<GLsizei>(idx.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glGenBuffers(1, &g.instances);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(),
                 GL_STATIC_DRAW);
    const int sizes[5] = {3, 3, 2, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, 14 * sizeof(float),
                            reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    for (GLuint c = 0; c < 7; ++c) {
      GLint size = c < 4 ? 4 : 3;
      size_t at = c < 4 ? c * 4 : 16 + (c - 4) * 3;
      glEnableVertexAttribArray(5 + c);
      glVertexAttribPointer(5 + c, size, GL_FLOAT, GL_FALSE, 25 * sizeof(float),
                            reinterpret_cast<void*>(at * sizeof(float)));
      glVertexAttribDivisor(5 + c, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return g;
  }

  GLuint program_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLint baseColor_ = -1;
  engine::Matrix4x4 viewProj_{1.0f};
  engine::Vector3 eye_{0.0f};
  std::vector<Group> groups_;
};

bool StartCastle(benchmark::State& state, engine::Runtime& runtime, bool uniqueMaterials, bool particles) {
  if (!TheWindow()) {
    state.SkipWithError("no offscreen GL context");
    return false;
  }
  runtime.GetRandom().Seed(1);
  engine::Draw2D::SetScreenSize({kWidth, kHeight});
  std::string error;
  if (!engine::Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  BuildCastle(uniqueMaterials, particles);
  runtime.Frame(1.0f / 60.0f);
  glFinish();
  return true;
}

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Draw calls and triangles of the last frame, and page faults per iteration since `faultsBefore`.
void ReportStats(benchmark::State& state, long faultsBefore) {
  state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - faultsBefore),
                                                benchmark::Counter::kAvgIterations);
  const auto& stats = engine::Graphics::Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
}

void CastleFrame(benchmark::State& state, bool uniqueMaterials) {
  engine::Runtime runtime;
  if (!StartCastle(state, runtime, uniqueMaterials, true)) return;
  long faults = MinorFaults();
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    glFinish();
  }
  ReportStats(state, faults);
  engine::Graphics::Stop();
}

// One iteration is one frame of each, ours first; each side is timed on its own.
void VsPlainGl(benchmark::State& state, bool uniqueMaterials) {
  engine::Runtime runtime;
  if (!StartCastle(state, runtime, uniqueMaterials, false)) return;
  engine::Camera* cam = engine::Camera::Main();
  PlainGl plain;
  std::string error;
  if (!cam || !plain.Init(*cam, error)) {
    state.SkipWithError(cam ? error.c_str() : "no main camera");
    return;
  }
  plain.Frame();
  glFinish();
  std::vector<double> ours, theirs;
  using Clock = std::chrono::steady_clock;
  long faults = MinorFaults();
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::Graphics::RenderFrame();
    glFinish();
    auto t1 = Clock::now();
    plain.Frame();
    glFinish();
    auto t2 = Clock::now();
    ours.push_back(Ms(t1 - t0));
    theirs.push_back(Ms(t2 - t1));
  }
  ReportStats(state, faults);
  double a = Median(ours), b = Median(theirs);
  state.counters["ours_ms"] = a;
  state.counters["plain_gl_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
  state.counters["plain_draws"] = static_cast<double>(plain.Draws());
  engine::Graphics::Stop();
}

// The boot scene as the game starts it with fresh user data (level 0), after two seconds of
// loading and building the level.
void GameFrame(benchmark::State& state) {
  if (!TheWindow()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine::Runtime runtime;
  runtime.GetRandom().Seed(1);
  std::filesystem::path user = std::filesystem::temp_directory_path() / "rope-run-bench-user";
  std::filesystem::remove_all(user);
  std::filesystem::create_directories(user);
  app::LoadProject(ROPE_DATA_DIR);
  engine::Draw2D::SetScreenSize({kWidth, kHeight});
  std::string error;
  if (!engine::Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  app::OpenUserData(user.string());
  app::StartBootScene();
  for (int i = 0; i < 120; ++i) runtime.Frame(1.0f / 60.0f);
  glFinish();
  long faults = MinorFaults();
  for (auto _ : state) {
    runtime.Frame(1.0f / 60.0f);
    glFinish();
  }
  ReportStats(state, faults);
  engine::PlayerPrefs::Close();
  engine::Graphics::Stop();
  std::filesystem::remove_all(user);
}

void BM_CastleFrame_SharedMaterials(benchmark::State& state) {
  CastleFrame(state, false);
}
void BM_CastleFrame_UniqueMaterials(benchmark::State& state) {
  CastleFrame(state, true);
}
void BM_VsPlainGL_SharedMaterials(benchmark::State& state) {
  VsPlainGl(state, false);
}
void BM_VsPlainGL_UniqueMaterials(benchmark::State& state) {
  VsPlainGl(state, true);
}
void BM_GameFrame_Level0(benchmark::State& state) {
  GameFrame(state);
}

}  // namespace

BENCHMARK(BM_CastleFrame_SharedMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CastleFrame_UniqueMaterials)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VsPlainGL_SharedMaterials)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_VsPlainGL_UniqueMaterials)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GameFrame_Level0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
