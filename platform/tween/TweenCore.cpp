#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace engine::tween::detail {
namespace {
// Frame times add up in float; this much short of an end still counts as reaching it, so a 1 s
// tween driven at 1/60 s completes on frame 60 and not 61.
constexpr double kSnap = 1e-5;
}  // namespace

void Core::SetTarget(const Object* object) {
  Extra().target = object;
  targetLife = object ? object->LifeToken() : nullptr;
}

const TweenId& Core::Id() const {
  static const TweenId none;
  return extras ? extras->id : none;
}

bool Core::Matches(const TweenId& idOrTarget) const {
  if (!extras) return false;
  if (extras->id.IsSet() && extras->id == idOrTarget) return true;
  // A destroyed target's memory may already hold another object: never look into it.
  return idOrTarget.IsObject() && extras->target && !TargetGone() &&
         extras->target->GetInstanceID() == idOrTarget.InstanceId();
}

void Core::MarkSteady(int64_t loop, bool finished) {
  steady_ = !finished && started && playing && !playPending && duration > 0.0f && !RendersLoopEnds();
  if (!steady_) return;
  steadyLoop_ = loop;
  loopStart_ = static_cast<double>(delay) + static_cast<double>(loop) * duration;
  inverse_ = 1.0 / duration;
  // Short of the loop's end by more than both snaps, so every boundary goes through GoTo.
  loopEnd_ = std::min(loopStart_ + duration, FullDuration()) - kSnap * (1.0 + duration);
}

void Core::GoTo(double to) {
  steady_ = false;
  const uint32_t stamp = ++moves_;
  if (killed) return;
  if (TargetGone()) {
    KillQuietly();
    return;
  }
  double full = FullDuration();
  to = std::max(0.0, to);
  if (to >= full - kSnap) to = full;
  const double prev = position;
  // A tween that did not move has nothing to render or report (time scale 0, or a sequence child
  // that already ended).
  if (started && to == prev && !playPending) return;
  position = to;
  const bool forward = to >= prev;
  if (!forward) completed = false;

  if (to < delay - kSnap) {
    if (started && !forward) {
      completedLoops = 0;
      Render(0, 0.0f);
    }
    return;
  }
  if (!started) {
    started = true;
    Startup();
    // A speed-based tween knows its duration only now.
    full = FullDuration();
    if (to >= full - kSnap) position = to = full;
    if (killed || moves_ != stamp || Fire(&Callbacks::onStart, stamp)) return;
  }
  if (playPending && playing) {
    playPending = false;
    if (Fire(&Callbacks::onPlay, stamp)) return;
  }

  const bool finished = !Infinite() && to >= full;
  const double local = std::max(0.0, to - delay);
  int64_t loop = 0;
  float t = 1.0f;
  if (duration <= 0.0f) {
    // Endless zero-length loops complete one loop per move instead of spinning forever.
    loop = finished ? loops - 1 : completedLoops;
  } else if (finished) {
    loop = loops - 1;
  } else {
    // The hot path of every update: one reciprocal, and no floor while in the first loop.
    const double inverse = 1.0 / duration;
    const double scaled = local * inverse + kSnap;
    loop = scaled < 1.0 ? 0 : static_cast<int64_t>(std::floor(scaled));
    t = static_cast<float>(std::clamp((local - static_cast<double>(loop) * duration) * inverse, 0.0, 1.0));
  }

  if (forward) {
    const int64_t done = finished ? loops : (duration <= 0.0f ? completedLoops + 1 : loop);
    while (completedLoops < done) {
      if (RendersLoopEnds()) {
        Render(completedLoops, 1.0f);
        if (killed || moves_ != stamp) return;
      }
      ++completedLoops;
      if (Fire(&Callbacks::onStepComplete, stamp)) return;
    }
  } else {
    completedLoops = loop;
  }

  Render(loop, t);
  if (killed || moves_ != stamp) return;
  MarkSteady(loop, finished);
  if (Fire(&Callbacks::onUpdate, stamp)) return;
  if (finished && !completed) {
    completed = true;
    playing = false;
    if (Fire(&Callbacks::onComplete, stamp)) return;
    if (autoKill && !inSequence) Kill(false);
  }
}

void Core::Complete() {
  if (killed || Infinite()) return;
  GoTo(FullDuration());
}

void Core::Kill(bool complete) {
  if (killed) return;
  if (complete && !Infinite()) {
    GoTo(FullDuration());
    if (killed) return;  // it completed and auto-killed itself, onKill included
  }
  killed = true;
  playing = false;
  OnKilled();
  if (!TargetGone() && callbacks && callbacks->onKill) callbacks->onKill();
}

void Core::KillQuietly() {
  if (killed) return;
  killed = true;
  playing = false;
  OnKilled();
}

void Core::Play() {
  if (killed || playing || completed) return;
  playing = true;
  playPending = true;
  steady_ = false;
}

void Core::Restart(bool includeDelay) {
  if (killed) return;
  completed = false;
  playing = true;
  playPending = true;
  GoTo(includeDelay ? 0.0 : delay);
}

void Core::Rewind() {
  if (killed) return;
  playing = false;
  steady_ = false;
  if (!started) return;  // already at its start; rewinding must not start it
  GoTo(0.0);
  completed = false;
  playPending = true;
}

}  // namespace engine::tween::detail
