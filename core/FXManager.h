#pragma once
// The visual effects of contacts and speed: knocked-away obstacles, the wrong-colour and
// colour-change bursts from small rotating pools, hammer particles, the gem blast, the speed lines
// and the wheelie smoke.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"

namespace game {

enum class Colors;
class ObstacleData;

class FXManager : public engine::Behaviour {
 public:
  static inline engine::Ref<FXManager> agent;

  // Rotating pools: the first is taken and goes back at the end.
  std::vector<engine::Ref<engine::GameObject>> wrongCollectedPool;
  std::vector<engine::Ref<engine::GameObject>> changedColorPool;
  std::vector<engine::Ref<engine::GameObject>> brokenObstacles;
  int currentBrokenObsIndex = 0;
  // 0: the race finish, 1: the chest hit.
  std::vector<engine::Ref<engine::ParticleSystem>> hammerfx;
  // Game time before which no colour-change effect starts.
  float lastTime = 0.0f;
  std::string gemBlast;  // template path; the blast removes itself
  engine::Ref<engine::GameObject> wheelieSmoke;
  engine::Ref<engine::ParticleSystem> speedLines;

  void ThrowObject(ObstacleData* obsData);
  void CreateBrokenObstacle(ObstacleData* data);
  void PlayHammerFX(int hammerIndex);
  void CreateCollectedWrongFX(const engine::Vector3& position, Colors color, int maxParticles, float scale);
  void CreateChangedColorFX(const engine::Vector3& position, Colors color, engine::Transform* parent,
                            bool isFever);
  void CreateCollectedColorGemFX(const engine::Vector3& position);
  engine::GameObject* CreateGemBlast(const engine::Vector3& position);
  void SetSpeedLines(float amount);
  void SetSpeedLinesPosition(const engine::Vector3& localPosition);
  engine::Transform* SpeedLinesParent() const;
  void SetWheelieSmoeke(bool status);

  static void Describe(engine::Fields<FXManager>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::GameObject* TakeFromFront(std::vector<engine::Ref<engine::GameObject>>& pool);
  void PlaceChangedColor(const engine::Vector3& position, engine::Transform* parent);
  // The wrong-colour effects' authored scales: each use scales from these, so reuse cannot
  // compound a scale.
  std::unordered_map<const engine::GameObject*, engine::Vector3> authoredScale_;
};

}  // namespace game
