#pragma once
// The objects that come and go many times per level, made once with the scene: the falling rope
// nodes and the rope-trail splines, and the yarn, gem and scissors pickups. Nothing pooled is made
// or destroyed while playing; each pool is a ring that reuses its oldest object when it comes
// round, and every restart takes everything back.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace game {

class RopeNode;
class StringEmitter;

class PoolManager : public engine::Behaviour {
 public:
  static inline engine::Ref<PoolManager> agent;
  static inline const std::string IdleRope = "Idle Rope";
  static inline const std::string Untagged = "Untagged";

  engine::Ref<engine::Transform> yarnsRoot;
  engine::Ref<engine::Transform> gemsRoot;
  engine::Ref<engine::Transform> scrissorsRoot;
  std::vector<engine::Ref<engine::GameObject>> splines;
  std::vector<engine::Ref<RopeNode>> nodes;
  std::shared_ptr<engine::Material> ropePlayerMaterial;
  int currentNodeIndex = 0;
  int currentSplineIndex = 0;
  std::vector<engine::Ref<engine::GameObject>> yarnsPool;
  std::vector<engine::Ref<engine::GameObject>> gemsPool;
  std::vector<engine::Ref<engine::GameObject>> scrissorsPool;
  int _currentYarnsIndex = 0;
  int _currentGemsIndex = 0;
  int _currentScrissorsIndex = 0;
  int currentYarnCount = 0;

  // The next rope node, falling from `position` toward the emitter's ground.
  RopeNode* CreateNode(const engine::Vector3& position, StringEmitter* emitter);
  void RemoveNode(RopeNode* node);
  // A free rope spline, or null when all are in use.
  engine::GameObject* CreateSpline();
  void RemoveSpline(engine::GameObject* spline);
  engine::GameObject* CreateYarn(engine::Transform* parent);
  engine::GameObject* CreateGem(engine::Transform* parent);
  engine::GameObject* CreateScrissors(engine::Transform* parent, const engine::Vector3& scale);
  // Takes everything back: the restart.
  void RestPoolz();

  static void Describe(engine::Fields<PoolManager>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;
};

// The height a rope node dropped at `position` falls to: the track under it while the limb's
// runner is on the track (or is the opponent), else the runner's last ground level; far below
// everything while the runner swings, so the node falls out of sight.
float RopeNodeGroundLevel(const engine::Vector3& position, const StringEmitter* emitter);

}  // namespace game
