#pragma once
// CPU particles: emitted over time, over distance and in bursts from a shape, moved by their speed
// and gravity, coloured and sized over their lifetime, and drawn as camera-facing quads with the
// renderer's material. Simulation runs in Update with the scaled frame time; a system seeds its
// own generator from the engine's (or from `randomSeed`), so runs with one seed repeat exactly.

#include <memory>
#include <random>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class Camera;
class Mesh;

enum class ParticleShape { Sphere, Hemisphere, Cone, Box };
enum class SimulationSpace { Local, World };
enum class StopAction { None, Disable, Destroy };
ENGINE_ENUM_NAMES(ParticleShape, "Sphere", "Hemisphere", "Cone", "Box")
ENGINE_ENUM_NAMES(SimulationSpace, "Local", "World")
ENGINE_ENUM_NAMES(StopAction, "None", "Disable", "Destroy")

struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
  int cycles = 1;  // 0 repeats for the whole duration
  float interval = 0.01f;
  static void Describe(Fields<ParticleBurst>& f);
};

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
  float rotation = 0.0f;  // degrees, about the view axis
  Color color;
};

class ParticleSystem : public Renderer {
 public:
  // Main
  float duration = 5.0f;
  bool looping = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  float startRotation = 0.0f;
  Color startColor = Color::White();
  float gravityModifier = 0.0f;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  bool playOnAwake = true;
  StopAction stopAction = StopAction::None;
  int randomSeed = 0;  // 0: drawn from the engine's generator
  // Emission
  float rateOverTime = 10.0f;
  float rateOverDistance = 0.0f;
  std::vector<ParticleBurst> bursts;
  // Shape
  ParticleShape shape = ParticleShape::Cone;
  float radius = 1.0f;
  float angle = 25.0f;  // cone half angle, degrees
  Vector3 boxScale{1.0f, 1.0f, 1.0f};
  // Over lifetime (from the start value times `...Start` to times `...End`)
  bool colorOverLifetime = false;
  Color colorStart = Color::White();
  Color colorEnd = Color::White();
  bool sizeOverLifetime = false;
  float sizeStart = 1.0f;
  float sizeEnd = 1.0f;

  // Starts (or resumes) emitting; with children, every ParticleSystem below plays too.
  void Play(bool withChildren = true);
  // Stops emitting; live particles finish their life (or vanish with clear).
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  // Play and Stop with children, callable by name from scene events.
  void PlayAll() { Play(true); }
  void StopAll() { Stop(true, false); }
  void Clear(bool withChildren = true);
  // Emits `count` particles at once.
  void Emit(int count);
  // Advances the system by `dt` seconds (Update does this each frame).
  void Simulate(float dt);

  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsStopped() const { return !playing_ && particles_.empty(); }
  // Still emitting or with live particles.
  bool AnyAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  float Time() const { return time_; }
  const std::vector<Particle>& Particles() const { return particles_; }

  Bounds LocalBounds() const override;
  // The quads facing `camera` in world space, one per live particle (4 vertices, 2 triangles).
  void BuildBillboards(const Camera& camera, Mesh& out) const;
  // The material it draws with: its shared material, else a "Particles" material made once.
  std::shared_ptr<Material> DrawMaterial();

  static void Describe(Fields<ParticleSystem>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void EmitOne();
  Vector3 SpawnPoint(Vector3& direction);
  float Uniform();
  void RunEmission(float from, float to);
  void FinishIfDone();

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool paused_ = false;
  bool seeded_ = false;
  float time_ = 0.0f;       // time since play, including the start delay
  float emitCarry_ = 0.0f;  // fractional particles owed by the rates
  Vector3 lastPosition_{0.0f};
  bool hasLastPosition_ = false;
  std::mt19937 rng_;
  std::shared_ptr<Material> defaultMaterial_;
};

}  // namespace engine
