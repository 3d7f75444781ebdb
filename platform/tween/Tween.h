#pragma once
// Tweens: values that change over time, sequences of them, and delayed calls.
//
//   using namespace engine::tween;  // in a .cpp
//   // Any value through a getter and a setter (float, int, int64, Vector2/3/4, Quaternion, Color):
//   To([&] { return glow; }, [&](float v) { glow = v; }, 1.0f, 0.4f)
//       .SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetId("glow");
//   // Shortcuts for transforms live in Shortcuts.h:
//   Move(transform, {0, 2, 0}, 0.5f).SetRelative().OnComplete([] { Log("landed"); });
//   // Sequences place tweens on a timeline:
//   Sequence s = NewSequence();
//   s.Append(Scale(t, 1.2f, 0.1f)).Append(Scale(t, 1.0f, 0.1f)).Join(LocalRotateZ(t, 10, 0.1f));
//   // Delayed calls run on unscaled time unless asked otherwise; never inside this call:
//   DelayedCall(0.5f, [] { Log("later"); });
//   Kill("glow");
//
// Later modules add their shortcuts as plain wrappers that set the target, so a destroyed target
// kills its tweens quietly and Kill(target) finds them:
//   Tween Fade(CanvasGroup* g, float to, float d) {
//     return To([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, to, d).SetTarget(g);
//   }
//   Tween Color(Material* m, int id, engine::Color to, float d) {
//     return To([m, id] { return m->GetColor(id); }, [m, id](const engine::Color& c) { m->SetColor(id, c); },
//               to, d).SetTarget(m);
//   }
// and the same for material floats and vectors, image colour and fill amount, slider values; a
// rect's anchored position shakes through ShakeVector (Shortcuts.h) with a z strength of 0.
//
// Semantics the game relies on:
//   - Tweens advance in the frame's tween phases: Normal after routines, Late after LateUpdates,
//     Fixed once per physics step. A tween created during a tween update starts on the next one.
//   - The start value is read when the tween starts (after its delay) unless From() gave one.
//   - A tween whose target was destroyed is killed quietly: no callback of it runs again.
//   - A tween may be killed from any of its own callbacks.
//   - Handles are cheap to copy and safe to keep: once the tween is gone they do nothing.

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenId.h"
#include "platform/tween/TweenPool.h"
#include "platform/tween/ValueTween.h"

namespace engine::tween {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::Core> core) : core_(std::move(core)) {}

  // --- settings (chainable; most matter only before the tween starts) ---
  Tween& SetId(TweenId id);
  Tween& SetTarget(const Object* target);
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Back: overshoot; Elastic: amplitude and period.
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = kDefaultElasticPeriod);
  Tween& SetEase(EaseCurve curve);
  // loops: a count, or -1 for forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetUpdate(UpdateType type, bool ignoreTimeScale = false);
  Tween& SetUpdate(bool ignoreTimeScale);
  Tween& SetAutoKill(bool autoKill = true);
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // The duration given was a speed in units (or degrees) per second.
  Tween& SetSpeedBased(bool speedBased = true);
  // An explicit start value instead of the one read at start; written at once.
  template <class T>
  Tween& From(const T& from);

  Tween& OnStart(std::function<void()> fn);
  // At the first start and whenever play resumes after a pause.
  Tween& OnPlay(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);

  // --- control ---
  void Pause();
  void Play();
  void Restart(bool includeDelay = true);
  // Back to the start values, paused.
  void Rewind();
  // Jumps to `seconds` of its timeline (loops counted, delay not), firing the callbacks a forward
  // jump crosses.
  void Goto(float seconds, bool andPlay = false);
  void Complete();
  void Kill(bool complete = false);

  // --- state ---
  // False once killed, also when its target was destroyed and the next update has yet to notice.
  bool IsActive() const { return core_ && !core_->killed && !core_->TargetGone(); }
  bool IsPlaying() const { return IsActive() && core_->playing && !core_->completed; }
  bool IsComplete() const { return core_ && core_->completed; }
  bool IsInitialized() const { return core_ && core_->started; }
  float Duration(bool includeLoops = true) const;
  // Seconds played (delay not counted).
  float Elapsed() const;
  int CompletedLoops() const { return core_ ? static_cast<int>(core_->completedLoops) : 0; }
  TweenId Id() const { return core_ ? core_->Id() : TweenId{}; }

  detail::Core* GetCore() const { return core_.get(); }
  const std::shared_ptr<detail::Core>& Shared() const { return core_; }

 protected:
  template <class Fn>
  Tween& Set(Fn&& fn) {
    if (core_) {
      fn(*core_);
      core_->Unsteady();
    }
    return *this;
  }

  std::shared_ptr<detail::Core> core_;
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, ease, delay, callbacks;
// its ease starts Linear). Tweens placed in it keep their delay, loops and ease but lose their
// update settings, id controls and pause state to it; incremental loops of a sequence replay like
// restart. Build a sequence before it starts; additions after that are refused with a log line.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::Core> core) : Tween(std::move(core)) {}

  Sequence& Append(const Tween& tween);
  // At the start of the last tween appended, joined or inserted.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atSeconds, const Tween& tween);
  // At the start, pushing everything else later.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
  Sequence& PrependCallback(std::function<void()> fn);
};

