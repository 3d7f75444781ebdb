#pragma once
// Animation: the legacy player of clips by name, without a state machine.
//
//   auto* a = chest->GetComponent<engine::Animation>();
//   a->Play("Open");
//   a->GetState("Open")->speed = 2.0f;
//   if (!a->IsPlaying("Open")) ...
//
// Each clip has a state (speed, time in seconds, weight, enabled). Play stops the other clips and
// plays the named one from where its state is (a stopped state is at 0); a non-looping clip stops
// by itself after its last frame, leaving the bones there. Events of a clip fire as its time passes
// them, once per loop. Advanced in Phase::Animators, or in the fixed step with `animatePhysics`.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/PoseMixer.h"
#include "platform/core/Component.h"

namespace engine {

struct AnimationState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1.0f;
  float time = 0.0f;  // seconds
  float weight = 1.0f;
  bool enabled = false;

  float Length() const { return clip ? clip->length : 0.0f; }
  float NormalizedTime() const { return Length() > 0.0f ? time / Length() : 0.0f; }
  void SetNormalizedTime(float t) { time = t * Length(); }

  bool fresh = true;  // kept by Animation: the first update since Play also fires an event at the start time
};

class Animation : public Behaviour {
 public:
  std::shared_ptr<AnimationClip> clip;  // the default clip (played by Play() and automatically)
  std::vector<std::shared_ptr<AnimationClip>> clips;
  bool playAutomatically = true;
  bool animatePhysics = false;

  static void Describe(Fields<Animation>& f);

  // Plays the default clip or the named one; false when there is no such clip.
  bool Play();
  bool Play(std::string_view clipName);
  void Stop();
  void Stop(std::string_view clipName);
  bool IsPlaying() const;
  bool IsPlaying(std::string_view clipName) const;
  // Poses the bones from the enabled states at their current times, without advancing them.
  void Sample();
  void Rewind();

  // The state of a clip by name, or null.
  AnimationState* GetState(std::string_view clipName);
  void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);
  int GetClipCount() const { return int(states_.size()); }

  void Evaluate(float deltaTime);

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void EnsureStates();
  AnimationState* GetStateNoBuild(std::string_view clipName);
  void Pose();

  std::vector<AnimationState> states_;
  size_t statesFor_ = size_t(-1);  // clip count the states were built for
  PoseMixer pose_;
  AnimationEventDispatcher dispatcher_;
  bool registered_ = false;
};

}  // namespace engine
