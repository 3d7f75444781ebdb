#pragma once
// An animation clip: keyframed local position, rotation and scale of bones named by their path
// below the animated object, plus events at times. Clips are data (data/animation/*.clip.json):
//
//   { "name": "Run", "length": 0.8, "loop": true, "interpolation": "smooth",
//     "curves": [
//       { "path": "Hips/LegL", "property": "rotation", "keys": [ {"t": 0, "v": [30, 0, 0]},
//                                                                  {"t": 0.4, "v": [-30, 0, 0]},
//                                                                  {"t": 0.8, "v": [30, 0, 0]} ] },
//       { "path": "", "property": "position", "interpolation": "linear",
//         "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0.8, "v": [0, 0, 2]} ] } ],
//     "events": [ {"time": 0.4, "method": "Footstep", "argument": "left"} ] }
//
// Rotation keys are local euler degrees (z, then x, then y); a clip spinning a bone further than
// 180 degrees between two keys needs a key in between, since rotations take the short way.
// The path "" is the animated object itself; its position curve is the root motion an Animator
// applies only when `applyRootMotion` is on. "smooth" passes a Catmull-Rom spline through the keys;
// "linear" goes straight from key to key. Event times are in seconds.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/AssetCache.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

enum class ClipProperty { Position, Rotation, Scale };
ENGINE_ENUM_NAMES(ClipProperty, "position", "rotation", "scale")

enum class ClipInterpolation { Linear, Smooth };
ENGINE_ENUM_NAMES(ClipInterpolation, "linear", "smooth")

struct AnimationEvent {
  float time = 0.0f;  // seconds in a clip, normalized time in an animator state
  std::string method;
  Json argument;

  static void Describe(Fields<AnimationEvent>& f);
};

// One animated property of one bone. Values are kept as Vector4: xyz for position and scale,
// the quaternion (x, y, z, w) for rotation.
struct ClipCurve {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  std::vector<float> times;
  std::vector<Vector4> values;

  Vector4 Evaluate(float time, bool loop) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0.0f;
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<AnimationEvent> events;

  // Wraps (looping) or clamps a time of any size into [0, length].
  float LocalTime(float time) const;
  // The root-motion position at an unwrapped time: each finished loop adds the loop's travel.
  Vector3 RootPosition(float time) const;
  const ClipCurve* RootPositionCurve() const {
    return rootCurve_ < 0 ? nullptr : &curves[size_t(rootCurve_)];
  }

  // Builds a clip from a parsed document; throws LoadError naming `file` and the place.
  static std::shared_ptr<AnimationClip> FromJson(const Json& document, const std::string& file);
  // Recomputes the derived data (root curve) after curves were edited in code.
  void Finish();

 private:
  int rootCurve_ = -1;
};

// The quaternion of a rotation channel value and back.
inline Quaternion ToQuaternion(const Vector4& v) {
  return Quaternion(v.w, v.x, v.y, v.z);
}
inline Vector4 ToVector4(const Quaternion& q) {
  return Vector4(q.x, q.y, q.z, q.w);
}

template <>
struct AssetLoader<AnimationClip> {
  static std::shared_ptr<AnimationClip> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
