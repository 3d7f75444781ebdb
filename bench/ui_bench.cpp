// A screen of 200 widgets (50 images, 50 rich-text labels, a grid of 50 buttons with labels):
// microseconds per frame headless (layout and batching only), and milliseconds per frame drawn
// offscreen by the GL device (read back, so the time includes the GPU finishing the frame).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

using namespace engine;

namespace {

RectTransform* Rect(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
  GameObject* g = GameObject::Create(name);
  auto* r = g->AddComponent<RectTransform>();
  r->SetParent(parent, false);
  r->SetAnchors(anchor, anchor);
  r->SetSizeDelta(size);
  r->SetAnchoredPosition(pos);
  return r;
}

struct Screen {
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>();
  std::vector<ui::Text*> counters;

  Screen() {
    Project::Load(ROPE_DATA_DIR);
    ui::UISystem::SetScreenSize({540, 960});
    GameObject* canvas = GameObject::Create("UI");
    canvas->AddComponent<ui::Canvas>();
    canvas->AddComponent<ui::CanvasScaler>();
    canvas->AddComponent<ui::GraphicRaycaster>();
    Transform* root = canvas->GetTransform();
    for (int i = 0; i < 50; ++i) {
      Vector2 at(100.0f + (i % 10) * 90.0f, 1800.0f - (i / 10) * 90.0f);
      auto* img = Rect(root, "Icon" + std::to_string(i), {0, 0}, at, {80, 80})
                      ->GetGameObject()
                      ->AddComponent<ui::Image>();
      if (i % 3 == 0) {
        img->type = ui::ImageType::Filled;
        img->fillMethod = ui::FillMethod::Radial360;
        img->fillAmount = 0.6f;
      }
      auto* label = Rect(root, "Label" + std::to_string(i), {0, 0}, at + Vector2(0, -400), {300, 60})
                        ->GetGameObject()
                        ->AddComponent<ui::Text>();
      label->fontSize = 28;
      label->text = "<b>Lv " + std::to_string(i) + "</b> <color=#FFD700>" + std::to_string(i * 25) +
                    "</color> <size=20>gems</size>";
      counters.push_back(label);
    }
    RectTransform* gridRect = Rect(root, "Shop", {0.5f, 0.0f}, {0, 500}, {1000, 900});
    auto* grid = gridRect->GetGameObject()->AddComponent<ui::GridLayoutGroup>();
    grid->cellSize = {180, 160};
    grid->spacing = {20, 20};
    for (int i = 0; i < 50; ++i) {
      RectTransform* cell = Rect(gridRect, "Item" + std::to_string(i), {0, 0}, {0, 0}, {10, 10});
      cell->GetGameObject()->AddComponent<ui::Image>();
      cell->GetGameObject()->AddComponent<ui::Button>();
      RectTransform* caption = Rect(cell, "Price", {0.5f, 0.5f}, {0, 0}, {170, 50});
      auto* t = caption->GetGameObject()->AddComponent<ui::Text>();
      t->text = std::to_string(100 + i);
      t->alignment = ui::TextAnchor::MiddleCenter;
    }
    rt->RunFrames(2);  // glyphs rasterised, layout settled
  }
};

// Layout and batching of an unchanged screen (the common frame).
void BM_UiFrameStatic(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    Draw2D::Clear();  // what the frame start does
    ui::UI().Layout();
    ui::UI().BuildDrawList();
    benchmark::DoNotOptimize(ui::UI().Draws().TriangleCount());
  }
  state.counters["batches"] = static_cast<double>(ui::UI().Draws().BatchCount());
  state.counters["triangles"] = static_cast<double>(ui::UI().Draws().TriangleCount());
}
BENCHMARK(BM_UiFrameStatic)->Unit(benchmark::kMicrosecond);

// Ten labels change their text every frame (counters ticking), so they lay out again.
void BM_UiFrameChangingText(benchmark::State& state) {
  Screen s;
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (int i = 0; i < 10; ++i)
      s.counters[static_cast<size_t>(i)]->text =
          "<b>Lv " + std::to_string(n % 100) + "</b> <color=#FFD700>" + std::to_string(n % 1000) + "</color>";
    Draw2D::Clear();  // what the frame start does
    ui::UI().Layout();
    ui::UI().BuildDrawList();
    benchmark::DoNotOptimize(ui::UI().Draws().TriangleCount());
  }
}
BENCHMARK(BM_UiFrameChangingText)->Unit(benchmark::kMicrosecond);

// A whole engine frame with the screen up (behaviours, layout, batching, submission to Draw2D).
void BM_UiRuntimeFrame(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.rt->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_UiRuntimeFrame)->Unit(benchmark::kMicrosecond);

// The same screen drawn offscreen at 540x960 (software GL where there is no GPU).
void BM_UiOffscreenFrame(benchmark::State& state) {
  std::string error;
  auto window = Window::Open(WindowMode::Offscreen, {540, 960}, "bench_ui", error);
  if (!window) {
    state.SkipWithError(("no offscreen GL context: " + error).c_str());
    return;
  }
  Screen s;
  if (!Graphics::Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    s.rt->Frame(1.0f / 60.0f);
    benchmark::DoNotOptimize(Graphics::ReadPixels());
  }
  state.counters["drawCalls"] = static_cast<double>(Graphics::Stats().drawCalls);
  Graphics::Stop();
}
BENCHMARK(BM_UiOffscreenFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
