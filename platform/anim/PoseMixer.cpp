/*
 * Mixes weighted clips, layer upon layer, into one pose and writes it to the bones below a root.
 * Each animated property of a bone is a channel, whose id indexes the parallel arrays used here.
 * After Bind, an update calls Begin, then AddLayer for each layer from the base up, since each
 * blends over the result so far, and then Apply. The pose is gathered in final_, and the bones are
 * not moved before Apply. RootDelta works from the clips alone and is independent of that
 * sequence.
 */
#include "platform/anim/PoseMixer.h"

#include "platform/core/Log.h"

namespace engine {

namespace {

const Vector4 kIdentityRotation(0, 0, 0, 1);

// Packs the value in a Vector4 so that the three properties can share the same mixing code;
// positions and scales leave w at 0.
Vector4 ReadLocal(const Transform& t, ClipProperty p) {
  switch (p) {
    case ClipProperty::Position:
      return Vector4(t.LocalPosition(), 0.0f);
    case ClipProperty::Rotation:
      return ToVector4(t.LocalRotation());
    case ClipProperty::Scale:
      return Vector4(t.LocalScale(), 0.0f);
  }
  return Vector4(0.0f);
}

// A weighted sum of rotations can nearly cancel out; dividing by such a length would give useless
// values, so the identity is returned instead.
Vector4 Normalize(const Vector4& q) {
  float len = glm::length(q);
  return len > 1e-6f ? q / len : kIdentityRotation;
}

}  // namespace

void PoseMixer::Bind(Transform* root, std::string owner, bool rootMotion) {
  root_.Reset(root);
  rootMotion_ = rootMotion;
  owner_ = std::move(owner);
  channels_.clear();
  byKey_.clear();
  clipChannels_.clear();
  missingLogged_.clear();
}

// Finds or creates the channel for a curve, and returns -1 if its bone is not found. Clips that
// animate the same property of the same bone share one channel, which is what lets them blend. The
// rest value is the bone's pose at the moment the channel is created.
int PoseMixer::ChannelFor(const ClipCurve& curve, const AnimationClip& clip) {
  std::string key = curve.path + "|" + EnumName(curve.property);
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  Transform* bone = !root_ ? nullptr : curve.path.empty() ? root_.Get() : root_->Find(curve.path);
  if (!bone) {
    // The insert succeeds only the first time a path is seen, so a missing bone is logged once
    // rather than for each curve or clip that names it.
    if (missingLogged_.insert(curve.path).second)
      LogF(owner_, ": clip '", clip.name, "' animates '", curve.path, "', which is not below '",
           root_ ? root_->GetGameObject()->name : std::string("?"), "'");
    return -1;
  }
  int index = int(channels_.size());
  channels_.push_back({Ref<Transform>(bone), curve.property, ReadLocal(*bone, curve.property),
                       rootMotion_ && curve.path.empty() && curve.property == ClipProperty::Position});
  byKey_[key] = index;
  size_t n = channels_.size();
  final_.resize(n);
  layer_.resize(n);
  layerCover_.resize(n);
  touched_.resize(n, 0);
  layerTouched_.resize(n, 0);
  return index;
}

const std::vector<int>& PoseMixer::ChannelsOf(const AnimationClip& clip) {
  if (auto it = clipChannels_.find(&clip); it != clipChannels_.end()) return it->second;
  // Ids line up with clip.curves, so a curve without a bone keeps its place as -1. The list is
  // cached with those entries too: a bone added later is not picked up for this clip until Bind
  // clears the cache.
  std::vector<int> ids;
  for (const ClipCurve& c : clip.curves) ids.push_back(ChannelFor(c, clip));
  return clipChannels_[&clip] = std::move(ids);
}

// With writeDefaults, known channels start at rest and are written even if no clip drives them;
// without it, Apply leaves undriven bones alone.
void PoseMixer::Begin(bool writeDefaults) {
  for (int c : touchedList_) touched_[size_t(c)] = 0;
  touchedList_.clear();
  if (!writeDefaults) return;
  for (size_t c = 0; c < channels_.size(); ++c) {
    touched_[c] = 1;
    touchedList_.push_back(int(c));
    final_[c] = channels_[c].rest;
  }
}

// Creates the clip's channels ahead of use, which fixes their rest values now and lets Begin
// include them.
void PoseMixer::Prepare(const AnimationClip& clip) {
  ChannelsOf(clip);
}

void PoseMixer::AddLayer(const std::vector<ClipPlayback>& clips, float weight, bool additive) {
  for (int c : layerList_) layerTouched_[size_t(c)] = 0;
  layerList_.clear();
  for (const ClipPlayback& p : clips) {
    if (!p.clip || p.weight <= 0.0f) continue;
    const std::vector<int>& ids = ChannelsOf(*p.clip);
    float t = p.clip->LocalTime(p.time);
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] < 0) continue;
      size_t ch = size_t(ids[i]);
      const ClipCurve& curve = p.clip->curves[i];
      bool rotation = curve.property == ClipProperty::Rotation;
      Vector4 v = curve.Evaluate(t, p.clip->loop);
      // An additive clip counts as its change from its first key: a position going from 2 to 5
      // adds 3.
      if (additive) {
        Vector4 first = curve.values.front();
        v = rotation ? ToVector4(glm::inverse(ToQuaternion(first)) * ToQuaternion(v)) : v - first;
      }
      if (!layerTouched_[ch]) {
        layerTouched_[ch] = 1;
        layerList_.push_back(int(ch));
        layer_[ch] = Vector4(0.0f);
        layerCover_[ch] = 0.0f;
      }
      // q and -q are the same rotation but cancel when summed, so each value is flipped to the
      // side of the sum so far, or of the neutral rotation for the first one.
      if (rotation) {
        Vector4 reference =
            layerCover_[ch] > 0.0f ? layer_[ch] : (additive ? kIdentityRotation : channels_[ch].rest);
        if (glm::dot(reference, v) < 0.0f) v = -v;
      }
      layer_[ch] += v * p.weight;
      layerCover_[ch] += p.weight;
    }
  }
  for (int c : layerList_) {
    size_t ch = size_t(c);
    const Channel& channel = channels_[ch];
    bool rotation = channel.property == ClipProperty::Rotation;
    // What the clips that lack this channel contribute: the rest pose, or no change when additive.
    Vector4 neutral = additive ? (rotation ? kIdentityRotation : Vector4(0.0f)) : channel.rest;
    // If clips covering 0.7 of the weight drive this channel, the other 0.3 comes from the neutral
    // value: a position of 10 with rest 0 gives 7.
    float missing = std::max(0.0f, 1.0f - layerCover_[ch]);
    if (rotation && glm::dot(layer_[ch], neutral) < 0.0f) neutral = -neutral;
    Vector4 value = layer_[ch] + neutral * missing;
    if (rotation) value = Normalize(value);
    if (!touched_[ch]) {
      touched_[ch] = 1;
      touchedList_.push_back(c);
      final_[ch] = channel.rest;
    }
    Vector4& out = final_[ch];
    if (rotation) {
      Quaternion current = ToQuaternion(out), target = ToQuaternion(value);
      out = additive ? ToVector4(current * Quat::Slerp(Quat::Identity(), target, weight))
                     : ToVector4(Quat::Slerp(current, target, weight));
    } else {
      // From 2 with value 4 and weight 0.5, additive gives 4 and override gives 3.
      out = additive ? out + value * weight : out + (value - out) * Mathf::Clamp01(weight);
    }
  }
}

void PoseMixer::Apply() {
  for (int c : touchedList_) {
    const Channel& channel = channels_[size_t(c)];
    Transform* t = channel.target.Get();
    // The root's position is left out under root motion; RootDelta reports that travel instead.
    if (!t || channel.isRoot) continue;
    const Vector4& v = final_[size_t(c)];
    switch (channel.property) {
      case ClipProperty::Position:
        t->SetLocalPosition(Vector3(v));
        break;
      case ClipProperty::Rotation:
        t->SetLocalRotation(ToQuaternion(v));
        break;
      case ClipProperty::Scale:
        t->SetLocalScale(Vector3(v));
        break;
    }
  }
}

// Sums each clip's travel between prevTime and time by weight: 2 units at 0.25 and 4 at 0.75 give
// 3.5.
Vector3 PoseMixer::RootDelta(const std::vector<ClipPlayback>& clips) {
  Vector3 delta(0.0f);
  for (const ClipPlayback& p : clips)
    if (p.clip && p.weight > 0.0f)
      delta += (p.clip->RootPosition(p.time) - p.clip->RootPosition(p.prevTime)) * p.weight;
  return delta;
}

}  // namespace engine
