// The main menu's bar and page strip: what a drag and its release do on each page, a touch during
// a snap, enabling twice, showing a page at once, the bar's selection, and the shine with its
// delayed no-thanks button.

#include <gtest/gtest.h>

#include "customization/PageSwiper.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestSupport.h"
#include "ui/NavigationBar.h"
#include "ui/ShineUI.h"

using namespace engine;

namespace game_test {
namespace {

// The screen is made this wide, and a page is one screen wide, so drag distances read as
// thousandths of a page: 250 is a quarter.
constexpr float kWidth = 1000.0f;

// Three pages on a strip under a canvas, with one dot per page. A test calls Enable first, since
// PageX measures from the origin read there, then feeds drag events straight to the swiper and
// runs frames to let the snap play out.
class SwiperTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui::UISystem::SetScreenSize(Vector2(kWidth, 800.0f));
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* strip = GameObject::Create("Strip");
    strip->AddComponent<RectTransform>();
    strip->GetTransform()->SetParent(canvas->GetTransform(), false);
    // Inactive before the swiper is added, so that enabling happens only in Enable(), once the
    // pages and dots are in its lists and a test has had the chance to choose currentPage.
    strip->SetActive(false);
    swiper = strip->AddComponent<game::PageSwiper>();
    GameObject* dots = GameObject::Create("Dots");
    dots->GetTransform()->SetParent(canvas->GetTransform(), false);
    for (int i = 0; i < 3; ++i) {
      GameObject* page = GameObject::Create("Page" + std::to_string(i));
      page->AddComponent<RectTransform>();
      page->GetTransform()->SetParent(strip->GetTransform(), false);
      // Page 1 starts hidden so that a test can see enabling turn it on.
      if (i == 1) page->SetActive(false);
      swiper->pages.push_back(Ref<Transform>(page->GetTransform()));
      GameObject* dot = GameObject::Create("Dot" + std::to_string(i));
      dot->GetTransform()->SetParent(dots->GetTransform(), false);
      // The mark must stay the dot's first child, because Marked() looks it up by index 0.
      GameObject::Create("Mark")->GetTransform()->SetParent(dot->GetTransform(), false);
      swiper->pagePlaceholders.push_back(Ref<ui::Image>(dot->AddComponent<ui::Image>()));
    }
  }

  void Enable() {
    swiper->GetGameObject()->SetActive(true);
    // Read only after the activation. A test that disables and enables again without this helper
    // keeps the first origin, and so would notice if the strip's rest position had drifted.
    origin = swiper->originalPosition.x;
  }
  float X() const { return swiper->GetTransform()->Position().x; }
  // The strip's x with page `page` in view.
  float PageX(int page) const { return origin - kWidth * static_cast<float>(page); }
  // A positive d is a finger moving left: 250 presses at x 500 and ends at 250, while -300 ends at
  // 800.
  ui::PointerEventData Drag(float d) {
    ui::PointerEventData e;
    e.pressPosition = Vector2(500.0f, 400.0f);
    e.position = Vector2(500.0f - d, 400.0f);
    return e;
  }
  // The whole distance comes in one drag event and the release uses the same event. No frame runs
  // in between or afterwards, so on return the strip is still where the finger left it and the
  // snap has yet to move it.
  void Swipe(float d) {
    ui::PointerEventData e = Drag(d);
    swiper->OnDrag(e);
    swiper->OnEndDrag(e);
  }
  bool Marked(int dot) const {
    return swiper->pagePlaceholders[static_cast<size_t>(dot)]
        ->GetTransform()
        ->GetChild(0)
        ->GetGameObject()
        ->ActiveSelf();
  }

  game::PageSwiper* swiper = nullptr;
  float origin = 0.0f;
};

