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

enum class LoopType : uint8_t {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop plays backwards
  Incremental,  // each loop starts where the last one ended
};

// Which part of the frame advances the tween. Fixed tweens advance once per physics step.
enum class UpdateType : uint8_t { Normal, Late, Fixed };

namespace detail {

// What most updates never read, kept out of the way of the hot fields.
struct Extras {
  TweenId id;
  const Object* target = nullptr;
  EaseCurve curve;
};
struct Callbacks {
  std::function<void()> onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;
};

class Core {
 public:
  virtual ~Core() = default;

  // Fields read on every update come first: thousands of tweens are walked each frame.
  // --- state ---
  double position = 0.0;  // seconds since the tween began, its delay included
  int64_t completedLoops = 0;
  // --- settings ---
  float duration = 0.0f;  // one loop; the speed until start for speed-based tweens
  float delay = 0.0f;
  int loops = 1;                   // -1: forever
  float overshoot = kEaseDefault;  // Back's overshoot or Elastic's amplitude
  float period = kDefaultElasticPeriod;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  UpdateType updateType = UpdateType::Normal;
  bool ignoreTimeScale = false;
  bool autoKill = true;
  bool relative = false;
  bool speedBased = false;
  bool isSequence = false;
  // --- state ---
  bool started = false;    // past its delay once; start values captured
  bool completed = false;  // at the end of its last loop
  bool killed = false;
  bool playing = true;
  bool playPending = true;   // onPlay is due the next time the tween moves while playing
  bool inSequence = false;   // owned and driven by a sequence
  bool hasOnUpdate = false;  // spares the update path a look into the callbacks
  uint8_t listedIn = 0;      // the manager's lists holding it, one bit per update type
  std::shared_ptr<engine::detail::Life> targetLife;
  std::unique_ptr<Extras> extras;        // made when first needed
  std::unique_ptr<Callbacks> callbacks;  // made when the first callback is set

  Extras& Extra() {
    if (!extras) extras = std::make_unique<Extras>();
    return *extras;
  }
  Callbacks& Callback() {
    if (!callbacks) callbacks = std::make_unique<Callbacks>();
    return *callbacks;
  }
  const TweenId& Id() const;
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
  float Progress(int64_t loop, float t) const {
    if (loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    if (ease == Ease::Custom) return extras && extras->curve ? extras->curve(t) : t;
    return Evaluate(ease, t, overshoot, period);
  }

  // Moves the clock to `to` seconds (delay included), renders the value and fires the callbacks a
  // forward move crosses. Moving backwards renders but fires only onUpdate.
  void GoTo(double to);
  // Each update of each tween comes through here: inside a loop, with nothing to report but the
  // update, it skips GoTo's bookkeeping.
  void Advance(double dt) {
    const double to = position + dt;
    if (steady_ && dt > 0.0 && to < loopEnd_ && !TargetGone()) {
      position = to;
      Render(steadyLoop_, static_cast<float>((to - loopStart_) * inverse_));
      if (hasOnUpdate && !killed) callbacks->onUpdate();
      return;
    }
    GoTo(to);
  }
  // Settings or play state changed: the next Advance takes the full path.
  void Unsteady() { steady_ = false; }
  // Completing a tween with endless loops leaves it alone: it has no end to jump to.
  void Complete();
  // With `complete`, a finite tween first jumps to its end (onComplete runs unless it already
  // did); endless ones are only killed. onKill runs once either way.
  void Kill(bool complete);
  // No callbacks at all: the target is gone, or the owning sequence went.
  void KillQuietly();
  void Pause() {
    playing = false;
    steady_ = false;
  }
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

 public:
  // Drops every function a dead tween holds. Callbacks often capture handles to their own tween;
  // without this such a tween would keep itself alive forever. Called by the manager once the
  // tween left its lists, when none of its callbacks can be running.
  virtual void Release() {
    callbacks.reset();
    hasOnUpdate = false;
    if (extras) extras->curve = nullptr;
  }

 protected:
  // Counts calls to GoTo, so code that runs callbacks can tell whether one of them moved the tween.
  uint32_t Moves() const { return moves_; }

 private:
  void MarkSteady(int64_t loop, bool finished);

  uint32_t moves_ = 0;
  // What Advance needs to stay inside the current loop, set by GoTo.
  bool steady_ = false;
  int64_t steadyLoop_ = 0;
  double loopStart_ = 0.0, loopEnd_ = 0.0, inverse_ = 0.0;

  // Runs a callback; true when the tween was killed or moved inside it (a callback that restarts
  // or completes its own tween has the last word; the move it interrupted stops).
  bool Fire(std::function<void()> Callbacks::*which, uint32_t stamp) {
    if (callbacks && callbacks.get()->*which) (callbacks.get()->*which)();
    return killed || moves_ != stamp;
  }
};

}  // namespace detail
}  // namespace engine::tween
