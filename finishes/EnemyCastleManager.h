#pragma once
// The enemy castle: built at run time from a castle model and fixed pools of scene objects (the
// breakable pieces, the parts and spare box colliders), with its damage saved as explosion points
// and radii and replayed at every build. Its health is the share of piece volume still standing.
//
//   manager->LoadCastle(EnemyCastleManager::CastleIndexFor(GameManager::CastlLevel()));
//   float health = manager->currentCastleHealth();
//
// The pools are the children of the three pool roots, gathered when the castle wakes; a build
// moves, re-meshes and re-parents them and creates no objects. The pieces' root stays inactive:
// only the pieces a castle uses, parented under its parts, take part in the frame and in physics.

#include <memory>
#include <string>
#include <vector>

#include "finishes/CastleModel.h"
#include "finishes/CastlePiece.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Singleton.h"

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace game {

class EnemyCastleBreaker;
struct NamesModel;

class EnemyCastleManager : public engine::Behaviour {
 public:
  static inline engine::Ref<EnemyCastleManager> agent;

  engine::Ref<engine::Transform> piecesPoolRoot;
  engine::Ref<engine::Transform> partsPoolRoot;
  engine::Ref<engine::Transform> boxesRoot;
  std::vector<CastlePiece> piecesPool;
  std::vector<PooledPart> partsPool;
  std::vector<engine::Ref<engine::BoxCollider>> boxPool;
  int maxPieceIndex = 0;
  std::vector<std::shared_ptr<CastleModel>> castleModels;  // tier 1..10 at index tier - 1
  std::shared_ptr<CastleModel> currentCaslteModel;
  std::shared_ptr<game::NamesModel> NamesModel;
  engine::Ref<engine::ui::Text> opponentUsernameText;
  engine::Ref<engine::ui::Text> raidUsernameText;
  engine::Ref<EnemyCastleBreaker> CastleBreaker;
  int currentBoxIndex = 0;
  float initialVolume = 0.0f;
  bool resetted = false;  // the saved damage was just cleared

  void Awake() override;

  // Builds the castle model at `castleIndex` and replays its saved damage. False, with a log line
  // naming the model, when there is no such model or the pools are too small for it (nothing is
  // built then).
  bool LoadCastle(int castleIndex);
  // 1 for an untouched castle, 0 when every piece has fallen.
  float currentCastleHealth() const;
  void ResetCastleProgress();

  void ResetPools();
  void SetPieceCollider(CastlePiece& piece);
  void LoadProgress();
  // Gathers the pools from the children of the pool roots (again when called again).
  void PopulatePools();

  // The model index of a castle level: its tier (1..10) less one, within the models there are.
  int CastleIndexFor(int castleLevel) const;
  // The owner level shown on the castle's label: never below 1.
  static int ShownOpponentLevel(int gameLevel, engine::Random& gen);

  static void Describe(engine::Fields<EnemyCastleManager>& f);

 private:
  void BuildPart(int partIndex, const CastleData& d, const CastlePart& p, int& n);
  void PlacePiece(CastlePiece& piece, int partIndex, const engine::Vector3& localPosition,
                  const engine::Vector3& localEuler, const engine::Vector3& localScale);
  void MirrorConnections();
  void SetOwnerLabels();
};

}  // namespace game
