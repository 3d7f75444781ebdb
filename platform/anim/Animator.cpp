/*
 * Runs a controller's state machine on each layer, poses the bones from the result, then moves the
 * object and sends events. EnsureReady builds the parameter values and layer states for the
 * current controller, and the public calls go through it, so they also work before the first
 * update. Evaluate advances each layer, lets CheckTransitions start a change, and mixes the
 * current and next states by how far the fade has come. State times are normalized and unwrapped:
 * 2.5 is halfway through the third pass.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Lives as long as the program, so Parameters can return a reference even without a controller.
const std::vector<AnimatorControllerParameter> kNoParameters;

// Whether a playback moving from `prev` to `now` reaches `exitTime`. On a looping state an exit
// time below 1 comes round every loop and holds only in the update that passes it; otherwise it
// holds from that point on, so a one-shot state never gets stuck at its end.
bool ExitTimeReached(double prev, double now, float exitTime, bool loop) {
  if (now < exitTime) return false;
  if (!loop || exitTime >= 1.0f) return true;
  // The floor rises only in the update that crosses the exit time: for 0.9, going from 1.85 to
  // 1.95 gives 1 > 0 and holds, while 1.95 to 2.05 gives 1 > 1 and does not.
  return std::floor(now - exitTime) > std::floor(prev - exitTime);
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view n) const {
  // The info returned for a bad layer has an empty name, and must not match an empty query.
  if (name.empty()) return false;
  if (n == name) return true;
  // Accepts "Layer.State" too. The size is compared first, so the index of the dot is always
  // inside the string.
  return n.size() == layer.size() + 1 + name.size() && n.substr(0, layer.size()) == layer &&
         n[layer.size()] == '.' && n.substr(layer.size() + 1) == name;
}

void Animator::Describe(Fields<Animator>& f) {
  f.Field("controller", &Animator::controller)
      .Field("applyRootMotion", &Animator::applyRootMotion)
      .Field("updateMode", &Animator::updateMode)
      .Field("speed", &Animator::speed)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
      .Method("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger))
      .Method("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger))
      .Method("Rebind", &Animator::Rebind);
}

// ---------------------------------------------------------------- setup

void Animator::Awake() {
  if (!registered_) AnimationSystem::Get().Add(this);
  registered_ = true;
  EnsureReady();
}

void Animator::OnEnable() {
  // The reset waits for the next enable, so a disabled animator still reports the values and
  // states it stopped with.
  if (resetOnEnable_) ResetState();
  resetOnEnable_ = false;
}

void Animator::OnDisable() {
  resetOnEnable_ = !keepAnimatorStateOnDisable;
}

bool Animator::Ready() const {
  // The controller field may be set (or swapped) after Awake; its first use builds the layers and
  // parameter values, even through a getter.
  const_cast<Animator*>(this)->EnsureReady();
  return controller != nullptr;
}

void Animator::EnsureReady() {
  // Cheap when nothing changed, so it can open every call. Assigning another controller makes the
  // pointers differ and triggers a full rebuild, which discards parameter values and running
  // states.
  if (!controller || readyFor_ == controller) return;
  readyFor_ = controller;
  pose_.Bind(GetTransform(), "Animator on '" + Name() + "'", true);
  // Every bone any state animates is bound now, so one that the playing state leaves alone is
  // held at its rest pose rather than at whatever the last state left.
  for (const auto& layer : controller->layers)
    for (const auto& state : layer.states) {
      if (state.clip) pose_.Prepare(*state.clip);
      for (const auto& m : state.motions) pose_.Prepare(*m.clip);
    }
  ResetState();
}

void Animator::Rebind() {
  // Forgetting the controller makes EnsureReady bind the bones again and reset everything, which
  // is needed when the hierarchy below the object has changed.
  readyFor_.reset();
  EnsureReady();
}

void Animator::ResetState() {
  if (!controller) return;
  // values_ runs parallel to controller->parameters, and every kind is stored as a float; bools
  // and triggers are 1 or 0.
  values_.clear();
  for (const auto& p : controller->parameters) {
    switch (p.type) {
      case AnimatorControllerParameterType::Float:
        values_.push_back(p.defaultFloat);
        break;
      case AnimatorControllerParameterType::Int:
        values_.push_back(float(p.defaultInt));
        break;
      default:
        values_.push_back(p.defaultBool ? 1.0f : 0.0f);
        break;
    }
  }
  layers_.assign(controller->layers.size(), Layer{});
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].state = controller->layers[i].defaultState;
    // The base layer ignores its default weight, in line with SetLayerWeight, which refuses to
    // change it.
    layers_[i].weight = i == 0 ? 1.0f : controller->layers[i].defaultWeight;
  }
  deltaPosition_ = Vector3(0.0f);
}

void Animator::WarnOnce(const std::string& message) const {
  // The whole text is the key, so a bad call repeated each frame logs once, while another
  // parameter name still gets its own line.
  if (warned_.insert(message).second) LogF("Animator on '", Name(), "': ", message);
}

// ---------------------------------------------------------------- parameters

const std::vector<AnimatorControllerParameter>& Animator::Parameters() const {
  return controller ? controller->parameters : kNoParameters;
}

int Animator::FindParam(std::string_view n) const {
  int i = controller ? controller->FindParameter(n) : -1;
  if (i < 0) WarnOnce("parameter '" + std::string(n) + "' does not exist");
  return i;
}

int Animator::FindParam(int hash) const {
  int i = controller ? controller->FindParameterByHash(hash) : -1;
  if (i < 0) WarnOnce("parameter with hash " + std::to_string(hash) + " does not exist");
  return i;
}

bool Animator::KindFits(int param, Kind kind) const {
  if (param < 0) return false;
  const auto& p = controller->parameters[size_t(param)];
  // Comparing as integers requires Kind and AnimatorControllerParameterType to list their matching
  // values in the same order.
  bool fits = int(p.type) == int(kind) ||
              // Bools and triggers read and write alike, as the game sometimes treats one as the other.
              (kind == Kind::Bool && p.type == AnimatorControllerParameterType::Trigger) ||
              (kind == Kind::Trigger && p.type == AnimatorControllerParameterType::Bool);
  if (!fits) WarnOnce("parameter '" + p.name + "' is a " + EnumName(p.type) + " parameter");
  return fits;
}

void Animator::SetValue(int param, Kind kind, float value) {
  // The index refers to the controller's list, so values_ has to be built for that same controller
  // before it is written.
  EnsureReady();
  if (!KindFits(param, kind)) return;
  values_[size_t(param)] = value;
}

float Animator::GetValue(int param, Kind kind) const {
  if (!Ready() || !KindFits(param, kind)) return 0.0f;
  return values_[size_t(param)];
}

// ---------------------------------------------------------------- layers and states

int Animator::LayerCount() const {
  return controller ? int(controller->layers.size()) : 0;
}

std::string Animator::GetLayerName(int layer) const {
  return layer >= 0 && layer < LayerCount() ? controller->layers[size_t(layer)].name : std::string();
}

int Animator::GetLayerIndex(std::string_view n) const {
  return controller ? controller->FindLayer(n) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (!Ready() || layer < 0 || layer >= int(layers_.size())) return 0.0f;
  return layers_[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  EnsureReady();
  if (layer < 0 || layer >= int(layers_.size())) {
    WarnOnce("layer " + std::to_string(layer) + " does not exist");
    return;
  }
  if (layer == 0) {
    WarnOnce("the base layer always plays at full weight");
    return;
  }
  layers_[size_t(layer)].weight = Mathf::Clamp01(weight);
}

int Animator::LayerOfState(int stateHash, int layer) const {
  if (!controller) return -1;
  // A layer of 0 or more restricts the search to that layer; a negative one searches them all, and
  // the lowest layer with the state wins.
  if (layer >= 0) {
    if (layer >= int(controller->layers.size())) return -1;
    return controller->layers[size_t(layer)].FindStateByHash(stateHash) >= 0 ? layer : -1;
  }
  for (size_t i = 0; i < controller->layers.size(); ++i)
    if (controller->layers[i].FindStateByHash(stateHash) >= 0) return int(i);
  return -1;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  EnsureReady();
  // Checked here as well as in the hash overload, so that the warning can show the name.
  if (LayerOfState(StringToHash(state), layer) < 0) {
    WarnOnce("cannot play state '" + std::string(state) + "': no such state");
    return;
  }
  Play(StringToHash(state), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  EnsureReady();
  int li = LayerOfState(stateHash, layer);
  if (li < 0) {
    WarnOnce("cannot play the state with hash " + std::to_string(stateHash) + ": no such state");
    return;
  }
  Layer& L = layers_[size_t(li)];
  int s = controller->layers[size_t(li)].FindStateByHash(stateHash);
  bool keep = normalizedTime == kKeepTime;
  // Asking for the state that already plays, without a start time, changes nothing, so the call
  // may be repeated every frame. During a fade it goes on and cuts the fade short.
  if (keep && L.state == s && L.next < 0) return;
  L.next = -1;
  L.state = s;
  // Both times start equal, so the jump itself passes no events; fresh lets an event exactly at
  // the start time fire in the next update.
  L.time = L.prevTime = keep ? 0.0 : normalizedTime;
  L.fresh = true;
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer,
                                    float normalizedOffset) {
  EnsureReady();
  int li = LayerOfState(StringToHash(state), layer);
  if (li < 0) {
    WarnOnce("cannot cross-fade to state '" + std::string(state) + "': no such state");
    return;
  }
  int s = controller->layers[size_t(li)].FindState(state);
  // The last argument makes the fade uninterruptible: CheckTransitions leaves the layer alone
  // until it has finished.
  StartTransition(size_t(li), s, seconds, normalizedOffset, false);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer,
                         float normalizedOffset) {
  EnsureReady();
  int li = LayerOfState(StringToHash(state), layer);
  // Used only when the state was not found; the call below then logs the warning.
  float length = 1.0f;
  if (li >= 0) {
    const Layer& L = layers_[size_t(li)];
    // The duration is a fraction of the state being left, which during a fade is its destination:
    // 0.25 of a 0.8 second state fades for 0.2 seconds.
    length = StateLength(controller->layers[size_t(li)].states[size_t(L.next >= 0 ? L.next : L.state)]);
  }
  CrossFadeInFixedTime(state, normalizedDuration * length, layer, normalizedOffset);
}

AnimatorStateInfo Animator::InfoOf(int layer, int state, double time) const {
  AnimatorStateInfo info;
  if (!Ready() || layer < 0 || layer >= int(layers_.size()) || state < 0) return info;
  const AnimatorControllerLayer& cl = controller->layers[size_t(layer)];
  const AnimatorState& s = cl.states[size_t(state)];
  info.name = s.name;
  info.layer = cl.name;
  info.shortNameHash = s.nameHash;
  info.fullPathHash = StringToHash(cl.name + "." + s.name);
  info.normalizedTime = float(time);
  info.length = StateLength(s);
  info.speed = s.speed;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!Ready() || layer < 0 || layer >= int(layers_.size())) return {};
  const Layer& L = layers_[size_t(layer)];
  return InfoOf(layer, L.state, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!Ready() || layer < 0 || layer >= int(layers_.size())) return {};
  const Layer& L = layers_[size_t(layer)];
  return L.next < 0 ? AnimatorStateInfo{} : InfoOf(layer, L.next, L.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return Ready() && layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].next >= 0;
}

bool Animator::HasRootMotion() const {
  if (!controller) return false;
  for (const auto& l : controller->layers)
    for (const auto& s : l.states) {
      if (s.clip && s.clip->RootPositionCurve()) return true;
      for (const auto& m : s.motions)
        if (m.clip->RootPositionCurve()) return true;
    }
  return false;
}

// ---------------------------------------------------------------- update

std::vector<float> Animator::BlendWeights(const AnimatorState& s) const {
  std::vector<float> w(s.motions.size(), 0.0f);
  if (s.motions.empty()) return w;
  // Thresholds have to be in ascending order. At most two neighbouring motions get weight, and the
  // weights add up to 1: thresholds 0, 2 and 6 with a value of 3 give 0, 0.75 and 0.25.
  float v = s.blendParameter >= 0 ? values_[size_t(s.blendParameter)] : 0.0f;
  if (v <= s.motions.front().threshold) {
    w.front() = 1.0f;
  } else if (v >= s.motions.back().threshold) {
    w.back() = 1.0f;
  } else {
    for (size_t i = 0; i + 1 < s.motions.size(); ++i) {
      float a = s.motions[i].threshold, b = s.motions[i + 1].threshold;
      if (v >= a && v <= b) {
        float t = Mathf::InverseLerp(a, b, v);
        w[i] = 1.0f - t;
        w[i + 1] = t;
        break;
      }
    }
  }
  return w;
}

// The length follows the blend weights, so for a blend state it can change whenever its parameter
// does.
float Animator::StateLength(const AnimatorState& s) const {
  return s.Length(BlendWeights(s));
}

double Animator::Advance(const AnimatorState& s, double time, float dt) const {
  float rate = s.speed * speed * (s.speedParameter >= 0 ? values_[size_t(s.speedParameter)] : 1.0f);
  float length = StateLength(s);
  // A state without duration (an empty clip) is over as soon as it plays.
  if (length <= 0.0f) return dt * rate > 0.0f ? std::max(time, 1.0) : time;
  // Seconds become a share of the state's length: 0.1 seconds at rate 2 in a 0.8 second state add
  // 0.25. Looping states are not wrapped here, since events and exit times count the passes.
  return time + double(dt) * rate / length;
}

void Animator::AdvanceLayer(size_t index, float dt, std::vector<AnimationEvent>& events) {
  const AnimatorControllerLayer& cl = controller->layers[index];
  Layer& L = layers_[index];
  // A layer at zero weight still advances and changes state, so it is in the right place when
  // faded in, but its events are dropped.
  bool fires = index == 0 || L.weight > 0.0f;
  const AnimatorState& cur = cl.states[size_t(L.state)];
  L.prevTime = L.time;
  L.time = Advance(cur, L.time, dt);
  // Event times in a state are normalized, hence the period of 1.
  if (fires) CollectPassedEvents(cur.events, L.prevTime, L.time, L.fresh, cur.loop, 1.0, events);
  L.fresh = false;
  if (L.next < 0) return;
  const AnimatorState& nxt = cl.states[size_t(L.next)];
  L.nextPrev = L.nextTime;
  L.nextTime = Advance(nxt, L.nextTime, dt);
  if (fires) CollectPassedEvents(nxt.events, L.nextPrev, L.nextTime, L.nextFresh, nxt.loop, 1.0, events);
  L.nextFresh = false;
  // The fade runs on the plain step, so neither the animator's speed nor a state's speed stretches
  // it.
  L.fade += dt;
  if (L.fade >= L.fadeDuration) {
    // The destination becomes the current state together with its previous time, so
    // CheckTransitions, which runs next, still sees the step just made and does not miss an exit
    // time in it.
    L.state = L.next;
    L.time = L.nextTime;
    L.prevTime = L.nextPrev;
    L.next = -1;
  }
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  // All conditions must hold. An empty list passes, which leaves such a transition to its exit
  // time alone.
  for (const auto& c : t.conditions) {
    float v = values_[size_t(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v != 0.0f;
        break;
      case AnimatorConditionMode::IfNot:
        ok = v == 0.0f;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Values are stored as floats, so equality compares their whole parts.
        ok = int(v) == int(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = int(v) != int(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::CheckTransitions(size_t index) {
  const AnimatorControllerLayer& cl = controller->layers[index];
  Layer& L = layers_[index];
  bool blending = L.next >= 0;
  if (blending && !L.interruptible) return;
  // While an interruptible blend runs, its destination is where transitions leave from.
  int source = blending ? L.next : L.state;
  double now = blending ? L.nextTime : L.time;
  double prev = blending ? L.nextPrev : L.prevTime;
  // List order is priority: the first transition that passes is taken, and a layer starts at most
  // one per update.
  for (const AnimatorTransition& t : cl.transitions) {
    if (t.from >= 0 && t.from != source) continue;
    // A negative from means any state. Without this test such a transition could restart its own
    // destination for as long as its conditions hold.
    if (t.from < 0 && t.to == source && !t.canTransitionToSelf) continue;
    const AnimatorState& s = cl.states[size_t(source)];
    if (t.hasExitTime && !ExitTimeReached(prev, now, t.exitTime, s.loop)) continue;
    if (!ConditionsHold(t)) continue;
    // Triggers are cleared only once the transition is certain, so one set early stays pending
    // until the exit time comes. A layer evaluated later in the same update no longer sees it.
    for (const auto& c : t.conditions)
      if (controller->parameters[size_t(c.parameter)].type == AnimatorControllerParameterType::Trigger)
        values_[size_t(c.parameter)] = 0.0f;
    float seconds = t.fixedDuration ? t.duration : t.duration * StateLength(s);
    StartTransition(index, t.to, seconds, t.offset, t.canInterrupt);
    return;
  }
}

void Animator::StartTransition(size_t index, int to, float seconds, float offset, bool interruptible) {
  Layer& L = layers_[index];
  // A layer holds only two states, so the one that was fading out drops from the mix at once.
  if (L.next >= 0) {
    // An interrupted blend continues from where its destination got to.
    L.state = L.next;
    L.time = L.nextTime;
    L.prevTime = L.nextPrev;
    L.next = -1;
  }
  // A zero duration cuts straight to the state, so a stored fade always has a duration above zero.
  if (seconds <= 0.0f) {
    L.state = to;
    L.time = L.prevTime = offset;
    L.fresh = true;
    return;
  }
  L.next = to;
  L.nextTime = L.nextPrev = offset;
  L.nextFresh = true;
  L.fade = 0.0f;
  L.fadeDuration = seconds;
  L.interruptible = interruptible;
}

void Animator::AddPlaybacks(const AnimatorState& s, double time, double prevTime, float weight,
                            std::vector<ClipPlayback>& out) const {
  if (weight <= 0.0f) return;
  auto add = [&](const AnimationClip* clip, float w) {
    // A non-looping state holds its last frame once it has played through.
    double t = s.loop ? time : std::min(time, 1.0), p = s.loop ? prevTime : std::min(prevTime, 1.0);
    // Motions of a blend share one normalized time and so stay in phase: at 0.5, clips of 0.8 and
    // 1.2 seconds are sampled at 0.4 and 0.6.
    out.push_back({clip, float(t * clip->length), float(p * clip->length), weight * w});
  };
  if (s.clip) add(s.clip.get(), 1.0f);
  std::vector<float> w = BlendWeights(s);
  for (size_t i = 0; i < s.motions.size(); ++i)
    if (w[i] > 0.0f) add(s.motions[i].clip.get(), w[i]);
}

void Animator::Evaluate(float deltaTime) {
  EnsureReady();
  if (!Ready() || layers_.empty()) return;
  std::vector<AnimationEvent> events;
  // All layers advance before any bone is posed, and their events are only gathered here, so no
  // receiver can change the layers during the loops.
  for (size_t i = 0; i < layers_.size(); ++i) {
    AdvanceLayer(i, deltaTime, events);
    CheckTransitions(i);
  }

  pose_.Begin(true);
  std::vector<ClipPlayback> playbacks, basePlaybacks;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const AnimatorControllerLayer& cl = controller->layers[i];
    const Layer& L = layers_[i];
    // A fade of 0.05 out of 0.2 seconds gives 0.25, so the current state weighs 0.75 and the next
    // one 0.25.
    float blend = L.next >= 0 && L.fadeDuration > 0.0f ? Mathf::Clamp01(L.fade / L.fadeDuration) : 0.0f;
    playbacks.clear();
    AddPlaybacks(cl.states[size_t(L.state)], L.time, L.prevTime, 1.0f - blend, playbacks);
    if (L.next >= 0) AddPlaybacks(cl.states[size_t(L.next)], L.nextTime, L.nextPrev, blend, playbacks);
    pose_.AddLayer(playbacks, i == 0 ? 1.0f : L.weight, cl.blending == AnimatorLayerBlendingMode::Additive);
    // Root motion comes from the base layer alone; the copy is needed because playbacks is reused
    // by the next layer.
    if (i == 0) basePlaybacks = playbacks;
  }
  pose_.Apply();

  // Stored even when applyRootMotion is off, so the delta can be read without the object being
  // moved.
  deltaPosition_ = PoseMixer::RootDelta(basePlaybacks);
  if (applyRootMotion && deltaPosition_ != Vector3(0.0f))
    GetTransform()->Translate(deltaPosition_, Space::Self);

  // A receiver may destroy or disable this animator, so both are tested before each event. The
  // events are copies, and stay valid even if a receiver swaps the controller.
  Ref<Animator> self(this);
  for (const AnimationEvent& e : events) {
    if (!self || !IsActiveAndEnabled()) break;
    dispatcher_.Send(GetGameObject(), e, "Animator on '" + Name() + "'");
  }
}

}  // namespace engine
