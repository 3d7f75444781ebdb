#pragma once
// An animator controller: the state machine an Animator runs, as data
// (data/animation/*.controller.json):
//
//   { "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                     {"name": "Jump", "type": "trigger"} ],
//     "layers": [ {
//       "name": "Base", "weight": 1, "blending": "override", "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "clip": "animation/idle.clip.json"},
//         {"name": "Move", "blend": {"parameter": "Speed", "motions": [
//             {"clip": "animation/walk.clip.json", "threshold": 0},
//             {"clip": "animation/run.clip.json", "threshold": 1}]}},
//         {"name": "Jump", "clip": "animation/jump.clip.json", "speed": 1.2, "loop": false,
//          "events": [ {"time": 0.9, "method": "OnJumpLanded"} ]} ],
//       "transitions": [
//         {"from": "Idle", "to": "Move", "conditions": [ {"parameter": "Speed", "mode": "greater",
//         "threshold": 0.1} ],
//          "duration": 0.2},
//         {"from": "any", "to": "Jump", "conditions": [ {"parameter": "Jump", "mode": "if"} ]},
//         {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1, "duration": 0.1} ] } ] }
//
// Condition modes: "if" / "ifNot" (bool or trigger), "greater" / "less" (float or int), "equals" /
// "notEqual" (int). A trigger is consumed by the transition that fires on it. State event times are
// normalized (0..1 of the state); the events of a state's single clip join them. Transition
// durations are seconds unless "fixedDuration" is false (then a fraction of the source state).
// An exit time is normalized: on a looping state one below 1 is a point of every loop, and the
// transition can only leave in the update that passes it; otherwise it can leave any time after.
// From "any" state, a transition never restarts the state already playing unless
// "canTransitionToSelf" is true. An interruptible transition ("canInterrupt") gives way to any-state
// transitions and transitions out of its destination while it blends.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
ENGINE_ENUM_NAMES(AnimatorControllerParameterType, "float", "int", "bool", "trigger")

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
ENGINE_ENUM_NAMES(AnimatorConditionMode, "if", "ifNot", "greater", "less", "equals", "notEqual")

enum class AnimatorLayerBlendingMode { Override, Additive };
ENGINE_ENUM_NAMES(AnimatorLayerBlendingMode, "override", "additive")

struct AnimatorControllerParameter {
  std::string name;
  int nameHash = 0;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct BlendMotion {
  std::shared_ptr<AnimationClip> clip;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;
  std::shared_ptr<AnimationClip> clip;  // or a 1D blend of `motions` by `blendParameter`
  std::vector<BlendMotion> motions;     // sorted by threshold
  int blendParameter = -1;
  float speed = 1.0f;
  int speedParameter = -1;  // a float parameter multiplying the speed, or -1
  bool loop = false;
  std::vector<AnimationEvent> events;  // normalized times, sorted

  // Seconds per loop at speed 1 (a state without motion lasts one second).
  float Length(const std::vector<float>& blendWeights) const;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  bool fixedDuration = true;
  float offset = 0.0f;
  bool canInterrupt = false;
  bool canTransitionToSelf = false;
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1.0f;
  AnimatorLayerBlendingMode blending = AnimatorLayerBlendingMode::Override;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // any-state ones first, then in file order

  int FindState(std::string_view name) const;
  int FindStateByHash(int hash) const;
};

class AnimatorController {
 public:
  std::vector<AnimatorControllerParameter> parameters;
  std::vector<AnimatorControllerLayer> layers;

  int FindParameter(std::string_view name) const;
  int FindParameterByHash(int hash) const;
  int FindLayer(std::string_view name) const;

  // Builds a controller from a parsed document; throws LoadError naming `file` and the place.
  static std::shared_ptr<AnimatorController> FromJson(const Json& document, const std::string& file);
};

// The id of a parameter, state or layer name (stable across runs).
int AnimatorStringToHash(std::string_view name);

template <>
struct AssetLoader<AnimatorController> {
  static std::shared_ptr<AnimatorController> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
