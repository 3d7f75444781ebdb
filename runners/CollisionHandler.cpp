/*
 * Turns the runner's physics contacts into game effects: a tag or layer test picks a handler,
 * which finds the component it needs on or above the touched object and passes the work on to the
 * figure, the movement, the effects or the game manager. Contacts count only while the manager's
 * isPlaying is set; hitting a bonus box clears it, which shuts out the contacts that follow. A
 * rewarded pickup works in two steps: the object goes at the touch, and the reward runs later in a
 * callback that tests its captured manager again, as the runner may be gone by then.
 */
#include "runners/CollisionHandler.h"

#include <string>

#include "core/AudioController.h"
#include "core/CameraMan.h"
#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "core/LevelManager.h"
#include "core/PlaySceneManager.h"
#include "customization/CollectableHat.h"
#include "customization/CostumePuppet.h"
#include "customization/CustomizationManager.h"
#include "customization/VehicleManager.h"
#include "economy/CurrencyManager.h"
#include "finishes/FinishHandler.h"
#include "finishes/FinishLineRun.h"
#include "platform/anim/Animator.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "rope/StringCharacter.h"
#include "runners/BonusBox.h"
#include "runners/BrickCluster.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/CharacterMovement.h"
#include "runners/JumpPad.h"
#include "runners/PowerUpsController.h"
#include "runners/SwingRope.h"
#include "services/Ads_Manager.h"
#include "ui/UIManager.h"

