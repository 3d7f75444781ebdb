// The run HUD: gems flying into the counter, the key into its slot, sliders, power-up countdowns
// and the castle map bar.

#include <gtest/gtest.h>

#include "economy/GameBalance.h"
#include "platform/ui/Slider.h"
#include "tests/ui/UiGameFixture.h"
#include "ui/NextMapBar.h"

using namespace engine;

namespace ui_game_test {
namespace {

// Starting from 10, three gems fly uncounted, the fourth adds one at once (11) and the fifth
// flies, so four landings bring the total to 15.
TEST_F(UiGameTest, EveryGemAddsOneWithTheOneAfterTheLastImageCountedAtOnce) {
  PlayerPrefs::SetInt("GEMS", 10);
  Build();  // three flying images
  Activate();
  for (int i = 0; i < 3; ++i) ui->CreateScreenDiamond(Vector3(0.0f));
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 10) << "the three fly first";
  for (auto& g : ui->screenGems) EXPECT_TRUE(g->GetGameObject()->ActiveSelf());
  ui->CreateScreenDiamond(Vector3(0.0f));
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 11) << "gem n + 1 is counted without a flight";
  EXPECT_EQ(ui->currentScreenGemIndex, 0);
  // Image 0 is reused while its first flight is still under way, as no frame has run yet; the
  // final 15 shows that the interrupted gem is counted too.
  ui->CreateScreenDiamond(Vector3(0.0f));  // the pool starts again
  Frames(45);                              // past 0.65 s
  EXPECT_EQ(PlayerPrefs::GetInt("GEMS", 0), 15);
  EXPECT_EQ(ui->diamoundText->text, "15");
  EXPECT_EQ(ui->collectedGems, 5);
  for (auto& g : ui->screenGems)
    EXPECT_FALSE(g->GetGameObject()->ActiveSelf()) << "landed images are put away";
}

TEST_F(UiGameTest, AKeyFliesIntoItsSlotAndTheCountStopsAtThree) {
  struct Case {
    int stored, after, slot;
  } cases[] = {{0, 1, 0}, {2, 3, 2}, {3, 3, 2}, {7, 3, 2}};
  // The count becomes stored + 1 but no more than 3, and the key lands in slot count - 1: a stored
  // 2 gives 3 and slot 2, and a stored 7 is brought down to 3, also slot 2.
  for (const auto& c : cases) {
    PlayerPrefs::SetInt("KEYS_COUNT", c.stored);
    Build();
    Activate();
    // Faint black slots make the full white of the reached one a visible change.
    for (auto& k : ui->keys) k->color = Color(0, 0, 0, 0.2f);
    ui->AddKey(Vector3(0.0f));
    EXPECT_EQ(PlayerPrefs::GetInt("KEYS_COUNT", 0), c.after) << c.stored;
    EXPECT_TRUE(ui->key->ActiveSelf());
    Frames(45);
    EXPECT_FALSE(ui->key->ActiveSelf());
    EXPECT_EQ(ui->keys[static_cast<size_t>(c.slot)]->color, Color(1, 1, 1, 1)) << c.stored;
    EXPECT_NEAR(ui->key->GetTransform()->Position().x,
                ui->keys[static_cast<size_t>(c.slot)]->GetTransform()->Position().x, 1e-3f);
  }
}

TEST_F(UiGameTest, ASecondKeyKeepsTheKeyBarUpForItsOwnTime) {
  Build();
  Activate();
  GameObject* bar = ui->key->GetTransform()->Parent()->GetGameObject();
  ui->AddKey(Vector3(0.0f));
  Frames(120);  // 2 s
  ui->AddKey(Vector3(0.0f));
  Frames(60);  // 3 s after the first
  EXPECT_TRUE(bar->ActiveSelf()) << "the first key's hide must not cut the second short";
  // These frames end about 2.67 s after the second key, when its own hide has run.
  Frames(100);
  EXPECT_FALSE(bar->ActiveSelf());
}

TEST_F(UiGameTest, TheLevelTextsShowTheLevelAndTheNext) {
  Build();
  ui->from.Reset(Add<ui::Text>(root->GetTransform(), "From"));
  ui->to.Reset(Add<ui::Text>(root->GetTransform(), "To"));
  Activate();
  // The last row is the largest 32-bit int; the next level has to be computed in a wider type, or
  // the sum would overflow.
  struct Case {
    int level;
    const char *from, *to;
  } cases[] = {{1, "1", "2"}, {25, "25", "26"}, {2147483647, "2147483647", "2147483648"}};
  for (const auto& c : cases) {
    ui->SetLevelText(c.level);
    EXPECT_EQ(ui->from->text, c.from);
    EXPECT_EQ(ui->to->text, c.to);
  }
}

