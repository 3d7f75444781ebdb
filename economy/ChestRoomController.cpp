/*
 * Runs a visit to the chest room, from dealing rewards among the boxes to paying them out as keys
 * are spent. InitializeGame needs Start to have filled LootboxIndex, because the deal only
 * reorders that list. One box index then addresses the container, the spawned box and the opened
 * flag, while the reward inside is found by searching for its lootboxId. Opening a box spends a
 * key, pays through PayReward, and at zero keys either shows the screen's video buttons or
 * schedules the closing. Skin ownership lives in the player preferences, so it outlasts a visit.
 */
#include "economy/ChestRoomController.h"

#include <string>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "customization/CustomizationManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "ui/UIManager.h"

namespace game {
namespace {

constexpr const char* kOpenState = "Loot Box Open";
constexpr const char* kKeyUsed = "KeyUsed";
constexpr float kKeyUsedSeconds = 1.0f;
constexpr float kCloseDelay = 2.0f;
// Where a won skin's picture sits in its box, the gem text being hidden.
constexpr float kBestRewardImageX = 105.0f;

std::string SkinKey(int id) {
  return "SKIN_" + std::to_string(id);
}

// A key that was never stored reads as 0, so an unknown skin counts as not owned.
bool SkinOwned(int id) {
  return engine::PlayerPrefs::GetInt(SkinKey(id), 0) != 0;
}

// Null when there is no UI manager or it has no screen controller, so callers test the result
// first.
UIScreenController* Screens() {
  UIManager* ui = UIManager::agent.Get();
  return ui ? ui->screenController.Get() : nullptr;
}

}  // namespace

void ChestRoomController::MultiDimensionalRewards::Describe(engine::Fields<MultiDimensionalRewards>& f) {
  f.Field("rewardType", &MultiDimensionalRewards::rewardType)
      .Field("icon", &MultiDimensionalRewards::icon)
      .Field("confetiIcon", &MultiDimensionalRewards::confetiIcon)
      .Field("rewardAmount", &MultiDimensionalRewards::rewardAmount)
      .Field("lootboxId", &MultiDimensionalRewards::lootboxId)
      .Field("opened", &MultiDimensionalRewards::opened);
}

void ChestRoomController::Describe(engine::Fields<ChestRoomController>& f) {
  using C = ChestRoomController;
  f.Field("LootboxRewards", &C::LootboxRewards)
      .Field("lootboxPrefab", &C::lootboxPrefab)
      .Field("lootboxContainers", &C::lootboxContainers)
      .Field("keyCountText", &C::keyCountText)
      .Field("keyObject", &C::keyObject)
      .Field("BestRewards", &C::BestRewards)
      .Field("bestRewardIcon", &C::bestRewardIcon)
      .Field("customizationManager", &C::customizationManager)
      .Field("bestRewardFallbackGems", &C::bestRewardFallbackGems)
      .Field("bestRewardFallbackIcon", &C::bestRewardFallbackIcon);
  f.Method("InitializeGame", &C::InitializeGame)
      .Method("LootboxSelected", &C::LootboxSelected)
      .Method("AddKey", &C::AddKey)
      .Method("ClearGame", &C::ClearGame);
  // The counts have to agree because one index is used for rewards, containers and boxes alike.
  // The first mismatch found is the one reported.
  f.Validate([](const C& c) -> std::string {
    if (c.LootboxRewards.size() != kBoxes)
      return "LootboxRewards holds " + std::to_string(c.LootboxRewards.size()) + " rewards; the room deals " +
             std::to_string(kBoxes);
    if (c.lootboxContainers.size() != kBoxes)
      return "lootboxContainers holds " + std::to_string(c.lootboxContainers.size()) +
             " containers; the room has " + std::to_string(kBoxes) + " boxes";
    if (c.lootboxPrefab.empty()) return "lootboxPrefab: no box template";
    return "";
  });
}

engine::Random& ChestRoomController::Generator() {
  static engine::Random generator(static_cast<uint64_t>(engine::Random::Global().Engine()()));
  return generator;
}

void ChestRoomController::Awake() {
  if (!agent) agent.Reset(this);
}

// Fills the list with 0 to n - 1, one number per reward. Later shuffles only swap entries, so each
// box number stays present exactly once.
void ChestRoomController::Start() {
  LootboxIndex.resize(LootboxRewards.size());
  for (size_t i = 0; i < LootboxIndex.size(); ++i) LootboxIndex[i] = static_cast<int>(i);
  Shuffle(LootboxIndex, Generator());
}

void ChestRoomController::InitializeGame() {
  openedLootboxCount = 0;
  keyCount = kKeysPerRound;
  ChooseBestReward();
  SpawnBoxes();
  // The flags belong to box positions, so they are all lowered before a new visit; a flag left up
  // would make LootboxSelected ignore that box.
  for (auto& reward : LootboxRewards) reward.opened = false;
  SetRewardPositions();
  ShowKeyCount();
}

// Takes the first listed skin not owned yet and writes it into the last reward entry. With
// BestRewards 4, 7, 9 and skin 4 owned, the pick is 7. The pick stays -1 when all are owned, which
// PayReward reads as the signal to pay gems.
void ChestRoomController::ChooseBestReward() {
  bestRewardSkin_ = -1;
  for (int id : BestRewards) {
    if (SkinOwned(id)) continue;
    bestRewardSkin_ = id;
    break;
  }
  engine::GameObject* holder = nullptr;
  if (bestRewardIcon) {
    engine::Transform* parent = bestRewardIcon->GetTransform()->Parent();
    holder = parent ? parent->GetGameObject() : bestRewardIcon->GetGameObject();
  }
  if (bestRewardSkin_ < 0) {
    // Reward 8 keeps what it held; opening it pays the fallback gems.
    if (holder) holder->SetActive(false);
    return;
  }
  CustomizationManager* looks = customizationManager.Get();
  if (!looks && GameManager::agent) looks = GameManager::agent->CustomizationManager.Get();
  std::shared_ptr<engine::ui::Sprite> skinIcon = looks ? looks->GetSkinIcon(bestRewardSkin_) : nullptr;
  if (LootboxRewards.size() > kBestRewardEntry) {
    MultiDimensionalRewards& best = LootboxRewards[kBestRewardEntry];
    // Without a skin icon the entry keeps its earlier picture, but the confetti texture is
    // cleared.
    if (skinIcon) best.icon = skinIcon;
    best.confetiIcon = skinIcon ? skinIcon->texture : nullptr;
    // For this reward type the amount carries the skin id, which PayReward uses to build the
    // preference key.
    best.rewardAmount = bestRewardSkin_;
  }
  if (holder) holder->SetActive(true);
  if (bestRewardIcon && skinIcon) bestRewardIcon->sprite = skinIcon;
}

void ChestRoomController::SpawnBoxes() {
  // Clears the previous visit first, while boxes_ still refers to the old boxes; assigning the new
  // list before that would lose the handles needed to destroy them.
  ClearGame();
  // Every container gets a slot up front, so one that is skipped below leaves a null entry and
  // later boxes keep their own index.
  boxes_.assign(lootboxContainers.size(), engine::Ref<Lootbox>());
  for (size_t i = 0; i < lootboxContainers.size(); ++i) {
    engine::Transform* container = lootboxContainers[i].Get();
    if (!container || lootboxPrefab.empty()) continue;
    engine::GameObject* box = engine::InstantiateTemplate(lootboxPrefab, container);
    if (!box) continue;
    box->GetTransform()->SetLocalPosition(engine::Vector3(0.0f));
    // Position is relative to the container, but the rotation is copied from the room.
    box->GetTransform()->SetRotation(GetTransform()->Rotation());
    auto* lootbox = box->GetComponent<Lootbox>();
    if (!lootbox) engine::LogF("ChestRoomController: box template '", lootboxPrefab, "' has no Lootbox");
    boxes_[i].Reset(lootbox);
  }
}

// Deals by giving reward i the box number at entry i of the shuffled list. If entry 8 of the list
// is 2, the best reward lies in box 2.
void ChestRoomController::SetRewardPositions() {
  Shuffle(LootboxIndex, Generator());
  for (size_t i = 0; i < LootboxRewards.size() && i < LootboxIndex.size(); ++i)
    LootboxRewards[i].lootboxId = LootboxIndex[i];
}

void ChestRoomController::ShowKeyCount() {
  if (keyCountText) keyCountText->text = std::to_string(keyCount);
}

const ChestRoomController::MultiDimensionalRewards* ChestRoomController::RewardInBox(int index) const {
  for (const auto& reward : LootboxRewards)
    if (reward.lootboxId == index) return &reward;
  return nullptr;
}

Lootbox* ChestRoomController::Box(int index) const {
  if (index < 0 || index >= static_cast<int>(boxes_.size())) return nullptr;
  return boxes_[static_cast<size_t>(index)].Get();
}

engine::GameObject* ChestRoomController::OpenMarker(int index) const {
  if (index < 0 || index >= static_cast<int>(lootboxContainers.size())) return nullptr;
  engine::Transform* container = lootboxContainers[static_cast<size_t>(index)].Get();
  engine::Transform* parent = container ? container->Parent() : nullptr;
  if (!parent || parent->ChildCount() < 2) return nullptr;
  return parent->GetChild(1)->GetGameObject();
}

void ChestRoomController::LootboxSelected(int index) {
  if (index < 0 || index >= static_cast<int>(LootboxRewards.size())) {
    engine::LogF("ChestRoomController: no box ", index);
    return;
  }
  // This entry is used only for its flag, which tells whether box `index` is open. What the box
  // holds is looked up separately: box 2 may contain reward 8, yet its flag is in entry 2.
  MultiDimensionalRewards& flag = LootboxRewards[static_cast<size_t>(index)];
  if (keyCount <= 0 || flag.opened) return;
  UseKeyAnimation();
  ++openedLootboxCount;
  flag.opened = true;

  const MultiDimensionalRewards* reward = RewardInBox(index);
  Lootbox* box = Box(index);
  if (box)
    if (auto* animator = box->GetGameObject()->GetComponent<engine::Animator>()) animator->Play(kOpenState);
  if (engine::GameObject* marker = OpenMarker(index)) marker->SetActive(true);
  --keyCount;
  ShowKeyCount();
  Haptics::Impact(HapticType::Light);
  if (reward) {
    // The reward points into LootboxRewards, so subtracting the start of the array gives its entry
    // number, not its box number.
    selectedRewardIds.push_back(static_cast<int>(reward - LootboxRewards.data()));
    PayReward(*reward, box);
  }

  // With refills taken at zero keys, the third and sixth openings lead to the video buttons and
  // the ninth to the closing.
  if (keyCount > 0) return;
  if (openedLootboxCount >= static_cast<int>(LootboxRewards.size())) {
    StartCoroutine(CloseRoomLater());
  } else if (UIScreenController* screens = Screens()) {
    screens->ShowCurrentRvButtons(false);
  }
}

// The box may be null or lack its picture or text; the gems or skin are still granted and only the
// display is skipped.
void ChestRoomController::PayReward(const MultiDimensionalRewards& reward, Lootbox* box) {
  engine::ui::Image* image = box ? box->rewardImage.Get() : nullptr;
  engine::ui::Text* text = box ? box->rewardText.Get() : nullptr;
  auto show = [&](const std::shared_ptr<engine::ui::Sprite>& icon) {
    if (!image) return;
    image->sprite = icon;
    image->GetGameObject()->SetActive(true);
  };
  auto payGems = [&](int gems) {
    if (UIManager::agent) UIManager::agent->AddGems(gems, true);
    if (text) {
      text->text = std::to_string(gems);
      text->GetGameObject()->SetActive(true);
    }
  };
  switch (reward.rewardType) {
    case RewardEnum::BestReward:
      // Checked again at the opening: the skin may have been won elsewhere since the visit began.
      if (bestRewardSkin_ < 0 || SkinOwned(reward.rewardAmount)) {
        show(bestRewardFallbackIcon ? bestRewardFallbackIcon : reward.icon);
        payGems(bestRewardFallbackGems);
        return;
      }
      show(reward.icon);
      // Marks the skin owned and also puts it on as the selected one.
      engine::PlayerPrefs::SetInt(SkinKey(reward.rewardAmount), 1);
      engine::PlayerPrefs::SetInt("SELECTED_SKIN", reward.rewardAmount);
      if (text) text->GetGameObject()->SetActive(false);
      if (image) {
        engine::Vector3 p = image->GetTransform()->LocalPosition();
        image->GetTransform()->SetLocalPosition(engine::Vector3(kBestRewardImageX, p.y, p.z));
      }
      return;
    case RewardEnum::Money:
      show(reward.icon);
      payGems(reward.rewardAmount);
      return;
    case RewardEnum::None:
      show(reward.icon);
      return;
  }
}

void ChestRoomController::UseKeyAnimation() {
  engine::Animator* animator = keyObject ? keyObject->GetComponent<engine::Animator>() : nullptr;
  if (!animator) return;
  animator->SetBool(kKeyUsed, true);
  // The reset fires a second later, when the key object may be gone, so the callback holds a
  // handle and tests it.
  engine::Ref<engine::Animator> handle(animator);
  engine::tween::DelayedCall(kKeyUsedSeconds, [handle] {
    if (handle) handle->SetBool(kKeyUsed, false);
  });
}

engine::Routine ChestRoomController::CloseRoomLater() {
  co_await engine::WaitForSeconds(kCloseDelay);
  // The UI manager is looked up after the wait, so one that disappeared in the meantime is simply
  // skipped.
  if (UIManager::agent) UIManager::agent->CloseChestRoom();
}

void ChestRoomController::AddKey() {
  // Sets the count instead of adding to it, so a refill with one key left gives three, not four.
  keyCount = kKeysPerRound;
  ShowKeyCount();
  if (UIScreenController* screens = Screens()) screens->StopAndHideRv();
}

void ChestRoomController::ClearGame() {
  selectedRewardIds.clear();
  for (size_t i = 0; i < lootboxContainers.size(); ++i) {
    if (engine::GameObject* marker = OpenMarker(static_cast<int>(i))) marker->SetActive(false);
    // Box returns null for an index beyond boxes_, so this also works before the first visit, when
    // the list is empty.
    if (Lootbox* box = Box(static_cast<int>(i))) engine::Destroy(box->GetGameObject());
  }
  boxes_.clear();
}

void Lootbox::Describe(engine::Fields<Lootbox>& f) {
  f.Field("rewardImage", &Lootbox::rewardImage).Field("rewardText", &Lootbox::rewardText);
  f.Method("PlayOpenSfx", &Lootbox::PlayOpenSfx);
}

void Lootbox::PlayOpenSfx() {
  AudioController::PlaySFX(SFX_Type::OpenChest);
}

void PopupRewardItem::Describe(engine::Fields<PopupRewardItem>& f) {
  f.Field("icon", &PopupRewardItem::icon).Field("amount", &PopupRewardItem::amount);
}

}  // namespace game
