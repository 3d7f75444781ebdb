/*
 * Runs a digging round in which taps on marks turn into loot. Activate splits part of the raid
 * reward into three shares; a tap goes from Update through DigAt to CreateLootShovel, which counts
 * the gems at once and leaves RevealDisplay for when the hole's animation ends. The last shovel
 * brings up video offers on marks still showing, and Collect sends those through CreateLootShovel
 * too. shovelCount picks the share and currentIndex the display, so both must be back at their
 * start before another round. Deactivate restores marks and counters, while OnReset clears holes
 * and offers.
 */
#include "finishes/IslandLoot.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "core/AudioController.h"
#include "core/GameManager.h"
#include "economy/CurrencyManager.h"
#include "economy/GameBalance.h"
#include "finishes/LootHole.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerPrefs.h"
#include "platform/core/Project.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Show.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "services/Ads_Manager.h"

namespace game {

namespace tw = engine::tween;
using engine::Vector3;

namespace {

constexpr float kRayLength = 1000.0f;
constexpr float kMarkPulseScale = 0.42f;
constexpr float kHandPulseScale = 1.2f;

using engine::Show;

// A hidden mark counts as already dug or taken, so a mark's active flag is the record of its use.
bool Shown(const engine::Transform* mark) {
  return mark && mark->GetGameObject()->ActiveSelf();
}

}  // namespace

void IslandLoot::Describe(engine::Fields<IslandLoot>& f) {
  f.Field("lootPointsROOT", &IslandLoot::lootPointsROOT)
      .Field("lootPoints", &IslandLoot::lootPoints)
      .Field("lootShovel", &IslandLoot::lootShovel)
      .Field("noThanksButton", &IslandLoot::noThanksButton)
      .Field("shovelCounter", &IslandLoot::shovelCounter)
      .Field("rewardsDisplays", &IslandLoot::rewardsDisplays)
      .Field("tutorial", &IslandLoot::tutorial)
      .Field("rv1", &IslandLoot::rv1)
      .Field("rv2", &IslandLoot::rv2)
      .Field("rt1", &IslandLoot::rt1)
      .Field("rt2", &IslandLoot::rt2)
      .Method("CollectR1", &IslandLoot::CollectR1)
      .Method("CollectR2", &IslandLoot::CollectR2)
      .Validate([](const IslandLoot& l) -> std::string {
        // Three shovel digs and two offers: with fewer marks the tutorial hand could be left with
        // no mark to point at, and with fewer displays a dig would have nowhere to show its loot.
        if (l.lootPoints.size() < 5) return "lootPoints needs at least five marks";
        if (l.rewardsDisplays.size() < 5) return "rewardsDisplays needs at least five displays";
        return "";
      });
}

// Two random cuts give three parts that add up to n: with n 10, cuts at 7 and 3 give 3, 4 and 3.
// Equal cuts leave the middle part 0; the first is at least 1 and the last at least 2.
std::array<int, 3> IslandLoot::SplitIntoThree(int n, engine::Random& dice) {
  if (n < 3) throw std::invalid_argument("Number must be at least 3 to be split into three parts.");
  // Range's max is exclusive: both cuts fall in 1..n-2.
  int a = dice.Range(1, n - 1);
  int b = dice.Range(1, n - 1);
  int lo = std::min(a, b), hi = std::max(a, b);
  return {lo, hi - lo, n - hi};
}

// Leaves about 60 percent for the digs: a target of 100 gives 100 - 40 = 60. Activate passes the
// result to SplitIntoThree, which throws below 3, so the target must be 5 or more.
int IslandLoot::DugShareOf(int target) {
  return target - static_cast<int>(engine::Mathf::Round(static_cast<float>(target) * 0.4f));
}

void IslandLoot::Awake() {
  // An empty entry still adds a scale, which keeps the two lists on the same index for Deactivate.
  for (auto& mark : lootPoints) markScales_.push_back(mark ? mark->LocalScale() : Vector3(1.0f));
  if (tutorial) handScale_ = tutorial->GetTransform()->LocalScale();
}

engine::Random& IslandLoot::Dice() {
  return random ? *random : engine::Runtime::Get().GetRandom();
}

Vector3 IslandLoot::ScreenPointOf(const Vector3& world) const {
  engine::Camera* camera = GameManager::agent ? GameManager::agent->mainCamera.Get() : nullptr;
  return camera ? camera->WorldToScreenPoint(world) : world;
}

void IslandLoot::Activate() {
  isActive = true;
  Show(lootPointsROOT.Get(), true);
  int target = GameBalance::GetRewardForRaid(GameManager::CastlLevel());
  lootGemAmounts = SplitIntoThree(DugShareOf(target), Dice());
  engine::LogF("IslandLoot: raid worth ", target, "; shares ", lootGemAmounts[0], ", ", lootGemAmounts[1],
               ", ", lootGemAmounts[2]);

  isTutorial = engine::PlayerPrefs::GetInt("FIRST_TIME_LOOT", 0) == 0;
  Show(tutorial.Get(), false);
  if (isTutorial) {
    // A working copy: the hand and the digs take marks out of it while lootPoints stays whole.
    lootPointsList = lootPoints;
    engine::Ref<IslandLoot> self(this);
    tw::DelayedCall(
        1.5f,
        [self] {
          // A raid ended within the delay keeps its hand hidden.
          if (!self || !self->isActive || !self->tutorial || self->shovelCount <= 0) return;
          self->PointHandAtRandomMark();
          self->tutorial->SetActive(true);
          engine::Transform* hand = self->tutorial->GetTransform();
          tw::Scale(hand, kHandPulseScale, 0.75f).SetLoops(-1, tw::LoopType::Yoyo).SetTarget(hand);
        },
        false)
        .SetTarget(this);
  }
  for (auto& mark : lootPoints) {
    if (!mark) continue;
    // Stops an earlier pulse first, so that one mark does not run two endless scale tweens against
    // each other.
    tw::Kill(mark.Get());
    tw::Scale(mark.Get(), kMarkPulseScale, 0.5f).SetLoops(-1, tw::LoopType::Yoyo).SetTarget(mark.Get());
  }
}

void IslandLoot::PointHandAtRandomMark() {
  std::erase_if(lootPointsList, [](const engine::Ref<engine::Transform>& m) { return !m; });
  if (lootPointsList.empty() || !tutorial) return;
  size_t pick = static_cast<size_t>(Dice().Range(0, static_cast<int>(lootPointsList.size())));
  engine::Transform* mark = lootPointsList[pick].Get();
  // Taken out so the hand does not come back to the same mark. Five marks are enough for three
  // digs: the first pointing leaves 4, a dig elsewhere and the next pointing leave 2, another such
  // pair leaves 0, and the third dig hides the hand.
  lootPointsList.erase(lootPointsList.begin() + static_cast<std::ptrdiff_t>(pick));
  Vector3 screen = ScreenPointOf(mark->Position());
  tutorial->GetTransform()->SetPosition(Vector3(screen.x, screen.y, 0.0f));
}

void IslandLoot::Update() {
  if (!isActive || shovelCount <= 0 || !engine::Input::GetMouseButtonDown(0)) return;
  DigAt(engine::Input::MousePosition());
}

bool IslandLoot::DigAt(const Vector3& screenPoint) {
  if (!isActive || shovelCount <= 0) return false;
  engine::Camera* camera = GameManager::agent ? GameManager::agent->mainCamera.Get() : nullptr;
  if (!camera) return false;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit, kRayLength,
                                engine::LayerMask::GetMask({"Interactable"})))
    return false;
  engine::Transform* hitMark = hit.GetTransform();
  auto it = std::find_if(lootPoints.begin(), lootPoints.end(),
                         [hitMark](const engine::Ref<engine::Transform>& m) { return m.Get() == hitMark; });
  // The ray may hit something else on the layer; only a listed mark that is still showing costs a
  // shovel.
  if (it == lootPoints.end() || !Shown(hitMark)) return false;
  if (isTutorial) {
    std::erase_if(lootPointsList,
                  [hitMark](const engine::Ref<engine::Transform>& m) { return m.Get() == hitMark; });
    PointHandAtRandomMark();
  }
  // Hidden before the dig is made: the last shovel calls ShowRVButtons, which places offers on
  // marks still showing and would otherwise pick this one.
  hitMark->GetGameObject()->SetActive(false);
  CreateLootShovel(hitMark->Position(), 0, true, false);
  return true;
}

