#pragma once
// Animator: runs an AnimatorController's state machine on its object and poses the bones below it.
//
//   auto* a = runner->AddComponent<engine::Animator>();
//   a->controller = engine::AssetCache::Load<engine::AnimatorController>("animation/runner.controller.json");
//   a->SetFloat("Speed", 1.0f);
//   a->SetTrigger("Jump");
//   if (a->GetCurrentAnimatorStateInfo(0).IsName("Jump")) ...
//
// It advances once a frame after the routines (Phase::Animators) with scaled time, with unscaled
// time in UnscaledTime mode, or in each fixed step (Phase::FixedAnimators) in AnimatePhysics mode.
// Each update: the states advance, the events they passed fire, finished blends complete, then
// transitions are checked with the parameters as they are now, and the pose is written. Events
// call the named method on every component of this object (SendMessage).
// Unless keepAnimatorStateOnDisable is set, disabling the animator (or its object) returns every
// layer to its default state and every parameter to its default.

#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimationEvents.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/PoseMixer.h"
#include "platform/core/Component.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
ENGINE_ENUM_NAMES(AnimatorUpdateMode, "Normal", "AnimatePhysics", "UnscaledTime")

struct AnimatorStateInfo {
  std::string name;   // the state's name ("" when the layer has none)
  std::string layer;  // the layer's name
  int shortNameHash = 0;
  int fullPathHash = 0;         // of "Layer.State"
  float normalizedTime = 0.0f;  // whole part: finished loops
  float length = 0.0f;          // seconds per loop at speed 1
  float speed = 1.0f;
  bool loop = false;

  // True for "State" or "Layer.State".
  bool IsName(std::string_view n) const;
};

class Animator : public Behaviour {
 public:
  std::shared_ptr<AnimatorController> controller;
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1.0f;
  bool keepAnimatorStateOnDisable = false;

  static void Describe(Fields<Animator>& f);
  static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

  // Parameters, by name or by StringToHash. An unknown name or a parameter of another type is
  // logged once and changes nothing (getters return 0 / false).
  void SetFloat(std::string_view name, float value) { SetValue(FindParam(name), Kind::Float, value); }
  void SetFloat(int id, float value) { SetValue(FindParam(id), Kind::Float, value); }
  float GetFloat(std::string_view name) const { return GetValue(FindParam(name), Kind::Float); }
  float GetFloat(int id) const { return GetValue(FindParam(id), Kind::Float); }
  void SetInteger(std::string_view name, int value) { SetValue(FindParam(name), Kind::Int, float(value)); }
  void SetInteger(int id, int value) { SetValue(FindParam(id), Kind::Int, float(value)); }
  int GetInteger(std::string_view name) const { return int(GetValue(FindParam(name), Kind::Int)); }
  int GetInteger(int id) const { return int(GetValue(FindParam(id), Kind::Int)); }
  void SetBool(std::string_view name, bool value) {
    SetValue(FindParam(name), Kind::Bool, value ? 1.0f : 0.0f);
  }
  void SetBool(int id, bool value) { SetValue(FindParam(id), Kind::Bool, value ? 1.0f : 0.0f); }
  bool GetBool(std::string_view name) const { return GetValue(FindParam(name), Kind::Bool) != 0.0f; }
  bool GetBool(int id) const { return GetValue(FindParam(id), Kind::Bool) != 0.0f; }
  void SetTrigger(std::string_view name) { SetValue(FindParam(name), Kind::Trigger, 1.0f); }
  void SetTrigger(int id) { SetValue(FindParam(id), Kind::Trigger, 1.0f); }
  void ResetTrigger(std::string_view name) { SetValue(FindParam(name), Kind::Trigger, 0.0f); }
  void ResetTrigger(int id) { SetValue(FindParam(id), Kind::Trigger, 0.0f); }
  // The controller's parameters (names, types, defaults), e.g. to reset every trigger.
  const std::vector<AnimatorControllerParameter>& Parameters() const;
  int ParameterCount() const { return int(Parameters().size()); }

  // Jumps to a state at once. layer -1: the first layer that has it. normalizedTime left at its
  // default keeps a state that already plays where it is and starts any other from 0.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  // Blends into a state over `normalizedDuration` of the current state's length, or `seconds`.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                 float normalizedOffset = 0.0f);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1,
                            float normalizedOffset = 0.0f);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The state being blended into (empty name when not in a transition).
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  // Layer 0, the base layer, always plays at full weight.
  int LayerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // The root-motion travel of the last update (object space), whether or not it was applied.
  Vector3 DeltaPosition() const { return deltaPosition_; }
  bool HasRootMotion() const;

  // Re-reads the bones' rest pose and returns to the default states and parameter values.
  void Rebind();
  // Advances by `deltaTime` and poses the bones now (0 re-poses without moving on).
  void Evaluate(float deltaTime);

  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Kind { Float, Int, Bool, Trigger };
  struct Layer {
    int state = 0;
    double time = 0.0, prevTime = 0.0;
    bool fresh = true;  // the first update of `state`: events at its start time fire
    int next = -1;
    double nextTime = 0.0, nextPrev = 0.0;
    bool nextFresh = true;
    float fade = 0.0f, fadeDuration = 0.0f;
    bool interruptible = false;
    float weight = 1.0f;
  };

  bool Ready() const;
  void EnsureReady();
  void ResetState();
  int FindParam(std::string_view name) const;
  int FindParam(int hash) const;
  void SetValue(int param, Kind kind, float value);
  float GetValue(int param, Kind kind) const;
  bool KindFits(int param, Kind kind) const;
  void WarnOnce(const std::string& message) const;

  std::vector<float> BlendWeights(const AnimatorState& s) const;
  float StateLength(const AnimatorState& s) const;
  double Advance(const AnimatorState& s, double time, float dt) const;
  void AdvanceLayer(size_t index, float dt, std::vector<AnimationEvent>& events);
  void CheckTransitions(size_t index);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void StartTransition(size_t index, int to, float seconds, float offset, bool interruptible);
  void AddPlaybacks(const AnimatorState& s, double time, double prevTime, float weight,
                    std::vector<ClipPlayback>& out) const;
  int LayerOfState(int stateHash, int layer) const;
  AnimatorStateInfo InfoOf(int layer, int state, double time) const;

  // Held, not just compared: a replaced controller freed and another made at its address must
  // still read as a change.
  std::shared_ptr<AnimatorController> readyFor_;
  std::vector<float> values_;
  std::vector<Layer> layers_;
  PoseMixer pose_;
  AnimationEventDispatcher dispatcher_;
  Vector3 deltaPosition_{0.0f};
  bool resetOnEnable_ = false;
  bool registered_ = false;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
