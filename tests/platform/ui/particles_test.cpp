/*
 * Tests a particle emitter that sends particles from its own rect to a target rect, a shine that
 * sweeps over a rect, and the clipping of a polygon to a rect. The fixture tests follow one
 * pattern: build a canvas and rects, set the component's fields and the screen size, then step
 * frames by a fixed time and compare counts, positions and events. Time moves only through those
 * steps, so the expected frame numbers follow from the step and the field values.
 */
#include <gtest/gtest.h>

#include "platform/ui/UIParticleImage.h"
#include "platform/ui/UIShine.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {
// GoogleTest names a suite after its fixture class, so the empty subclass gives these tests a
// suite of their own.
class ParticlesTest : public UiTest {};
}  // namespace

TEST_F(ParticlesTest, RaisesStartedFirstEachAndLastArrivedOnPredictableFrames) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* emitterRect = MakeRect(canvas->GetTransform(), "Coins",
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400}, {100, 100}});
  RectTransform* counter =
      MakeRect(canvas->GetTransform(), "Counter", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {80, 80}});
  auto* emitter = emitterRect->GetGameObject()->AddComponent<ui::UIParticleImage>();
  emitter->target.Reset(counter);
  // dt 1/8 keeps every time exact: rate particles leave at 0, 1/8, 2/8 and 3/8, a burst of 3 at 0.
  emitter->duration = 0.5f;
  emitter->rateOverLifetime = 8.0f;
  emitter->bursts = {{0.0f, 3}};
  emitter->flightTime = 0.5f;
  Screen(540, 960);

  std::vector<std::pair<std::string, int>> events;
  auto frame = [&] { return rt().Time().frameCount; };
  // The listeners go in before the first frame because started is raised in frame 1. They share
  // one list, so the comparison below also checks the order within a frame, such as first before
  // each in frame 4.
  emitter->onStarted.AddListener([&] { events.push_back({"started", frame()}); });
  emitter->onFirstArrived.AddListener([&] { events.push_back({"first", frame()}); });
  emitter->onEachArrived.AddListener([&] { events.push_back({"each", frame()}); });
  emitter->onLastArrived.AddListener([&] { events.push_back({"last", frame()}); });

  const float dt = 0.125f;
  Frames(1, dt);  // Start plays: 4 leave at time 0, the frame's update reaches 1/8 and sends one more
  EXPECT_EQ(emitter->ParticleCount(), 5);
  // The last particle lands in frame 7; the frames after it would show an event raised twice or
  // too late.
  Frames(10, dt);

  // The four from time 0 land after 0.5 s (frame 4), the others one frame apart.
  const std::vector<std::pair<std::string, int>> expected = {
      {"started", 1}, {"first", 4}, {"each", 4}, {"each", 4}, {"each", 4},
      {"each", 4},    {"each", 5},  {"each", 6}, {"each", 7}, {"last", 7}};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(emitter->EmittedCount(), 7);
  EXPECT_EQ(emitter->ArrivedCount(), 7);
  EXPECT_EQ(emitter->ParticleCount(), 0);
  EXPECT_FALSE(emitter->IsPlaying());
}

TEST_F(ParticlesTest, ParticlesFlyFromTheEmitterToTheTargetAndRespectTheMaximum) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* emitterRect =
      MakeRect(canvas->GetTransform(), "Gems", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10}});
  RectTransform* counter =
      MakeRect(canvas->GetTransform(), "Counter", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10}});
  auto* emitter = emitterRect->GetGameObject()->AddComponent<ui::UIParticleImage>();
  emitter->playOnEnable = false;
  emitter->target.Reset(counter);
  emitter->rateOverLifetime = 0;
  emitter->bursts = {{0.0f, 20}};
  emitter->maxParticles = 6;
  emitter->flightTime = 1.0f;
  emitter->curveBend = 0;
  Screen(1080, 1920);
  int each = 0;
  emitter->onEachArrived.AddListener([&] { ++each; });

  emitter->Play();
  // Play sends the burst of time 0 at once, before a frame has run, and the maximum lets out 6 of
  // its 20.
  EXPECT_EQ(emitter->ParticleCount(), 6);
  Frames(1, 0.5f);
  // Half way along a straight line from the emitter's rect to the counter's centre (1075, 1915).
  for (const Vector2& p : emitter->ParticlePositions()) {
    // The emitter's rect spans 0 to 10, so half way to 1075 x lies between 537.5 and 542.5.
    EXPECT_GT(p.x, 530.0f);
    EXPECT_LT(p.x, 545.0f);
    EXPECT_NEAR(p.y - 1920.0f / 1080.0f * p.x, 0.0f, 40.0f);
  }
  Frames(2, 0.5f);
  EXPECT_EQ(each, 6);

  // Listeners removed from code stay removed.
  emitter->onEachArrived.RemoveAllListeners();
  emitter->Play();
  Frames(3, 0.5f);
  EXPECT_EQ(each, 6);
}

