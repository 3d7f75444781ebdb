#pragma once
// A limb's trail emitter, sitting where the limb's fill ends: while the limb unwinds it drops rope
// nodes that fall behind the runner and are joined into one tube; during a swing it draws the rope
// from the hand to the anchor.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/jobs/NativeArray.h"

namespace game {

class RopeNode;
class RopeRenderer;
class StringPart;

class StringEmitter : public engine::Behaviour {
 public:
  bool canEmit = false;
  float particleSize = 0.1f;
  engine::Ref<StringPart> stringPart;
  engine::Ref<RopeNode> lastNode;
  bool isSwingRope = false;
  engine::Ref<engine::GameObject> stringEffect;
  bool iHaveRope = false;
  engine::Vector3 lastPositionEmitted{0.0f};
  int maxPointCount = 25;
  engine::Ref<game::RopeRenderer> RopeRenderer;
  std::vector<engine::Ref<RopeNode>> nodes;
  engine::Ref<engine::Transform> hangPoint;
  float lastTimeUpdated = -1.0f;
  engine::NativeArray<engine::Vector3> controlPoints;
  engine::NativeArray<engine::Vector4> colorPoints;
  bool reachedTarget = false;

  void Emit(bool isLastOne, bool kill);
  bool CreateNewString();
  engine::GameObject* GetNewStringEffect();
  void CreateNode();
  void ClearNodes();
  void RebuildRopeEffect();
  void CreateSwingRope(engine::Transform* hang);
  void SwingRopeUpdate();
  void ReleaseSwingRope();
  void ResetMe();

  static void Describe(engine::Fields<StringEmitter>& f);

 protected:
  void Awake() override { nodes.reserve(500); }
  void Start() override;

 private:
  StringPart* Part();
  // The spacing between dropped nodes: the player's runner decides, for the opponent's limbs too.
  static float NodeSpacing();
  static engine::Vector3 PlayerRight();
  engine::Vector3 RunnerRight();
  engine::Vector3 RunnerForward();
  void AppendNode(RopeNode* node, const engine::Vector3& position);
};

}  // namespace game
