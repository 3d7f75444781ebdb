/*
 * Builds in code the scene that the rope tests run on: single limbs, a whole player figure with
 * its managers, and stocked pools. MakeFigure works from the outside in, with managers first, then
 * track and runner, then eleven limbs, and wakes the figure last, once its references are set.
 * MakePools appends to the pool that MakeFigure creates, so it has to come after it. The counting
 * methods keep nothing themselves and read what the effect pool and the vibration service hold at
 * that moment.
 */
#include "tests/rope/RopeFixture.h"

#include "app/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/Services.h"
#include "platform/spline/SplineComputer.h"
#include "platform/spline/SplineMesh.h"
#include "platform/tween/Tween.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringEmitter.h"
#include "runners/CharacterGravity.h"

using namespace engine;

namespace rope_test {

// The capture opens last, so lines logged while the engine and the components are set up don't
// count as sounds.
void RopeTest::SetUp() {
  EngineTest::SetUp();
  app::RegisterAllComponents();
  sounds_ = std::make_unique<LogCapture>();
}

// The time scale and SAMPLE_COUNT outlive a single test, so both go back to 1 and 75 here.
// Otherwise a test that changes them would alter the ones after it.
void RopeTest::TearDown() {
  sounds_.reset();
  tween::KillAll();
  Time::SetTimeScale(1.0f);
  game::RopeRenderer::SAMPLE_COUNT = 75;
  EngineTest::TearDown();
}

// The children are attached in the order rope, emitter, bone, because their index is what
// identifies them. The StringPart goes on last, when all three exist.
game::StringPart* RopeTest::MakeLimb(const std::string& name, float length, int points, Transform* parent,
                                     bool head) {
  GameObject* limb = GameObject::Create(name);
  if (parent) limb->GetTransform()->SetParent(parent, false);

  GameObject* rope = GameObject::Create(name + " Rope");
  rope->GetTransform()->SetParent(limb->GetTransform(), false);
  auto* spline = rope->AddComponent<SplineComputer>();
  spline->SetSpace(SplineSpace::Local);
  std::vector<SplinePoint> pts(static_cast<size_t>(points));
  // Spacing is length / (points - 1), so the last point lands exactly on the limb's end: 2 units
  // with 20 points gives steps of about 0.105. At least two points are needed, as one would divide
  // by zero.
  for (int i = 0; i < points; ++i)
    pts[static_cast<size_t>(i)].position = Vector3(0.0f, 0.0f, length * static_cast<float>(i) / (points - 1));
  spline->SetPoints(pts, SplineSpace::Local);
  auto* mesh = rope->AddComponent<SplineMesh>();
  mesh->spline.Reset(spline);
  mesh->size = 0.13f;
  mesh->channels.push_back({});
  mesh->channels[0].count = 12;
  mesh->channels[0].autoCount = true;
  rope->AddComponent<MeshFilter>();
  auto* renderer = rope->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(std::make_shared<Material>("Rope"));

  GameObject* emitter = GameObject::Create(name + " Emitter");
  emitter->GetTransform()->SetParent(limb->GetTransform(), false);
  emitter->AddComponent<game::StringEmitter>();

  GameObject* bone = GameObject::Create(name + " Bone");
  bone->GetTransform()->SetParent(limb->GetTransform(), false);
  bone->GetTransform()->SetLocalPosition(Vector3(0.0f, 0.0f, length * 0.5f));

  auto* part = limb->AddComponent<game::StringPart>();
  part->isHead = head;
  return part;
}

// Returns -1 if there is no manager, effect or particle system. The value tells something about a
// hit only after one has happened, since before that the back of the pool is an unused effect.
int RopeTest::WrongFxMaxParticles() const {
  // The pool hands out its front and puts it back at the end.
  if (!fx || fx->wrongCollectedPool.empty() || !fx->wrongCollectedPool.back()) return -1;
  auto* ps = fx->wrongCollectedPool.back()->GetComponent<ParticleSystem>();
  return ps ? ps->maxParticles : -1;
}

int RopeTest::Vibrations() const {
  auto* v = Services::LocalVibrationService();
  return v ? v->Count() : 0;
}

void RopeTest::MakeFigure(float maxScaleReachingTime) {
  GameObject* managers = GameObject::Create("GameManager");
  gm = managers->AddComponent<game::GameManager>();
  fx = managers->AddComponent<game::FXManager>();
  for (int i = 0; i < 2; ++i) {
    GameObject* effect = GameObject::Create("WrongColourFx");
    effect->AddComponent<ParticleSystem>();
    effect->SetActive(false);
    fx->wrongCollectedPool.emplace_back(effect);
  }
  // A sound controller with one source and no presets: every kind asked for logs a line.
  GameObject* audio = GameObject::Create("Audio");
  // Inactive while it is being assembled, so the controller wakes with its source already in the
  // pool.
  audio->SetActive(false);
  auto* source = audio->AddComponent<AudioSource>();
  auto* sound = audio->AddComponent<game::AudioController>();
  sound->audioSourcesPool.emplace_back(source);
  audio->SetActive(true);
  pool = managers->AddComponent<game::PoolManager>();

  GameObject* track = GameObject::Create("Track");
  auto* road = track->AddComponent<SplineComputer>();
  std::vector<SplinePoint> pts(2);
  pts[1].position = Vector3(0.0f, 0.0f, 100.0f);
  road->SetPoints(pts);

  GameObject* runner = GameObject::Create("Player");
  follower = runner->AddComponent<SplineFollower>();
  // Following is off so that frames run by a test don't carry the runner down the track.
  follower->follow = false;
  follower->spline.Reset(road);
  cm = runner->AddComponent<game::CharacterManager>();
  auto* gravity = runner->AddComponent<game::CharacterGravity>();
  gravity->follower.Reset(follower);
  gm->characterManager.Reset(cm);

  GameObject* body = GameObject::Create("Figure");
  body->GetTransform()->SetParent(runner->GetTransform(), false);
  // The loop index is the slot number, so limbs[slot] and the figure's stringParts[slot] are the
  // same object.
  for (int slot = 0; slot < 11; ++slot) {
    limbs[static_cast<size_t>(slot)] =
        MakeLimb("Limb" + std::to_string(slot), 2.0f, 20, body->GetTransform(), slot == game::Slot::head);
    limbs[static_cast<size_t>(slot)]->CharacterGravity.Reset(gravity);
  }
  // The figure's fields are authored before it wakes, as the loader does.
  body->SetActive(false);
  figure = body->AddComponent<game::StringCharacter>();
  figure->maxScaleReachingTime = maxScaleReachingTime;
  figure->follower.Reset(follower);
  for (int slot = 0; slot < 11; ++slot)
    figure->stringParts[static_cast<size_t>(slot)].Reset(limbs[static_cast<size_t>(slot)]);
  body->SetActive(true);
  cm->StringCharacter.Reset(figure);
}

// Needs MakeFigure first, because pool is null until then. A second call adds to the pool instead
// of replacing its contents.
void RopeTest::MakePools(int splines, int nodes) {
  for (int i = 0; i < splines; ++i) {
    GameObject* s = GameObject::Create("Rope Spline " + std::to_string(i));
    s->tag = "Idle Rope";
    s->AddComponent<MeshFilter>();
    auto* renderer = s->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<Material>("Rope"));
    s->AddComponent<game::RopeRenderer>();
    s->SetActive(false);
    pool->splines.emplace_back(s);
  }
  for (int i = 0; i < nodes; ++i) {
    GameObject* n = GameObject::Create("Rope Node " + std::to_string(i));
    pool->nodes.emplace_back(n->AddComponent<game::RopeNode>());
    n->SetActive(false);
  }
}

}  // namespace rope_test
