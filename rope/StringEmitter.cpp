/*
 * Turns an unwinding limb into visible rope. Emit takes a spline and nodes from the pool as the
 * emitter moves, and RebuildRopeEffect queues a tube through the newest nodes. A swing uses the
 * same spline and renderer fields differently: CreateSwingRope claims them, SwingRopeUpdate draws
 * ten computed points, and ReleaseSwingRope returns to trailing. isSwingRope keeps the two ways of
 * drawing apart, and iHaveRope says whether a spline is held for the next node.
 */
#include "rope/StringEmitter.h"

#include <cmath>

#include "core/AudioController.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "core/PoolManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/ShaderProprieties.h"
#include "rope/StringCharacter.h"
#include "rope/StringPart.h"
#include "rope/TubeQueue.h"
#include "runners/CharacterGravity.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "runners/ObstacleData.h"

using namespace engine;

namespace game {

namespace {

SplineFollower* PlayerFollower() {
  GameManager* gm = GameManager::agent;
  if (!gm || !gm->characterManager || !gm->characterManager->StringCharacter) return nullptr;
  return gm->characterManager->StringCharacter->follower;
}

}  // namespace

void StringEmitter::Start() {
  if (!stringPart && GetTransform()->Parent())
    stringPart.Reset(GetTransform()->Parent()->GetGameObject()->GetComponent<StringPart>());
}

// Finds the limb on first use, so calls that arrive before Start work too. It can still return
// null, and callers must check.
StringPart* StringEmitter::Part() {
  if (!stringPart) Start();
  return stringPart;
}

float StringEmitter::NodeSpacing() {
  SplineFollower* follower = PlayerFollower();
  float speed = follower ? follower->followSpeed : 0.0f;
  // A slow or missing runner gets nodes every 0.15 units, since at 0.5 a barely moving limb would
  // show hardly any rope.
  return speed < 1.0f ? 0.15f : 0.5f;
}

Vector3 StringEmitter::PlayerRight() {
  SplineFollower* follower = PlayerFollower();
  return follower ? follower->Result().right : Vec3::right;
}

// Prefers the path direction of the limb's own runner, so an opponent's rope follows the opponent,
// and falls back to the player's.
Vector3 StringEmitter::RunnerRight() {
  StringPart* part = Part();
  if (part && part->CharacterGravity && part->CharacterGravity->follower)
    return part->CharacterGravity->follower->Result().right;
  return PlayerRight();
}

Vector3 StringEmitter::RunnerForward() {
  StringPart* part = Part();
  if (part && part->CharacterGravity && part->CharacterGravity->follower)
    return part->CharacterGravity->follower->Result().forward;
  return GetTransform()->Forward();
}

void StringEmitter::Emit(bool isLastOne, bool kill) {
  StringPart* part = Part();
  bool swinging = part && part->isSwingRope;
  // Ends the trail by letting go of the spline. The nodes stay in the list until the next trail
  // clears them. A swinging limb keeps its spline, because the swing rope is drawn with it.
  if (isLastOne || kill) {
    if (swinging) return;
    stringEffect.Reset();
    iHaveRope = false;
    canEmit = false;
    return;
  }
  if (swinging || !canEmit) return;
  Vector3 here = GetTransform()->Position();
  if (glm::distance(here, lastPositionEmitted) > NodeSpacing()) {
    if (!iHaveRope) {
      // CreateNewString has already moved lastPositionEmitted here, so after a failure the next
      // try waits for another full spacing.
      if (!CreateNewString()) return;
      ClearNodes();
      iHaveRope = true;
    }
    if (RopeRenderer) RopeRenderer->radius = particleSize;
    CreateNode();
    lastPositionEmitted = here;
  }
  // Between drops the newest node is carried along with the emitter, so the tube stays joined to
  // the limb.
  if (iHaveRope && lastNode) lastNode->GetTransform()->SetPosition(here);
}

bool StringEmitter::CreateNewString() {
  stringEffect.Reset(GetNewStringEffect());
  lastPositionEmitted = GetTransform()->Position();
  return stringEffect != nullptr;
}

GameObject* StringEmitter::GetNewStringEffect() {
  PoolManager* pool = PoolManager::agent;
  GameObject* spline = pool ? pool->CreateSpline() : nullptr;
  if (!spline) return nullptr;
  RopeRenderer.Reset(spline->GetComponent<game::RopeRenderer>());
  StringPart* part = Part();
  if (part && part->isAI && part->myMaterial) {
    if (auto* renderer = spline->GetComponent<MeshRenderer>()) {
      // The opponent's trail gets its own copy with the clip fully open. Setting the clip on the
      // limb's material would undo the fill that the limb draws with it.
      auto copy = Material::Copy(*part->myMaterial);
      copy->SetFloat(ShaderProprieties::MeshClip, 1.0f);
      renderer->SetSharedMaterial(copy);
    }
  }
  return spline;
}

void StringEmitter::AppendNode(RopeNode* node, const Vector3& position) {
  node->GetTransform()->SetPosition(position);
  node->GetGameObject()->SetActive(true);
  StringPart* part = Part();
  // The colour is taken once, at the drop, so a node keeps the shade the limb had at that point of
  // its unwinding.
  if (part) node->color = part->GetColorAtCurrenHealth();
  nodes.emplace_back(node);
  lastNode.Reset(node);
}

void StringEmitter::CreateNode() {
  PoolManager* pool = PoolManager::agent;
  Vector3 here = GetTransform()->Position();
  RopeNode* node = pool ? pool->CreateNode(here, this) : nullptr;
  if (!node) return;
  AppendNode(node, here);
  lastPositionEmitted = here;
  // Set for nodes dropped by movement; the two nodes that RebuildRopeEffect lays down go through
  // AppendNode and do not get these values.
  node->force = Vector3(0.0f, 24.0f, 0.0f);
  node->right = RunnerRight();
}

void StringEmitter::ClearNodes() {
  PoolManager* pool = PoolManager::agent;
  for (auto& node : nodes)
    if (node && pool) pool->RemoveNode(node);
  nodes.clear();
}

void StringEmitter::RebuildRopeEffect() {
  // During a swing the renderer draws the swing rope; nodes of an earlier trail have no tube now.
  if (isSwingRope) return;
  float now = Time::Time();
  // Several requests can arrive at the same game time; the first one does the work.
  if (lastTimeUpdated == now) return;
  lastTimeUpdated = now;

  int count = static_cast<int>(nodes.size());
  int n = std::min(count, maxPointCount);
  controlPoints = NativeArray<Vector3>(n, Allocator::TempJob);
  colorPoints = NativeArray<Vector4>(n, Allocator::TempJob);
  for (int i = 0; i < n; ++i) {
    // Points run from the newest node back, so the limit cuts the oldest end: with 40 nodes and a
    // limit of 25, nodes 39 down to 15 are used.
    RopeNode* node = nodes[static_cast<size_t>(count - 1 - i)];
    if (!node) continue;
    controlPoints[i] = node->GetTransform()->Position();
    colorPoints[i] = node->color.ToVector4();
  }
  if (n > 1) {
    // Built with the frame's other trails just before it is drawn.
    if (RopeRenderer) Runtime::Get().Service<TubeQueue>().Queue(*RopeRenderer, controlPoints, colorPoints);
    controlPoints.Dispose();
    colorPoints.Dispose();
    return;
  }

  // Too few nodes to draw: lay two down instead, the second trailing behind the runner.
  PoolManager* pool = PoolManager::agent;
  Vector3 here = GetTransform()->Position();
  if (pool) {
    if (RopeNode* a = pool->CreateNode(here, this)) {
      AppendNode(a, here);
      lastPositionEmitted = here;
    }
    Vector3 behind = here - 0.75f * GetTransform()->Forward();
    if (RopeNode* b = pool->CreateNode(behind, this)) {
      AppendNode(b, here - 0.75f * RunnerForward());
    }
  }
  // 0.75 is more than either node spacing, so the next Emit that is allowed to run can drop a node
  // without waiting for the limb to travel.
  lastPositionEmitted = here - 0.75f * GetTransform()->Forward();
  controlPoints.Dispose();
  colorPoints.Dispose();
}

void StringEmitter::CreateSwingRope(Transform* hang) {
  stringEffect.Reset();
  hangPoint.Reset(hang);
  iHaveRope = true;
  isSwingRope = true;
  reachedTarget = false;
  // An earlier trail's nodes are hidden as a next trail would hide them: left falling they would
  // go on asking for a tube, and the one this emitter holds now is the swing rope's.
  ClearNodes();
  lastNode.Reset();
  stringEffect.Reset(GetNewStringEffect());
}

void StringEmitter::SwingRopeUpdate() {
  StringPart* part = Part();
  // Without a rope spline of its own the swing rope is not drawn: the tube it last had belongs to
  // another trail now.
  if (!part || !stringEffect || !RopeRenderer) return;
  controlPoints = NativeArray<Vector3>(10, Allocator::TempJob);
  colorPoints = NativeArray<Vector4>(10, Allocator::TempJob);
  // The rope's reach grows as the limb empties: fill 1 gives 0, 0.505 gives 0.5, and 0.01 or less
  // gives 1.
  float p = reachedTarget ? 1.0f : Mathf::Clamp01((part->fillMultiplier - 1.0f) / -0.99f);
  Vector3 e = GetTransform()->Position();
  Vector3 h = hangPoint ? hangPoint->Position() : e;
  Vector3 t = e + p * (h - e);
  Vector3 r = PlayerRight();
  for (int i = 0; i < 10; ++i) {
    float f = static_cast<float>(i) / 9.0f;
    Vector3 point = e + f * (t - e);
    if (p < 1.0f && !reachedTarget) {
      // Sideways wave that flattens as the rope nears the anchor. At f = 0 and f = 1 the sine is
      // practically zero, so both ends stay on the straight line.
      point += r * (0.75f * (1.0f - p) * std::sin(f * 2.0f * 3.14159265f * 250.0f));
    } else {
      // Latched until the next CreateSwingRope, so a limb that heals during the swing does not
      // pull the rope back off the anchor.
      reachedTarget = true;
    }
    controlPoints[i] = point;
    colorPoints[i] = part->GetColorAtPercent(f).ToVector4();
  }
  RopeRenderer->radius = part->GetStringTickness();
  RopeRenderer->UpdateMesh(controlPoints, colorPoints);
}

// The spline and iHaveRope are kept, so the next trail nodes continue on the tube that drew the
// swing rope.
void StringEmitter::ReleaseSwingRope() {
  isSwingRope = false;
}

void StringEmitter::ResetMe() {
  canEmit = false;
  isSwingRope = false;
  // With no rope held, the next Emit has to take a new spline before it drops nodes.
  iHaveRope = false;
  stringEffect.Reset();
  hangPoint.Reset();
  nodes.clear();
}

void StringEmitter::Describe(engine::Fields<StringEmitter>& f) {
  f.Field("particleSize", &StringEmitter::particleSize).Field("maxPointCount", &StringEmitter::maxPointCount);
}

}  // namespace game
