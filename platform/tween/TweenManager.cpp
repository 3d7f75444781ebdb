#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::tween::detail {
namespace {
constexpr size_t kAhead = 8;
}  // namespace

Manager::Manager()
    : tweenPool_(std::make_shared<BlockPool>("tweens", kDefaultTweenCapacity)),
      sequencePool_(std::make_shared<BlockPool>("sequences", kDefaultSequenceCapacity)) {
  SetCapacity(kDefaultTweenCapacity, kDefaultSequenceCapacity);
}

// The runtime destroys its objects before its services, so no callback here can reach a dead
// object; handles that outlive the runtime read as killed.
Manager::~Manager() {
  for (List& list : lists_)
    for (auto* entries : {&list.active, &list.pending})
      for (auto& t : *entries)
        if (t) {
          t->KillQuietly();
          t->Release();
        }
}

Manager* Manager::Current() {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  Manager& m = rt->Service<Manager>();
  if (!m.installed_) m.Install(*rt);
  return &m;
}

void Manager::Install(Runtime& rt) {
  installed_ = true;
  rt.AddHook(Phase::Tweens,
             [this, &rt] { Update(UpdateType::Normal, rt.Time().deltaTime, rt.Time().unscaledDeltaTime); });
  rt.AddHook(Phase::LateTweens,
             [this, &rt] { Update(UpdateType::Late, rt.Time().deltaTime, rt.Time().unscaledDeltaTime); });
  // Inside a physics step deltaTime is the fixed step. Steps come timeScale times as often as real
  // time, so an unscaled fixed tween takes step / timeScale from each.
  rt.AddHook(Phase::FixedTweens, [this, &rt] {
    const TimeState& time = rt.Time();
    float unscaled = time.timeScale > 0.0f ? time.fixedDeltaTime / time.timeScale : 0.0f;
    Update(UpdateType::Fixed, time.fixedDeltaTime, unscaled);
  });
}

void Manager::SetCapacity(int tweens, int sequences) {
  tweenPool_->Resize(static_cast<size_t>(std::max(1, tweens)));
  sequencePool_->Resize(static_cast<size_t>(std::max(1, sequences)));
  ListOf(UpdateType::Normal).active.reserve(tweenPool_->Capacity() + sequencePool_->Capacity());
}

void Manager::File(const std::shared_ptr<Core>& tween) {
  const uint8_t bit = Bit(tween->updateType);
  if (tween->listedIn & bit) return;  // still in that list from before a change of type
  tween->listedIn |= bit;
  List& list = ListOf(tween->updateType);
  (list.updating ? list.pending : list.active).push_back(tween);
}

void Manager::Add(const std::shared_ptr<Core>& tween) {
  File(tween);
}

void Manager::Retype(const std::shared_ptr<Core>& tween) {
  if (tween->listedIn && !tween->killed && !tween->inSequence) File(tween);
}

void Manager::Update(UpdateType type, float scaledDelta, float unscaledDelta) {
  List& list = ListOf(type);
  if (list.active.empty() && list.pending.empty()) return;
  list.updating = true;
  // One pass advances the tweens and closes the gaps the gone ones leave. Additions go to pending,
  // so the list cannot grow meanwhile; entries not yet reached stay where they are, so a callback
  // walking the lists (ForEach) sees every tween once (moved-from slots read as null).
  auto& active = list.active;
  const size_t count = active.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    // Tweens live apart on the heap; asking for the next few early hides most of the misses.
    if (i + kAhead < count) {
      const char* next = reinterpret_cast<const char*>(active[i + kAhead].get());
      __builtin_prefetch(next);
      __builtin_prefetch(next + 64);
      __builtin_prefetch(next + 128);
    }
    Core* t = active[i].get();
    if (Belongs(active[i], type) && t->playing) t->Advance(t->ignoreTimeScale ? unscaledDelta : scaledDelta);
    if (!Belongs(active[i], type)) {
      t->listedIn &= static_cast<uint8_t>(~Bit(type));
      if (t->killed) t->Release();
      active[i].reset();
      continue;
    }
    if (kept != i) active[kept] = std::move(active[i]);
    ++kept;
  }
  active.resize(kept);
  list.updating = false;
  MergePending(list);
}

void Manager::MergePending(List& list) {
  for (auto& t : list.pending) {
    if (Belongs(t, list.type)) {
      list.active.push_back(std::move(t));
    } else if (t) {
      t->listedIn &= static_cast<uint8_t>(~Bit(list.type));
      if (t->killed) t->Release();
    }
  }
  list.pending.clear();
}

}  // namespace engine::tween::detail
