#pragma once
// Tests that look at pixels: one offscreen GL context for the whole test process (opening and
// closing contexts per test costs more than the tests), a fresh runtime per test drawing into it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Window.h"
#include "tests/support/TestSupport.h"

class RenderTest : public testing_support::EngineTest {
 protected:
  static constexpr int kSize = 64;
  static inline const engine::Color kClear{0.0f, 0.0f, 1.0f, 1.0f};

  void SetUp() override {
    EngineTest::SetUp();
    static std::string openError;
    static std::unique_ptr<engine::Window> window = [] {
      return engine::Window::Open(engine::WindowMode::Offscreen, {kSize, kSize}, "render tests", openError);
    }();
    if (!window) GTEST_SKIP() << "no offscreen GL context on this machine: " << openError;
    engine::Draw2D::SetScreenSize({kSize, kSize});
    std::string error;
    ASSERT_TRUE(engine::Graphics::Start(error)) << error;
  }

  // A camera at `position` looking along +z, clearing to kClear.
  engine::Camera* MakeCamera(engine::Vector3 position = {0, 0, -5}) {
    auto* g = engine::GameObject::Create("Main Camera");
    g->tag = "MainCamera";
    g->GetTransform()->SetPosition(position);
    auto* cam = g->AddComponent<engine::Camera>();
    cam->backgroundColor = kClear;
    return cam;
  }

  engine::GameObject* MakeCube(engine::Vector3 position, engine::Color color, int layer = 0) {
    auto* g = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    g->GetTransform()->SetPosition(position);
    g->layer = layer;
    g->GetComponent<engine::MeshRenderer>()->SharedMaterial()->SetColor("_BaseColor", color);
    return g;
  }

  // Runs one frame and reads it back.
  std::shared_ptr<engine::Texture2D> Shot() {
    Frames(1);
    auto tex = engine::Graphics::ReadPixels();
    EXPECT_TRUE(tex);
    return tex;
  }
};

inline bool NearColor(engine::Color a, engine::Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}
