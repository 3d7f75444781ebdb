/*
 * Feeds scripted pointer, text and key input to the event system and checks what raycasts hit and
 * how the controls react. A test builds its tree, calls Screen so that the rects have their final
 * place, and then sends input in screen pixels. Pointer calls need the order down, moves, up, as a
 * drag or click is judged from the whole sequence. Sizes are in canvas units of a 1080-wide
 * reference, so on a 540-wide screen one pixel is two units.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {

class EventsTest : public UiTest {
 protected:
  ui::Image* MakeImage(Transform* parent, const std::string& name, const RectSpec& s) {
    RectTransform* r = MakeRect(parent, name, s);
    return r->GetGameObject()->AddComponent<ui::Image>();
  }
  // A miss becomes a null pointer, so a wrong result shows up as a failed comparison instead of
  // reading an empty optional.
  GameObject* HitAt(Vector2 p) {
    auto hit = ui::UI().Raycast(p);
    return hit ? hit->GetGameObject() : nullptr;
  }
};

// Records the drag callbacks it receives.
struct DragRecorder : Behaviour,
                      ui::IBeginDragHandler,
                      ui::IDragHandler,
                      ui::IEndDragHandler,
                      ui::IPointerClickHandler {
  // Positions are copied out of the event, so each entry keeps what held at the time of its call.
  struct Call {
    std::string what;
    Vector2 press, position;
  };
  std::vector<Call> calls;
  void OnBeginDrag(ui::PointerEventData& e) override {
    calls.push_back({"begin", e.pressPosition, e.position});
  }
  void OnDrag(ui::PointerEventData& e) override { calls.push_back({"drag", e.pressPosition, e.position}); }
  void OnEndDrag(ui::PointerEventData& e) override { calls.push_back({"end", e.pressPosition, e.position}); }
  // Recorded so that a test can show that no click follows a drag.
  void OnPointerClick(ui::PointerEventData& e) override {
    calls.push_back({"click", e.pressPosition, e.position});
  }
};

// Anchors at the parent's corners with no extra size: the rect fills its parent.
const RectSpec kFull{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// On a 1080x1920 screen directly under the canvas this covers 440..640 by 860..1060.
const RectSpec kCentre{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}};

}  // namespace

TEST_F(EventsTest, RaycastFindsTheTopmostTargetAcrossCanvases) {
  ui::Canvas* back = MakeCanvas("Back", 0);
  ui::Canvas* front = MakeCanvas("Front", 1);
  ui::Image* backdrop = MakeImage(back->GetTransform(), "backdrop", kFull);
  ui::Image* lower = MakeImage(front->GetTransform(), "lower", kCentre);
  // With its pivot on the left edge, this one spans 540..740 while "lower" spans 440..640. So x
  // 600 lies in both, x 500 only in "lower", and the corner point in neither.
  ui::Image* upper =
      MakeImage(front->GetTransform(), "upper", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {200, 200}});
  Screen(1080, 1920);
  const Vector2 centreLeft(500, 960), centreRight(600, 960), corner(20, 20);

  EXPECT_EQ(HitAt(centreRight), upper->GetGameObject());  // the later sibling draws on top
  EXPECT_EQ(HitAt(centreLeft), lower->GetGameObject());
  EXPECT_EQ(HitAt(corner), backdrop->GetGameObject());

  struct Step {
    const char* what;
    std::function<void()> change;
    GameObject* expectedAtCentreRight;
  };
  // The steps build on each other and must run in this order: "lower" keeps its ray-ignoring group
  // to the end, and a later step undoes an earlier change only where it says so.
  const Step steps[] = {
      {"upper no longer a raycast target", [&] { upper->raycastTarget = false; }, lower->GetGameObject()},
      {"a canvas group stops raycasts",
       [&] { lower->GetGameObject()->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false; },
       backdrop->GetGameObject()},
      {"front raycaster off",
       [&] {
         // Made a target again, so that the switched-off raycaster alone explains why the ray
         // reaches the back canvas.
         upper->raycastTarget = true;
         front->GetComponent<ui::GraphicRaycaster>()->SetEnabled(false);
       },
       backdrop->GetGameObject()},
      {"raycaster on, front canvas disabled",
       [&] {
         // Back on for the same reason: now the disabled canvas is the only cause.
         front->GetComponent<ui::GraphicRaycaster>()->SetEnabled(true);
         front->SetEnabled(false);
       },
       backdrop->GetGameObject()},
      {"front enabled again", [&] { front->SetEnabled(true); }, upper->GetGameObject()},
      {"back sorts above front", [&] { back->sortingOrder = 5; }, backdrop->GetGameObject()},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(HitAt(centreRight), s.expectedAtCentreRight);
  }
  // A point off the screen gives an empty result, although the backdrop fills its canvas.
  EXPECT_FALSE(ui::UI().Raycast({-5, -5}).has_value());
}

TEST_F(EventsTest, ScriptedDragReportsBeginDragAndEndWithPressAndCurrentPositions) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* pad = MakeImage(canvas->GetTransform(), "pad", kFull);
  auto* rec = pad->GetGameObject()->AddComponent<DragRecorder>();
  Screen(540, 960);
  ui::EventSystem& es = ui::Events();
  es.PointerDown(0, {100, 100});
  es.PointerMove(0, {104, 100});  // under the drag threshold: nothing yet
  EXPECT_TRUE(rec->calls.empty());
  // The move that passes the threshold reports both the begin and a first drag, at the same
  // position.
  es.PointerMove(0, {130, 100});
  es.PointerMove(0, {160, 120});
  es.PointerUp(0, {160, 120});

  const std::vector<std::tuple<std::string, Vector2>> expected = {
      {"begin", {130, 100}}, {"drag", {130, 100}}, {"drag", {160, 120}}, {"end", {160, 120}}};
  ASSERT_EQ(rec->calls.size(), expected.size());  // and no click after a drag
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rec->calls[i].what, std::get<0>(expected[i]));
    // The press position stays where the pointer went down, also in the end event.
    EXPECT_EQ(rec->calls[i].press, Vector2(100, 100));
    EXPECT_EQ(rec->calls[i].position, std::get<1>(expected[i]));
  }
}

TEST_F(EventsTest, ScrollRectMovesItsContentByTheDragInCanvasUnits) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* view = MakeRect(canvas->GetTransform(), "view", kCentre);
  view->GetGameObject()->AddComponent<ui::Image>();
  view->GetGameObject()->AddComponent<ui::RectMask>();
  // The content is 1000 tall in a view of 200, so it can travel 800. It hangs from the view's
  // top-left corner, so y 0 shows its top, which is normalized position 1.
  RectTransform* content = MakeRect(view, "content", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 1000}});
  auto* scroll = view->GetGameObject()->AddComponent<ui::ScrollRect>();
  scroll->content.Reset(content);
  scroll->horizontal = false;
  scroll->movementType = ui::MovementType::Clamped;
  scroll->inertia = false;
  Screen(540, 960);  // scale 0.5: one screen pixel is two canvas units
  EXPECT_NEAR(scroll->NormalizedPosition().y, 1.0f, 1e-4f);

  ui::EventSystem& es = ui::Events();
  es.PointerDown(0, {270, 480});
  // These 20 px only start the drag. The content is measured from 500, not from the press at 480,
  // so the next move gives 80 px times 2 = 160 units; counted from the press it would be 200.
  es.PointerMove(0, {270, 500});
  es.PointerMove(0, {270, 580});
  EXPECT_NEAR(content->AnchoredPosition().y, 160.0f, 1e-3f);  // 80 px up since the drag began
  es.PointerMove(0, {270, 2000});                             // clamped at the bottom end
  es.PointerUp(0, {270, 2000});
  EXPECT_NEAR(content->AnchoredPosition().y, 800.0f, 1e-3f);
  EXPECT_NEAR(scroll->NormalizedPosition().y, 0.0f, 1e-4f);

  // Half of the 800 units of travel.
  scroll->SetNormalizedPosition({0, 0.5f});
  EXPECT_NEAR(content->AnchoredPosition().y, 400.0f, 1e-3f);
}

TEST_F(EventsTest, ButtonClicksReachListenersThroughItsLabel) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* bg = MakeImage(canvas->GetTransform(), "Play", kCentre);
  auto* button = bg->GetGameObject()->AddComponent<ui::Button>();
  // The label covers the whole button, so a tap at the centre falls on both rects and the click
  // still has to end up at the button.
  RectTransform* label = MakeRect(bg->GetTransform(), "Label", kFull);
  label->GetGameObject()->AddComponent<ui::Text>()->text = "PLAY";
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Screen(1080, 1920);
  ui::EventSystem& es = ui::Events();
  auto tap = [&](Vector2 down, Vector2 up) {
    es.PointerDown(0, down);
    es.PointerUp(0, up);
  };

  tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 1);
  tap({540, 960}, {20, 20});  // released off the button
  EXPECT_EQ(clicks, 1);

  // The group sits on the canvas, above the button, and still disables it.
  auto* group = canvas->GetGameObject()->AddComponent<ui::CanvasGroup>();
  group->interactable = false;
  tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->CurrentState(), ui::Selectable::State::Disabled);
  button->Invoke();  // code may still click it
  EXPECT_EQ(clicks, 2);

  // Interaction is restored first, so that the missing listener alone explains why the count stays
  // at 2.
  group->interactable = true;
  button->RemoveAllListeners();
  tap({540, 960}, {540, 960});
  EXPECT_EQ(clicks, 2);
}

TEST_F(EventsTest, SliderFollowsThePointerInWholeNumbers) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* track = MakeRect(canvas->GetTransform(), "slider",
                                  {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 50}});
  track->GetGameObject()->AddComponent<ui::Image>();
  RectTransform* fill = MakeRect(track, "fill", kFull);
  auto* slider = track->GetGameObject()->AddComponent<ui::Slider>();
  slider->fillRect.Reset(fill);
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  Screen(1080, 1920);

  // The track is 1000 wide on a screen of 1080, so it starts at x 40. A press 330 further on gives
  // 3.3 on the 0..10 scale, which whole numbers turn into 3.
  ui::Events().PointerDown(0, {40 + 330, 960});  // 33% along
  EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
  ui::Events().PointerMove(0, {40 + 1000 + 50, 960});  // past the end
  ui::Events().PointerUp(0, {40 + 1000 + 50, 960});
  EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
  // One entry for each change of value; releasing at the same place adds none.
  EXPECT_EQ(seen, (std::vector<float>{3.0f, 10.0f}));
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);
  // Values set by code are held to the range too, and the fill's right anchor follows the value.
  slider->SetValue(-4);
  EXPECT_FLOAT_EQ(slider->Value(), 0.0f);
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 0.0f);
}

TEST_F(EventsTest, InputFieldTakesTypedTextUpToItsLimitAndSubmits) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* box = MakeImage(canvas->GetTransform(), "Name", kCentre);
  auto* field = box->GetGameObject()->AddComponent<ui::InputField>();
  auto* shown = MakeRect(box->GetTransform(), "Text", kFull)->GetGameObject()->AddComponent<ui::Text>();
  auto* hint = MakeRect(box->GetTransform(), "Placeholder", kFull)->GetGameObject()->AddComponent<ui::Text>();
  field->textComponent.Reset(shown);
  field->placeholder.Reset(hint);
  field->characterLimit = 5;
  std::vector<std::string> submitted, ended;
  field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
  Screen(1080, 1920);
  Frames(1);
  EXPECT_TRUE(hint->Enabled());

  ui::EventSystem& es = ui::Events();
  es.TextInput("ignored");  // not focused yet
  EXPECT_EQ(field->GetText(), "");
  es.PointerDown(0, {540, 960});
  es.PointerUp(0, {540, 960});
  ASSERT_TRUE(field->IsFocused());
  // The limit counts characters, not bytes: "é" takes two bytes in UTF-8 yet counts once, so the
  // first five characters fit and the rest is dropped.
  es.TextInput("héllo<b>");
  EXPECT_EQ(field->GetText(), "héllo");
  // Left moves the caret from 5 to 4 and Backspace removes the second "l" before it, which leaves
  // the caret at 3.
  es.Key(ui::EditKey::Left);
  es.Key(ui::EditKey::Backspace);
  EXPECT_EQ(field->GetText(), "hélo");
  EXPECT_EQ(field->CaretPosition(), 3);
  EXPECT_EQ(shown->text, "hélo");
  EXPECT_FALSE(hint->Enabled());

  // The caret shows while focused, standing after the third character.
  Frames(1);
  // Asserted rather than expected, because the lines below go through this pointer.
  ASSERT_NE(field->Caret(), nullptr);
  EXPECT_TRUE(field->Caret()->Enabled());
  float caretX = field->Caret()->GetRectTransform()->ScreenRect().Center().x;
  es.Key(ui::EditKey::End);
  Frames(1);
  // End moves the caret from after the third character to after the fourth, so it has to stand
  // clearly further right.
  EXPECT_GT(field->Caret()->GetRectTransform()->ScreenRect().Center().x, caretX + 5.0f);

  // Submitting fires both events with the same text and drops the focus, so the "x" typed later is
  // ignored.
  es.Key(ui::EditKey::Submit);
  EXPECT_EQ(submitted, std::vector<std::string>{"hélo"});
  EXPECT_EQ(ended, std::vector<std::string>{"hélo"});
  EXPECT_FALSE(field->IsFocused());
  Frames(1);
  EXPECT_FALSE(field->Caret()->Enabled());
  es.TextInput("x");
  EXPECT_EQ(field->GetText(), "hélo");
}

TEST_F(EventsTest, ElasticScrollSpringsBackAndInertiaCarriesOn) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* view = MakeRect(canvas->GetTransform(), "view", kCentre);
  view->GetGameObject()->AddComponent<ui::Image>();
  RectTransform* content = MakeRect(view, "content", {{0, 1}, {0, 1}, {0, 1}, {0, 0}, {200, 1000}});
  auto* scroll = view->GetGameObject()->AddComponent<ui::ScrollRect>();
  scroll->content.Reset(content);
  // Movement type and inertia are left at their defaults; the checks below rely on these being
  // elastic and on.
  scroll->horizontal = false;
  Screen(1080, 1920);
  ui::EventSystem& es = ui::Events();

  // Pulled down past the top edge: it gives way less than the pointer moved, then springs back.
  es.PointerDown(0, {540, 960});
  // This move starts the drag; the next goes down 100 px, which at scale 1 would be 100 units if
  // the content followed fully.
  es.PointerMove(0, {540, 940});
  es.PointerMove(0, {540, 840});
  EXPECT_LT(content->AnchoredPosition().y, 0.0f);
  EXPECT_GT(content->AnchoredPosition().y, -100.0f);
  es.PointerUp(0, {540, 840});
  Frames(60);
  EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);

  // A quick flick upwards keeps moving after release and slows down.
  es.PointerDown(0, {540, 900});
  es.PointerMove(0, {540, 920});
  for (int i = 1; i <= 3; ++i) {
    es.PointerMove(0, {540, 920.0f + 30.0f * i});
    // A frame passes between moves so that the drag has a speed: 30 units a frame, or 1800 a
    // second at 60 frames.
    Frames(1);
  }
  es.PointerUp(0, {540, 1010});
  float released = content->AnchoredPosition().y;
  EXPECT_GT(scroll->Velocity().y, 0.0f);
  Frames(10);
  float later = content->AnchoredPosition().y;
  EXPECT_GT(later, released + 10.0f);
  // Compared with the drag's own 1800 units a second: the content still moves, but slower.
  EXPECT_LT(scroll->Velocity().y, 30.0f / (1.0f / 60.0f));
}

TEST_F(EventsTest, ButtonTransitionsTintOrScaleWithoutTouchingTheAuthoredColour) {
  ui::Canvas* canvas = MakeCanvas("Canvas");
  ui::Image* bg = MakeImage(canvas->GetTransform(), "Buy", kCentre);
  bg->color = Color(1, 0, 0, 1);
  auto* button = bg->GetGameObject()->AddComponent<ui::Button>();
  button->pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
  Screen(1080, 1920);
  Frames(1);
  // Rebuilds the draw list on each call, since a tint shows only in freshly built vertices. The
  // button's image is the only graphic, so it is batch 0.
  auto drawnRed = [] {
    ui::UI().BuildDrawList();
    return ui::UI().Draws().Batch(0).vertices[0].color.r;
  };
  EXPECT_FLOAT_EQ(drawnRed(), 1.0f);
  ui::Events().PointerDown(0, {540, 960});
  // The drawn colour is the image's own red times the pressed tint: 1 * 0.5. The authored colour
  // itself stays as it was.
  EXPECT_FLOAT_EQ(drawnRed(), 0.5f);
  EXPECT_EQ(bg->color, Color(1, 0, 0, 1));
  ui::Events().PointerUp(0, {540, 960});
  Frames(1);
  EXPECT_NEAR(drawnRed(), button->highlightedColor.r, 1e-6f);  // the mouse still hovers

  button->transition = ui::Transition::Scale;
  // Clears the tint left by the colour transition, as only the scale matters from here on.
  bg->transitionTint = Color::White();
  ui::Events().PointerDown(0, {540, 960});
  EXPECT_NEAR(bg->GetTransform()->LocalScale().x, button->pressedScale, 1e-6f);
  ui::Events().PointerUp(0, {540, 960});
  EXPECT_NEAR(bg->GetTransform()->LocalScale().x, 1.0f, 1e-6f);
}
