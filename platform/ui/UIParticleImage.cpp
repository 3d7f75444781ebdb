/*
 * Simulates sprites that leave random points of the component's own rect and curve to a target,
 * and draws those in flight. Play resets the run and takes a zero-length Step; Update then feeds
 * Step the frame time while the run lasts. Step ages what is flying, emits what has fallen due,
 * then removes arrivals and raises their events. Particles store only start, bend and age, so
 * positions are worked out on demand.
 */
#include "platform/ui/UIParticleImage.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {

void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
  f.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void UIParticleImage::Describe(Fields<UIParticleImage>& f) {
  DescribeGraphic(f);
  f.Field("sprite", &UIParticleImage::sprite)
      .Field("target", &UIParticleImage::target)
      .Field("duration", &UIParticleImage::duration)
      .Field("rateOverLifetime", &UIParticleImage::rateOverLifetime)
      .Field("bursts", &UIParticleImage::bursts)
      .Field("maxParticles", &UIParticleImage::maxParticles)
      .Field("flightTime", &UIParticleImage::flightTime)
      .Field("particleSize", &UIParticleImage::particleSize)
      .Field("curveBend", &UIParticleImage::curveBend)
      .Field("playOnEnable", &UIParticleImage::playOnEnable)
      .Field("unscaledTime", &UIParticleImage::unscaledTime)
      .Field("onStarted", &UIParticleImage::onStarted)
      .Field("onFirstArrived", &UIParticleImage::onFirstArrived)
      .Field("onEachArrived", &UIParticleImage::onEachArrived)
      .Field("onLastArrived", &UIParticleImage::onLastArrived)
      .Method("Play", &UIParticleImage::Play)
      .Method("Stop", &UIParticleImage::Stop);
}

// The first play waits for Start, so authored fields (read after the component is added) count.
void UIParticleImage::Start() {
  started_ = true;
  if (playOnEnable) Play();
}

void UIParticleImage::OnEnable() {
  if (started_ && playOnEnable) Play();
}

void UIParticleImage::Play() {
  particles_.clear();
  burstDone_.assign(bursts.size(), false);
  time_ = 0.0f;
  rateEmitted_ = emitted_ = arrived_ = 0;
  playing_ = emitting_ = true;
  // plays_ is never reset, so a replay gets a new seed, while the same run seed and play number
  // repeat the same values.
  random_.Seed(Runtime::Get().GetRandom().Seed() * 0x9E3779B97F4A7C15ull + ++plays_);
  onStarted.Invoke();
  // Bursts at time 0 and the first rate particle leave at once.
  Step(0.0f);
}

void UIParticleImage::Stop() {
  emitting_ = false;
}

void UIParticleImage::Clear() {
  particles_.clear();
  playing_ = emitting_ = false;
}

Vector2 UIParticleImage::TargetPoint() const {
  if (target) return target->ScreenRect().Center();
  return GetRectTransform() ? GetRectTransform()->ScreenRect().Center() : Vector2(0.0f);
}

void UIParticleImage::Emit(float age) {
  // At the cap the particle is dropped, not postponed: Step has already marked its burst or
  // counted its rate slot.
  if (ParticleCount() >= maxParticles) return;
  RectTransform* r = GetRectTransform();
  Rect from = r ? r->ScreenRect() : Rect();
  Random& rnd = random_;
  Vector2 start(from.x + rnd.Value() * from.width, from.y + rnd.Value() * from.height);
  Vector2 to = TargetPoint();
  Vector2 dir = to - start;
  // A unit vector at right angles to the flight: (100, 0) gives (0, 1). A start within 0.001
  // pixels of the target has no usable direction, so x is used instead of dividing by almost zero.
  Vector2 side = glm::length(dir) > 1e-3f ? Vector2(-dir.y, dir.x) / glm::length(dir) : Vector2(1.0f, 0.0f);
  Canvas* c = GetCanvas();
  float scale = c ? c->ScaleFactor() : 1.0f;
  Vector2 bend = side * rnd.Range(-curveBend, curveBend) * scale;
  particles_.push_back({start, bend, age});
  ++emitted_;
}

Vector2 UIParticleImage::PositionOf(const Particle& p) const {
  // A quadratic curve whose middle is pushed sideways by `bend`.
  float t = flightTime > 0.0f ? Mathf::Clamp01(p.age / flightTime) : 1.0f;
  Vector2 to = TargetPoint();
  Vector2 control = (p.from + to) * 0.5f + p.bend;
  float u = 1.0f - t;
  return u * u * p.from + 2.0f * u * t * control + t * t * to;
}

void UIParticleImage::Update() {
  const TimeState& ts = Runtime::Get().Time();
  if (playing_) Step(unscaledTime ? ts.unscaledDeltaTime : ts.deltaTime);
}

void UIParticleImage::Step(float dt) {
  if (!playing_) return;
  float before = time_;
  time_ += dt;
  for (auto& p : particles_) p.age += dt;

  if (emitting_) {
    for (size_t i = 0; i < bursts.size(); ++i)
      if (!burstDone_[i] && bursts[i].time <= time_ && bursts[i].time < duration) {
        burstDone_[i] = true;
        // The age is the part of this step since the burst fell due: for a step from 0.2 to 0.5
        // and a burst at 0.3 it is 0.2.
        for (int k = 0; k < bursts[i].count; ++k) Emit(time_ - std::max(bursts[i].time, before));
      }
    if (rateOverLifetime > 0.0f)
      for (;;) {
        // Particle n is due at n / rate, whatever the frame rate. At rate 10 and duration 1, n
        // runs from 0 to 9, and a first frame ending at 0.25 emits those due at 0.1 and 0.2 with
        // ages 0.15 and 0.05.
        float at = rateEmitted_ / rateOverLifetime;
        if (at >= duration || at > time_) break;
        ++rateEmitted_;
        Emit(time_ - at);
      }
    if (time_ >= duration) emitting_ = false;
  }

  // Arrivals, oldest first.
  for (size_t i = 0; i < particles_.size();) {
    // The tolerance lets an age that rounding left just short of flightTime land now instead of a
    // frame later.
    if (particles_[i].age + 1e-5f < flightTime) {
      ++i;
      continue;
    }
    // Removed before the events, so handlers see counts without it; i stays put because the next
    // particle moves into its place.
    particles_.erase(particles_.begin() + static_cast<long>(i));
    if (++arrived_ == 1) onFirstArrived.Invoke();
    onEachArrived.Invoke();
    // A handler may have destroyed this component, so no member is touched after that.
    if (!IsAlive()) return;
  }
  if (!emitting_ && particles_.empty()) {
    playing_ = false;
    if (arrived_ > 0) onLastArrived.Invoke();
  }
}

std::vector<Vector2> UIParticleImage::ParticlePositions() const {
  std::vector<Vector2> out;
  for (const auto& p : particles_) out.push_back(PositionOf(p));
  return out;
}

void UIParticleImage::Populate(MeshSink& sink) {
  RectTransform* r = GetRectTransform();
  if (!r || particles_.empty()) return;
  Rect uv = sprite ? sprite->UvRect() : Rect(0, 0, 1, 1);
  for (const auto& p : particles_) {
    // The quad is built in the rect's local space, so the screen position is converted first.
    Vector2 local = r->ScreenToLocal(PositionOf(p));
    Rect q(local.x - particleSize.x * 0.5f, local.y - particleSize.y * 0.5f, particleSize.x, particleSize.y);
    sink.RectQuad(sprite ? sprite->texture : nullptr, q, uv, color);
  }
}

}  // namespace engine::ui