// A lootAmount of 0 means the dig pays its own share; an offered dig passes its amount and leaves
// the total to Collect.
void IslandLoot::CreateLootShovel(const Vector3& position, int lootAmount, bool addToTotal, bool hammer) {
  --shovelCount;
  // The offered digs take the count below zero; the counter a player reads stops at none.
  if (shovelCounter) shovelCounter->text = std::to_string(std::max(shovelCount, 0));
  // Exact equality, so the offers come up once a round; offered digs go on to -1 and -2.
  if (shovelCount == 0) {
    ShowRVButtons();
    Show(noThanksButton.Get(), true);
  }
  // Three digs use displays 0 to 2 and the offers 3 and 4, in the order they are taken.
  const int slot = currentIndex++;
  // Runs backwards through the shares: with three shovels and shares 3, 5 and 2, the first dig
  // pays 2, the next 5 and the last 3. Below zero the clamp keeps the index valid.
  const int share = std::clamp(shovelCount, 0, kShovels - 1);
  engine::LogF(slot, "   -    ", shovelCount);
  const int amount = lootAmount != 0 ? lootAmount : lootGemAmounts[static_cast<size_t>(share)];
  // Counted at the dig, not when its animation ends: the level may end (no thanks) while the last
  // hole is still being dug, and that hole's gems must be in the reward.
  if (addToTotal) {
    GameManager::raidLootAmount += lootGemAmounts[static_cast<size_t>(share)];
    engine::LogF("IslandLoot: dug ", lootGemAmounts[static_cast<size_t>(share)], " gems; raid loot ",
                 GameManager::raidLootAmount);
  }

  engine::GameObject* made = lootShovel.empty() ? nullptr
                                                : engine::InstantiateTemplate(lootShovel, nullptr, position,
                                                                              engine::Quat::Identity());
  LootHole* hole = made ? made->GetComponent<LootHole>() : nullptr;
  if (!hole) {
    engine::LogF("IslandLoot: the shovel template '", lootShovel,
                 "' has no LootHole; the loot shows at once");
    if (made) engine::Destroy(made);
    RevealDisplay(slot, amount, hammer, position);
    return;
  }
  hole->isHammer = hammer;
  holes.emplace_back(hole);
  engine::Ref<IslandLoot> self(this);
  hole->onAnimationEnd = [self, slot, amount, hammer, position] {
    if (self) self->RevealDisplay(slot, amount, hammer, position);
  };
}

