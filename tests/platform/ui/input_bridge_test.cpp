// Built only when the input module exists (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "tests/platform/ui/UiFixture.h"

using namespace engine;
using namespace ui_test;

namespace {
class InputBridgeTest : public UiTest {};
}  // namespace

TEST_F(InputBridgeTest, ScriptedClicksAndPointersReachButtons) {
  ui::Canvas* canvas = MakeCanvas("UI");
  RectTransform* r =
      MakeRect(canvas->GetTransform(), "Play", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 150}});
  r->GetGameObject()->AddComponent<ui::Image>();
  auto* button = r->GetGameObject()->AddComponent<ui::Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Screen(540, 960);

  std::vector<std::string> errors;
  input::PlayInputScript(
      input::InputScript::Parse(ParseJson(R"([{"frame": 3, "type": "click", "target": "UI/Play"},
                                              {"frame": 6, "type": "click", "target": "UI/Missing"}])",
                                          "clicks.json"),
                                "clicks.json"),
      [&](const std::string& e) { errors.push_back(e); });
  Frames(10);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(errors.size(), 1u);

  // Live pointers: touch 0 down and up over the button.
  input::PointerDown(0, {270, 80});
  Frames(1);
  input::PointerUp(0, {270, 80});
  Frames(1);
  EXPECT_EQ(clicks, 2);
}

// Screens hide by disabling their canvas: a guard on a control under a disabled canvas, its own or
// the root's, drops the click.
TEST_F(InputBridgeTest, GuardedClicksLandOnlyWhileNoCanvasAboveIsDisabled) {
  ui::Canvas* root = MakeCanvas("UI");
  GameObject* screen = GameObject::Create("Screen");
  screen->GetTransform()->SetParent(root->GetTransform(), false);
  auto* screenCanvas = screen->AddComponent<ui::Canvas>();
  RectTransform* r =
      MakeRect(screen->GetTransform(), "Play", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 100}, {400, 150}});
  r->GetGameObject()->AddComponent<ui::Image>();
  auto* button = r->GetGameObject()->AddComponent<ui::Button>();
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Screen(540, 960);
  struct Case {
    const char* name;
    bool rootOn, screenOn;
    int clicks;
  };
  const Case cases[] = {
      {"shown", true, true, 1}, {"screen hidden", true, false, 0}, {"root hidden", false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root->SetEnabled(c.rootOn);
    screenCanvas->SetEnabled(c.screenOn);
    clicks = 0;
    input::MouseMove({1, 1});
    Frames(1);
    std::vector<std::string> errors;
    int at = Time::FrameCount() + 2;
    input::PlayInputScript(
        input::InputScript::Parse(ParseJson("[{\"frame\": " + std::to_string(at) +
                                                R"(, "type": "click", "target": "UI/Screen/Play",
                                                "when": "UI/Screen/Play"}])",
                                            "guarded.json"),
                                  "guarded.json"),
        [&](const std::string& e) { errors.push_back(e); });
    Frames(4);
    root->SetEnabled(true);
    screenCanvas->SetEnabled(true);
    EXPECT_EQ(clicks, c.clicks);
    // A dropped click presses nowhere at all: the pointer never left where it was.
    EXPECT_EQ(Vector2(Input::MousePosition()) == Vector2(1, 1), c.clicks == 0);
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(InputBridgeTest, TypedTextAndEditKeysReachTheFocusedField) {
  ui::Canvas* canvas = MakeCanvas("UI");
  RectTransform* r = MakeRect(canvas->GetTransform(), "Name",
                              {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100}});
  r->GetGameObject()->AddComponent<ui::Image>();
  auto* field = r->GetGameObject()->AddComponent<ui::InputField>();
  Screen(540, 960);
  Frames(1);

  input::TypeText("lost");  // nothing is focused yet
  Frames(1);
  EXPECT_EQ(field->GetText(), "");
  EXPECT_FALSE(Input::TextInputActive());

  input::PointerDown(0, {270, 480});
  Frames(1);
  input::PointerUp(0, {270, 480});
  Frames(1);
  ASSERT_TRUE(field->IsFocused());
  EXPECT_TRUE(Input::TextInputActive());  // focus asks the input module for text entry

  // Text goes in before the frame's keys act: Backspace takes the last character just typed.
  input::TypeText("Anna");
  input::Key(KeyCode::Backspace, true);
  input::Key(KeyCode::Backspace, false);
  Frames(1);
  EXPECT_EQ(field->GetText(), "Ann");

  input::Key(KeyCode::Return, true);
  Frames(1);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_FALSE(Input::TextInputActive());
}

// A click on a scene object (a dig mark on the ground) lands where the main camera sees it; one
// behind the camera has no place on the screen and is reported like a missing object.
TEST_F(InputBridgeTest, ScriptedClicksOnSceneObjectsLandWhereTheCameraSeesThem) {
  Screen(540, 960);
  GameObject* eye = GameObject::Create("Eye");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  GameObject* ahead = GameObject::Create("Ahead");
  ahead->GetTransform()->SetPosition({0, 0, 10});
  GameObject* behind = GameObject::Create("Behind");
  behind->GetTransform()->SetPosition({0, 0, -10});
  const Vector2 centre =
      Vector2(Vector3(Camera::Main()->WorldToScreenPoint(ahead->GetTransform()->Position())));
  ASSERT_NEAR(centre.x, 270.0f, 1.0f);

  std::vector<std::string> errors;
  int at = Time::FrameCount() + 2;
  input::PlayInputScript(input::InputScript::Parse(ParseJson("[{\"frame\": " + std::to_string(at) +
                                                                 R"(, "type": "click", "target": "Ahead"},
                                              {"frame": )" + std::to_string(at + 3) +
                                                                 R"(, "type": "click", "target": "Behind"}])",
                                                             "world.json"),
                                                   "world.json"),
                         [&](const std::string& e) { errors.push_back(e); });
  Frames(2);
  Vector2 pressed(Input::MousePosition());
  EXPECT_NEAR(pressed.x, centre.x, 1.0f);
  EXPECT_NEAR(pressed.y, centre.y, 1.0f);
  Frames(4);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Behind"), std::string::npos) << errors[0];
}