namespace game {

namespace {
// The yarn pickups' layer.
constexpr int kYarnLayer = 12;

// Starts at the object itself and climbs, so the nearest match wins; null when the chain up to the
// root holds none. This lets a trigger collider sit anywhere below the component it belongs to.
template <class T>
T* InSelfOrParents(engine::GameObject* g) {
  for (engine::Transform* t = g->GetTransform(); t; t = t->Parent())
    if (auto* c = t->GetGameObject()->GetComponent<T>()) return c;
  return nullptr;
}
}  // namespace

// The distance is taken from one unit above the runner's position. With the runner at (0, 0, 0)
// and the point at (0, 1, 24) it is 24, which gives 2 seconds.
float JumpTime(const engine::Vector3& runnerPosition, const engine::Vector3& padPoint) {
  return engine::Vec3::Distance(runnerPosition + engine::Vector3(0, 1, 0), padPoint) / 12.0f;
}

CharacterManager* CollisionHandler::Manager() const {
  return GetComponent<CharacterManager>();
}

void CollisionHandler::OnTriggerEnter(engine::Collider& other) {
  CharacterManager* manager = Manager();
  if (!manager || !manager->isPlaying) return;
  engine::GameObject* g = other.GetGameObject();
  // The tests are independent: one object can match more than one of them.
  if (g->layer == kYarnLayer) YarnCollectEvent(g);
  if (g->CompareTag("Super Rope")) YarnCollectEvent(g);
  if (g->CompareTag("Wall Zone") && CameraMovement::agent && CameraMovement::agent->wallCamera)
    CameraMovement::agent->wallCamera->SetActive(true);
  if (g->CompareTag("BrickWall")) WallHitEvent(g);
  if (g->CompareTag("Jump Zone")) JumpEvent(g);
  if (g->CompareTag("Swing Trigger")) SwingEvent(g);
  if (g->CompareTag("Hat")) HatCollectEvent(g);
  if (g->CompareTag("Gem")) GemCollectEvent(g);
  GameManager* gm = GameManager::agent.Get();
  // Without a game manager the run counts as not finished, so the line still works.
  if (g->CompareTag("Run Finish") && !(gm && gm->isFinish)) LevelFinishLineReachedEvent(g);
  // isPlaying is read again here and for the scissors because a handler above may have ended play
  // within this same call.
  if (g->CompareTag("Race Finish") && manager->isPlaying) LevelFinishLineReachedEvent(g);
  if (g->CompareTag("Scrissors") && manager->isPlaying) {
    g->SetActive(false);
    if (manager->StringCharacter) manager->StringCharacter->CollectScrissors();
  }
  // A rewarded pickup is deactivated at its first touch, so the ActiveSelf test keeps a second
  // contact with the same object from asking for another video.
  if (g->CompareTag("RV_Bike") && g->ActiveSelf()) RewardedBike(g);
  if (g->CompareTag("RV_Skin") && g->ActiveSelf()) RewardedSkin(g);
  if (g->CompareTag("RV_Skate") && g->ActiveSelf()) RewardedSkate(g);
}

void CollisionHandler::OnCollisionEnter(const engine::Collision& collision) {
  CharacterManager* manager = Manager();
  if (!manager || !manager->isPlaying || !collision.gameObject) return;
  engine::GameObject* g = collision.gameObject;
  GameManager* gm = GameManager::agent.Get();
  if (g->CompareTag("Bonus Box") && !(gm && gm->isGameOver))
    if (auto* box = g->GetComponent<BonusBox>()) ChestHitEvent(box);
  // The lane number is the object's place among its siblings, so reordering the lanes in the scene
  // changes which one is coloured.
  if (g->CompareTag("Finish Lane")) {
    PlaySceneManager* scene = PlaySceneManager::agent.Get();
    if (scene && scene->myFinishLineRun)
      scene->myFinishLineRun->ColorLane(g->GetTransform()->GetSiblingIndex());
  }
}

void CollisionHandler::YarnCollectEvent(engine::GameObject* yarn) {
  AudioController::PlaySFX(SFX_Type::CollectYarn, 0.0f, true);
  CharacterManager* manager = Manager();
  if (manager && manager->StringCharacter) manager->StringCharacter->CollectYarn(yarn, 0.1f);
}

void CollisionHandler::WallHitEvent(engine::GameObject* wall) {
  if (auto* bricks = wall->GetComponent<BrickCluster>()) bricks->Break(GetTransform()->Position());
  // Dropping the tag makes later contacts with this wall fail the BrickWall test, so one wall
  // shrinks the figure only once.
  wall->tag = "Untagged";
  CharacterManager* manager = Manager();
  if (manager && manager->StringCharacter) manager->StringCharacter->DecressScale(0.25f);
}

void CollisionHandler::JumpEvent(engine::GameObject* zone) {
  // The pad component is looked up on the zone's direct parent only. A missing pad or an empty
  // spline ends the event before the zone's animator is enabled, so the pad does not animate
  // without a launch.
  engine::Transform* parent = zone->GetTransform()->Parent();
  JumpPad* pad = parent ? parent->GetGameObject()->GetComponent<JumpPad>() : nullptr;
  CharacterManager* manager = Manager();
  if (!pad || !pad->mySpline || pad->mySpline->PointCount() == 0 || !manager || !manager->CharacterMovement)
    return;
  if (auto* animator = zone->GetComponent<engine::Animator>()) animator->SetEnabled(true);
  // The spline's first point serves both as the launch target and as the end of the distance that
  // sets the flight time, so the two must stay the same point.
  engine::Vector3 p = pad->mySpline->GetPoint(0).position;
  manager->CharacterMovement->PropulsateAt(p, pad->targetPercent, JumpTime(GetTransform()->Position(), p));
}

void CollisionHandler::SwingEvent(engine::GameObject* trigger) {
  // The trigger may be a child of the rope, hence the search upward; the landing point, time and
  // hang point are all taken from the rope.
  SwingRope* rope = InSelfOrParents<SwingRope>(trigger);
  CharacterManager* manager = Manager();
  if (!rope || !manager || !manager->CharacterMovement) return;
  manager->CharacterMovement->Swing(rope->landingPoint, rope->swingTime, rope->hangPoint.Get());
}

void CollisionHandler::HatCollectEvent(engine::GameObject* hat) {
  Haptics::Impact(HapticType::Medium);
  if (auto* collectable = hat->GetComponent<CollectableHat>()) collectable->CollectHat();
  CharacterManager* manager = Manager();
  if (manager && manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
}

void CollisionHandler::GemCollectEvent(engine::GameObject* gem) {
  engine::Vector3 p = gem->GetTransform()->Position();
  if (UIManager::agent) UIManager::agent->CreateScreenDiamond(p);
  if (FXManager* fx = FXManager::agent.Get()) fx->CreateCollectedColorGemFX(p);
  gem->SetActive(false);
}

void CollisionHandler::LevelFinishLineReachedEvent(engine::GameObject* finish) {
  if (auto* handler = finish->GetComponent<FinishHandler>()) handler->Engage();
}

void CollisionHandler::ChestHitEvent(BonusBox* box) {
  CharacterManager* manager = Manager();
  engine::Vector3 p = GetTransform()->Position();
  if (FXManager* fx = FXManager::agent.Get()) fx->CreateCollectedWrongFX(p, Colors::Blue, 100, 2.0f);
  // Cleared before the box opens, so a runner touching two boxes at once gets one reward: the
  // second contact stops at the isPlaying test in OnCollisionEnter.
  if (manager) manager->isPlaying = false;
  if (box->myReward == 100)
    if (FXManager* fx = FXManager::agent.Get()) fx->CreateGemBlast(p);
  box->OpenBox();
  if (FXManager* fx = FXManager::agent.Get()) fx->PlayHammerFX(1);
  if (GameManager::agent) GameManager::agent->Win(100.0f, box->myReward, 2.0f);
  StringCharacter* figure = manager ? manager->StringCharacter.Get() : nullptr;
  if (figure) figure->health = 0.0f;
  // The UI is given the gain alone, while the stored count grows by it: 40 hammers become 65 and
  // the UI field reads 25. Change both numbers together.
  if (UIManager::agent) UIManager::agent->collectedHammers = 25;
  CurrencyManager::SetHammerCount(CurrencyManager::HammerCount() + 25);
  if (figure) {
    figure->DismountString(0.0f, 0.0f);
    figure->UpdateParts(0.0f);
  }
}

// The rewarded pickups are consumed at the touch; the reward follows only a watched video.

void CollisionHandler::RewardedBike(engine::GameObject* pickup) {
  pickup->SetActive(false);
  engine::Ref<CharacterManager> manager(Manager());
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::StartWithMoto, [manager] {
    // With the runner gone the bike reward is dropped entirely, including the sound and the
    // collectedBike flag.
    if (!manager) return;
    if (manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
    manager->StartWithMoto(false);
    AudioController::PlaySFX(SFX_Type::PowerUp);
    if (GameManager::agent) GameManager::agent->collectedBike = true;
  });
}

void CollisionHandler::RewardedSkin(engine::GameObject* pickup) {
  pickup->SetActive(false);
  // The pickup is already inactive at this point, so the search has to take in inactive objects.
  // The id is copied out now, which leaves the callback independent of the pickup; without a
  // puppet it falls back to 0.
  auto* puppet = pickup->GetComponentInChildren<CostumePuppet>(true);
  int itemID = puppet ? puppet->my_skin_id : 0;
  engine::Ref<CharacterManager> manager(Manager());
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::OnLevelSkin, [manager, itemID] {
    if (GameManager::agent) GameManager::agent->collectedSkin = true;
    // For id 7 this sets SKIN_7 and SKIN_7_D to 1 and SELECTED_SKIN to 7. The writes do not depend
    // on the manager, so the skin is kept even if the runner is gone when the video ends.
    std::string key = "SKIN_" + std::to_string(itemID);
    engine::PlayerPrefs::SetInt(key, 1);
    engine::PlayerPrefs::SetInt(key + "_D", 1);
    engine::PlayerPrefs::SetInt("SELECTED_SKIN", itemID);
    if (manager && manager->StringCharacter) manager->StringCharacter->ForcedRestoreCharacter();
    AudioController::PlaySFX(SFX_Type::PowerUp);
    if (GameManager::agent && GameManager::agent->CustomizationManager)
      GameManager::agent->CustomizationManager->UpdateCharacterSkin();
  });
}

void CollisionHandler::RewardedSkate(engine::GameObject* pickup) {
  pickup->SetActive(false);
  engine::Ref<CharacterManager> manager(Manager());
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Skate, [manager] {
    if (GameManager::agent) GameManager::agent->collectedSkate = true;
    AudioController::PlaySFX(SFX_Type::PowerUp);
    // The flag and the sound above come without a runner; fever, the vehicle and the mount need
    // one. The vehicle is equipped before the animator is told to get on.
    if (!manager) return;
    if (manager->PowerUpsController) manager->PowerUpsController->ActivateFever(20.0f);
    // 1: the skateboard.
    if (VehicleManager::agent) VehicleManager::agent->EquipTomporaryVehicle(1);
    if (manager->CharacterAnimator) manager->CharacterAnimator->GetOnBike();
  });
}

}  // namespace game