void IslandLoot::RevealDisplay(int slot, int amount, bool hammer, const Vector3& world) {
  if (slot < 0 || slot >= static_cast<int>(rewardsDisplays.size()) || !rewardsDisplays[slot]) return;
  engine::ui::Text* display = rewardsDisplays[static_cast<size_t>(slot)].Get();
  const std::string suffix = hammer ? " <size=22><sprite=2>" : " <size=22><sprite=0>";
  display->text = "+0" + suffix;
  // The last number written, shared between the setter's calls. Frames that give the same number
  // are skipped, or the text would be rebuilt and an even number's sound replayed. It starts at -1
  // so that 0 is written too.
  auto shown = std::make_shared<int>(-1);
  tw::To([] { return 0; },
         [display, suffix, shown](int v) {
           if (v == *shown) return;
           *shown = v;
           display->text = "+" + std::to_string(v) + suffix;
           if (v % 2 == 0) AudioController::PlaySFX(SFX_Type::CollectGem);
         },
         amount, 1.0f)
      .SetEase(tw::Ease::Linear)
      .SetTarget(display);
  engine::Transform* t = display->GetTransform();
  Vector3 screen = ScreenPointOf(world);
  t->SetPosition(Vector3(screen.x, screen.y, 0.0f));
  display->GetGameObject()->SetActive(true);
  t->SetLocalScale(Vector3(0.0f));
  tw::Scale(t, 1.0f, 0.25f).SetEase(tw::Ease::OutBack).SetTarget(t);
}

