// The rope pools of the PoolManager stand-in (core/AudioController.h).
#include "core/AudioController.h"
#include "rope/RopeNode.h"
#include "rope/RopeRenderer.h"
#include "rope/StringEmitter.h"
#include "rope/StringPart.h"
#include "runners/CharacterGravity.h"

using namespace engine;

namespace game {

namespace {
const char* kIdleRope = "Idle Rope";
}

void PoolManager::Describe(Fields<PoolManager>& f) {
  f.Field("splines", &PoolManager::splines).Field("nodes", &PoolManager::nodes);
}

RopeNode* PoolManager::CreateNode(const Vector3& position, StringEmitter* emitter) {
  if (nodes.empty()) return nullptr;
  // The ring runs over all nodes but the last one.
  int ring = std::max(1, static_cast<int>(nodes.size()) - 1);
  // With 5 nodes the ring is 4 and indices 0 to 3 are used in turn; with a single node it stays at
  // 1, so that node is still used.
  if (currentNodeIndex >= ring) currentNodeIndex = 0;
  RopeNode* node = nodes[static_cast<size_t>(currentNodeIndex)];
  currentNodeIndex = currentNodeIndex + 1 >= ring ? 0 : currentNodeIndex + 1;
  if (!node) return nullptr;
  node->gameObject()->SetActive(true);
  // The node's own height is the fallback when there is no part or gravity. Otherwise the runner's
  // groundLevel is taken, and the track height under the position replaces it when there is a
  // spline to project on.
  float ground = position.y;
  StringPart* part = emitter ? emitter->stringPart.Get() : nullptr;
  if (part && part->CharacterGravity) {
    CharacterGravity* gravity = part->CharacterGravity;
    ground = gravity->groundLevel;
    if (gravity->follower && gravity->follower->spline)
      ground = static_cast<float>(gravity->follower->spline->Project(position).position.y);
  }
  // This comes last so that a swing rope gets -1000 whichever height was found above.
  if (part && part->isSwingRope) ground = -1000.0f;
  node->groundLevel = ground;
  node->GroundRoutine(emitter);
  return node;
}

void PoolManager::RemoveNode(RopeNode* node) {
  if (node) node->gameObject()->SetActive(false);
}

GameObject* PoolManager::CreateSpline() {
  int count = static_cast<int>(splines.size());
  if (count == 0) return nullptr;
  // The search starts one past the last index and makes one try more than there are splines: with
  // 3 splines and index 1 it looks at 2, 0, 1 and 2 again before giving up.
  for (int tries = 0; tries < count + 1; ++tries) {
    currentSplineIndex = currentSplineIndex + 1 >= count ? 0 : currentSplineIndex + 1;
    GameObject* spline = splines[static_cast<size_t>(currentSplineIndex)];
    if (spline && spline->tag == kIdleRope) {
      spline->tag = "Untagged";
      spline->SetActive(true);
      return spline;
    }
  }
  return nullptr;
}

void PoolManager::RemoveSpline(GameObject* spline) {
  if (!spline) return;
  spline->tag = kIdleRope;
  spline->SetActive(false);
}

void PoolManager::RestPoolz() {
  ++restCount;
  for (auto& node : nodes) RemoveNode(node);
  for (auto& spline : splines) {
    RemoveSpline(spline);
    // RemoveSpline handles null by itself, but the component lookup needs an object, hence the
    // check here.
    if (spline)
      if (auto* renderer = spline->GetComponent<RopeRenderer>()) renderer->Dispose();
  }
  currentNodeIndex = currentSplineIndex = currentYarnCount = 0;
}

}  // namespace game
