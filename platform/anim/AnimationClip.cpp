/*
 * Turns a clip's JSON document into sorted, checked curves and events, and samples those curves at
 * a time. FromJson reads the document into plain structs, converts each key to a Vector4, and ends
 * with Finish, which caches the index of the curve that RootPosition reads. RootPosition maps the
 * time with LocalTime before it samples with ClipCurve::Evaluate, which holds the end values
 * outside the keys and does no wrapping itself. Code that adds, removes or reorders curves
 * afterwards has to call Finish again, or the cached index points at the wrong curve.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/DataFile.h"

namespace engine {

void AnimationEvent::Describe(Fields<AnimationEvent>& f) {
  f.Field("time", &AnimationEvent::time)
      .Field("method", &AnimationEvent::method)
      .Field("argument", &AnimationEvent::argument);
}

namespace {

struct KeyDoc {
  float t = 0.0f;
  Vector3 v{0.0f};
  static void Describe(Fields<KeyDoc>& f) { f.Field("t", &KeyDoc::t).Field("v", &KeyDoc::v); }
};

struct CurveDoc {
  std::string path;
  ClipProperty property = ClipProperty::Position;
  std::string interpolation;  // "" takes the clip's
  std::vector<KeyDoc> keys;
  static void Describe(Fields<CurveDoc>& f) {
    f.Field("path", &CurveDoc::path)
        .Field("property", &CurveDoc::property)
        .Field("interpolation", &CurveDoc::interpolation)
        .Field("keys", &CurveDoc::keys);
  }
};

struct ClipDoc {
  std::string name;
  float length = -1.0f;  // negative: the last key's time
  bool loop = false;
  ClipInterpolation interpolation = ClipInterpolation::Linear;
  std::vector<CurveDoc> curves;
  std::vector<AnimationEvent> events;
  static void Describe(Fields<ClipDoc>& f) {
    f.Field("name", &ClipDoc::name)
        .Field("length", &ClipDoc::length)
        .Field("loop", &ClipDoc::loop)
        .Field("interpolation", &ClipDoc::interpolation)
        .Field("curves", &ClipDoc::curves)
        .Field("events", &ClipDoc::events);
  }
};

// Every property becomes four floats, so Evaluate can blend them with the same arithmetic; the
// unused w of a position or scale stays 0.
Vector4 KeyValue(const Vector3& v, ClipProperty property) {
  if (property == ClipProperty::Rotation) return ToVector4(Quat::Euler(v));
  return Vector4(v, 0.0f);
}

// Catmull-Rom tangent at key i; a looping curve whose ends meet borrows the neighbours across the seam.
Vector4 Tangent(const ClipCurve& c, size_t i, bool loop) {
  size_t n = c.times.size();
  bool seam = loop && n > 2 && c.values.front() == c.values.back();
  if (i == 0 || i == n - 1) {
    if (seam) {
      // The span adds the first and last intervals, as if the keys continued past the seam: with
      // times 0, 0.2, 0.6, 0.8 it is 0.2 + 0.2 = 0.4, and both ends get the slope (v1 - v2) / 0.4.
      float span = (c.times[1] - c.times[0]) + (c.times[n - 1] - c.times[n - 2]);
      return span > 0.0f ? (c.values[1] - c.values[n - 2]) / span : Vector4(0.0f);
    }
    // An open end has zero slope, so a smooth curve eases out of its first key and into its last.
    return Vector4(0.0f);
  }
  float span = c.times[i + 1] - c.times[i - 1];
  return span > 0.0f ? (c.values[i + 1] - c.values[i - 1]) / span : Vector4(0.0f);
}

}  // namespace

Vector4 ClipCurve::Evaluate(float time, bool loop) const {
  if (times.empty()) return Vector4(0.0f);
  Vector4 result;
  // The two end cases also take every curve with a single key, so the last branch has a key on
  // both sides of the time.
  if (time <= times.front()) {
    result = values.front();
  } else if (time >= times.back()) {
    result = values.back();
  } else {
    // upper_bound finds the first key later than the time: with keys at 0, 0.4 and 0.8, time 0.4
    // gives hi = 2, lo = 1 and u = 0.
    size_t hi = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    size_t lo = hi - 1;
    float span = times[hi] - times[lo];
    float u = span > 0.0f ? (time - times[lo]) / span : 1.0f;
    if (interpolation == ClipInterpolation::Linear) {
      result = values[lo] + (values[hi] - values[lo]) * u;
    } else {
      // Cubic Hermite weights. Tangents are per second, hence the factor span. At u = 0.5 each
      // value weighs 0.5 and the tangents weigh 0.125 and -0.125 of the span.
      float u2 = u * u, u3 = u2 * u;
      result = values[lo] * (2 * u3 - 3 * u2 + 1) + Tangent(*this, lo, loop) * (span * (u3 - 2 * u2 + u)) +
               values[hi] * (-2 * u3 + 3 * u2) + Tangent(*this, hi, loop) * (span * (u3 - u2));
    }
  }
  // Blending quaternions by component shortens them, so the result is scaled back to unit length;
  // a sum near zero has no direction and becomes the identity.
  if (property == ClipProperty::Rotation) {
    float len = glm::length(result);
    result = len > 1e-6f ? result / len : Vector4(0, 0, 0, 1);
  }
  return result;
}

float AnimationClip::LocalTime(float time) const {
  if (length <= 0.0f) return 0.0f;
  if (loop) return Mathf::Repeat(time, length);
  return Mathf::Clamp(time, 0.0f, length);
}

Vector3 AnimationClip::RootPosition(float time) const {
  const ClipCurve* root = RootPositionCurve();
  if (!root) return Vector3(0.0f);
  Vector3 at(root->Evaluate(LocalTime(time), loop));
  if (!loop || length <= 0.0f) return at;
  // With length 0.8 and a travel of 2 along z, time 2.0 gives 2 finished cycles and a local time
  // of 0.4: 1 + 2 * 2 = 5.
  float cycles = std::floor(time / length);
  // At an exact loop end LocalTime wraps to 0, so the finished cycle is counted by `cycles`.
  Vector3 travel = Vector3(root->values.back()) - Vector3(root->values.front());
  return at + travel * cycles;
}

void AnimationClip::Finish() {
  rootCurve_ = -1;
  for (size_t i = 0; i < curves.size(); ++i)
    if (curves[i].path.empty() && curves[i].property == ClipProperty::Position) rootCurve_ = int(i);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& document, const std::string& file) {
  DataFileContext ctx(file);
  ClipDoc doc;
  ctx.Read(document, doc);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = doc.name;
  if (clip->name.empty()) {
    // Cuts at the first dot, so "run.clip.json" names the clip "run"; a name without a dot is kept
    // whole.
    std::string stem = std::filesystem::path(file).filename().string();
    clip->name = stem.substr(0, stem.find('.'));
  }
  clip->loop = doc.loop;
  float lastKey = 0.0f;
  for (size_t i = 0; i < doc.curves.size(); ++i) {
    const CurveDoc& cd = doc.curves[i];
    ctx.fieldStack = {"curves[" + std::to_string(i) + "]"};
    // Taking the last key's time after the key loop depends on this check.
    if (cd.keys.empty()) ctx.Fail("a curve needs at least one key");
    for (const auto& other : clip->curves)
      if (other.path == cd.path && other.property == cd.property)
        ctx.Fail("a second " + EnumName(cd.property) + " curve for path '" + cd.path + "'");
    ClipCurve curve;
    curve.path = cd.path;
    curve.property = cd.property;
    curve.interpolation = doc.interpolation;
    if (!cd.interpolation.empty()) {
      Json name = cd.interpolation;
      ctx.fieldStack.push_back("interpolation");
      FieldCodec<ClipInterpolation>::Read(name, curve.interpolation, ctx);
      ctx.fieldStack.pop_back();
    }
    for (size_t k = 0; k < cd.keys.size(); ++k) {
      if (cd.keys[k].t < 0.0f) ctx.Fail("key " + std::to_string(k) + " has a negative time");
      // Strictly increasing times are what the binary search in ClipCurve::Evaluate needs, and
      // they keep the span between neighbours above zero.
      if (k > 0 && cd.keys[k].t <= cd.keys[k - 1].t)
        ctx.Fail("key times must increase (key " + std::to_string(k) + ")");
      Vector4 v = KeyValue(cd.keys[k].v, cd.property);
      // Neighbouring rotation keys on the same hemisphere, so blending goes the short way.
      if (cd.property == ClipProperty::Rotation && !curve.values.empty() &&
          glm::dot(v, curve.values.back()) < 0.0f)
        v = -v;
      curve.times.push_back(cd.keys[k].t);
      curve.values.push_back(v);
    }
    lastKey = std::max(lastKey, curve.times.back());
    clip->curves.push_back(std::move(curve));
  }
  ctx.fieldStack.clear();
  // Only a negative length is replaced; an explicit 0 stays, and LocalTime then returns 0 for
  // every time. The length is settled before the events are checked against it.
  clip->length = doc.length < 0.0f ? lastKey : doc.length;
  for (size_t i = 0; i < doc.events.size(); ++i) {
    ctx.fieldStack = {"events[" + std::to_string(i) + "]"};
    if (doc.events[i].method.empty()) ctx.Fail("an event needs a method name");
    if (doc.events[i].time < 0.0f || doc.events[i].time > clip->length)
      ctx.Fail("event time is outside the clip");
  }
  clip->events = doc.events;
  // CollectPassedEvents scans in list order, so sorting makes events passed within one loop come
  // out in time order.
  std::sort(clip->events.begin(), clip->events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  clip->Finish();
  return clip;
}

std::shared_ptr<AnimationClip> AssetLoader<AnimationClip>::Load(const std::string& path,
                                                                const std::string& fullPath) {
  (void)path;
  return AnimationClip::FromJson(ReadJsonFile(fullPath), fullPath);
}

}  // namespace engine
