/*
 * Runs CurrencyManager frame by frame and checks when hammers reach the balance and what the label
 * shows meanwhile. The balance is read and written through static calls, while the manager
 * instance supplies the label and the burst image. Hammers are paid by a timed count, or by a
 * burst that starts counting when its first hammer lands. Several cases cut these short by
 * completing or killing tweens, hiding the image or destroying the manager, and check that an
 * amount is credited once, or not at all when its count is killed without completing.
 */
#include "economy/CurrencyManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIParticleImage.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using game::CurrencyManager;

namespace {

// A manager with its counter label; the burst image is added by the tests that fly hammers.
class CurrencyManagerTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Canvas");
    counterRect =
        MakeRect(canvas->GetTransform(), "HammerCounter", {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 80}});
    counter = counterRect->GetGameObject()->AddComponent<ui::Text>();
    Screen(540, 960);
  }
  // The label is assigned before any frame runs, so the manager's first frame already finds it.
  CurrencyManager* MakeManager(bool withCounter = true) {
    auto* m = GameObject::Create("Currency")->AddComponent<CurrencyManager>();
    if (withCounter) m->hammerCounter.Reset(counter);
    return m;
  }
  ui::UIParticleImage* MakeBurst(CurrencyManager* m) {
    RectTransform* r = MakeRect(canvas->GetTransform(), "HammersBurst", {});
    auto* burst = r->GetGameObject()->AddComponent<ui::UIParticleImage>();
    burst->playOnEnable = false;
    burst->target.Reset(counterRect);
    // The waits in the burst tests are measured against this flight time: a hammer emitted at the
    // start of a play lands 0.5 s later.
    burst->flightTime = 0.5f;
    m->hammersBurstParticles.Reset(burst);
    return burst;
  }
  // Seconds of 1/60 s frames.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  // std::stoi throws when the text does not start with a number, so call this only after the
  // manager has written the label.
  int Shown() const { return std::stoi(counter->text); }

  ui::Canvas* canvas = nullptr;
  RectTransform* counterRect = nullptr;
  ui::Text* counter = nullptr;
};

}  // namespace

TEST_F(CurrencyManagerTest, ShowsTheStoredBalanceAtItsFirstFrameAndAfterEverySet) {
  CurrencyManager* m = MakeManager();
  EXPECT_EQ(CurrencyManager::agent.Get(), m);
  Frames(1);
  EXPECT_EQ(counter->text, "0") << "a fresh install shows 0 hammers";
  // No frame runs between this set and the checks, so the set itself has to refresh the label.
  CurrencyManager::SetHammerCount(1234567);
  EXPECT_EQ(CurrencyManager::HammerCount(), 1234567);
  EXPECT_EQ(counter->text, "1234567");
}

TEST_F(CurrencyManagerTest, ACountCreditsTheBalanceOnlyWhenItCompletes) {
  CurrencyManager::SetHammerCount(10);
  CurrencyManager* m = MakeManager();
  Frames(1);
  m->AddHammerOverTime(1.0f, 30);
  Run(0.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 10) << "nothing is paid while the label counts";
  EXPECT_GT(Shown(), 10);
  EXPECT_LT(Shown(), 40);
  // 0.6 s is 36 frames; with the 30 already run the count has had 1.1 s, just past its 1.0 s end.
  Run(0.6f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 40);
  EXPECT_EQ(counter->text, "40");
  Run(1.0f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 40) << "paid once";
}

TEST_F(CurrencyManagerTest, ARestartThatCompletesEveryTweenPaysARunningCountOnce) {
  CurrencyManager::SetHammerCount(10);
  CurrencyManager* m = MakeManager();
  Frames(1);
  m->AddHammerOverTime(2.0f, 30);
  Run(0.5f);
  // What the level restart does before it saves.
  tween::KillAll(true, {tween::TweenId("progressionTextScale")});
  EXPECT_EQ(CurrencyManager::HammerCount(), 40);
  EXPECT_EQ(counter->text, "40");
  // Longer than the 1.5 s the count had left, so a second payment at its normal end would show
  // here.
  Run(2.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 40);

  // Killed without completing, a count pays nothing.
  m->AddHammerOverTime(2.0f, 5);
  Run(0.5f);
  tween::KillAll(false);
  Run(2.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 40);
}

TEST_F(CurrencyManagerTest, HammersAddedDuringACountAreKept) {
  CurrencyManager* m = MakeManager();
  Frames(1);
  m->AddHammerOverTime(1.0f, 30);
  m->AddHammerOverTime(1.5f, 100);
  Run(0.5f);
  // Neither count has completed at 0.5 s, so this writes 0 + 25. Each count must add to the
  // balance it finds on completing: 25 + 30 = 55 at 1.0 s, then 155 at 1.5 s. A total fixed when
  // the count began would overwrite the 25.
  CurrencyManager::SetHammerCount(CurrencyManager::HammerCount() + 25);  // a chest hit
  Run(1.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 155);
  EXPECT_EQ(counter->text, "155");
}