TEST_F(UiGameTest, SettingAHiddenSliderShowsIt) {
  Build();
  auto* slider = Add<ui::Slider>(root->GetTransform(), "Health");
  // HealthBarSlider finds the third entry; the two empty references only fill the places before
  // it.
  ui->_sliders = {Ref<ui::Slider>(), Ref<ui::Slider>(), Ref<ui::Slider>(slider)};
  Activate();
  ui->SetSlider(game::SliderType::HealthBarSlider, false);
  ASSERT_FALSE(slider->GetGameObject()->ActiveSelf());
  ui->SetSlider(game::SliderType::HealthBarSlider, 0.4f);
  EXPECT_TRUE(slider->GetGameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
  ui->SetSlider(game::SliderType::Cannon, 0.5f);  // no slider of that kind: nothing happens
}

TEST_F(UiGameTest, ASecondCountdownOfAKindReplacesTheFirst) {
  Build();
  auto* frame = Rect(root->GetTransform(), "Frame");
  auto* icon = Add<ui::Image>(frame, "Icon");
  ui->powerUpIcons = {Ref<ui::Image>(icon)};
  Activate();
  frame->GetGameObject()->SetActive(false);
  ui->ShowPowerUpIcon(2.0f, game::PowerUps::Fever);
  EXPECT_TRUE(frame->GetGameObject()->ActiveSelf());
  Frames(45);  // the frame is pulsed up
  ui->ShowPowerUpIcon(2.0f, game::PowerUps::Fever);
  EXPECT_FLOAT_EQ(frame->LocalScale().x, 1.0f) << "the second starts from the frame's own scale";
  // The first countdown is now about 2.08 s old and the second 1.33 s, so a first drain left
  // running would have hidden the frame at 2 s.
  Frames(80);  // the first drain would have ended here
  EXPECT_TRUE(frame->GetGameObject()->ActiveSelf());
  // A pulse stacked on an already enlarged frame would pass 1.1.
  EXPECT_LE(frame->LocalScale().x, 1.1f + 1e-4f);
  Frames(50);
  EXPECT_FALSE(frame->GetGameObject()->ActiveSelf());
  // The hidden frame's pulse runs on until the restart kills every tween; a third countdown
  // still starts from the frame's own scale.
  ui->ShowPowerUpIcon(2.0f, game::PowerUps::Fever);
  EXPECT_FLOAT_EQ(frame->LocalScale().x, 1.0f);
  ui->ShowPowerUpIcon(1.0f, game::PowerUps::Pill_Blue);  // no icon of that kind: logged
}

class MapBarTest : public UiGameTest {
 protected:
  // The hub is already active when the bar is added, so its sliders are linked after the component
  // is created but before the next frame runs.
  void MakeBar() {
    Build();
    Activate();
    bar = Rect(root->GetTransform(), "MapBar")->GetGameObject()->AddComponent<game::NextMapBar>();
    bar->progressBar.Reset(Add<ui::Slider>(bar->GetTransform(), "Result"));
    bar->menuSlider.Reset(Add<ui::Slider>(root->GetTransform(), "Menu"));
    Frames(1);
  }
  game::NextMapBar* bar = nullptr;
};

TEST_F(MapBarTest, WithoutTimeBothBarsJumpAndNothingPulses) {
  MakeBar();
  bar->UpdateProgerssBar(0.0f, 0.5f, 0.8f);
  EXPECT_FLOAT_EQ(bar->menuSlider->Value(), 0.5f);
  EXPECT_FLOAT_EQ(bar->progressBar->Value(), 0.5f);
  // Two tween owners are checked apart: the transform carries the scale pulse, the component the
  // moving bar value.
  EXPECT_FALSE(tween::IsTweening(bar->GetTransform()));
  EXPECT_FALSE(tween::IsTweening(bar));
}

TEST_F(MapBarTest, OverOneSecondTheResultBarMovesLinearlyAndPulsesInFourLegs) {
  MakeBar();
  bar->UpdateProgerssBar(1.0f, 0.5f, 0.8f);
  EXPECT_FLOAT_EQ(bar->menuSlider->Value(), 0.5f) << "the menu bar is set at once";
  // The start is 1 - 0.8 = 0.2, from the third argument.
  EXPECT_NEAR(bar->progressBar->Value(), 0.2f, 1e-5f);
  Frames(10);  // the first leg is going out
  EXPECT_GT(bar->GetTransform()->LocalScale().x, 1.0f);
  Frames(10);  // 1/3 s: at the top of the first leg
  EXPECT_NEAR(bar->GetTransform()->LocalScale().x, 1.15f, 0.01f);
  Frames(10);
  // 30 frames are half of the second: 0.2 + 0.3 * 0.5 = 0.35.
  EXPECT_NEAR(bar->progressBar->Value(), 0.35f, 0.01f) << "linearly from 0.2 to 0.5";
  EXPECT_TRUE(tween::IsTweening(bar)) << "the count is still running";
  // This makes 62 frames, about 1.03 s, so the count is done, while the pulse needs 80: out until
  // 20, back until 40, out until 60, back until 80.
  Frames(32);
  EXPECT_NEAR(bar->progressBar->Value(), 0.5f, 1e-4f);
  EXPECT_FALSE(tween::IsTweening(bar));
  EXPECT_GT(bar->GetTransform()->LocalScale().x, 1.0f) << "the fourth leg is still coming back";
  Frames(20);  // four legs of 1/3 s
  EXPECT_NEAR(bar->GetTransform()->LocalScale().x, 1.0f, 1e-4f) << "four legs end at the original scale";
}

TEST_F(MapBarTest, TheIconIsTheNextCastleLevelsTier) {
  for (int c : {0, 1, 9, 10, 29}) {
    int expected = game::GameBalance::GetCurrentCastleLevel(c + 1) - 1;
    EXPECT_EQ(game::NextMapBar::MapIconIndex(c), expected) << c;
  }
  // A fixed number, because the loop takes its expected value from GetCurrentCastleLevel and would
  // follow a change there: level 1 has tier 2, less one for the zero-based index.
  EXPECT_EQ(game::NextMapBar::MapIconIndex(0), 1) << "castle level 1 is the second castle, of tier 2";
}

}  // namespace
}  // namespace ui_game_test