namespace detail {
// The current runtime's pool for tweens or sequences; null without a runtime.
std::shared_ptr<BlockPool> PoolFor(bool sequences);
// A new tween in the current runtime's pool.
template <class T>
std::shared_ptr<T> New(bool sequence = false) {
  if (auto pool = PoolFor(sequence)) return std::allocate_shared<T>(PoolAllocator<T>(std::move(pool)));
  return std::make_shared<T>();
}
// Registers a new tween with the current runtime's manager.
void Register(const std::shared_ptr<Core>& core);
template <class G>
using GetterValue = std::decay_t<std::invoke_result_t<G&>>;
}  // namespace detail

// Tweens the value read by `getter` to `end` over `duration` seconds, writing it through `setter`.
template <class G, class S>
Tween To(G getter, S setter, const detail::GetterValue<G>& end, float duration) {
  using T = detail::GetterValue<G>;
  static_assert(detail::kTweenable<T>, "tweens take float, int, int64, Vector2/3/4, Quaternion or Color");
  // With room for the shared-ownership header and its allocator, or it would miss the pool.
  static_assert(sizeof(detail::ValueCore<T>) + 32 <= detail::BlockPool::kBlockSize,
                "grow BlockPool::kBlockSize");
  auto core = detail::New<detail::ValueCore<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  core->duration = duration < 0.0f ? 0.0f : duration;
  detail::Register(core);
  return Tween(std::move(core));
}

Sequence NewSequence();

// Calls `callback` after `delay` seconds, at a tween update (never inside this call; a delay of 0
// runs at the next tween update). Unscaled time by default: menus paused at time scale 0 still get it.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = true);

// Controls over the live top-level tweens whose id equals `idOrTarget`, or whose target is that
// object. Each returns how many tweens it touched.
int Kill(const TweenId& idOrTarget, bool complete = false);
int KillAll(bool complete = false, const std::vector<TweenId>& exceptIds = {});
int Complete(const TweenId& idOrTarget);
int Pause(const TweenId& idOrTarget);
int Play(const TweenId& idOrTarget);
int Restart(const TweenId& idOrTarget);
int Rewind(const TweenId& idOrTarget);
bool IsTweening(const TweenId& idOrTarget, bool alsoCheckIfPlaying = false);
// Live tweens that are playing: not paused, not complete.
int TotalPlayingTweens();
int TotalActiveTweens();

// Pre-sizes the pools tweens are built in (200 tweens, 125 sequences by default); a pool that runs
// out doubles, with one log line. A tween's place comes back when it is dead and no handle holds
// it. Shrinking takes effect only while no tween of that kind is held.
void SetCapacity(int tweens, int sequences);

// ---------------------------------------------------------------- templates

template <class T>
Tween& Tween::From(const T& from) {
  auto* value = dynamic_cast<detail::ValueCore<T>*>(core_.get());
  if (!value) {
    if (core_) Log("tween: From() value has another type than the tween; ignored");
    return *this;
  }
  if (value->started) {
    Log("tween: From() on a tween that already started; ignored");
    return *this;
  }
  value->SetFrom(from);
  return *this;
}

}  // namespace engine::tween