TEST_F(ParticlesTest, ShineSweepsAcrossTheImageWithinItsRect) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* r =
      MakeRect(canvas->GetTransform(), "Badge", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 100}});
  auto* shine = r->GetGameObject()->AddComponent<ui::UIShine>();
  shine->duration = 1.0f;
  Screen(1080, 1920);
  Frames(1);
  // Adding the component and running a frame does not start a sweep; only Play does.
  EXPECT_FALSE(shine->IsPlaying());
  shine->Play();
  Frames(1, 0.5f);
  EXPECT_NEAR(shine->Progress(), 0.5f, 1e-4f);
  ui::UI().BuildDrawList();
  const auto& draws = ui::UI().Draws();
  ASSERT_EQ(draws.BatchCount(), 1u);
  // The rect starts at (100, 100) and is 200 by 100, which gives these limits; the margin is for
  // float rounding.
  for (const auto& v : draws.Batch(0).vertices) {
    EXPECT_GE(v.position.x, 100.0f - 1e-3f);
    EXPECT_LE(v.position.x, 300.0f + 1e-3f);
    EXPECT_GE(v.position.y, 100.0f - 1e-3f);
    EXPECT_LE(v.position.y, 200.0f + 1e-3f);
  }
  // 0.5 s and 0.6 s pass the duration of 1 s, so the sweep is over and draws nothing.
  Frames(1, 0.6f);
  EXPECT_FALSE(shine->IsPlaying());
  ui::UI().BuildDrawList();
  EXPECT_EQ(ui::UI().Draws().BatchCount(), 0u);
}

TEST(ClipPolygon, KeepsOnlyThePartInsideTheRect) {
  std::vector<Vector2> square = {{-5, -5}, {-5, 5}, {5, 5}, {5, -5}};
  // The overlap of -5..5 with 0..10 is 0..5 on both axes, a square again, hence four corners.
  std::vector<Vector2> clipped = ui::ClipPolygonToRect(square, Rect(0, 0, 10, 10));
  ASSERT_EQ(clipped.size(), 4u);
  for (const auto& p : clipped) {
    EXPECT_GE(p.x, 0.0f);
    EXPECT_GE(p.y, 0.0f);
    EXPECT_LE(p.x, 5.0f);
    EXPECT_LE(p.y, 5.0f);
  }
  EXPECT_TRUE(ui::ClipPolygonToRect(square, Rect(20, 20, 5, 5)).empty());
}

TEST_F(ParticlesTest, PlayingLeavesTheEngineRandomSequenceAlone) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  auto* emitter =
      MakeRect(canvas->GetTransform(), "Stars", {})->GetGameObject()->AddComponent<ui::UIParticleImage>();
  emitter->playOnEnable = false;
  emitter->rateOverLifetime = 0;
  emitter->bursts = {{0.0f, 10}};
  Screen(1080, 1920);
  // A separate generator with the engine's seed: if emitting drew from the engine's sequence, the
  // next values would differ.
  Random reference(rt().GetRandom().Seed());
  emitter->Play();
  Frames(3);
  // Makes sure particles were really sent, or the comparison below would prove nothing.
  EXPECT_EQ(emitter->EmittedCount(), 10);
  EXPECT_EQ(rt().GetRandom().Value(), reference.Value());
}
