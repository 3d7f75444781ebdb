#pragma once
// Mixes weighted clip samples into bone transforms: the part of playing animation that the
// Animator (layers, transitions, blends) and the legacy Animation share.
//
// One evaluation: Begin(writeDefaults), AddLayer() for each layer (base first), Apply(). Channels a clip does
// not animate keep the bone's rest value (its local pose when first bound) in a blend. Override layers lerp
// towards their pose by their weight; additive layers add the clip's change since its first frame. For the
// Animator the root position channel (path "") is root motion: never written, the Animator moves the object
// by its deltas only when asked to.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

struct ClipPlayback {
  const AnimationClip* clip = nullptr;
  float time = 0.0f;      // seconds, unwrapped (loops beyond the clip length)
  float prevTime = 0.0f;  // where the previous evaluation left it, for root motion
  float weight = 1.0f;
};

class PoseMixer {
 public:
  // Binds bone paths below `root`; forgets every earlier binding and rest value. With `rootMotion`
  // the root position channel is left to the caller (root motion) instead of written.
  void Bind(Transform* root, std::string owner, bool rootMotion);

  // Drops what is cached about a clip that is about to be released.
  void Forget(const AnimationClip* clip) { clipChannels_.erase(clip); }

  // Starts an evaluation. With `writeDefaults` every bound channel that no layer animates this time
  // goes back to its rest value (so a bone the new state leaves alone does not keep the old pose).
  void Begin(bool writeDefaults);
  // Binds a clip's channels ahead of its first playback.
  void Prepare(const AnimationClip& clip);
  void AddLayer(const std::vector<ClipPlayback>& clips, float weight, bool additive);
  // Writes the channels the layers touched to their bones.
  void Apply();

  // Root-motion travel of the playbacks between their previous and current times (object space).
  static Vector3 RootDelta(const std::vector<ClipPlayback>& clips);

 private:
  struct Channel {
    Ref<Transform> target;
    ClipProperty property;
    Vector4 rest;
    bool isRoot;
  };
  const std::vector<int>& ChannelsOf(const AnimationClip& clip);
  int ChannelFor(const ClipCurve& curve, const AnimationClip& clip);

  Ref<Transform> root_;
  bool rootMotion_ = true;
  std::string owner_;
  std::vector<Channel> channels_;
  std::unordered_map<std::string, int> byKey_;
  std::unordered_map<const AnimationClip*, std::vector<int>> clipChannels_;
  std::unordered_set<std::string> missingLogged_;

  std::vector<Vector4> final_, layer_;
  std::vector<float> layerCover_;
  std::vector<char> touched_, layerTouched_;
  std::vector<int> touchedList_, layerList_;
};

}  // namespace engine
