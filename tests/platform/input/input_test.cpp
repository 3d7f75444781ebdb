/*
 * Feeds JSON input scripts and raw SDL events to the engine and checks, frame by frame, what game
 * code reads back through Input. The fixture adds an InputProbe before the first frame, and its
 * Update stores one snapshot per frame for tests to read after running Frames. Other tests step a
 * frame at a time and query Input directly. Play parses a script and collects playback errors in a
 * list, whereas malformed scripts throw while being parsed and go through ParseErrorOf. Resolvers
 * that give objects a screen rect are installed by the tests that need them and cleared in
 * TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// What the game saw in each frame's Update.
struct InputProbe : Behaviour {
  // Update fills this by position, so the field order must match the order of its initialisers.
  // Swapping two of the three bools would still compile and silently mix up down, held and up.
  struct Seen {
    std::vector<Touch> touches;
    bool mouseDown = false, mouseHeld = false, mouseUp = false;
    Vector3 mouse{0.0f};
    float horizontal = 0.0f;
  };
  // One entry per Update since the last clear. At relies on the list starting at frame 1, so a
  // test that clears it has to index it directly.
  std::vector<Seen> frames;
  void Update() override {
    frames.push_back({Input::Touches(), Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                      Input::GetMouseButtonUp(0), Input::MousePosition(), Input::GetAxis("Horizontal")});
  }
  // Frame numbers count from 1, as Time.frameCount does.
  const Seen& At(int frame) const { return frames.at(size_t(frame - 1)); }
};

class InputTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The probe has to exist before any frame runs, otherwise the first entry would not be frame 1
    // and At would be off.
    probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
  }
  void TearDown() override {
    // The resolvers are set through free functions and not held by the fixture, so they are reset
    // here to keep one test's resolver out of the next.
    input::SetScreenRectResolver(nullptr);
    input::SetShownResolver(nullptr);
    EngineTest::TearDown();
  }
  // The name "script.json" is what playback errors begin with. The callback captures the fixture,
  // so messages raised in later frames still land in its list; a script that fails to parse throws
  // from here instead.
  void Play(const std::string& json) {
    input::PlayInputScript(input::InputScript::Parse(ParseJson(json, "script.json"), "script.json"),
                           [this](const std::string& m) { errors.push_back(m); });
  }

  InputProbe* probe = nullptr;
  std::vector<std::string> errors;
};

// Returns the parser's message, or "(parsed)" when nothing was thrown. That text matches none of
// the expected messages, so a script accepted by mistake fails with a readable value.
std::string ParseErrorOf(const std::string& json) {
  try {
    input::InputScript::Parse(ParseJson(json, "bad.json"), "bad.json");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(parsed)";
}

}  // namespace

TEST_F(InputTest, TouchPhasesAcrossFramesFromAScript) {
  Play(R"([ {"frame": 2, "type": "down", "x": 100, "y": 100},
            {"frame": 4, "type": "move", "x": 120, "y": 100},
            {"frame": 6, "type": "up", "x": 130, "y": 100} ])");
  Frames(7);
  struct Expect {
    int frame;
    int touches;
    TouchPhase phase;
    float x, dx;
    bool down, held, up;
  };
  // Deltas are measured from the previous frame's position: 120 - 100 = 20 in frame 4 and 130 -
  // 120 = 10 in frame 6, because the release carries a position too. In the release frame the
  // button is up and no longer held, yet the touch is still listed once as Ended.
  const std::vector<Expect> expected = {
      {1, 0, TouchPhase::Began, 0, 0, false, false, false},
      {2, 1, TouchPhase::Began, 100, 0, true, true, false},
      {3, 1, TouchPhase::Stationary, 100, 0, false, true, false},
      {4, 1, TouchPhase::Moved, 120, 20, false, true, false},
      {5, 1, TouchPhase::Stationary, 120, 0, false, true, false},
      {6, 1, TouchPhase::Ended, 130, 10, false, false, true},
      {7, 0, TouchPhase::Began, 0, 0, false, false, false},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(testing::Message() << "frame " << e.frame);
    const auto& seen = probe->At(e.frame);
    // A fatal check, since the code below indexes the first touch.
    ASSERT_EQ(int(seen.touches.size()), e.touches);
    EXPECT_EQ(seen.mouseDown, e.down);
    EXPECT_EQ(seen.mouseHeld, e.held);
    EXPECT_EQ(seen.mouseUp, e.up);
    // Rows without a touch carry a phase and position only as filler, so they are not compared.
    if (!e.touches) continue;
    const Touch& t = seen.touches[0];
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, e.phase);
    EXPECT_FLOAT_EQ(t.position.x, e.x);
    EXPECT_FLOAT_EQ(t.deltaPosition.x, e.dx);
    EXPECT_FLOAT_EQ(seen.mouse.x, e.x);  // the mouse follows touch 0
  }
  EXPECT_TRUE(input::InputScriptFinished());
}

// The file lists events in no particular order and mixes the two clocks; each fires in the frame
// it comes due, and events due in the same frame happen in file order (the last move wins).
TEST_F(InputTest, EventsFireInTheFrameTheyComeDueAndTogetherInFileOrder) {
  // A frame's events see the time of the frame before: frame N sees (N - 1) / 60 s.
  Play(R"([ {"frame": 6, "type": "up", "x": 40, "y": 10},
            {"time": 0.04, "type": "move", "x": 20, "y": 10},
            {"frame": 2, "type": "down", "x": 10, "y": 10},
            {"frame": 4, "type": "move", "x": 30, "y": 10},
            {"time": 0.0, "type": "key", "key": "A", "down": true},
            {"frame": 5, "type": "move", "x": 50, "y": 10},
            {"time": 0.06, "type": "move", "x": 45, "y": 10} ])");
  struct Expect {
    bool touching;
    TouchPhase phase;
    float x;
  };
  // Frame 4 sees 3 / 60 = 0.05 s, the first time past 0.04, so the timed move to 20 fires there;
  // the move to 30 comes later in the file and wins. Frame 5 sees about 0.067 s, so the 0.06 move
  // to 45 joins the move to 50 and, being listed after it, wins. Frame 3 has nothing due and stays
  // at 10.
  const std::vector<Expect> expected = {{false, TouchPhase::Began, 0},      {true, TouchPhase::Began, 10},
                                        {true, TouchPhase::Stationary, 10}, {true, TouchPhase::Moved, 30},
                                        {true, TouchPhase::Moved, 45},      {true, TouchPhase::Ended, 40}};
  for (size_t i = 0; i < expected.size(); ++i) {
    // The release in frame 6 is still pending before the last pass, so the script must be
    // unfinished at the start of each one.
    EXPECT_FALSE(input::InputScriptFinished());
    Frames(1);
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    // The key event at time 0 fires in frame 1 and nothing releases it, so A is held in every
    // pass.
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    const auto& touches = probe->frames.back().touches;
    ASSERT_EQ(touches.size(), expected[i].touching ? 1u : 0u);
    if (!expected[i].touching) continue;
    EXPECT_EQ(touches[0].phase, expected[i].phase);
    EXPECT_EQ(touches[0].position, Vector2(expected[i].x, 10));
  }
  EXPECT_TRUE(input::InputScriptFinished());
  EXPECT_TRUE(errors.empty());
}

TEST_F(InputTest, APressAndReleaseInOneFrameSpanTwoFrames) {
  // Both events are due in frame 2, but the release is held back to frame 3. Otherwise a game
  // polling once per frame would see the touch begin and end at once, or miss it.
  Play(R"([ {"frame": 2, "type": "down", "x": 5, "y": 6}, {"frame": 2, "type": "up", "x": 5, "y": 6} ])");
  Frames(4);
  ASSERT_EQ(probe->At(2).touches.size(), 1u);
  EXPECT_EQ(probe->At(2).touches[0].phase, TouchPhase::Began);
  EXPECT_TRUE(probe->At(2).mouseDown);
  ASSERT_EQ(probe->At(3).touches.size(), 1u);
  EXPECT_EQ(probe->At(3).touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(probe->At(3).mouseUp);
  EXPECT_TRUE(probe->At(4).touches.empty());
}

TEST_F(InputTest, MoveWithADurationDragsOneStepPerFrame) {
  Play(R"([ {"frame": 1, "type": "down", "x": 0, "y": 50},
            {"time": 0.0166667, "type": "move", "x": 60, "y": 50, "duration": 0.1} ])");
  // At 60 frames a second the 60 pixel drag takes 6 frames, so it moves 10 pixels a frame: 0 in
  // frame 2, 30 in frame 5, 60 in frame 8.
  Frames(10);
  // The drag starts from where the pointer is at frame 2 and gets there 0.1 s (6 frames) later.
  for (int frame = 2; frame <= 8; ++frame)
    EXPECT_NEAR(probe->At(frame).touches.at(0).position.x, 10.0f * float(frame - 2), 0.05f)
        << "frame " << frame;
  EXPECT_EQ(probe->At(5).touches.at(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(probe->At(5).touches.at(0).deltaPosition.x, 10.0f, 0.05f);
  // After the drag the pointer rests exactly on the target, with no overshoot or leftover step,
  // and so counts as stationary.
  EXPECT_FLOAT_EQ(probe->At(10).touches.at(0).position.x, 60.0f);
  EXPECT_EQ(probe->At(10).touches.at(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, MouseIsTouchZeroAndOtherFingersAreTouchesOnly) {
  // An event without "finger" belongs to finger 0, the one that also drives the mouse.
  Play(R"([ {"frame": 1, "type": "down", "x": 10, "y": 10, "finger": 2},
            {"frame": 2, "type": "down", "x": 30, "y": 30},
            {"frame": 3, "type": "up", "x": 10, "y": 10, "finger": 2} ])");
  Frames(1);
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frames(1);
  ASSERT_EQ(Input::TouchCount(), 2);
  // GetTouch takes a position in the list, not a finger id. Finger 2 went down first and holds
  // index 0, so finger 0 is at index 1.
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButton(0));  // finger 2 lifting leaves the mouse alone

  // Other mouse buttons are only buttons.
  input::MouseButton(1, true);
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  // Finger 2's ended touch was listed for one frame only, which leaves finger 0; pressing button 1
  // added no touch.
  EXPECT_EQ(Input::TouchCount(), 1);

  LogCapture log;
  Input::GetTouch(5);
  // The repeated call is deliberate: the same bad index is reported in the log once, not once per
  // call.
  Input::GetTouch(5);
  EXPECT_EQ(log.Count("GetTouch(5) is out of range"), 1);
}

TEST_F(InputTest, QuickTapsCountUp) {
  // The second press is 10 pixels from the first and a few frames later, so it counts as a double
  // tap. The third is 290 pixels further on and starts again at 1. The last is at the same spot as
  // the third, but 52 frames after its release, close to 0.9 s, and also starts again.
  Play(R"([ {"frame": 1, "type": "down", "x": 100, "y": 100}, {"frame": 2, "type": "up", "x": 100, "y": 100},
            {"frame": 4, "type": "down", "x": 110, "y": 100}, {"frame": 5, "type": "up", "x": 110, "y": 100},
            {"frame": 7, "type": "down", "x": 400, "y": 100}, {"frame": 8, "type": "up", "x": 400, "y": 100},
            {"frame": 60, "type": "down", "x": 400, "y": 100} ])");
  Frames(60);
  EXPECT_EQ(probe->At(1).touches.at(0).tapCount, 1);
  EXPECT_EQ(probe->At(4).touches.at(0).tapCount, 2);
  EXPECT_EQ(probe->At(7).touches.at(0).tapCount, 1);   // too far away
  EXPECT_EQ(probe->At(60).touches.at(0).tapCount, 1);  // too late
}

TEST_F(InputTest, KeysFromAScriptAndSmoothedAxes) {
  // A key event with neither "down" nor "up" is a full tap inside one frame: Escape reports both
  // down and up in frame 2 while GetKey is already false. Unlike a touch, it is not spread over
  // two frames.
  Play(R"([ {"frame": 2, "type": "key", "key": "Escape"},
            {"frame": 3, "type": "key", "key": "Space", "down": true},
            {"frame": 5, "type": "key", "key": "Space", "up": true} ])");
  struct Expect {
    bool escDown, escUp, esc, spaceDown, space, spaceUp;
  };
  const std::vector<Expect> expected = {{false, false, false, false, false, false},
                                        {true, true, false, false, false, false},
                                        {false, false, false, true, true, false},
                                        {false, false, false, false, true, false},
                                        {false, false, false, false, false, true}};
  for (size_t i = 0; i < expected.size(); ++i) {
    Frames(1);
    const Expect& e = expected[i];
    SCOPED_TRACE(testing::Message() << "frame " << i + 1);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Escape), e.escDown);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Escape), e.escUp);
    EXPECT_EQ(Input::GetKey(KeyCode::Escape), e.esc);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::Space), e.spaceDown);
    EXPECT_EQ(Input::GetKey(KeyCode::Space), e.space);
    EXPECT_EQ(Input::GetKeyUp(KeyCode::Space), e.spaceUp);
  }

  input::Key(KeyCode::D, true);
  Frames(10);
  // The smoothed axis climbs by 3 per second, so 10 frames of 1/60 s give 0.5, while the raw axis
  // below jumps straight to 1.
  EXPECT_NEAR(probe->frames.back().horizontal, 10.0f / 60.0f * 3.0f, 1e-4);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  // Forty frames at that rate would reach 2, so this shows the value being clamped at 1.
  Frames(30);
  EXPECT_FLOAT_EQ(probe->frames.back().horizontal, 1.0f);
  // Reversing snaps through zero.
  input::Key(KeyCode::D, false);
  input::Key(KeyCode::LeftArrow, true);
  Frames(1);
  // Without the snap one step down from 1 would give 0.95. The value is dropped to 0 first and
  // then moves one step of 3 / 60, giving -0.05.
  EXPECT_NEAR(probe->frames.back().horizontal, -3.0f / 60.0f, 1e-4);
  input::Key(KeyCode::LeftArrow, false);
  // With no key held the axis falls back to 0 and stops there, without swinging past it.
  Frames(30);
  EXPECT_FLOAT_EQ(probe->frames.back().horizontal, 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);

  LogCapture log;
  // An unknown axis name is not fatal: it reads as 0 and leaves a message in the log.
  EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0.0f);
  EXPECT_EQ(log.Count("no axis named 'Jump'"), 1);
}

TEST_F(InputTest, ClickByPathPressesTheCentreOfTheObjectsRect) {
  GameObject* ui = GameObject::Create("UI");
  GameObject* menu = GameObject::Create("Menu");
  menu->GetTransform()->SetParent(ui->GetTransform());
  GameObject* play = GameObject::Create("Play");
  play->GetTransform()->SetParent(menu->GetTransform());
  // Only Play has a rect, so a click that resolved to one of its parents would fail and not land
  // here by luck.
  input::SetScreenRectResolver([](GameObject& g) -> std::optional<Rect> {
    if (g.name == "Play") return Rect(100, 200, 50, 20);
    return std::nullopt;
  });
  Play(R"([ {"frame": 2, "type": "click", "target": "UI/Menu/Play"} ])");
  Frames(3);
  ASSERT_EQ(probe->At(2).touches.size(), 1u);
  EXPECT_EQ(probe->At(2).touches[0].phase, TouchPhase::Began);
  // The press goes to the centre of the rect: 100 + 50 / 2 = 125 and 200 + 20 / 2 = 210. The
  // release follows one frame later.
  EXPECT_EQ(probe->At(2).touches[0].position, Vector2(125, 210));
  EXPECT_EQ(probe->At(3).touches.at(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(errors.empty());
}

TEST_F(InputTest, ClickThatCannotBeResolvedStopsTheScript) {
  GameObject* ui = GameObject::Create("UI");
  GameObject::Create("Menu")->GetTransform()->SetParent(ui->GetTransform());
  struct Case {
    const char* target;
    bool resolver;
    const char* expected;
  };
  // The last two cases end in the same message: a resolver that returns nothing for the object and
  // having no resolver at all are treated alike.
  const std::vector<Case> cases = {
      {"UI/Nope", true, "script.json: event 0: click on 'UI/Nope': no object has that path"},
      {"UI/Menu", true, "script.json: event 0: click on 'UI/Menu': the object has no screen rect"},
      {"UI/Menu", false, "the object has no screen rect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    errors.clear();
    // Both arms are wrapped in ScreenRectResolver because a lambda and an empty resolver share no
    // common type for the conditional. The empty one stands for no resolver installed.
    input::SetScreenRectResolver(c.resolver
                                     ? input::ScreenRectResolver([](GameObject&) { return std::nullopt; })
                                     : input::ScreenRectResolver());
    // From the second case on, the game is already past frame 1. An overdue event fires in the
    // next frame that runs, so the same frame number works for each case.
    Play(std::string(R"([ {"frame": 1, "type": "click", "target": ")") + c.target +
         R"("}, {"frame": 1, "type": "key", "key": "A", "down": true} ])");
    Frames(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::HasSubstr(c.expected));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));  // nothing after the failed click is played
    // A failed script counts as finished even though its key event was not played, so code waiting
    // for the end does not wait forever.
    EXPECT_TRUE(input::InputScriptFinished());
  }
}

TEST_F(InputTest, GuardedEventsHappenOnlyWhileTheirObjectShows) {
  GameObject* ui = GameObject::Create("UI");
  GameObject* screen = GameObject::Create("Screen");
  screen->GetTransform()->SetParent(ui->GetTransform());
  GameObject* button = GameObject::Create("Button");
  button->GetTransform()->SetParent(screen->GetTransform());
  // Every object gets a rect here, so a missing touch can only come from the guard and not from a
  // failed lookup.
  input::SetScreenRectResolver([](GameObject&) -> std::optional<Rect> { return Rect(100, 200, 50, 20); });
  struct Case {
    const char* name;
    bool screenActive, buttonActive;
    bool pressed;
  };
  // The guard reads the hierarchy: a shown button under a hidden screen is not shown.
  const std::vector<Case> cases = {{"shown", true, true, true},
                                   {"hidden itself", true, false, false},
                                   {"under a hidden parent", false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen->SetActive(c.screenActive);
    button->SetActive(c.buttonActive);
    errors.clear();
    probe->frames.clear();
    // The frame counter keeps running across cases while the probe's list is cleared, so script
    // frames are offset from this value and the list is indexed from 0, where entry 0 is frame
    // start + 1.
    int start = Time::FrameCount();
    // The click presses in start + 1 and releases in start + 2, so it is over before the key event
    // in start + 3. That event is guarded by the root, which stays active in each case.
    Play("[ {\"frame\": " + std::to_string(start + 1) +
         R"(, "type": "click", "target": "UI/Screen/Button", "when": "UI/Screen/Button"},)"
         "  {\"frame\": " +
         std::to_string(start + 3) + R"(, "type": "key", "key": "B", "down": true, "when": "UI"} ])");
    Frames(3);
    ASSERT_EQ(probe->frames.size(), 3u);
    EXPECT_EQ(probe->frames[0].touches.size(), c.pressed ? 1u : 0u);
    EXPECT_TRUE(Input::GetKey(KeyCode::B));  // a dropped event does not hold up the next
    // A hidden object drops the event quietly; only a path that names no object is an error.
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(input::InputScriptFinished());
    // Frame 0 is long past, so B is released in the very next frame. Without this B would still be
    // held in the next case and the check on it would pass even if the key event were lost.
    Play(R"([ {"frame": 0, "type": "key", "key": "B", "up": true} ])");
    Frames(1);
  }
}

TEST_F(InputTest, AGuardNamingNoObjectStopsTheScript) {
  GameObject::Create("UI");
  Play(R"([ {"frame": 1, "type": "key", "key": "A", "down": true, "when": "UI/Gone"},
            {"frame": 1, "type": "key", "key": "B", "down": true} ])");
  // The second frame gives B time to show up late; it must stay up because the failed guard ended
  // the script, not just its own event.
  Frames(2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "script.json: event 0: \"when\" 'UI/Gone': no object has that path in the loaded scenes");
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::B));
  EXPECT_TRUE(input::InputScriptFinished());
}

TEST_F(InputTest, MalformedScriptsNameTheFileAndEvent) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // Events are numbered from 0, so a fault in the second one is reported as event 1. Expected
  // texts are matched as substrings, and several leave out the file name. A guard or target that
  // is present but empty is refused like one of the wrong type, and "down": false is refused
  // instead of being read as a release.
  const std::vector<Case> cases = {
      {R"({"frame": 1})", "bad.json: expected a JSON array of input events"},
      {R"([ {"frame": 1, "type": "tap", "x": 1, "y": 1} ])", "bad.json: event 0: unknown event type 'tap'"},
      {R"([ {"frame": 1, "type": "down", "x": 1, "y": 1}, {"frame": 2, "type": "down", "x": 1} ])",
       "bad.json: event 1: needs \"y\""},
      {R"([ {"frame": 1, "type": "down", "x": "left", "y": 1} ])", "event 0: \"x\" must be a number"},
      {R"([ {"type": "down", "x": 1, "y": 1} ])", "event 0: needs exactly one of \"frame\" and \"time\""},
      {R"([ {"frame": 1, "time": 2, "type": "up", "x": 1, "y": 1} ])", "needs exactly one of"},
      {R"([ {"frame": -1, "type": "up", "x": 1, "y": 1} ])", "\"frame\" must be a whole number"},
      {R"([ {"time": -1, "type": "up", "x": 1, "y": 1} ])", "\"time\" cannot be negative"},
      {R"([ {"frame": 1, "type": "key", "key": "Hyperdrive"} ])", "event 0: unknown key 'Hyperdrive'"},
      {R"([ {"frame": 1, "type": "key", "key": "A", "down": false} ])",
       "\"down\" and \"up\" may only be true"},
      {R"([ {"frame": 1, "type": "key", "key": "A", "x": 3} ])", "unknown field 'x' for a 'key' event"},
      {R"([ {"frame": 1, "type": "click"} ])", "event 0: needs \"target\" as a non-empty string"},
      {R"([ {"frame": 1, "type": "move", "x": 1, "y": 1, "duration": -2} ])",
       "\"duration\" cannot be negative"},
      {R"([ {"frame": 1, "type": "down", "x": 1, "y": 1, "finger": 12} ])",
       "\"finger\" must be a whole number from 0 to 9"},
      {R"([ 3 ])", "event 0: expected an object"},
      {R"([ {"frame": 1, "type": "text"} ])", "event 0: needs \"text\" as a non-empty string"},
      {R"([ {"frame": 1, "type": "text", "text": "a", "key": "A"} ])",
       "unknown field 'key' for a 'text' event"},
      {R"([ {"frame": 1, "type": "key", "key": "A"}, {"frame": 2, "type": "key", "key": "A", "when": 3} ])",
       "bad.json: event 1: needs \"when\" as a non-empty string"},
      {R"([ {"frame": 1, "type": "click", "target": "UI/Play", "when": ""} ])",
       "bad.json: event 0: needs \"when\" as a non-empty string"},
  };
  for (const Case& c : cases) EXPECT_THAT(ParseErrorOf(c.json), testing::HasSubstr(c.expected)) << c.json;
}

TEST_F(InputTest, SdlEventsBecomeTouchesInScreenPixels) {
  // The size comes first because the expected positions depend on it: y is flipped against the
  // height of 960, and SDL's finger coordinates are fractions of the width and height.
  input::SetScreenSize(540, 960);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  input::HandleSdlEvent(e);
  SDL_Event fromTouch = e;  // SDL's own mouse copy of a finger: skipped
  fromTouch.button.which = SDL_TOUCH_MOUSEID;
  // A different x makes the copy visible: if it were accepted, touch 0 would not be at 10.
  fromTouch.button.x = 300;
  input::HandleSdlEvent(fromTouch);

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.touchId = 7;
  // SDL finger ids can be large numbers, so the engine hands out small ones; this finger becomes 1
  // because 0 belongs to the mouse.
  finger.tfinger.fingerId = 123456789;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  input::HandleSdlEvent(finger);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  input::HandleSdlEvent(key);
  key.key.keysym.sym = SDLK_SPACE;
  key.key.repeat = 1;  // auto-repeat is not a new press
  input::HandleSdlEvent(key);
  Frames(1);

  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 940));  // y flipped: origin bottom-left
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // 0.5 * 540 = 270 across, and (1 - 0.25) * 960 = 720 up from the bottom.
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(270, 720));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));

  // The struct is reused so that the touch and finger ids stay the same, which ties the motion to
  // the touch that began earlier.
  finger.type = SDL_FINGERMOTION;
  finger.tfinger.x = 0.6f;
  input::HandleSdlEvent(finger);
  // SDL_Event is a union, so once the type changes the position must be written through motion and
  // no longer through button.
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 40;
  e.motion.y = 20;
  e.motion.state = SDL_BUTTON_LMASK;
  input::HandleSdlEvent(e);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 30.0f);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  // 0.6 * 540 = 324; compared with a tolerance because 0.6 has no exact float value.
  EXPECT_NEAR(Input::GetTouch(1).position.x, 324.0f, 1e-3);

  finger.type = SDL_FINGERUP;
  input::HandleSdlEvent(finger);
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1080;
  resize.window.data2 = 1920;
  input::HandleSdlEvent(resize);
  Frames(1);
  // The lifted finger is still listed for this one frame, at the index it had before.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
  EXPECT_EQ(input::ScreenSize(), Vector2Int(1080, 1920));
}

TEST_F(InputTest, TypedTextFromSdlAndScriptsLastsOneFrame) {
  auto typed = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event's text is a fixed-size array, so the copy is bounded by it and stays
    // null-terminated; a longer string would be cut.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    input::HandleSdlEvent(e);
  };
  typed("h\xc3\xa9");
  typed("!");
  EXPECT_EQ(Input::InputString(), "");  // queued until the next frame starts
  Frames(1);
  // The two escapes are the UTF-8 bytes of one accented letter, and the text is kept as bytes. A
  // hex digit written straight after \xa9 would be read as part of the escape.
  EXPECT_EQ(Input::InputString(), "h\xc3\xa9!");  // all of the frame's text, in order
  Frames(1);
  EXPECT_EQ(Input::InputString(), "");

  Play(R"([ {"frame": 4, "type": "text", "text": "Ann"} ])");
  // Two frames have run so far, so this is frame 3 and the text is not due yet; the next one is
  // frame 4.
  Frames(1);
  EXPECT_EQ(Input::InputString(), "");
  Frames(1);
  EXPECT_EQ(Input::InputString(), "Ann");
  Frames(1);
  EXPECT_EQ(Input::InputString(), "");

  // Headless there is no SDL video to switch; the state still follows the calls.
  EXPECT_FALSE(Input::TextInputActive());
  Input::StartTextInput();
  EXPECT_TRUE(Input::TextInputActive());
  Input::StopTextInput();
  EXPECT_FALSE(Input::TextInputActive());
}
