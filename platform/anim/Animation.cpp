/*
 * Plays legacy clips by name. Every clip has a state holding its time, speed, weight and enabled
 * flag; Play and Stop only change those flags and times, and Evaluate then moves the enabled
 * states on, poses the object and sends the events passed. States are built lazily from the
 * authored clips, which is why most entry points call EnsureStates first.
 */
#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

void Animation::Describe(Fields<Animation>& f) {
  f.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("animatePhysics", &Animation::animatePhysics)
      .Method("Play", static_cast<bool (Animation::*)(std::string_view)>(&Animation::Play))
      .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

// registered_ keeps a repeated Awake from adding this to the system twice.
void Animation::Awake() {
  if (!registered_) AnimationSystem::Get().Add(this);
  registered_ = true;
  // Legacy clips move their own object like any bone: there is no root motion here.
  pose_.Bind(GetTransform(), "Animation on '" + Name() + "'", false);
}

void Animation::OnEnable() {
  if (playAutomatically && (clip || !clips.empty())) Play();
}

void Animation::EnsureStates() {
  // The authored clip list (and the default clip) make the states; AddClip adds more later.
  size_t authored = clips.size() + (clip ? 1 : 0);
  // A changed number of authored clips is what triggers a build. States already there are kept by
  // name: a default clip that is also one of two listed clips counts as 3 authored but makes 2
  // states.
  if (statesFor_ == authored) return;
  statesFor_ = authored;
  auto add = [this](const std::shared_ptr<AnimationClip>& c) {
    if (c && !GetStateNoBuild(c->name)) states_.push_back({c->name, c});
  };
  add(clip);
  for (const auto& c : clips) add(c);
}

AnimationState* Animation::GetStateNoBuild(std::string_view n) {
  for (auto& s : states_)
    if (s.name == n) return &s;
  return nullptr;
}

AnimationState* Animation::GetState(std::string_view n) {
  EnsureStates();
  return GetStateNoBuild(n);
}

// EnsureStates runs first so that an authored clip of the same name is found and replaced.
void Animation::AddClip(std::shared_ptr<AnimationClip> c, std::string n) {
  EnsureStates();
  if (!c) return;
  if (AnimationState* s = GetStateNoBuild(n)) {
    // The pose must drop the old clip while it is still alive, as the assignment below may release
    // its last owner.
    pose_.Forget(s->clip.get());
    s->clip = std::move(c);
    return;
  }
  states_.push_back({std::move(n), std::move(c)});
}

bool Animation::Play() {
  EnsureStates();
  // With no clip at all the name is empty, and Play logs and returns false unless a state bears
  // that name.
  const std::string& n = clip ? clip->name : (states_.empty() ? std::string() : states_.front().name);
  return Play(n);
}

bool Animation::Play(std::string_view clipName) {
  AnimationState* target = GetState(clipName);
  if (!target) {
    LogF("Animation on '", Name(), "': no clip named '", clipName, "'");
    return false;
  }
  for (auto& s : states_)
    if (&s != target && s.enabled) {
      s.enabled = false;
      s.time = 0.0f;
    }
  // Playing a clip that already runs does not restart it; only a start from rest is marked fresh
  // for the event collection.
  if (!target->enabled) target->fresh = true;
  target->enabled = true;
  return true;
}

void Animation::Stop() {
  EnsureStates();
  for (auto& s : states_) {
    s.enabled = false;
    s.time = 0.0f;
  }
}

void Animation::Stop(std::string_view clipName) {
  if (AnimationState* s = GetState(clipName)) {
    s->enabled = false;
    s->time = 0.0f;
  }
}

bool Animation::IsPlaying() const {
  for (const auto& s : states_)
    if (s.enabled) return true;
  return false;
}

bool Animation::IsPlaying(std::string_view clipName) const {
  for (const auto& s : states_)
    if (s.name == clipName) return s.enabled;
  return false;
}

void Animation::Rewind() {
  EnsureStates();
  for (auto& s : states_) s.time = 0.0f;
}

// Weights are shared out over their sum, so weights 1 and 3 become 0.25 and 0.75. With no weighted
// state enabled the object keeps its pose.
void Animation::Pose() {
  std::vector<ClipPlayback> playbacks;
  float total = 0.0f;
  for (const auto& s : states_)
    if (s.enabled && s.clip && s.weight > 0.0f) total += s.weight;
  if (total <= 0.0f) return;
  for (const auto& s : states_)
    if (s.enabled && s.clip && s.weight > 0.0f)
      playbacks.push_back({s.clip.get(), s.time, s.time, s.weight / total});
  pose_.Begin(false);
  pose_.AddLayer(playbacks, 1.0f, false);
  pose_.Apply();
}

// Poses at the current times, without moving them on or sending events.
void Animation::Sample() {
  EnsureStates();
  Pose();
}

void Animation::Evaluate(float deltaTime) {
  EnsureStates();
  std::vector<AnimationEvent> events;
  std::vector<AnimationState*> finished;
  for (auto& s : states_) {
    if (!s.enabled || !s.clip) continue;
    float from = s.time;
    s.time += deltaTime * s.speed;
    CollectPassedEvents(s.clip->events, from, s.time, s.fresh, s.clip->loop, s.clip->length, events);
    s.fresh = false;
    // A clip of length 1 at 0.95 that advances by 0.1 is set back from 1.05 to 1, so Pose shows
    // its last frame.
    if (!s.clip->loop && s.time >= s.clip->length) {
      s.time = s.clip->length;
      finished.push_back(&s);
    }
  }
  Pose();
  // A finished clip keeps its last pose; its state stops and rewinds for the next Play.
  for (AnimationState* s : finished) {
    s->enabled = false;
    s->time = 0.0f;
  }
  // Events go out last because a handler may start another clip, disable this component or destroy
  // it. By then the state pointers are done with, and the reference is tested before each send.
  Ref<Animation> self(this);
  for (const AnimationEvent& e : events) {
    if (!self || !IsActiveAndEnabled()) break;
    dispatcher_.Send(GetGameObject(), e, "Animation on '" + Name() + "'");
  }
}

}  // namespace engine
