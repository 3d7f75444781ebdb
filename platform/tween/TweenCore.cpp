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
  target = object;
  targetLife = object ? object->LifeToken() : nullptr;
}

bool Core::Matches(const TweenId& idOrTarget) const {
  if (id.IsSet() && id == idOrTarget) return true;
  return idOrTarget.IsObject() && target && target->GetInstanceID() == idOrTarget.InstanceId();
}

float Core::Progress(int64_t loop, float t) const {
  if (loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
  if (ease == Ease::Custom) return curve ? curve(t) : t;
  return Evaluate(ease, t, overshoot, period);
}

void Core::GoTo(double to) {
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
    if (killed || Fire(onStart)) return;
  }
  if (playPending && playing) {
    playPending = false;
    if (Fire(onPlay)) return;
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
    loop = static_cast<int64_t>(std::floor(local / duration + kSnap));
    t = static_cast<float>(std::clamp((local - static_cast<double>(loop) * duration) / duration, 0.0, 1.0));
  }

  if (forward) {
    const int64_t done = finished ? loops : (duration <= 0.0f ? completedLoops + 1 : loop);
    while (completedLoops < done) {
      if (RendersLoopEnds()) {
        Render(completedLoops, 1.0f);
        if (killed) return;
      }
      ++completedLoops;
      if (Fire(onStepComplete)) return;
    }
  } else {
    completedLoops = loop;
  }

  Render(loop, t);
  if (killed || Fire(onUpdate)) return;
  if (finished && !completed) {
    completed = true;
    playing = false;
    if (Fire(onComplete)) return;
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
  if (!TargetGone() && onKill) onKill();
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
  GoTo(0.0);
  completed = false;
  playPending = true;
}

}  // namespace engine::tween::detail
