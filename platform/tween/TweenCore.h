#pragma once
// The state every tween, sequence and delayed call shares, and the clock that moves it. Game code
// uses the handles in Tween.h; this header is what the templates there and the shortcuts build on.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"

namespace engine::tween {

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop starts where the last one ended
};

// Which part of the frame advances the tween. Fixed tweens advance once per physics step.
enum class UpdateType { Normal, Late, Fixed };

namespace detail {

class Core {
 public:
  virtual ~Core() = default;

  // --- settings ---
  TweenId id;
  const Object* target = nullptr;
  std::shared_ptr<engine::detail::Life> targetLife;
  float duration = 0.0f;  // one loop; the speed until start for speed-based tweens
  float delay = 0.0f;
  Ease ease = kDefaultEase;
  float overshoot = kEaseDefault;  // Back's overshoot or Elastic's amplitude
  float period = kDefaultElasticPeriod;
  EaseCurve curve;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  UpdateType updateType = UpdateType::Normal;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool relative = false;
  bool speedBased = false;
  bool isSequence = false;
  std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;

  // --- state ---
  double position = 0.0;  // seconds since the tween began, its delay included
  int64_t completedLoops = 0;
  bool started = false;    // past its delay once; start values captured
  bool completed = false;  // at the end of its last loop
  bool killed = false;
  bool playing = true;
  bool playPending = true;  // onPlay is due the next time the tween moves while playing
  bool inSequence = false;  // owned and driven by a sequence

  bool TargetGone() const { return targetLife && !targetLife->alive; }
  void SetTarget(const Object* object);
  bool Matches(const TweenId& idOrTarget) const;
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const {
    return loops < 0 ? std::numeric_limits<double>::infinity()
                     : static_cast<double>(delay) + static_cast<double>(duration) * loops;
  }
  bool Infinite() const { return loops < 0; }
  // The eased fraction of the change at linear progress t of loop `loop` (yoyo folded in).
  float Progress(int64_t loop, float t) const;

  // Moves the clock to `to` seconds (delay included), renders the value and fires the callbacks a
  // forward move crosses. Moving backwards renders but fires only onUpdate.
  void GoTo(double to);
  void Advance(double dt) { GoTo(position + dt); }
  // Completing a tween with endless loops leaves it alone: it has no end to jump to.
  void Complete();
  // With `complete`, a finite tween first jumps to its end (onComplete runs unless it already
  // did); endless ones are only killed. onKill runs once either way.
  void Kill(bool complete);
  // No callbacks at all: the target is gone, or the owning sequence went.
  void KillQuietly();
  void Pause() { playing = false; }
  void Play();
  void Restart(bool includeDelay);
  void Rewind();

 protected:
  // Captures the start values, once, when the delay has passed.
  virtual void Startup() {}
  // Writes the value of loop `loop` at linear progress t in [0,1].
  virtual void Render(int64_t loop, float t) = 0;
  // Sequences need each crossed loop played to its end so their children complete in order.
  virtual bool RendersLoopEnds() const { return false; }
  virtual void OnKilled() {}

 private:
  // Runs a callback; true when the tween was killed inside it.
  bool Fire(const std::function<void()>& fn) {
    if (fn) fn();
    return killed;
  }
  bool Finish();
};

}  // namespace detail
}  // namespace engine::tween
