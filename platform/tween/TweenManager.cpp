#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace engine::tween::detail {

Manager::Manager() {
  SetCapacity(kDefaultTweenCapacity, kDefaultSequenceCapacity);
}

// The runtime destroys its objects before its services, so no callback here can reach a dead
// object; handles that outlive the runtime read as killed.
Manager::~Manager() {
  for (auto* list : {&active_, &pending_})
    for (auto& t : *list) t->KillQuietly();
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
             [this, &rt] { Update(UpdateType::Normal, rt.time().deltaTime, rt.time().unscaledDeltaTime); });
  rt.AddHook(Phase::LateTweens,
             [this, &rt] { Update(UpdateType::Late, rt.time().deltaTime, rt.time().unscaledDeltaTime); });
  // Inside a physics step deltaTime is the fixed step. Steps come timeScale times as often as real
  // time, so an unscaled fixed tween takes step / timeScale from each.
  rt.AddHook(Phase::FixedTweens, [this, &rt] {
    const TimeState& time = rt.time();
    float unscaled = time.timeScale > 0.0f ? time.fixedDeltaTime / time.timeScale : 0.0f;
    Update(UpdateType::Fixed, time.fixedDeltaTime, unscaled);
  });
}

void Manager::SetCapacity(int tweens, int sequences) {
  tweenCapacity_ = std::max(1, tweens);
  sequenceCapacity_ = std::max(1, sequences);
  active_.reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
  pending_.reserve(static_cast<size_t>(sequenceCapacity_));
}

void Manager::Add(std::shared_ptr<Core> tween) {
  const bool sequence = tween->isSequence;
  (updating_ ? pending_ : active_).push_back(std::move(tween));
  ++(sequence ? sequences_ : tweens_);
  CheckCapacity(sequence);
}

void Manager::CheckCapacity(bool sequence) {
  int& count = sequence ? sequences_ : tweens_;
  int& capacity = sequence ? sequenceCapacity_ : tweenCapacity_;
  if (count <= capacity) return;
  if (!updating_) Compact();  // killed tweens may still be counted
  if (count <= capacity) return;
  int grown = capacity * 2;
  LogF("tween: more than ", capacity, sequence ? " sequences" : " tweens", " alive; capacity grows to ",
       grown);
  capacity = grown;
  active_.reserve(static_cast<size_t>(tweenCapacity_ + sequenceCapacity_));
}

void Manager::Update(UpdateType type, float scaledDelta, float unscaledDelta) {
  updating_ = true;
  // Index loop over a list that cannot grow meanwhile: additions go to pending_.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    Core* t = active_[i].get();
    if (t->killed || t->inSequence || !t->playing || t->updateType != type) continue;
    t->Advance(t->ignoreTimeScale ? unscaledDelta : scaledDelta);
  }
  updating_ = false;
  Compact();
}

void Manager::Compact() {
  auto gone = [](const std::shared_ptr<Core>& t) { return t->killed || t->inSequence; };
  active_.erase(std::remove_if(active_.begin(), active_.end(), gone), active_.end());
  for (auto& t : pending_)
    if (!gone(t)) active_.push_back(std::move(t));
  pending_.clear();
  tweens_ = sequences_ = 0;
  for (auto& t : active_) ++(t->isSequence ? sequences_ : tweens_);
}

}  // namespace engine::tween::detail