TEST_F(SwiperTest, EnablingSpreadsThePagesOnceAndShowsTheChosenPageAtOnce) {
  swiper->currentPage = 2;  // as a shop sets it before enabling
  Enable();
  EXPECT_FLOAT_EQ(swiper->pageWidth, kWidth);
  EXPECT_TRUE(swiper->pages[1]->GetGameObject()->ActiveSelf()) << "page 1 shows while enabled";
  EXPECT_FLOAT_EQ(X(), PageX(2));
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(Marked(0));
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(swiper->pages[static_cast<size_t>(i)]->Position().x - X(), kWidth * static_cast<float>(i),
                1e-3f)
        << "page " << i << " a screen width right of the one before";

  swiper->GetGameObject()->SetActive(false);
  // No frame has run since the strip was hidden: it must jump back at once, not slide there.
  EXPECT_FLOAT_EQ(X(), origin) << "parked where page 0 is in view";
  EXPECT_FALSE(swiper->pages[1]->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(swiper->pagePlaceholders[0]->GetTransform()->Parent()->GetGameObject()->ActiveSelf());
  swiper->currentPage = 0;
  swiper->GetGameObject()->SetActive(true);
  // Measured between two pages, so the strip's own position cancels out. Adding the same offsets a
  // second time would make this gap 2000.
  EXPECT_NEAR(swiper->pages[1]->Position().x - swiper->pages[0]->Position().x, kWidth, 1e-3f)
      << "a second enabling does not spread the pages again";
  EXPECT_FLOAT_EQ(X(), PageX(0));
}

// The two sides of the threshold are pinned by 199, which stays at 0.199 of a page, and 250, which
// turns at 0.25. Leaving an end page outward keeps the page whatever the distance.
TEST_F(SwiperTest, AReleaseChangesPageOnlyPastTheThreshold) {
  struct Case {
    int from;
    float d;  // press x minus release x: positive when the finger moved left
    int to;
  };
  const Case cases[] = {
      {0, 100.0f, 0},   // a tenth of a page snaps back
      {0, 250.0f, 1},   // a quarter to the left: the next page
      {1, -250.0f, 0},  // a quarter to the right: the previous page
      {1, 199.0f, 1},   // just under the threshold
      {2, 400.0f, 2},   // past the last page: back
  };
  Enable();
  for (const Case& c : cases) {
    swiper->currentPage = c.from;
    // Puts the strip at the starting page without a snap, so a case doesn't depend on where the
    // one before it ended.
    swiper->SetPage();
    Swipe(c.d);
    EXPECT_EQ(swiper->currentPage, c.to) << "from " << c.from << " by " << c.d;
    Frames(60);
    EXPECT_FLOAT_EQ(X(), PageX(c.to)) << "from " << c.from << " by " << c.d;
    // The resting position must arrive along with the strip, because the next drag is measured
    // from it and not from the strip's current x.
    EXPECT_FLOAT_EQ(swiper->panelPosition.x, PageX(c.to));
    EXPECT_FALSE(swiper->isAnimationSwipeing);
    EXPECT_TRUE(Marked(c.to));
  }
}

// A frame is 1/60 s. After a release at 250, 750 of 1000 remain, which takes 0.75 * 0.5 = 0.375 s
// or 22.5 frames, so the checks after 21 and 24 frames stand on either side of the end.
TEST_F(SwiperTest, TheSnapCoversTheRestOfThePageInHalfASecondPerPage) {
  Enable();
  Swipe(250.0f);
  EXPECT_FLOAT_EQ(X(), PageX(0) - 250.0f) << "released where the finger left it";
  EXPECT_TRUE(swiper->isAnimationSwipeing);
  // Three quarters of a page: 0.375 s.
  Frames(21);  // 0.35 s
  EXPECT_TRUE(swiper->isAnimationSwipeing);
  // Later pages lie at smaller x, so a strip still on its way to page 1 is to the right of it.
  EXPECT_GT(X(), PageX(1));
  Frames(3);  // 0.4 s
  EXPECT_FALSE(swiper->isAnimationSwipeing);
  EXPECT_FLOAT_EQ(X(), PageX(1));
}

TEST_F(SwiperTest, DraggingPastPageZeroIsDampedAndItsReleaseLeavesTheDots) {
  Enable();
  ui::PointerEventData e = Drag(-300.0f);
  swiper->OnDrag(e);
  // d / (|rest - here| + 1.1) with the strip still at rest: -300 / 1.1.
  EXPECT_NEAR(X(), PageX(0) + 300.0f / 1.1f, 1e-3f);
  // The same event again, now with the strip about 272.7 off its rest: 300 / (272.7 + 1.1) is
  // about 1.1, hence the bound of 2.
  swiper->OnDrag(e);
  EXPECT_LT(X() - PageX(0), 2.0f) << "the further it is off, the harder it pulls back";
  // A mark set by hand shows whether the release refreshes the dots.
  swiper->pagePlaceholders[2]->GetTransform()->GetChild(0)->GetGameObject()->SetActive(true);
  Swipe(-300.0f);
  EXPECT_EQ(swiper->currentPage, 0);
  EXPECT_TRUE(Marked(2)) << "a long drag past an end does not refresh the dots";
  Frames(60);
  EXPECT_FLOAT_EQ(X(), PageX(0));
}

TEST_F(SwiperTest, ATouchDuringASnapStopsItAndTheStripFollowsFromTheRestingPosition) {
  Enable();
  // Half a page is left, 0.25 s or 15 frames, so the snap is still running after the 5 frames
  // below.
  Swipe(500.0f);
  Frames(5);
  ASSERT_TRUE(swiper->isAnimationSwipeing);
  ui::PointerEventData e = Drag(100.0f);
  swiper->OnDrag(e);
  EXPECT_FALSE(swiper->isAnimationSwipeing);
  // The snap had the strip somewhere between 500 and 1000 left of the origin; the touch puts it at
  // 1100, page 1's rest plus the 100 dragged.
  EXPECT_FLOAT_EQ(X(), PageX(1) - 100.0f) << "from page 1's resting position";
  Frames(60);
  EXPECT_FLOAT_EQ(X(), PageX(1) - 100.0f) << "the stopped snap does not move it on";
}

TEST_F(SwiperTest, GoToPageSnapsThereAndClampsToThePages) {
  Enable();
  swiper->GoToPage(2);
  // Two pages at half a second each take 60 frames; 70 leaves a margin.
  Frames(70);
  EXPECT_EQ(swiper->currentPage, 2);
  EXPECT_FLOAT_EQ(X(), PageX(2));
  EXPECT_TRUE(Marked(2));
  // Clamped to the last page, 2, where the strip already is. The next call follows with no frame
  // between, so it must also work right after this one.
  swiper->GoToPage(9);
  EXPECT_EQ(swiper->currentPage, 2);
  swiper->GoToPage(-1);
  Frames(70);
  EXPECT_EQ(swiper->currentPage, 0);
  EXPECT_FLOAT_EQ(X(), PageX(0));
}

class BarTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    bar = GameObject::Create("Bar")->AddComponent<game::NavigationBar>();
    // Button 1 counts as selected from the start, which gives the first SetMenu(0) a previous
    // button to shrink.
    bar->currentMenu = 1;
    for (int i = 0; i < 3; ++i) {
      game::MenuButton b;
      GameObject* root = GameObject::Create("Button" + std::to_string(i));
      b.root.Reset(root->AddComponent<RectTransform>());
      GameObject* icon = GameObject::Create("Icon");
      icon->GetTransform()->SetParent(root->GetTransform(), false);
      b.image.Reset(icon->AddComponent<RectTransform>());
      GameObject* label = GameObject::Create("Label");
      label->GetTransform()->SetParent(root->GetTransform(), false);
      label->SetActive(false);
      b.text.Reset(label->AddComponent<ui::Text>());
      // Records which button's page was opened, in order and with repeats, so tests can tell a
      // second opening from none.
      b.onClick.AddListener([this, i] { opened.push_back(i); });
      bar->menuButtons.push_back(std::move(b));
    }
  }
  // Compares the scales of root, icon and label and the icon's height. These are animated, so run
  // enough frames after SetMenu before calling it.
  void ExpectLook(int i, float root, float icon, float iconY, float label) {
    const game::MenuButton& b = bar->menuButtons[static_cast<size_t>(i)];
    EXPECT_NEAR(b.root->LocalScale().x, root, 1e-4f) << "button " << i;
    EXPECT_NEAR(b.root->LocalScale().z, root, 1e-4f) << "button " << i;
    EXPECT_NEAR(b.image->LocalScale().x, icon, 1e-4f) << "button " << i;
    EXPECT_NEAR(b.image->LocalPosition().y, iconY, 1e-3f) << "button " << i;
    EXPECT_NEAR(b.text->GetTransform()->LocalScale().x, label, 1e-4f) << "button " << i;
  }

  game::NavigationBar* bar = nullptr;
  std::vector<int> opened;
};

