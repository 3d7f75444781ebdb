/*
 * Emits, moves and retires particles on the CPU and turns the live ones into camera-facing quads.
 * Update passes the frame time to Simulate, which first ages what is alive, then has RunEmission
 * work out what the elapsed span owes, and ends with FinishIfDone. Positions and velocities are
 * kept in world or local space according to simulationSpace, and spawning, gravity, bounds and
 * billboards all have to honour that choice.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Mesh.h"
#include "platform/core/Runtime.h"
#include "platform/core/RuntimeInternal.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace engine {

void ParticleBurst::Describe(Fields<ParticleBurst>& f) {
  f.Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count)
      .Field("cycles", &ParticleBurst::cycles)
      .Field("interval", &ParticleBurst::interval);
}

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
  f.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("startDelay", &ParticleSystem::startDelay)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startRotation", &ParticleSystem::startRotation)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Field("randomSeed", &ParticleSystem::randomSeed)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("rateOverDistance", &ParticleSystem::rateOverDistance)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("boxScale", &ParticleSystem::boxScale)
      .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
      .Field("colorStart", &ParticleSystem::colorStart)
      .Field("colorEnd", &ParticleSystem::colorEnd)
      .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
      .Field("sizeStart", &ParticleSystem::sizeStart)
      .Field("sizeEnd", &ParticleSystem::sizeEnd)
      .Field("materials", &ParticleSystem::materials_)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Method("Play", &ParticleSystem::PlayAll)
      .Method("Stop", &ParticleSystem::StopAll);
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play(false);
}

// Seeds the generator on first use. A non-zero randomSeed gives a repeatable sequence, while 0
// takes a seed from the global generator. Play does not reseed, so a replay continues the
// sequence.
float ParticleSystem::Uniform() {
  if (!seeded_) {
    uint32_t seed = randomSeed != 0 ? static_cast<uint32_t>(randomSeed)
                                    : static_cast<uint32_t>(Random::Global().Range(1, 0x7fffffff));
    rng_.seed(seed);
    seeded_ = true;
  }
  return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
}

template <class Fn>
void ForSelfAndChildren(ParticleSystem* self, bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(self);
    return;
  }
  for (ParticleSystem* ps : self->GetGameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(this, withChildren, [](ParticleSystem* ps) {
    // Resuming leaves the clock, the owed fraction and the last position as they were; only the
    // fresh start below resets them.
    if (ps->paused_) {
      ps->paused_ = false;
      return;
    }
    if (ps->playing_) return;
    ps->playing_ = true;
    ps->time_ = 0.0f;
    ps->emitCarry_ = 0.0f;
    ps->hasLastPosition_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(this, withChildren, [clear](ParticleSystem* ps) {
    ps->playing_ = false;
    ps->paused_ = false;
    if (clear) ps->particles_.clear();
    // While live particles remain this does nothing: Simulate keeps ageing them and finishes once
    // the last is gone.
    ps->FinishIfDone();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(this, withChildren, [](ParticleSystem* ps) { ps->paused_ = true; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(this, withChildren, [](ParticleSystem* ps) { ps->particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

Vector3 ParticleSystem::SpawnPoint(Vector3& dir) {
  auto onSphere = [this] {
    float z = Uniform() * 2.0f - 1.0f;
    float a = Uniform() * 2.0f * Mathf::PI;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3(r * std::cos(a), r * std::sin(a), z);
  };
  switch (shape) {
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      dir = onSphere();
      if (shape == ParticleShape::Hemisphere) dir.z = std::fabs(dir.z);
      // The cube root fills the volume evenly: a draw of 0.125 gives half the radius, and that
      // inner ball holds an eighth of the volume.
      return dir * (radius * std::cbrt(Uniform()));
    }
    case ParticleShape::Box: {
      dir = Vec3::forward;
      return Vector3(Uniform() - 0.5f, Uniform() - 0.5f, Uniform() - 0.5f) * boxScale;
    }
    case ParticleShape::Cone:
    default: {
      // From a disc of `radius` on the xy plane, opening by `angle` along +z.
      float a = Uniform() * 2.0f * Mathf::PI;
      // The square root spreads points evenly over the disc's area instead of crowding its centre.
      float r = std::sqrt(Uniform());
      Vector3 onDisc(std::cos(a) * r, std::sin(a) * r, 0.0f);
      // The lean grows from none at the centre to the full angle at the rim: at 45 degrees spread
      // is 1, so a rim point heads along (1, 0, 1). The clamp keeps the tangent finite, and since
      // onDisc is still a unit disc here, a radius of 0 opens just as wide.
      float spread = std::tan(Mathf::Clamp(angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
      dir = Vec3::Normalized(Vector3(onDisc.x * spread, onDisc.y * spread, 1.0f));
      return onDisc * radius;
    }
  }
}

void ParticleSystem::EmitOne() {
  // Particles over the cap are dropped, not postponed, since RunEmission has already taken them
  // off what is owed.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  Vector3 dir;
  Vector3 local = SpawnPoint(dir);
  p.position = local;
  p.velocity = dir * startSpeed;
  if (simulationSpace == SimulationSpace::World && GetTransform()) {
    p.position = GetTransform()->TransformPoint(local);
    p.velocity = GetTransform()->TransformDirection(dir) * startSpeed;
  }
  // BuildBillboards divides by the lifetime, so it must stay above zero.
  p.lifetime = std::max(startLifetime, 1e-4f);
  p.size = startSize;
  p.rotation = startRotation;
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::RunEmission(float from, float to) {
  // Rates owe fractional particles between frames, so low rates still emit on average.
  float owed = emitCarry_ + rateOverTime * (to - from);
  if (rateOverDistance > 0.0f && GetTransform()) {
    Vector3 pos = GetTransform()->Position();
    // The first step after a fresh Play only records the position; otherwise the distance from an
    // old one would be emitted at once.
    if (hasLastPosition_) owed += rateOverDistance * Vec3::Distance(pos, lastPosition_);
    lastPosition_ = pos;
    hasLastPosition_ = true;
  }
  int whole = static_cast<int>(std::floor(owed));
  // At 10 per second and steps of 0.016, each step owes 0.16; the seventh reaches 1.12, emits one
  // and carries 0.12.
  emitCarry_ = owed - static_cast<float>(whole);
  Emit(whole);
  for (const ParticleBurst& b : bursts) {
    // Zero or fewer cycles means repeating until the duration ends; the large count is only a
    // bound, as the breaks below stop the loop. With time 0, interval 0.5 and duration 2 the shots
    // fall at 0, 0.5, 1 and 1.5.
    int cycles = b.cycles <= 0 ? 1 << 20 : b.cycles;
    for (int c = 0; c < cycles; ++c) {
      float at = b.time + static_cast<float>(c) * std::max(b.interval, 1e-4f);
      if (at >= duration && c > 0) break;
      // Half-open [from, to): a burst at 0 fires on the first step, never twice.
      if (at >= from && at < to) Emit(b.count);
      if (at >= to) break;
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt <= 0.0f) return;
  // Age and move the live particles.
  Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Local particles turn with the object, so the world's down has to be converted into its axes.
  if (simulationSpace == SimulationSpace::Local && GetTransform())
    gravity = GetTransform()->InverseTransformDirection(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // Emission follows ageing, so particles born here are not aged or moved until the next step.
  if (playing_) {
    float before = time_ - startDelay;
    time_ += dt;
    float after = time_ - startDelay;
    if (after > 0.0f) {
      // Cuts off the part of the step inside the start delay: with a delay of 1, going from 0.9 to
      // 1.1 gives before = -0.1 and after = 0.1, so emission covers 0 to 0.1.
      float from = std::max(before, 0.0f);
      if (looping) {
        // Split the step at each loop boundary so bursts fire every cycle.
        float d = std::max(duration, 1e-3f);
        while (after > from) {
          // With a duration of 2, a step from 1.9 to 2.1 runs emission over 1.9 to 2, then over 0
          // to 0.1 of the next cycle.
          float cycleStart = std::floor(from / d) * d;
          // Rounding can put cycleStart one cycle too low, leaving an empty span. This moves it
          // up, and the break below ends the loop if there is still no progress.
          if (cycleStart + d <= from) cycleStart += d;
          float end = std::min(after, cycleStart + d);
          if (end <= from) break;
          RunEmission(from - cycleStart, end - cycleStart);
          from = end;
        }
      } else {
        float end = std::min(after, duration);
        if (end > from) RunEmission(from, end);
        if (after >= duration) playing_ = false;
      }
    }
  }
  FinishIfDone();
}

// Runs the stop action once emission has ended and no particle remains. The action is cleared
// first, because Simulate calls this every unpaused step and would otherwise schedule the
// destruction again.
void ParticleSystem::FinishIfDone() {
  if (playing_ || !particles_.empty()) return;
  if (stopAction == StopAction::Destroy && GetGameObject()) {
    stopAction = StopAction::None;
    RuntimeInternal::ScheduleDestroy(Runtime::Get(), GetGameObject(), 0.0f);
  } else if (stopAction == StopAction::Disable && GetGameObject()) {
    stopAction = StopAction::None;
    GetGameObject()->SetActive(false);
  }
}

void ParticleSystem::Update() {
  Simulate(Time::DeltaTime());
}

Bounds ParticleSystem::LocalBounds() const {
  if (particles_.empty()) return Bounds();
  Bounds b(particles_[0].position, Vector3(0.0f));
  float maxSize = 0.0f;
  for (const Particle& p : particles_) {
    b.Encapsulate(p.position);
    maxSize = std::max(maxSize, p.size);
  }
  b.Expand(maxSize);
  // World-space positions go back through the inverse matrix, because the result must be in the
  // object's local space.
  if (simulationSpace == SimulationSpace::World && GetTransform())
    return b.Transformed(glm::inverse(GetTransform()->LocalToWorldMatrix()));
  return b;
}

// Fills four vertices and six indices per particle, in world space whichever simulation space is
// used. Right and up come from the camera's rotation alone, so the quads lie parallel to its view
// plane.
void ParticleSystem::BuildBillboards(const Camera& camera, Mesh& out) const {
  Quaternion camRot = camera.GetTransform()->Rotation();
  Vector3 right = camRot * Vec3::right, up = camRot * Vec3::up;
  const Matrix4x4& toWorld = GetTransform()->LocalToWorldMatrix();
  out.vertices.resize(particles_.size() * 4);
  out.normals.assign(particles_.size() * 4, camRot * Vec3::back);
  out.uv.resize(particles_.size() * 4);
  out.colors.resize(particles_.size() * 4);
  std::vector<uint32_t> tris(particles_.size() * 6);
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    // Simulate removes particles that reach their lifetime, so t stays below 1 for those it
    // leaves.
    float t = p.age / p.lifetime;
    // This is a half extent, since corners lie one r and one u from the centre: size 0.4 with
    // sizeStart 1, sizeEnd 0 and t = 0.5 gives 0.1, a quad 0.2 wide.
    float size = p.size * (sizeOverLifetime ? Mathf::Lerp(sizeStart, sizeEnd, t) : 1.0f) * 0.5f;
    Color c = p.color * (colorOverLifetime ? Color::Lerp(colorStart, colorEnd, t) : Color::White());
    Vector3 centre =
        simulationSpace == SimulationSpace::World ? p.position : MultiplyPoint(toWorld, p.position);
    float ca = std::cos(p.rotation * Mathf::Deg2Rad), sa = std::sin(p.rotation * Mathf::Deg2Rad);
    Vector3 r = (right * ca + up * sa) * size, u = (up * ca - right * sa) * size;
    uint32_t v = static_cast<uint32_t>(i * 4);
    out.vertices[v] = centre - r - u;
    out.vertices[v + 1] = centre + r - u;
    out.vertices[v + 2] = centre + r + u;
    out.vertices[v + 3] = centre - r + u;
    out.uv[v] = {0, 0};
    out.uv[v + 1] = {1, 0};
    out.uv[v + 2] = {1, 1};
    out.uv[v + 3] = {0, 1};
    for (int k = 0; k < 4; ++k) out.colors[v + static_cast<uint32_t>(k)] = c;
    uint32_t* tri = &tris[i * 6];
    tri[0] = v, tri[1] = v + 2, tri[2] = v + 1, tri[3] = v, tri[4] = v + 3, tri[5] = v + 2;
  }
  out.SetTriangles(std::move(tris));
  out.MarkModified();
}

// The fallback material is made once per system, on first need, and is not stored as the shared
// material.
std::shared_ptr<Material> ParticleSystem::DrawMaterial() {
  if (auto m = SharedMaterial()) return m;
  if (!defaultMaterial_) defaultMaterial_ = std::make_shared<Material>("Particles");
  return defaultMaterial_;
}

}  // namespace engine
