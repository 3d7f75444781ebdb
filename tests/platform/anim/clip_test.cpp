/*
 * Checks animation data below the level of a running animator: how clip curves are evaluated, how
 * time wraps, and what the loaders say about bad input. The first two tests build clips through
 * the test support and compare sampled values. The last two are tables that feed a JSON text to a
 * loader, catch the LoadError and look for a fragment of its message, so the wording and the JSON
 * path inside these messages are part of what is checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/AnimatorController.h"
#include "tests/platform/anim/AnimTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {
class ClipTest : public testing_support::EngineTest {};

// Gives the error's text, or "(loaded)" when nothing was thrown, so a wrongly accepted input fails
// the substring match with a readable value. Exceptions of other types pass through and fail the
// test.
std::string LoadErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const LoadError& e) {
    return e.what();
  }
  return "(loaded)";
}
}  // namespace

TEST_F(ClipTest, LinearAndSmoothCurvesPassThroughTheirKeys) {
  auto clip = anim_test::PutClip("curve", R"({"curves": [
      {"path": "A", "property": "position", "interpolation": "linear",
       "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [1, 0, 0]}, {"t": 2, "v": [4, 0, 0]} ]},
      {"path": "A", "property": "scale", "interpolation": "smooth",
       "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [1, 0, 0]}, {"t": 2, "v": [4, 0, 0]} ]} ]})");
  EXPECT_FLOAT_EQ(clip->length, 2.0f);  // the last key, when no length is given
  EXPECT_EQ(clip->name, "curve");
  const ClipCurve& linear = clip->curves[0];
  const ClipCurve& smooth = clip->curves[1];
  // Halfway through the first segment the straight line gives 0.5. The smooth curve starts flat
  // and arrives with slope 2, so the cubic gives 0.5 * 1 - 0.125 * 2 = 0.25. Times before the
  // first key or after the last one hold the end values, as the rows for -1 and 3 show.
  struct Case {
    float t, linear, smooth;
  };
  // The smooth curve's tangent at the middle key is (4 - 0) / 2 = 2, and flat at the ends.
  for (const Case& c :
       std::vector<Case>{{0, 0, 0}, {0.5f, 0.5f, 0.25f}, {1, 1, 1}, {2, 4, 4}, {3, 4, 4}, {-1, 0, 0}}) {
    EXPECT_NEAR(linear.Evaluate(c.t, false).x, c.linear, 1e-5) << "t " << c.t;
    EXPECT_NEAR(smooth.Evaluate(c.t, false).x, c.smooth, 1e-5) << "t " << c.t;
  }
}

TEST_F(ClipTest, LoopingWrapsTimeAndRootMotionAccumulatesLoops) {
  auto clip = anim_test::PutClip("stride", R"({"length": 1, "loop": true, "curves": [
      {"path": "", "property": "position", "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [0, 0, 2]} ]} ]})");
  // LocalTime drops the whole loops, whereas RootPosition counts them.
  EXPECT_FLOAT_EQ(clip->LocalTime(2.25f), 0.25f);
  EXPECT_NEAR(clip->RootPosition(0.5f).z, 1.0f, 1e-5);
  // At exactly 1.0 the travel is the full 2 units; wrapping the time to 0 first would lose a whole
  // stride.
  EXPECT_NEAR(clip->RootPosition(1.0f).z, 2.0f, 1e-5);
  // Two whole loops give 4 units, and half of the third adds 1.
  EXPECT_NEAR(clip->RootPosition(2.5f).z, 5.0f, 1e-5);
}

TEST_F(ClipTest, BadClipsNameTheFileAndPlace) {
  struct Case {
    const char* json;
    const char* expected;
  };
  // The misspelt "lenght" and the value "colour" are the inputs under test and must stay as they
  // are. Rows without a property field count as position curves, which is why the duplicate row is
  // reported as a second position curve. Key times must strictly increase, so two keys at 0 are
  // rejected and the later one, key 1, is named.
  const std::vector<Case> cases = {
      {R"({"curves": [ {"path": "A", "property": "colour", "keys": [ {"t": 0, "v": [0, 0, 0]} ]} ]})",
       "bad.clip.json: curves[0].property: unknown enum value 'colour'"},
      {R"({"curves": [ {"path": "A", "keys": [ {"t": 0, "v": [0, 0, 0]}, {"t": 0, "v": [1, 0, 0]} ]} ]})",
       "bad.clip.json: curves[0]: key times must increase (key 1)"},
      {R"({"curves": [ {"path": "A", "keys": [ {"t": 0, "v": [0, 0]} ]} ]})",
       "curves[0].keys[0].v: expected an array of 3"},
      {R"({"curves": [ {"path": "A", "keys": []} ]})", "curves[0]: a curve needs at least one key"},
      {R"({"curves": [ {"path": "A", "keys": [ {"t": 0, "v": [0, 0, 0]} ]}, {"path": "A", "keys": [ {"t": 0, "v": [0, 0, 0]} ]} ]})",
       "curves[1]: a second position curve for path 'A'"},
      {R"({"lenght": 1})", "bad.clip.json: unknown field 'lenght'"},
      {R"({"length": 1, "events": [ {"time": 2, "method": "X"} ]})",
       "events[0]: event time is outside the clip"},
  };
  for (const Case& c : cases)
    EXPECT_THAT(
        LoadErrorOf([&] { AnimationClip::FromJson(ParseJson(c.json, "bad.clip.json"), "bad.clip.json"); }),
        testing::HasSubstr(c.expected));
}

TEST_F(ClipTest, BadControllersNameTheFileAndPlace) {
  // The states below need a clip that loads; otherwise the missing asset would be reported in
  // place of the mistake each row is about.
  anim_test::PutSlide("ok", "A", 0, 1);
  // Wraps one layer in a controller that has a bool Run and a float Speed, so a mistake inside the
  // layer is reported under layers[0] and rows can refer to parameters of a known type.
  auto withLayer = [](const std::string& layer) {
    return R"({"parameters": [ {"name": "Run", "type": "bool"}, {"name": "Speed", "type": "float"} ], "layers": [ )" +
           layer + "]}";
  };
  const std::string okState = R"({"name": "Idle", "clip": "test/ok.clip.json"})";
  struct Case {
    std::string json;
    const char* expected;
  };
  // Each row breaks one rule of a controller: references must resolve, condition modes must fit
  // the parameter's type, a transition needs some reason to fire, and state names are unique
  // within a layer. The last two rows skip the helper because their mistake lies in the parameters
  // or in the empty layer list.
  const std::vector<Case> cases = {
      {withLayer(R"({"name": "B", "states": [)" + okState +
                 R"(], "transitions": [ {"from": "Idle", "to": "Nowhere", "hasExitTime": true} ]})"),
       "layers[0].transitions[0]: to: no state named 'Nowhere'"},
      {withLayer(R"({"name": "B", "states": [)" + okState +
                 R"(], "transitions": [ {"from": "Idle", "to": "Idle",
          "conditions": [ {"parameter": "Fly", "mode": "if"} ]} ]})"),
       "transitions[0].conditions[0]: unknown parameter 'Fly'"},
      {withLayer(R"({"name": "B", "states": [)" + okState +
                 R"(], "transitions": [ {"from": "Idle", "to": "Idle",
          "conditions": [ {"parameter": "Run", "mode": "greater"} ]} ]})"),
       "mode 'greater' does not apply to the bool parameter 'Run'"},
      {withLayer(R"({"name": "B", "states": [)" + okState +
                 R"(], "transitions": [ {"from": "Idle", "to": "Idle"} ]})"),
       "a transition needs conditions or an exit time"},
      {withLayer(R"({"name": "B", "states": [)" + okState + "," + okState + "]}"),
       "layers[0].states[1]: a second state named 'Idle'"},
      {withLayer(R"({"name": "B", "states": [ {"name": "Idle", "colour": 1} ]})"),
       "states[0]: unknown field 'colour'"},
      {withLayer(R"({"name": "B", "states": [ {"name": "Idle", "clip": "test/missing.clip.json"} ]})"),
       "states[0].clip: cannot load asset"},
      {withLayer(R"({"name": "B", "defaultState": "Run", "states": [)" + okState + "]}"),
       "defaultState: no state named 'Run'"},
      {withLayer(
           R"({"name": "B", "states": [ {"name": "M", "blend": {"parameter": "Run", "motions": []}} ]})"),
       "the blend parameter 'Run' must be a float parameter"},
      {R"({"parameters": [ {"name": "Run", "type": "bool", "default": 3} ], "layers": []})",
       "parameters[0].default: expected true or false"},
      {R"({"parameters": [], "layers": []})", "a controller needs at least one layer"},
  };
  // The file name and the message are matched separately, as many rows give just the end of the
  // JSON path.
  for (const Case& c : cases)
    EXPECT_THAT(LoadErrorOf([&] {
                  AnimatorController::FromJson(ParseJson(c.json, "x.controller.json"), "x.controller.json");
                }),
                testing::AllOf(testing::HasSubstr("x.controller.json"), testing::HasSubstr(c.expected)))
        << c.json;
}
