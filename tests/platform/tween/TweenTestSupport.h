#pragma once
// Small helpers the tween tests share: a fixture and a float the tweens drive.

#include <gtest/gtest.h>

#include <string>

#include "platform/tween/Tween.h"
#include "tests/support/TestSupport.h"

namespace tween_test {

class TweenTest : public testing_support::EngineTest {
 protected:
  // Frames of a quarter second: sums of quarters are exact, so times in the tests are exact.
  void Quarters(int n) { Frames(n, 0.25f); }

  // A linear tween of `value` to `end`.
  engine::tween::Tween Linear(float& value, float end, float duration) {
    return engine::tween::To([&value] { return value; }, [&value](float v) { value = v; }, end, duration)
        .SetEase(engine::tween::Ease::Linear);
  }
};

// Appends a letter per callback so a test can read the order callbacks ran in.
struct Trace {
  std::string text;
  void Hook(engine::tween::Tween& t) {
    t.OnStart([this] { text += 'S'; })
        .OnPlay([this] { text += 'P'; })
        .OnStepComplete([this] { text += 'L'; })
        .OnComplete([this] { text += 'C'; })
        .OnKill([this] { text += 'K'; });
  }
};

}  // namespace tween_test