TEST_F(BarTest, SetMenuGrowsTheChosenButtonShrinksTheLastAndOpensItsPage) {
  bar->SetMenu(0);
  // The label, the page opening and currentMenu are checked before any frame runs: they change
  // within the call, and only the sizes take time.
  EXPECT_TRUE(bar->menuButtons[0].text->GetGameObject()->ActiveSelf());
  EXPECT_EQ(opened, std::vector<int>{0});
  EXPECT_EQ(bar->currentMenu, 0);
  Frames(30);
  ExpectLook(0, 0.5f, 1.3f, 45.0f, 1.0f);
  ExpectLook(1, 0.4f, 1.2f, 0.0f, 0.0f);
  EXPECT_TRUE(bar->menuButtons[0].root->GetGameObject()->ActiveSelf()) << "the layout toggle ends shown";

  // The selected one again: both sets run on it; the larger, started last, win.
  bar->SetMenu(0);
  Frames(30);
  ExpectLook(0, 0.5f, 1.3f, 45.0f, 1.0f);
  EXPECT_EQ(opened, (std::vector<int>{0, 0}));
}

TEST_F(BarTest, AnIndexOutsideTheBarChangesNothing) {
  // Three buttons make 0 to 2 valid; these are the nearest indices outside on each side.
  for (int bad : {-1, 3}) {
    bar->SetMenu(bad);
    EXPECT_EQ(bar->currentMenu, 1);
  }
  EXPECT_TRUE(opened.empty());
}

