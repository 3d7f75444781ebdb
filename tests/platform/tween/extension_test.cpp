// Later modules tween their own components through To(...).SetTarget(...); this is that pattern
// with a stand-in component.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "tests/platform/tween/TweenTestSupport.h"

using namespace engine;
using namespace engine::tween;

namespace {

class FadingPanel : public Behaviour {
 public:
  float alpha = 1.0f;
};

// What a UI module's canvas-group shortcut looks like.
Tween Fade(FadingPanel* panel, float to, float duration) {
  return To([panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, to, duration)
      .SetTarget(panel);
}

class TweenExtension : public tween_test::TweenTest {};

}  // namespace

TEST_F(TweenExtension, AComponentShortcutIsFoundByItsTargetAndDiesWithIt) {
  GameObject* go = GameObject::Create("panel");
  auto* panel = go->AddComponent<FadingPanel>();
  int completes = 0;
  Fade(panel, 0.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  Quarters(2);
  EXPECT_FLOAT_EQ(panel->alpha, 0.5f);
  const TweenId panelId(panel);  // keeps only the instance id, so it may outlive the panel
  EXPECT_TRUE(IsTweening(panelId));
  // Destroying only the component stops its tween; the object lives on.
  Tween fade = Fade(panel, 1.0f, 1.0f);
  DestroyImmediate(panel);
  EXPECT_FALSE(fade.IsActive());
  Quarters(4);
  EXPECT_FALSE(IsTweening(panelId));
  EXPECT_EQ(TotalActiveTweens(), 0);
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(go->IsAlive());
}
