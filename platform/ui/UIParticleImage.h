#pragma once
// Images that fly from an emitter rect to a target rect along a curve (coins and gems collected
// into a counter). Emission follows a rate over the duration plus bursts, up to a maximum alive
// count. Every particle takes exactly `flightTime` seconds, so a run sees each arrival on a frame
// known in advance; only the start point and the curve's bend are random, from the emitter's own
// generator seeded from the run's seed, so playing it never shifts the game's random sequence.
//
// Events: onStarted when playing begins, onFirstArrived for the first particle to reach the
// target, onEachArrived for every particle (after onFirstArrived for the first), onLastArrived
// once emission is over and the last particle landed.

#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {

struct ParticleBurst {
  float time = 0.0f;
  int count = 1;
  static void Describe(Fields<ParticleBurst>& f);
};

class UIParticleImage : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  Ref<RectTransform> target;
  float duration = 1.0f;
  float rateOverLifetime = 10.0f;  // particles per second while emitting
  std::vector<ParticleBurst> bursts;
  int maxParticles = 50;
  float flightTime = 1.0f;
  Vector2 particleSize{60.0f, 60.0f};  // canvas units
  float curveBend = 150.0f;            // most sideways offset of the curve's middle, canvas units
  bool playOnEnable = true;
  bool unscaledTime = true;

  SceneEvent onStarted;
  SceneEvent onFirstArrived;
  SceneEvent onEachArrived;
  SceneEvent onLastArrived;

  void Play();
  void Stop();   // stops emitting; particles in flight still arrive
  void Clear();  // drops every particle at once, raising nothing
  bool IsPlaying() const { return playing_; }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  int EmittedCount() const { return emitted_; }
  int ArrivedCount() const { return arrived_; }
  // Screen positions of the particles in flight.
  std::vector<Vector2> ParticlePositions() const;

  void Populate(MeshSink& sink) override;

  static void Describe(Fields<UIParticleImage>& f);

  UIParticleImage() { raycastTarget = false; }

 protected:
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Particle {
    Vector2 from, bend;  // screen pixels; the target is read each frame (it may move)
    float age;
  };
  void Step(float dt);
  void Emit(float age);
  Vector2 PositionOf(const Particle& p) const;
  Vector2 TargetPoint() const;

  std::vector<Particle> particles_;
  std::vector<bool> burstDone_;
  float time_ = 0.0f;
  int rateEmitted_ = 0;
  int emitted_ = 0;
  int arrived_ = 0;
  bool playing_ = false;
  bool emitting_ = false;
  bool started_ = false;
  Random random_;
  uint64_t plays_ = 0;
};

}  // namespace engine::ui