class ShineTest : public testing_support::EngineTest {};

TEST_F(ShineTest, TheShinePlaysOnceShownAndTheNoThanksButtonGrowsInAfterItsDelay) {
  GameObject* button = GameObject::Create("Offer");
  auto* pulse = button->AddComponent<game::ScaleAnimation>();
  pulse->to = Vector3(1.2f);
  pulse->duration = 0.5f;
  GameObject* shineObject = GameObject::Create("Shine");
  shineObject->GetTransform()->SetParent(button->GetTransform(), false);
  shineObject->SetActive(false);
  auto* shine = shineObject->AddComponent<ui::UIShine>();
  GameObject* noThanks = GameObject::Create("NoThanks");
  // A scale other than 1, so that growing back to the scale it had can't be confused with growing
  // to 1.
  noThanks->GetTransform()->SetLocalScale(Vector3(2.0f));
  noThanks->SetActive(false);
  auto* s = button->AddComponent<game::ShineUI>();
  s->_shinyEffectForUGUI.Reset(shine);
  // Despite its name this ends up as the shine's duration, as checked below, so a larger value
  // makes a slower shine.
  s->animationSpeed = 0.7f;
  s->NO_THX.Reset(noThanks);
  s->myScaleAnimation.Reset(pulse);
  s->nothxDelay = 2.0f;

  // This one call shows the button at scale zero, starts the pulse and begins both waits: one for
  // the shine to become active, one for the delay.
  s->ShowNoThanksButton();
  EXPECT_TRUE(noThanks->ActiveSelf());
  EXPECT_NEAR(noThanks->GetTransform()->LocalScale().x, 0.0f, 1e-6f);
  EXPECT_TRUE(pulse->IsPlaying());
  Frames(10);
  EXPECT_FALSE(shine->IsPlaying()) << "waits until the shine is on screen";
  shineObject->SetActive(true);
  Frames(2);
  EXPECT_TRUE(shine->IsPlaying());
  EXPECT_FLOAT_EQ(shine->duration, 0.7f);
  // 10 + 2 + 100 frames make 112 / 60 = 1.87 s, short of the 2 s delay. The 80 after that bring it
  // to 3.2 s, time for the growth to finish too.
  Frames(100);  // 1.87 s in: still waiting
  EXPECT_NEAR(noThanks->GetTransform()->LocalScale().x, 0.0f, 1e-6f);
  Frames(80);  // past 3 s
  EXPECT_NEAR(noThanks->GetTransform()->LocalScale().x, 2.0f, 1e-4f) << "grown to the scale it had";

  s->StopAnimation();
  EXPECT_FALSE(shine->IsPlaying());
  EXPECT_FALSE(pulse->IsPlaying());
}

}  // namespace
}  // namespace game_test
