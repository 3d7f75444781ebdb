/*
 * Implements the Tween and Sequence handles, the delayed call, and the controls that act on tweens
 * by id or target. Handles forward to a shared Core, which Register hands to the current Manager;
 * without a manager the handle exists but nothing plays. A sequence is itself a Core that owns its
 * children and moves them with GoTo from its own playhead, so it must be filled before it starts.
 * The controls by id walk the manager's tweens and count those they acted on.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "platform/tween/TweenManager.h"

namespace engine::tween {
namespace detail {
namespace {

// Has nothing to animate: it calls the callback when its progress reaches the end.
class DelayCore : public Core {
 public:
  std::function<void()> callback;

  void Release() override {
    Core::Release();
    callback = nullptr;
  }

 protected:
  void Render(int64_t, float t) override {
    if (t < 1.0f) {
      // Progress below the end re-arms the callback, so rewinding or replaying lets it fire again.
      fired_ = false;
    } else if (!fired_) {
      // Set before the call, so a callback that causes another render at the end does not fire a
      // second time.
      fired_ = true;
      if (callback) callback();
    }
  }

 private:
  bool fired_ = false;
};

class SequenceCore : public Core {
 public:
  SequenceCore() {
    isSequence = true;
    ease = Ease::Linear;  // a timeline plays at even speed unless asked otherwise
  }

  // Checks the sequence first, then the tween, and logs the reason for a refusal. A nested
  // sequence is accepted like any other tween, but not the sequence itself.
  bool Accepts(const std::shared_ptr<Core>& tween) const {
    if (killed) {
      Log("tween: the sequence is gone; ignored");
      return false;
    }
    if (started) {
      Log("tween: a sequence cannot change once it started; ignored");
      return false;
    }
    if (!tween || tween->killed || tween->inSequence || tween->started || tween.get() == this) {
      Log("tween: only a new tween that is in no sequence can join a sequence; ignored");
      return false;
    }
    return true;
  }

  void Place(const std::shared_ptr<Core>& tween, double at) {
    // A sequence needs a finite length for each child to work out its own duration.
    if (tween->Infinite()) {
      Log("tween: endless loops cannot play inside a sequence; the tween plays once");
      tween->loops = 1;
    }
    // A speed turns into seconds only when the tween starts, which is too late for laying out the
    // timeline.
    if (tween->speedBased) {
      Log("tween: speed-based tweens cannot play inside a sequence; the duration is taken as seconds");
      tween->speedBased = false;
    }
    // Makes Accepts refuse this tween if it is later offered to another sequence.
    tween->inSequence = true;
    Insert({tween, {}, at});
    // Remembered so that Join can line up with the tween placed last, whichever call placed it.
    lastStart_ = at;
    // Extends the timeline but never shortens it: a 3 s tween placed at 1 in a 2 s sequence makes
    // it 4 s, while a 0.5 s one leaves it at 2 s.
    duration = std::max(duration, static_cast<float>(at + tween->FullDuration()));
  }

  // Leaves lastStart_ alone, so a Join after a callback still lines up with the last tween.
  void PlaceCallback(std::function<void()> fn, double at) {
    Insert({nullptr, std::move(fn), at});
    duration = std::max(duration, static_cast<float>(at));
  }

  // Moves the whole timeline later to make room at the front. lastStart_ moves along, so Join
  // still finds the same tween.
  void ShiftAll(double by) {
    for (Item& i : items_) i.at += by;
    lastStart_ += by;
    duration += static_cast<float>(by);
  }

  double LastStart() const { return lastStart_; }

 protected:
  bool RendersLoopEnds() const override { return true; }

  void Render(int64_t loop, float t) override {
    // The playhead in seconds after easing and loop direction: progress 0.25 of a 4 s sequence is
    // 1 s.
    const double p = static_cast<double>(Progress(loop, t)) * duration;
    // Yoyo is left out because its next loop runs back from where the last one ended, so the
    // playhead simply continues. In the reset, going backwards means that if two children drive
    // the same value, the earlier one's start value is written last and stays.
    if (lastLoop_ >= 0 && loop != lastLoop_ && loopType != LoopType::Yoyo) {
      // A new loop from the top: children go back to their start values, last ones first.
      for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween && it->tween->started) it->tween->GoTo(0.0);
      // Below 0 again, so callbacks at time 0 fire in the new loop too.
      playhead_ = -1.0;
    }
    lastLoop_ = loop;
    // A changed Moves() afterwards means a callback repositioned the sequence during this render.
    const uint32_t stamp = Moves();
    // Both passes compare callback times with the old playhead_, so it may be updated only after
    // they finish.
    if (p >= playhead_)
      PlayForward(p);
    else
      PlayBackward(p);
    if (Moves() == stamp) playhead_ = p;  // else a callback moved the sequence and set it
  }

  // Children are driven by this sequence alone, so they end with it.
  void OnKilled() override {
    for (Item& i : items_)
      if (i.tween) i.tween->KillQuietly();
  }

 public:
  void Release() override {
    Core::Release();
    // Children are released before the list is cleared, so their closures go even if a handle
    // elsewhere still holds a child.
    for (Item& i : items_)
      if (i.tween) i.tween->Release();
    items_.clear();
  }

 protected:
 private:
  // Holds either a tween or a callback; `at` is in seconds from the start of the sequence.
  struct Item {
    std::shared_ptr<Core> tween;  // or a callback
    std::function<void()> callback;
    double at;
  };

  void Insert(Item item) {
    // upper_bound finds the place after entries with an equal time, which is what keeps the order
    // of addition.
    auto pos = std::upper_bound(items_.begin(), items_.end(), item.at,
                                [](double at, const Item& i) { return at < i.at; });
    items_.insert(pos, std::move(item));
  }

  // Children not yet reached stay untouched, so they read their start values when they begin.
  void PlayForward(double p) {
    const uint32_t stamp = Moves();
    // The checks run again before each item, since a callback may kill or move the sequence and
    // make p out of date.
    for (size_t i = 0; i < items_.size() && !killed && Moves() == stamp; ++i) {
      Item& item = items_[i];
      if (item.tween) {
        // Child time is counted from its own start: with p = 2.5 and a child at 2 it goes to 0.5.
        // Children whose time is past are still sent there, so a large step cannot leave one short
        // of its end.
        if (p >= item.at) item.tween->GoTo(p - item.at);
      } else if (item.at > playhead_ && item.at <= p && item.callback) {
        item.callback();
      }
    }
  }

  // Walks the items last to first, undoing them in the opposite order to PlayForward.
  void PlayBackward(double p) {
    const uint32_t stamp = Moves();
    for (size_t i = items_.size(); i-- > 0 && !killed && Moves() == stamp;) {
      Item& item = items_[i];
      if (item.tween) {
        // A child that never started has nothing to undo, and touching it would make it read its
        // start value too early. One whose start lies after p is held at 0.
        if (item.tween->started) item.tween->GoTo(std::max(0.0, p - item.at));
      } else if (item.at >= p && item.at < playhead_ && item.callback) {
        item.callback();
      }
    }
  }

  std::vector<Item> items_;  // by start time; equal times keep their order of addition
  double lastStart_ = 0.0;
  double playhead_ = -1.0;  // below 0 so a callback at 0 fires
  // -1 means nothing has been rendered yet, so the first render is not taken for a loop change.
  int64_t lastLoop_ = -1;
};

// Null for an empty handle or a plain tween. The static_cast holds only while SequenceCore is the
// one type that sets isSequence.
SequenceCore* AsSequence(const std::shared_ptr<Core>& core) {
  return core && core->isSequence ? static_cast<SequenceCore*>(core.get()) : nullptr;
}

}  // namespace

// Null when there is no manager, so callers must be ready to go without a pool.
std::shared_ptr<BlockPool> PoolFor(bool sequences) {
  Manager* m = Manager::Current();
  return m ? m->Pool(sequences) : nullptr;
}

void Register(const std::shared_ptr<Core>& core) {
  if (Manager* m = Manager::Current()) {
    m->Add(core);
  } else {
    Log("tween: no engine runtime; the tween will not play");
  }
}

}  // namespace detail

// ---------------------------------------------------------------- Tween settings

Tween& Tween::SetId(TweenId id) {
  return Set([&](detail::Core& c) { c.Extra().id = std::move(id); });
}
Tween& Tween::SetTarget(const Object* target) {
  return Set([&](detail::Core& c) { c.SetTarget(target); });
}
Tween& Tween::SetDelay(float seconds) {
  // Negative delays count as none.
  return Set([&](detail::Core& c) { c.delay = std::max(0.0f, seconds); });
}
Tween& Tween::SetEase(Ease ease) {
  // Leaves any overshoot, amplitude or period from an earlier call in place.
  return Set([&](detail::Core& c) { c.ease = ease; });
}
Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  return Set([&](detail::Core& c) {
    c.ease = ease;
    // One field serves both Back and Elastic; the chosen ease decides how it is read.
    c.overshoot = overshootOrAmplitude;
    // Zero, negative and NaN periods all fail this test and fall back to the default.
    c.period = period > 0.0f ? period : kDefaultElasticPeriod;
  });
}
Tween& Tween::SetEase(EaseCurve curve) {
  return Set([&](detail::Core& c) {
    c.ease = Ease::Custom;
    c.Extra().curve = std::move(curve);
  });
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  return Set([&](detail::Core& c) {
    // Any negative count becomes -1, which means endless; 0 becomes 1, so the tween plays at least
    // once.
    c.loops = loops < 0 ? -1 : std::max(1, loops);
    c.loopType = type;
  });
}
Tween& Tween::SetUpdate(UpdateType type, bool ignoreTimeScale) {
  if (!core_) return *this;
  core_->ignoreTimeScale = ignoreTimeScale;
  if (core_->updateType != type) {
    core_->updateType = type;
    // Called only on a real change and after the field holds the new type.
    if (detail::Manager* m = detail::Manager::Current()) m->Retype(core_);
  }
  return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
  // Unlike the overload above, keeps the current update type.
  return Set([&](detail::Core& c) { c.ignoreTimeScale = ignoreTimeScale; });
}
Tween& Tween::SetAutoKill(bool autoKill) {
  return Set([&](detail::Core& c) { c.autoKill = autoKill; });
}
Tween& Tween::SetRelative(bool relative) {
  return Set([&](detail::Core& c) { c.relative = relative; });
}
Tween& Tween::SetSpeedBased(bool speedBased) {
  return Set([&](detail::Core& c) { c.speedBased = speedBased; });
}
Tween& Tween::OnStart(std::function<void()> fn) {
  return Set([&](detail::Core& c) { c.Callback().onStart = std::move(fn); });
}
Tween& Tween::OnPlay(std::function<void()> fn) {
  return Set([&](detail::Core& c) { c.Callback().onPlay = std::move(fn); });
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  return Set([&](detail::Core& c) {
    // Must be read before the move below, after which fn's content is unspecified. An empty
    // function turns the flag off.
    c.hasOnUpdate = static_cast<bool>(fn);
    c.Callback().onUpdate = std::move(fn);
  });
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  return Set([&](detail::Core& c) { c.Callback().onStepComplete = std::move(fn); });
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  return Set([&](detail::Core& c) { c.Callback().onComplete = std::move(fn); });
}
Tween& Tween::OnKill(std::function<void()> fn) {
  return Set([&](detail::Core& c) { c.Callback().onKill = std::move(fn); });
}

// ---------------------------------------------------------------- Tween control
// Each holds its own reference: a callback may drop the last handle to the tween it runs in.

void Tween::Pause() {
  if (auto keep = core_) keep->Pause();
}
void Tween::Play() {
  if (auto keep = core_) keep->Play();
}
void Tween::Restart(bool includeDelay) {
  if (auto keep = core_) keep->Restart(includeDelay);
}
void Tween::Rewind() {
  if (auto keep = core_) keep->Rewind();
}
void Tween::Goto(float seconds, bool andPlay) {
  auto keep = core_;
  if (!keep || keep->killed) return;
  // GoTo counts time from before the delay, so the delay is added: with a delay of 0.5, Goto(1)
  // moves to position 1.5. Negative seconds land at the end of the delay.
  keep->GoTo(static_cast<double>(keep->delay) + std::max(0.0f, seconds));
  if (andPlay)
    keep->Play();
  else
    keep->Pause();
}
void Tween::Complete() {
  if (auto keep = core_) keep->Complete();
}
void Tween::Kill(bool complete) {
  if (auto keep = core_) keep->Kill(complete);
}

// Excludes the delay. 0 for an empty handle and infinity for endless loops. A speed-based Path
// still reports its speed here until it starts.
float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0.0f;
  if (!includeLoops) return core_->duration;
  return core_->Infinite() ? std::numeric_limits<float>::infinity()
                           : core_->duration * static_cast<float>(core_->loops);
}

float Tween::Elapsed() const {
  // Stays 0 during the delay: with a delay of 0.5, position 0.2 gives 0 and position 2 gives 1.5.
  return core_ ? static_cast<float>(std::max(0.0, core_->position - core_->delay)) : 0.0f;
}

// ---------------------------------------------------------------- Sequence

Sequence& Sequence::Append(const Tween& tween) {
  auto* s = detail::AsSequence(core_);
  // Starts at the current end of the timeline, which includes any interval appended before.
  if (s && s->Accepts(tween.Shared())) s->Place(tween.Shared(), s->duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  auto* s = detail::AsSequence(core_);
  // Starts with the last placed tween, not after it: after appending 1 s and 2 s tweens, a joined
  // one starts at 1. In an empty sequence it starts at 0.
  if (s && s->Accepts(tween.Shared())) s->Place(tween.Shared(), s->LastStart());
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  auto* s = detail::AsSequence(core_);
  if (s && s->Accepts(tween.Shared())) s->Place(tween.Shared(), std::max(0.0f, atSeconds));
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  auto* s = detail::AsSequence(core_);
  if (s && s->Accepts(tween.Shared())) {
    // The shift comes first; done after Place, it would move the new tween as well. A following
    // Join then starts at 0 with the prepended tween.
    s->ShiftAll(tween.Shared()->FullDuration());
    s->Place(tween.Shared(), 0.0);
  }
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  auto* s = detail::AsSequence(core_);
  // Only the length grows and no item is added, so the gap shows up as a later start for the next
  // Append. After the start the call is ignored without a log line.
  if (s && !s->started) s->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  auto* s = detail::AsSequence(core_);
  // Shifts what is already placed and lengthens the timeline, so nothing plays during the gap.
  if (s && !s->started) s->ShiftAll(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  auto* s = detail::AsSequence(core_);
  // Fires when the playhead reaches the present end; tweens appended later start at that same
  // time.
  if (s && !s->started) s->PlaceCallback(std::move(fn), s->duration);
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  auto* s = detail::AsSequence(core_);
  if (s && !s->started) s->PlaceCallback(std::move(fn), std::max(0.0f, atSeconds));
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> fn) {
  auto* s = detail::AsSequence(core_);
  // Nothing is shifted, and items already at time 0 stay ahead of this callback.
  if (s && !s->started) s->PlaceCallback(std::move(fn), 0.0);
  return *this;
}

// Registered while still empty; it has to be filled before it starts, as later additions are
// refused.
Sequence NewSequence() {
  auto core = detail::New<detail::SequenceCore>(true);
  detail::Register(core);
  return Sequence(std::move(core));
}

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto core = detail::New<detail::DelayCore>();
  core->callback = std::move(callback);
  // The waiting time is the tween's delay, so Elapsed stays 0 until the delay is over.
  core->delay = std::max(0.0f, delay);
  core->ease = Ease::Linear;
  core->ignoreTimeScale = ignoreTimeScale;
  detail::Register(core);
  return Tween(std::move(core));
}

// ---------------------------------------------------------------- controls by id or target

namespace {

// Runs fn on each live top-level tween matching `idOrTarget`; tweens of destroyed targets are
// killed quietly on the way and not counted.
template <class Fn>
int ForMatching(const TweenId& idOrTarget, Fn&& fn) {
  detail::Manager* m = detail::Manager::Current();
  // An unset id matches nothing, so it cannot act on all tweens by accident.
  if (!m || !idOrTarget.IsSet()) return 0;
  int count = 0;
  m->ForEach([&](detail::Core& t) {
    if (!t.Matches(idOrTarget)) return;
    if (t.TargetGone()) {
      t.KillQuietly();
      return;
    }
    // fn returns whether it changed or matched the tween, and only those are counted.
    if (fn(t)) ++count;
  });
  return count;
}

}  // namespace

int Kill(const TweenId& idOrTarget, bool complete) {
  return ForMatching(idOrTarget, [complete](detail::Core& t) {
    t.Kill(complete);
    return true;
  });
}

int KillAll(bool complete, const std::vector<TweenId>& exceptIds) {
  detail::Manager* m = detail::Manager::Current();
  if (!m) return 0;
  int count = 0;
  m->ForEach([&](detail::Core& t) {
    // Exceptions are tested first, so an excepted tween is left alone even if its target is gone.
    for (const TweenId& id : exceptIds)
      if (t.Matches(id)) return;
    if (t.TargetGone()) {
      t.KillQuietly();
      return;
    }
    t.Kill(complete);
    ++count;
  });
  return count;
}

int Complete(const TweenId& idOrTarget) {
  return ForMatching(idOrTarget, [](detail::Core& t) {
    // Endless tweens have no end to jump to, and completed ones are already there; neither is
    // counted.
    if (t.Infinite() || t.completed) return false;
    t.Complete();
    return true;
  });
}

int Pause(const TweenId& idOrTarget) {
  return ForMatching(idOrTarget, [](detail::Core& t) {
    if (!t.playing) return false;
    t.Pause();
    return true;
  });
}

int Play(const TweenId& idOrTarget) {
  return ForMatching(idOrTarget, [](detail::Core& t) {
    // A completed tween is skipped here; Restart is the call that plays it again.
    if (t.playing || t.completed) return false;
    t.Play();
    return true;
  });
}

int Restart(const TweenId& idOrTarget) {
  return ForMatching(idOrTarget, [](detail::Core& t) {
    // Plays the delay again too.
    t.Restart(true);
    return true;
  });
}

int Rewind(const TweenId& idOrTarget) {
  return ForMatching(idOrTarget, [](detail::Core& t) {
    t.Rewind();
    return true;
  });
}

bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfPlaying) {
  // Goes through ForMatching, so this query also kills matching tweens whose target is gone.
  return ForMatching(idOrTarget, [alsoCheckIfPlaying](detail::Core& t) {
           return !alsoCheckIfPlaying || (t.playing && !t.completed);
         }) > 0;
}

int TotalPlayingTweens() {
  detail::Manager* m = detail::Manager::Current();
  if (!m) return 0;
  int count = 0;
  m->ForEach([&](detail::Core& t) {
    // Only counts: tweens with a destroyed target are left out but not killed here.
    if (t.playing && !t.completed && !t.TargetGone()) ++count;
  });
  return count;
}

// Includes paused tweens, and completed ones the manager still holds.
int TotalActiveTweens() {
  detail::Manager* m = detail::Manager::Current();
  if (!m) return 0;
  int count = 0;
  m->ForEach([&](detail::Core& t) {
    if (!t.TargetGone()) ++count;
  });
  return count;
}

void SetCapacity(int tweens, int sequences) {
  // Has no effect without a manager; the sizes are not remembered for a later one.
  if (detail::Manager* m = detail::Manager::Current()) m->SetCapacity(tweens, sequences);
}

}  // namespace engine::tween
