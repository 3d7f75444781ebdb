#pragma once
// Scripted input: a JSON list of events replayed into the input state, for `rope-run --input FILE`
// and end-to-end tests. Each event happens at a `frame` (Time.frameCount of the frame that sees
// it) or a `time` (seconds of unscaled time since the start), in screen pixels (origin bottom-left):
//
//   [ {"frame": 30, "type": "down", "x": 270, "y": 160},
//     {"time": 1.5, "type": "move", "x": 330, "y": 160, "duration": 0.5},
//     {"frame": 120, "type": "up", "x": 330, "y": 160},
//     {"time": 2.0, "type": "key", "key": "Escape"},
//     {"time": 2.5, "type": "key", "key": "Space", "down": true},
//     {"time": 3.0, "type": "click", "target": "UI/MainMenu/PlayButton"},
//     {"time": 3.5, "type": "text", "text": "Ann"} ]
//
// down/move/up drive touch 0 and the left mouse button ("finger": N > 0 drives touch N alone); a
// move with a duration goes there in one interpolated step per frame. `key` presses and releases
// in the same frame unless "down": true or "up": true asks for only one of them. `click` presses in
// one frame and releases in the next at the centre of the named object's screen rect (a path of
// object names from a scene root; a scene object without one is clicked where the main camera sees
// its origin), looked up when the click is due. `text` types its UTF-8 string
// in one frame, as the keyboard's text input would (Input::inputString).
//
// Any event may carry a guard, "when": "<object path>": when the event comes due it happens only if
// that object is shown (see SetShownResolver) and is dropped otherwise, so one cyclic script can
// press each screen's control only while that screen shows. A move with a duration is guarded at
// its start. A guard naming no object stops the run like an unresolved click.
//
// A malformed file is a LoadError naming the file and the event index. A click whose object does
// not exist, or has no screen rect, stops the run the same way when it comes due.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/core/Json.h"
#include "platform/input/KeyCode.h"

namespace engine {

class GameObject;

namespace input {

struct ScriptEvent {
  enum class Type { Down, Move, Up, Key, Click, Text };
  int index = 0;   // place in the file, for messages
  int frame = -1;  // -1: at `time`
  double time = 0.0;
  Type type = Type::Down;
  Vector2 position{0.0f};
  float duration = 0.0f;
  int finger = 0;
  KeyCode key = KeyCode::None;
  bool press = true;
  bool release = true;
  std::string target;
  std::string text;
  std::string when;  // an object path; empty: unguarded
};

struct InputScript {
  std::string file;
  std::vector<ScriptEvent> events;

  // Throws LoadError "<file>: event N: what is wrong".
  static InputScript Load(const std::string& path);
  static InputScript Parse(const Json& document, const std::string& file);
};

// The screen rect (pixels, origin bottom-left) of an object, or nothing when it has none. The UI
// module sets it; until then a click finds no rect.
using ScreenRectResolver = std::function<std::optional<Rect>(GameObject&)>;
void SetScreenRectResolver(ScreenRectResolver resolver);

// Whether an object is shown, for the "when" guard. The UI module sets it (a screen hidden by its
// disabled canvas is not shown); until then an object active in the hierarchy is.
using ShownResolver = std::function<bool(GameObject&)>;
void SetShownResolver(ShownResolver resolver);

// Replays `script` into the current runtime from its next frame on. A click that cannot be resolved
// goes to `onError` (by default Application::Fail, which ends the run with a non-zero exit).
void PlayInputScript(InputScript script, std::function<void(const std::string&)> onError = {});
// Whether every event of the playing script has been delivered (true when none plays).
bool InputScriptFinished();

}  // namespace input
}  // namespace engine
