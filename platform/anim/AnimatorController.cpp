/*
 * Builds animator controllers from JSON and answers lookups in them by name or by id. FromJson
 * first reads the document into plain Doc structs, then converts those in a second pass that
 * checks them and replaces names by indices. Parameters are converted before layers, and within a
 * layer the states before the transitions, because the later steps look up names that the earlier
 * ones added. The DataFileContext passes through the build functions, and its fieldStack holds the
 * path of the element being built so that Fail can name the place. Code after a Fail call relies
 * on it not returning.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/core/DataFile.h"

namespace engine {

namespace {

// The default stays raw Json because the kind of value it may hold depends on the type field;
// ReadDefault checks it once both have been read.
struct ParameterDoc {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  Json defaultValue;
  static void Describe(Fields<ParameterDoc>& f) {
    f.Field("name", &ParameterDoc::name)
        .Field("type", &ParameterDoc::type)
        .Field("default", &ParameterDoc::defaultValue);
  }
};

// A condition that gives no mode counts as If, which BuildCondition accepts for bool and trigger
// parameters only, so one on a float or int has to name its mode.
struct ConditionDoc {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
  static void Describe(Fields<ConditionDoc>& f) {
    f.Field("parameter", &ConditionDoc::parameter)
        .Field("mode", &ConditionDoc::mode)
        .Field("threshold", &ConditionDoc::threshold);
  }
};

struct MotionDoc {
  std::shared_ptr<AnimationClip> clip;
  float threshold = 0.0f;
  static void Describe(Fields<MotionDoc>& f) {
    f.Field("clip", &MotionDoc::clip).Field("threshold", &MotionDoc::threshold);
  }
};

// Nothing here records whether the file gave a blend at all: BuildState takes a non-empty
// parameter or a non-empty motion list as the sign of one.
struct BlendDoc {
  std::string parameter;
  std::vector<MotionDoc> motions;
  static void Describe(Fields<BlendDoc>& f) {
    f.Field("parameter", &BlendDoc::parameter).Field("motions", &BlendDoc::motions);
  }
};

struct StateDoc {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  BlendDoc blend;
  float speed = 1.0f;
  std::string speedParameter;
  Json loop;  // null: the clip's own setting
  // Times here are already fractions of the state, unlike those in a clip's own event list, which
  // BuildState converts.
  std::vector<AnimationEvent> events;
  static void Describe(Fields<StateDoc>& f) {
    f.Field("name", &StateDoc::name)
        .Field("clip", &StateDoc::clip)
        .Field("blend", &StateDoc::blend)
        .Field("speed", &StateDoc::speed)
        .Field("speedParameter", &StateDoc::speedParameter)
        .Field("loop", &StateDoc::loop)
        .Field("events", &StateDoc::events);
  }
};

// With its default values alone a transition is refused by BuildLayer: the file has to give at
// least one condition or set hasExitTime.
struct TransitionDoc {
  std::string from;
  std::string to;
  std::vector<ConditionDoc> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.0f;
  bool fixedDuration = true;
  float offset = 0.0f;
  bool canInterrupt = false;
  bool canTransitionToSelf = false;
  static void Describe(Fields<TransitionDoc>& f) {
    f.Field("from", &TransitionDoc::from)
        .Field("to", &TransitionDoc::to)
        .Field("conditions", &TransitionDoc::conditions)
        .Field("hasExitTime", &TransitionDoc::hasExitTime)
        .Field("exitTime", &TransitionDoc::exitTime)
        .Field("duration", &TransitionDoc::duration)
        .Field("fixedDuration", &TransitionDoc::fixedDuration)
        .Field("offset", &TransitionDoc::offset)
        .Field("canInterrupt", &TransitionDoc::canInterrupt)
        .Field("canTransitionToSelf", &TransitionDoc::canTransitionToSelf);
  }
};

struct LayerDoc {
  std::string name;
  float weight = 1.0f;
  AnimatorLayerBlendingMode blending = AnimatorLayerBlendingMode::Override;
  // Left empty, the layer starts in its first state, since the built layer's index is 0 unless
  // set.
  std::string defaultState;
  std::vector<StateDoc> states;
  std::vector<TransitionDoc> transitions;
  static void Describe(Fields<LayerDoc>& f) {
    f.Field("name", &LayerDoc::name)
        .Field("weight", &LayerDoc::weight)
        .Field("blending", &LayerDoc::blending)
        .Field("defaultState", &LayerDoc::defaultState)
        .Field("states", &LayerDoc::states)
        .Field("transitions", &LayerDoc::transitions);
  }
};

struct ControllerDoc {
  std::vector<ParameterDoc> parameters;
  std::vector<LayerDoc> layers;
  static void Describe(Fields<ControllerDoc>& f) {
    f.Field("parameters", &ControllerDoc::parameters).Field("layers", &ControllerDoc::layers);
  }
};

// Fills the one default field that matches p.type, so the type must be set on p before the call. A
// default left out keeps the parameter's initial 0 or false.
void ReadDefault(const ParameterDoc& doc, AnimatorControllerParameter& p, DataFileContext& ctx) {
  const Json& d = doc.defaultValue;
  if (d.is_null()) return;
  ctx.fieldStack.push_back("default");
  switch (p.type) {
    case AnimatorControllerParameterType::Float:
      if (!d.is_number()) ctx.Fail("expected a number");
      p.defaultFloat = d.get<float>();
      break;
    case AnimatorControllerParameterType::Int:
      // The check goes by how the number is written: 2 passes, but 2.0 is held as a floating-point
      // value and is refused.
      if (!d.is_number_integer()) ctx.Fail("expected a whole number");
      p.defaultInt = d.get<int>();
      break;
    case AnimatorControllerParameterType::Bool:
    // Triggers share defaultBool with bools, so a trigger whose default is true starts out set.
    case AnimatorControllerParameterType::Trigger:
      if (!d.is_boolean()) ctx.Fail("expected true or false");
      p.defaultBool = d.get<bool>();
      break;
  }
  ctx.fieldStack.pop_back();
}

// Resolves the parameter name to its index and checks the mode against the parameter's type, so
// that a mismatch stops the load instead of showing up while the state machine runs. The index
// points into c.parameters, whose order must not change afterwards.
AnimatorCondition BuildCondition(const ConditionDoc& doc, const AnimatorController& c, DataFileContext& ctx) {
  AnimatorCondition out;
  out.parameter = c.FindParameter(doc.parameter);
  if (out.parameter < 0) ctx.Fail("unknown parameter '" + doc.parameter + "'");
  out.mode = doc.mode;
  out.threshold = doc.threshold;
  auto type = c.parameters[size_t(out.parameter)].type;
  bool boolish =
      type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
  bool ok = false;
  switch (doc.mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
      ok = boolish;
      break;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
      ok = !boolish;
      break;
    // Only whole numbers can be compared for equality; a float parameter has just Greater and
    // Less.
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
      ok = type == AnimatorControllerParameterType::Int;
      break;
  }
  if (!ok)
    ctx.Fail("mode '" + EnumName(doc.mode) + "' does not apply to the " + EnumName(type) + " parameter '" +
             doc.parameter + "'");
  return out;
}

// Converts one state; a state with neither clip nor blend is accepted and lasts one second per
// loop, as Length reports. Needs c's parameters to be complete, since the blend and speed
// parameters are looked up here.
AnimatorState BuildState(const StateDoc& doc, const AnimatorController& c, DataFileContext& ctx) {
  AnimatorState s;
  s.name = doc.name;
  s.nameHash = AnimatorStringToHash(doc.name);
  if (s.name.empty()) ctx.Fail("a state needs a name");
  // BuildLayer tests for the word "any" before it looks up a source state, so a state with that
  // name could never be the source of its own transitions.
  if (s.name == "any") ctx.Fail("'any' names the any-state in transitions and cannot name a state");
  s.clip = doc.clip;
  s.speed = doc.speed;
  // Either half of a blend is enough to enter here, so a blend with motions but no parameter, or
  // the reverse, is reported rather than ignored.
  if (!doc.blend.parameter.empty() || !doc.blend.motions.empty()) {
    if (s.clip) ctx.Fail("a state plays either a clip or a blend, not both");
    s.blendParameter = c.FindParameter(doc.blend.parameter);
    if (s.blendParameter < 0 ||
        c.parameters[size_t(s.blendParameter)].type != AnimatorControllerParameterType::Float)
      ctx.Fail("the blend parameter '" + doc.blend.parameter + "' must be a float parameter");
    if (doc.blend.motions.empty()) ctx.Fail("a blend needs at least one motion");
    for (const auto& m : doc.blend.motions) {
      // AnimatorState::Length reads each motion's clip without a null check and depends on this
      // one.
      if (!m.clip) ctx.Fail("every blend motion needs a clip");
      s.motions.push_back({m.clip, m.threshold});
    }
    // Motions may be listed in any order in the file: thresholds 1, 0, 0.5 become 0, 0.5, 1.
    // Motions with equal thresholds keep their file order.
    std::stable_sort(s.motions.begin(), s.motions.end(),
                     [](const BlendMotion& a, const BlendMotion& b) { return a.threshold < b.threshold; });
  }
  if (!doc.speedParameter.empty()) {
    s.speedParameter = c.FindParameter(doc.speedParameter);
    if (s.speedParameter < 0 ||
        c.parameters[size_t(s.speedParameter)].type != AnimatorControllerParameterType::Float)
      ctx.Fail("the speed parameter '" + doc.speedParameter + "' must be a float parameter");
  }
  // Taken after the sort, so for a blend this is the motion with the lowest threshold, not the
  // first one in the file. Its loop setting stands for the whole blend when the state gives none.
  const AnimationClip* first =
      s.clip ? s.clip.get() : (s.motions.empty() ? nullptr : s.motions.front().clip.get());
  if (doc.loop.is_null())
    s.loop = first ? first->loop : false;
  else if (doc.loop.is_boolean())
    s.loop = doc.loop.get<bool>();
  else
    ctx.Fail("loop: expected true or false");
  for (size_t i = 0; i < doc.events.size(); ++i) {
    if (doc.events[i].method.empty()) ctx.Fail("events[" + std::to_string(i) + "] needs a method name");
    s.events.push_back(doc.events[i]);
  }
  // Clip events are in seconds and become fractions of the clip: in a clip of 2 seconds, an event
  // at 0.5 is stored as 0.25. The length test avoids a division by zero, so a clip of zero length
  // adds no events. Each event is copied because the clip may be shared with other states. The
  // clips of a blend add none.
  if (s.clip && s.clip->length > 0.0f)
    for (AnimationEvent e : s.clip->events) {
      e.time /= s.clip->length;
      s.events.push_back(std::move(e));
    }
  // At equal times the state's own events stay ahead of the clip's, because they were added first
  // and the sort is stable.
  std::stable_sort(s.events.begin(), s.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return s;
}

// Builds the states first, then the transitions that refer to them by index. c is needed for its
// parameters only; the caller adds the finished layer to it.
AnimatorControllerLayer BuildLayer(const LayerDoc& doc, AnimatorController& c, DataFileContext& ctx) {
  AnimatorControllerLayer layer;
  layer.name = doc.name;
  layer.defaultWeight = doc.weight;
  layer.blending = doc.blending;
  for (size_t i = 0; i < doc.states.size(); ++i) {
    ctx.fieldStack.push_back("states[" + std::to_string(i) + "]");
    AnimatorState s = BuildState(doc.states[i], c, ctx);
    // Checked before the new state is added, or it would find itself. Names must be unique because
    // transitions refer to states by name and FindState returns the first match.
    if (layer.FindState(s.name) >= 0) ctx.Fail("a second state named '" + s.name + "'");
    layer.states.push_back(std::move(s));
    ctx.fieldStack.pop_back();
  }
  if (layer.states.empty()) ctx.Fail("a layer needs at least one state");
  if (!doc.defaultState.empty()) {
    layer.defaultState = layer.FindState(doc.defaultState);
    if (layer.defaultState < 0) ctx.Fail("defaultState: no state named '" + doc.defaultState + "'");
  }
  // Two lists let the any-state transitions go to the front while each group keeps its file order.
  // For any A, Idle B, any C, Idle D the layer ends up with A, C, B, D.
  std::vector<AnimatorTransition> fromAny, fromStates;
  for (size_t i = 0; i < doc.transitions.size(); ++i) {
    ctx.fieldStack.push_back("transitions[" + std::to_string(i) + "]");
    const TransitionDoc& td = doc.transitions[i];
    AnimatorTransition t;
    t.hasExitTime = td.hasExitTime;
    t.exitTime = td.exitTime;
    t.duration = td.duration;
    t.fixedDuration = td.fixedDuration;
    t.offset = td.offset;
    t.canInterrupt = td.canInterrupt;
    t.canTransitionToSelf = td.canTransitionToSelf;
    // -1 means both "from any state" and "not found" here, so the next line looks at the name
    // again to tell them apart.
    t.from = td.from == "any" ? -1 : layer.FindState(td.from);
    if (t.from < 0 && td.from != "any") ctx.Fail("from: no state named '" + td.from + "'");
    t.to = layer.FindState(td.to);
    if (t.to < 0) ctx.Fail("to: no state named '" + td.to + "'");
    for (size_t k = 0; k < td.conditions.size(); ++k) {
      ctx.fieldStack.push_back("conditions[" + std::to_string(k) + "]");
      t.conditions.push_back(BuildCondition(td.conditions[k], c, ctx));
      ctx.fieldStack.pop_back();
    }
    if (t.duration < 0.0f) ctx.Fail("duration cannot be negative");
    // With neither, nothing would say when to leave the source state.
    if (!t.hasExitTime && t.conditions.empty()) ctx.Fail("a transition needs conditions or an exit time");
    (t.from < 0 ? fromAny : fromStates).push_back(std::move(t));
    ctx.fieldStack.pop_back();
  }
  layer.transitions = std::move(fromAny);
  layer.transitions.insert(layer.transitions.end(), fromStates.begin(), fromStates.end());
  return layer;
}

}  // namespace

int AnimatorStringToHash(std::string_view name) {
  // FNV-1a: stable across runs and builds, so ids can be stored.
  uint32_t h = 2166136261u;
  // Reading the characters as unsigned keeps the result the same on platforms where plain char is
  // signed; otherwise bytes above 127 would be sign-extended before the xor.
  for (unsigned char ch : name) {
    h ^= ch;
    h *= 16777619u;
  }
  // The upper half of the unsigned range becomes negative, so a negative id is a normal value and
  // not an error mark.
  return static_cast<int>(h);
}

// For a blend this is the average of the clip lengths by weight, which assumes weights that sum to
// 1: clips of 1.0 and 0.6 seconds at weights 0.25 and 0.75 give 0.25 + 0.45 = 0.7 seconds. Motions
// beyond the end of the weight list count as zero.
float AnimatorState::Length(const std::vector<float>& blendWeights) const {
  if (clip) return clip->length;
  if (motions.empty()) return 1.0f;
  float length = 0.0f;
  for (size_t i = 0; i < motions.size() && i < blendWeights.size(); ++i)
    length += motions[i].clip->length * blendWeights[i];
  return length;
}

int AnimatorControllerLayer::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

int AnimatorControllerLayer::FindStateByHash(int hash) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash) return int(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

int AnimatorController::FindParameterByHash(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == hash) return int(i);
  return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return int(i);
  return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& document,
                                                                 const std::string& file) {
  DataFileContext ctx(file);
  ControllerDoc doc;
  ctx.Read(document, doc);
  auto c = std::make_shared<AnimatorController>();
  for (size_t i = 0; i < doc.parameters.size(); ++i) {
    // Assigning the whole stack, rather than pushing, replaces the entry of the previous round.
    ctx.fieldStack = {"parameters[" + std::to_string(i) + "]"};
    const ParameterDoc& pd = doc.parameters[i];
    if (pd.name.empty()) ctx.Fail("a parameter needs a name");
    if (c->FindParameter(pd.name) >= 0) ctx.Fail("a second parameter named '" + pd.name + "'");
    AnimatorControllerParameter p;
    p.name = pd.name;
    p.nameHash = AnimatorStringToHash(pd.name);
    p.type = pd.type;
    // Reads p.type, which is why the type is copied first.
    ReadDefault(pd, p, ctx);
    c->parameters.push_back(std::move(p));
  }
  ctx.fieldStack.clear();
  if (doc.layers.empty()) ctx.Fail("a controller needs at least one layer");
  // By now c holds the full parameter list, so conditions, blends and speeds can be resolved in
  // each layer.
  for (size_t i = 0; i < doc.layers.size(); ++i) {
    ctx.fieldStack = {"layers[" + std::to_string(i) + "]"};
    c->layers.push_back(BuildLayer(doc.layers[i], *c, ctx));
  }
  return c;
}

std::shared_ptr<AnimatorController> AssetLoader<AnimatorController>::Load(const std::string&,
                                                                          const std::string& fullPath) {
  return AnimatorController::FromJson(ReadJsonFile(fullPath), fullPath);
}

}  // namespace engine
