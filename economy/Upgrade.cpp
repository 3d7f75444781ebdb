/*
 * Carries an upgrade from its stored level to its price, its labels and the state of its button.
 * The preference store holds the true level: initialising and buying both read it first, and a
 * purchase writes it back before the price and labels are rebuilt. Each path that may change what
 * the player can afford ends in CheckIfShouldActivateRV, which picks between price and video
 * offer. A purchase the gems can't cover turns into a video request, and the income upgrade's
 * reward comes back through the scene's manager.
 */
#include "economy/Upgrade.h"

#include <algorithm>

#include "core/FXManager.h"
#include "core/GameManager.h"
#include "core/Haptics.h"
#include "economy/GameBalance.h"
#include "economy/UpgradeManager.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Random.h"
#include "platform/core/Show.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "runners/CharacterAnimator.h"
#include "runners/CharacterManager.h"
#include "runners/ColorManager.h"
#include "services/Ads_Manager.h"
#include "services/RewardedVideoManager.h"

namespace game {
namespace {

namespace tw = engine::tween;

using engine::Show;

// Joins engine::Show as an overload for labels: the label's whole object is switched, and an unset
// label is skipped.
void Show(const engine::Ref<engine::ui::Text>& label, bool on) {
  if (label) label->GetGameObject()->SetActive(on);
}

void Write(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

// The income upgrade has no video placement of its own kind (a scale video would raise the scale
// upgrade), so its offer pays the income upgrade of the scene's manager.
void BuyIncomeLevels(int count) {
  UpgradeManager* manager = UpgradeManager::agent.Get();
  if (!manager) return;
  // BuyUpgrade raises one level per call whatever count it is given, so the levels are bought one
  // by one: a count of 3 at level 4 ends at 7. Calls past the cap do nothing.
  for (int i = 0; i < count; ++i)
    for (Upgrade& u : manager->upgrades)
      if (u.isScore) {
        u.BuyUpgrade(true, 1);
        break;
      }
  manager->OnRestart();
}

}  // namespace

// A missing key reads as 1, a stored 0 also as 1, and a stored 20000 as 10000.
int ReadUpgradeLevel(const std::string& key) {
  return std::clamp(engine::PlayerPrefs::GetInt(key, 1), 1, kHighestUpgradeLevel);
}

// Stores the value as given; the clamp comes with the next read, so assigning 0 reads back as 1.
StoredUpgradeLevel& StoredUpgradeLevel::operator=(int level) {
  engine::PlayerPrefs::SetInt(key_, level);
  return *this;
}

void Upgrade::Describe(engine::Fields<Upgrade>& f) {
  f.Field("upgradeID", &Upgrade::upgradeID)
      .Field("myType", &Upgrade::myType)
      .Field("levelText", &Upgrade::levelText)
      .Field("priceText", &Upgrade::priceText)
      .Field("priceIncreaseRate", &Upgrade::priceIncreaseRate)
      .Field("isScore", &Upgrade::isScore)
      .Field("rvGUI", &Upgrade::rvGUI)
      .Field("maxLevel", &Upgrade::maxLevel)
      .Field("currentPrice", &Upgrade::currentPrice)
      .Field("level", &Upgrade::level)
      .Field("buttonImage", &Upgrade::buttonImage);
}

std::string Upgrade::LevelLabel() const {
  if (isScore) return "<size=12>INCOME</size> \n LVL " + std::to_string(level);
  // The id is an argument of the format that the format never shows.
  return "技能等级 " + std::to_string(level);
}

std::string Upgrade::PriceLabel() const {
  if (IsCapped()) return "MAXED";
  return std::to_string(currentPrice) + "<sprite=0>";
}

bool Upgrade::IsCapped() const {
  // The store's ceiling caps an uncapped upgrade too, so a level past it is never paid for.
  int cap = maxLevel > 0 ? std::min(maxLevel, kHighestUpgradeLevel) : kHighestUpgradeLevel;
  // With maxLevel 20, level 19 can still be bought and level 20 is capped; with maxLevel 0 the cap
  // is 10000.
  return level >= cap;
}

int Upgrade::CalculateNewPrice(int forLevel) const {
  return GameBalance::UpgradePrice(myType, forLevel);
}

// Gems equal to the price are enough, which agrees with the strict comparison in
// CheckIfShouldActivateRV.
bool Upgrade::buyable() const {
  return GameManager::Gems() >= currentPrice;
}

// The order matters: the price is worked out from the level, the labels print both, and the offer
// check compares the gems with the new price. Authored values of level and currentPrice are
// overwritten here.
void Upgrade::InitializeMe() {
  level = ReadUpgradeLevel(LevelKey());
  currentPrice = CalculateNewPrice(level);
  Write(levelText, LevelLabel());
  Write(priceText, PriceLabel());
  CheckIfShouldActivateRV();
}

void Upgrade::BuyUpgrade(bool forced, int count) {
  level = ReadUpgradeLevel(LevelKey());
  if (IsCapped()) return;
  Haptics::Impact(HapticType::Light);

  bool granted = forced;
  if (!granted) {
    GameManager* game = GameManager::agent.Get();
    // Without a game manager there is no purse to pay from, only the video.
    granted = game && game->SpendGems(currentPrice);
  }
  if (granted) {
    level += 1;
    engine::PlayerPrefs::SetInt(LevelKey(), level);
    currentPrice = CalculateNewPrice(level);
    Write(levelText, LevelLabel());
    Write(priceText, PriceLabel());
    if (CharacterManager* player = GameManager::Player()) {
      if (FXManager::agent)
        FXManager::agent->CreateChangedColorFX(player->GetTransform()->Position(), Colors::Blue, nullptr,
                                               false);
      if (player->CharacterAnimator) player->CharacterAnimator->Shine(false);
    }
    // The next level has its own price, and the gems left may not cover it, so the button may have
    // to change to the video offer at once.
    CheckIfShouldActivateRV();
  } else {
    AskForVideo(count);
  }
  if (myType == UpgradeType::upgrade_scale)
    if (CharacterManager* player = GameManager::Player()) player->UpdateScale();
}

void Upgrade::AskForVideo(int count) {
  if (isScore) {
    // The callback holds only the count, not this upgrade, so it doesn't depend on this object
    // still existing when the video ends; the manager is looked up again at that point.
    Ads_Manager::ShowRewardedVideo(REWARD_TYPE::Upgrade_Stars, [count] { BuyIncomeLevels(count); });
    return;
  }
  if (RewardedVideoManager* videos = RewardedVideoManager::agent.Get())
    videos->ShowRewardedVideoForUpgrade(myType, count);
  else
    engine::Log("Upgrade " + upgradeID + ": no rewarded-video manager in the scene; no video offered");
}

// Null when the label has no parent or the parent has fewer than two children, so a button
// authored without a bubble still works.
engine::GameObject* Upgrade::Bubble() const {
  if (!priceText) return nullptr;
  engine::Transform* holder = priceText->GetTransform()->Parent();
  if (!holder || holder->ChildCount() < 2) return nullptr;
  return holder->GetChild(1)->GetGameObject();
}

void Upgrade::StopBubble() {
  tw::Kill("str_" + upgradeID);
}

void Upgrade::StartBubble() {
  engine::GameObject* bubble = Bubble();
  if (!bubble) return;
  engine::Transform* t = bubble->GetTransform();
  bubble->SetActive(true);
  t->SetLocalScale(engine::Vector3(1.0f));
  // Both tweens share this id, so the one Kill in StopBubble ends them together.
  std::string id = "str_" + upgradeID;
  float delay = engine::Random::Global().Range(0.0f, 0.3f);
  tw::Scale(t, 1.075f, 0.5f).SetDelay(delay).SetLoops(-1, tw::LoopType::Yoyo).SetId(id);
  // Read when the move is made, so a kill puts the bubble back where it bobbed from.
  engine::Vector3 rest = t->LocalPosition();
  // The callback may run after the bubble is destroyed, so it checks a Ref instead of keeping the
  // raw pointer.
  engine::Ref<engine::Transform> bubbleRef(t);
  tw::LocalMoveY(t, rest.y + 3.5f, 3.5f)
      .SetEase(tw::Ease::InOutQuad)
      .SetLoops(-1, tw::LoopType::Yoyo)
      .SetId(id)
      .OnKill([bubbleRef, rest] {
        if (bubbleRef) bubbleRef->SetLocalPosition(rest);
      });
}

bool Upgrade::CheckIfShouldActivateRV() {
  engine::GameObject* bubble = Bubble();
  // A capped upgrade ignores taps, so it never offers a video it could not pay out.
  if (!IsCapped() && GameManager::Gems() < currentPrice) {
    Show(priceText, false);
    Show(rvGUI, true);
    if (levelText)
      if (engine::Transform* holder = levelText->GetTransform()->Parent())
        holder->SetLocalScale(engine::Vector3(1.0f));
    StopBubble();
    if (bubble) bubble->SetActive(false);
    return true;
  }
  Show(priceText, true);
  // The old tweens must end before StartBubble reads the rest position. With a rest height of 10
  // the bubble moves between 10 and 13.5; a restart without the kill could take 12 as the new rest
  // and drift upwards.
  StopBubble();
  if (IsCapped()) {
    if (bubble) bubble->SetActive(false);
  } else {
    StartBubble();
  }
  Show(rvGUI, false);
  return false;
}

}  // namespace game