// With five marks and three dug, two are left: the first in list order gets the gem offer, the
// second the hammers.
void IslandLoot::ShowRVButtons() {
  Show(tutorial.Get(), false);
  int i = 0;
  for (auto& mark : lootPoints) {
    if (!Shown(mark.Get())) continue;
    if (i == 1) {
      r2 = Dice().Range(100, 500);
      if (rt2) rt2->text = "+" + std::to_string(r2) + " <sprite=2>";
      ShowOffer(rv2.Get(), mark.Get());
      rp2 = mark;
    } else {
      // The castle level was already advanced past the castle that fell.
      r1 = GameBalance::GetRewardForRaid(GameManager::CastlLevel());
      if (rt1) rt1->text = "+" + std::to_string(r1) + " <sprite=0>";
      ShowOffer(rv1.Get(), mark.Get());
      rp1 = mark;
    }
    ++i;
  }
}

void IslandLoot::ShowOffer(engine::GameObject* button, engine::Transform* mark) {
  if (!button) return;
  engine::Transform* t = button->GetTransform();
  button->SetActive(true);
  t->SetLocalScale(Vector3(0.0f));
  tw::Scale(t, 1.0f, 0.75f).SetEase(tw::Ease::OutBack).SetTarget(t);
  Vector3 screen = ScreenPointOf(mark->Position());
  t->SetPosition(Vector3(screen.x, screen.y, 0.0f));
}

void IslandLoot::CollectR1() {
  Collect(rv1.Get(), rp1.Get(), r1, false);
}

void IslandLoot::CollectR2() {
  Collect(rv2.Get(), rp2.Get(), r2, true);
}

void IslandLoot::Collect(engine::GameObject* button, engine::Transform* mark, int amount, bool hammer) {
  // An offer is taken once: its mark is gone after the first video's reward.
  if (!isActive || !Shown(mark)) return;
  engine::Ref<IslandLoot> self(this);
  engine::Ref<engine::GameObject> buttonRef(button);
  engine::Ref<engine::Transform> markRef(mark);
  // The reward arrives later, so the callback checks everything again: the raid may have ended, or
  // another video for this offer may already have paid.
  Ads_Manager::ShowRewardedVideo(REWARD_TYPE::MoreLoot, [self, buttonRef, markRef, amount, hammer] {
    if (!self || !self->isActive || !Shown(markRef.Get())) return;
    Show(buttonRef.Get(), false);
    self->CreateLootShovel(markRef->Position(), amount, false, hammer);
    // Can follow the dig here, since offers come up only once shovelCount is 0 and a further dig
    // does not call ShowRVButtons again.
    markRef->GetGameObject()->SetActive(false);
    // Hammers go straight to the player's currency; gems join the raid total, which
    // CreateLootShovel was told not to touch.
    if (hammer)
      CurrencyManager::SetHammerCount(CurrencyManager::HammerCount() + amount);
    else
      GameManager::raidLootAmount += amount;
    engine::LogF("IslandLoot: offered dig of ", amount, hammer ? " hammers" : " gems");
  });
}

void IslandLoot::Deactivate() {
  isActive = false;
  currentIndex = 0;
  for (size_t i = 0; i < lootPoints.size(); ++i) {
    engine::Transform* mark = lootPoints[i].Get();
    if (!mark) continue;
    // Ends the endless pulse before the scale is restored, as it would otherwise overwrite it.
    tw::Kill(mark);
    if (i < markScales_.size()) mark->SetLocalScale(markScales_[i]);
    // Active again, so the mark can be dug or offered in the next round.
    mark->GetGameObject()->SetActive(true);
  }
  for (auto& display : rewardsDisplays)
    if (display) display->GetGameObject()->SetActive(false);
  shovelCount = kShovels;
  if (shovelCounter) shovelCounter->text = std::to_string(kShovels);
  if (tutorial) {
    tw::Kill(tutorial->GetTransform());
    tutorial->GetTransform()->SetLocalScale(handScale_);
    tutorial->SetActive(false);
  }
  // Written at the end of the round, so a first round broken off before this shows the hand again
  // next time.
  if (isTutorial) engine::PlayerPrefs::SetInt("FIRST_TIME_LOOT", 1);
  Show(lootPointsROOT.Get(), false);
}

void IslandLoot::OnReset() {
  currentIndex = 0;
  Show(noThanksButton.Get(), false);
  if (holes.empty()) return;
  engine::LogF("here ", holes.size());
  Show(rv1.Get(), false);
  Show(rv2.Get(), false);
  while (!holes.empty()) {
    // An entry whose hole is already gone is just dropped.
    if (holes.back()) engine::Destroy(holes.back()->GetGameObject());
    holes.pop_back();
  }
}

}  // namespace game