TEST_F(CurrencyManagerTest, ACountPaysWithoutACounterOrAManager) {
  CurrencyManager* m = MakeManager(false);
  Frames(1);
  m->AddHammerOverTime(0.5f, 7);
  // Destroyed while the count is still running, so the payment must not depend on the manager
  // staying alive.
  DestroyImmediate(m->GetGameObject());
  Run(1.0f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 7);
  CurrencyManager::SetHammerCount(8);
  EXPECT_EQ(CurrencyManager::HammerCount(), 8);
}

TEST_F(CurrencyManagerTest, TheBurstPlaysFromTheScreenPointAndPaysWhenTheFirstHammerLands) {
  // The first two cases lie on a line that would give 1000 hammers a rate of 185; the last case
  // shows that the rate does not keep rising along it.
  struct Case {
    int amount;
    float rate;
  } cases[] = {{0, 15.0f}, {250, 57.5f}, {1000, 100.0f}};
  CurrencyManager* m = MakeManager();
  ui::UIParticleImage* burst = MakeBurst(m);
  Frames(1);
  // Carried across the cases, because they share one manager and one stored balance.
  int balance = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    // Authored listeners of an earlier play are replaced, not added to.
    burst->onFirstArrived.AddListener([] { CurrencyManager::SetHammerCount(-1000); });
    int finished = 0;
    m->PlayHammersAnimation(0.4f, c.amount, {100.0f, 200.0f}, [&] { ++finished; });
    EXPECT_FLOAT_EQ(burst->rateOverLifetime, c.rate);
    EXPECT_FLOAT_EQ(burst->duration, 0.4f);
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_EQ(burst->GetTransform()->Position(), Vector3(100.0f, 200.0f, 0.0f));
    // 27 frames, which ends just before the 0.5 s landing.
    Run(0.45f);
    EXPECT_EQ(CurrencyManager::HammerCount(), balance) << "nothing paid before a hammer lands";
    Run(1.0f);  // the first lands at 0.5 s and counts up for 0.4 s; the last lands before 0.9 s
    balance += c.amount;
    EXPECT_EQ(CurrencyManager::HammerCount(), balance);
    EXPECT_EQ(Shown(), balance);
    // This includes the case of 0 hammers: a burst that pays nothing still has to report its end.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(burst->IsPlaying());
  }
}

TEST_F(CurrencyManagerTest, ABurstInterruptedBeforeItsFirstHammerLandsStillPaysOnce) {
  CurrencyManager* m = MakeManager();
  ui::UIParticleImage* burst = MakeBurst(m);
  Frames(1);
  m->PlayHammersAnimation(0.4f, 50, {100.0f, 200.0f}, nullptr);
  Run(0.2f);
  // No hammer has landed at 0.2 s, yet completing the tweens must pay the 50. The pending payment
  // therefore has to be reachable through a tween, not only through the landing event.
  tween::KillAll(true, {tween::TweenId("progressionTextScale")});  // the restart, before its save
  EXPECT_EQ(CurrencyManager::HammerCount(), 50);
  Run(1.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 50) << "the hammers landing later pay nothing more";

  // A newer burst clears the older one's hammers in flight; both are paid.
  m->PlayHammersAnimation(0.4f, 20, {100.0f, 200.0f}, nullptr);
  Run(0.2f);
  m->PlayHammersAnimation(0.4f, 300, {100.0f, 200.0f}, nullptr);
  Run(2.0f);
  // 50 from the first burst, plus 20 and 300 from the overlapping pair.
  EXPECT_EQ(CurrencyManager::HammerCount(), 370);

  // An image hidden in flight pays once its first hammer is overdue.
  m->PlayHammersAnimation(0.4f, 5, {100.0f, 200.0f}, nullptr);
  Run(0.2f);
  burst->GetGameObject()->SetActive(false);
  Run(1.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 375);
}

TEST_F(CurrencyManagerTest, WithoutABurstImageTheHammersAreStillPaid) {
  CurrencyManager* m = MakeManager();
  Frames(1);
  int finished = 0;
  m->PlayHammersAnimation(0.5f, 40, {0.0f, 0.0f}, [&] { ++finished; });
  Run(1.0f);
  EXPECT_EQ(CurrencyManager::HammerCount(), 40);
  EXPECT_EQ(finished, 1);
}

TEST_F(CurrencyManagerTest, ABalanceNearTheIntLimitStopsAtItInsteadOfWrapping) {
  CurrencyManager::SetHammerCount(INT_MAX - 5);
  CurrencyManager* m = MakeManager();
  Frames(1);
  // The plain sum would exceed INT_MAX by 95, and signed overflow is undefined in C++, so the
  // limit has to be applied without computing that sum in an int.
  m->AddHammerOverTime(0.2f, 100);
  Run(0.5f);
  EXPECT_EQ(CurrencyManager::HammerCount(), INT_MAX);
  EXPECT_EQ(counter->text, std::to_string(INT_MAX));
}
