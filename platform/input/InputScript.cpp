/*
 * Reads a JSON array of timed input events and replays it into the input state. Parsing checks the
 * whole script first and throws `LoadError` on a bad event, so a script that fails to parse never
 * starts. `PlayInputScript` hands the result to a `ScriptPlayer` service, whose hook in the input
 * phase advances running drags, gathers the events now due and delivers those whose guard passes.
 * Clicks and guards look objects up by path and use two resolvers shared by the whole process. A
 * failure during replay ends the run and goes to the error callback.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <map>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"

namespace engine::input {

namespace {

using Type = ScriptEvent::Type;

// Names match exactly, case included: "Down" is an unknown type.
const std::map<std::string, Type>& TypeNames() {
  static const std::map<std::string, Type> names = {{"down", Type::Down},   {"move", Type::Move},
                                                    {"up", Type::Up},       {"key", Type::Key},
                                                    {"click", Type::Click}, {"text", Type::Text}};
  return names;
}

// `ParseEvent` rejects any field not listed here, so a misspelt name is an error instead of being
// silently ignored.
std::vector<std::string> AllowedFields(Type t) {
  std::vector<std::string> f = {"frame", "time", "type", "when"};
  switch (t) {
    case Type::Down:
    case Type::Up:
      f.insert(f.end(), {"x", "y", "finger"});
      break;
    case Type::Move:
      f.insert(f.end(), {"x", "y", "finger", "duration"});
      break;
    case Type::Key:
      f.insert(f.end(), {"key", "down", "up"});
      break;
    case Type::Click:
      f.insert(f.end(), {"target"});
      break;
    case Type::Text:
      f.insert(f.end(), {"text"});
      break;
  }
  return f;
}

// Typed access to one event's fields, with errors that name the file and the event. It holds
// references to both the JSON and the file name, so it must not outlive them.
class EventReader {
 public:
  EventReader(const Json& j, const std::string& file, int index) : j_(j), file_(file), index_(index) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw LoadError(file_ + ": event " + std::to_string(index_) + ": " + what);
  }
  bool Has(const char* key) const { return j_.contains(key); }
  double Number(const char* key) const {
    if (!Has(key)) Fail(std::string("needs \"") + key + "\"");
    if (!j_[key].is_number()) Fail(std::string("\"") + key + "\" must be a number");
    return j_[key].get<double>();
  }
  // The caller must check `Has` first, since indexing a const object by a missing key is
  // undefined. The range is tested as long long before narrowing, so a huge number is rejected
  // rather than wrapped; 1.0 is rejected too, as it is not stored as an integer.
  int WholeNumber(const char* key, int lo, int hi) const {
    const Json& v = j_[key];
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
      Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
           std::to_string(hi));
    return v.get<int>();
  }
  bool Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    if (!j_[key].is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
    return j_[key].get<bool>();
  }
  std::string Text(const char* key) const {
    if (!Has(key) || !j_[key].is_string() || j_[key].get<std::string>().empty())
      Fail(std::string("needs \"") + key + "\" as a non-empty string");
    return j_[key].get<std::string>();
  }

 private:
  const Json& j_;
  const std::string& file_;
  int index_;
};

// Checks go from shape to type to field names to values. The type must come early because it
// decides which fields are allowed.
ScriptEvent ParseEvent(const Json& j, const std::string& file, int index) {
  EventReader r(j, file, index);
  if (!j.is_object()) r.Fail("expected an object");
  ScriptEvent e;
  e.index = index;
  if (!j.contains("type") || !j["type"].is_string())
    r.Fail("needs a \"type\" (down, move, up, key, click or text)");
  auto type = TypeNames().find(j["type"].get<std::string>());
  if (type == TypeNames().end()) r.Fail("unknown event type '" + j["type"].get<std::string>() + "'");
  e.type = type->second;
  std::vector<std::string> allowed = AllowedFields(e.type);
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      r.Fail("unknown field '" + it.key() + "' for a '" + type->first + "' event");

  // The two are equal when both are given or both are missing, and either case is an error.
  if (r.Has("frame") == r.Has("time")) r.Fail("needs exactly one of \"frame\" and \"time\"");
  // `Start` puts events with a frame of 0 or more on the frame clock, so 0 is the lowest value
  // accepted.
  if (r.Has("frame")) e.frame = r.WholeNumber("frame", 0, 1 << 30);
  if (r.Has("time")) {
    e.time = r.Number("time");
    if (e.time < 0.0) r.Fail("\"time\" cannot be negative");
  }
  if (r.Has("when")) e.when = r.Text("when");
  switch (e.type) {
    case Type::Down:
    case Type::Move:
    case Type::Up:
      e.position = Vector2(float(r.Number("x")), float(r.Number("y")));
      // The finger later indexes the ten entries of `pointer_`, hence the limit of 9.
      if (r.Has("finger")) e.finger = r.WholeNumber("finger", 0, 9);
      // The field check has already refused a duration on anything but a move.
      if (r.Has("duration")) {
        e.duration = float(r.Number("duration"));
        if (e.duration < 0.0f) r.Fail("\"duration\" cannot be negative");
      }
      break;
    case Type::Key: {
      std::string name = r.Text("key");
      e.key = KeyFromName(name);
      if (e.key == KeyCode::None) r.Fail("unknown key '" + name + "'");
      bool onlyDown = r.Bool("down", false), onlyUp = r.Bool("up", false);
      if ((r.Has("down") && !onlyDown) || (r.Has("up") && !onlyUp))
        r.Fail("\"down\" and \"up\" may only be true (leave both out to press and release)");
      // With only "down" set the key is pressed and stays held until a later event releases it.
      // With neither or both, `press` and `release` keep their defaults.
      if (onlyDown != onlyUp) {
        e.press = onlyDown;
        e.release = onlyUp;
      }
      break;
    }
    case Type::Click:
      e.target = r.Text("target");
      break;
    case Type::Text:
      e.text = r.Text("text");
      break;
  }
  return e;
}

// Returns a reference to the one shared resolver, which is empty until `SetScreenRectResolver`
// fills it.
ScreenRectResolver& Resolver() {
  static ScreenRectResolver resolver;
  return resolver;
}

ShownResolver& Shown() {
  static ShownResolver shown;
  return shown;
}

// Replays one script, frame by frame, ahead of the input state's own update.
class ScriptPlayer {
 public:
  ScriptPlayer() : runtime_(&Runtime::Get()) {
    InputSystem::Get();  // the state exists before the first scripted frame
    // The hook captures `this`, so the destructor has to remove it and copying is disabled.
    hook_ = runtime_->AddHook(
        Phase::Input, [this] { Step(); }, -10);
  }
  ~ScriptPlayer() { runtime_->RemoveHook(hook_); }
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Starting a script while another runs drops the remaining events and drags of the first.
  // Without an `onError`, a failure goes to `Application::Fail`.
  void Start(InputScript script, std::function<void(const std::string&)> onError) {
    script_ = std::move(script);
    // Events in the order they come due, each kind by its own clock; a frame touches only the
    // events due in it, however long the script.
    byFrame_.clear();
    byTime_.clear();
    for (size_t i = 0; i < script_.events.size(); ++i)
      (script_.events[i].frame >= 0 ? byFrame_ : byTime_).push_back(i);
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](size_t a, size_t b) { return script_.events[a].frame < script_.events[b].frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](size_t a, size_t b) { return script_.events[a].time < script_.events[b].time; });
    nextByFrame_ = nextByTime_ = 0;
    drags_.clear();
    onError_ = onError ? std::move(onError) : [](const std::string& m) { Application::Fail(m); };
    stopped_ = false;
  }
  // A drag still moving keeps the script unfinished even when no events are left. A run stopped by
  // an error counts as finished.
  bool Finished() const {
    return stopped_ || (drags_.empty() && nextByFrame_ == byFrame_.size() && nextByTime_ == byTime_.size());
  }

 private:
  // A timed move in progress. `duration` is above zero, since `Deliver` applies other moves at
  // once, so `StepDrags` can divide by it.
  struct Drag {
    int finger;
    Vector2 from, to;
    double start;
    float duration;
  };

  void Step() {
    if (stopped_) return;
    // This runs before the frame's time advance: frameCount and unscaledTime are the previous frame's.
    int frame = Time::FrameCount() + 1;
    double now = Time::UnscaledTime();
    // Drags go first, so one that completes in this frame reaches its end before a due event, such
    // as an up, acts on the same finger.
    StepDrags(now);
    due_.clear();
    // Frames and times are the runtime's own, not counted from `Start`: an event for frame 10 in a
    // script started at frame 50 is due in its first step.
    while (nextByFrame_ < byFrame_.size() && frame >= script_.events[byFrame_[nextByFrame_]].frame)
      due_.push_back(byFrame_[nextByFrame_++]);
    // The small tolerance absorbs rounding in the summed frame times: at 0.2999995 an event set
    // for 0.3 is already due.
    while (nextByTime_ < byTime_.size() && now + 1e-6 >= script_.events[byTime_[nextByTime_]].time)
      due_.push_back(byTime_[nextByTime_++]);
    // Events due together happen in file order, whichever clock they go by.
    std::sort(due_.begin(), due_.end());
    // Either call can stop the run, and the events after that point in the same frame must then
    // not be delivered.
    for (size_t i = 0; i < due_.size() && !stopped_; ++i)
      if (Guarded(script_.events[due_[i]])) Deliver(script_.events[due_[i]], now);
  }

  // Whether a due event's guard lets it through: no guard, or its object shown right now. A guard
  // naming no object stops the run, since a mistyped path would otherwise drop its events unseen.
  bool Guarded(const ScriptEvent& e) {
    if (e.when.empty()) return true;
    GameObject* shown = FindByPath(e.when);
    if (!shown) {
      Stop(script_.file + ": event " + std::to_string(e.index) + ": \"when\" '" + e.when +
           "': no object has that path in the loaded scenes");
      return false;
    }
    // Without a resolver, being active in the hierarchy counts as shown. An event held back here
    // is skipped for good, not retried, because its cursor has already moved on.
    return Shown() ? Shown()(*shown) : shown->ActiveInHierarchy();
  }

  void StepDrags(double now) {
    for (auto it = drags_.begin(); it != drags_.end();) {
      // A drag from (100,0) to (300,0) lasting 1 second and started at 2.0 is at (150,0) when the
      // time is 2.25. Clamping makes a late frame finish at the end point instead of overshooting.
      float t = Mathf::Clamp01(float((now - it->start) / it->duration));
      Vector2 p = it->from + (it->to - it->from) * t;
      PointerMove(it->finger, p);
      pointer_[size_t(it->finger)] = p;
      it = t >= 1.0f ? drags_.erase(it) : it + 1;
    }
  }

  void Deliver(const ScriptEvent& e, double now) {
    size_t f = size_t(e.finger);
    switch (e.type) {
      case Type::Down:
        PointerDown(e.finger, e.position);
        pointer_[f] = e.position;
        break;
      case Type::Up:
        PointerUp(e.finger, e.position);
        pointer_[f] = e.position;
        break;
      case Type::Move:
        if (e.duration > 0.0f) {
          // The event gives only the end point, so the drag starts from the finger's last scripted
          // position; this is why every pointer event records it. The first movement comes in the
          // next frame's `StepDrags`.
          drags_.push_back({e.finger, pointer_[f], e.position, now, e.duration});
        } else {
          PointerMove(e.finger, e.position);
          pointer_[f] = e.position;
        }
        break;
      case Type::Key:
        // The press goes before the release, so an event with both makes a full keystroke.
        if (e.press) Key(e.key, true);
        if (e.release) Key(e.key, false);
        break;
      case Type::Click:
        Click(e);
        break;
      case Type::Text:
        TypeText(e.text);
        break;
    }
  }

  // Presses and releases finger 0 at the centre of the target's screen rect. With no resolver set
  // there is no rect, so the run stops with the same message as for an object without one.
  void Click(const ScriptEvent& e) {
    std::string where =
        script_.file + ": event " + std::to_string(e.index) + ": click on '" + e.target + "': ";
    GameObject* target = FindByPath(e.target);
    if (!target) return Stop(where + "no object has that path in the loaded scenes");
    std::optional<Rect> rect = Resolver() ? Resolver()(*target) : std::nullopt;
    if (!rect) return Stop(where + "the object has no screen rect to click");
    Vector2 centre = rect->Center();
    PointerDown(0, centre);
    PointerUp(0, centre);  // the input state holds the release over to the next frame
    pointer_[0] = centre;
  }

  // The active scene is searched first, so its object wins when several loaded scenes have the
  // same path.
  GameObject* FindByPath(const std::string& path) const {
    if (Scene* active = runtime_->ActiveScene())
      if (GameObject* g = active->FindByPath(path)) return g;
    for (const auto& scene : runtime_->Scenes())
      if (scene->IsLoaded())
        if (GameObject* g = scene->FindByPath(path)) return g;
    return nullptr;
  }

  void Stop(const std::string& message) {
    // Set before the callback runs, so `Finished` is already true inside it.
    stopped_ = true;
    onError_(message);
  }

  Runtime* runtime_;
  int hook_;
  InputScript script_;
  std::vector<size_t> byFrame_, byTime_;  // indices into script_.events
  // Everything before a cursor has already been taken for delivery; each only moves forward until
  // the next `Start`.
  size_t nextByFrame_ = 0, nextByTime_ = 0;
  std::vector<size_t> due_;
  std::vector<Drag> drags_;
  std::array<Vector2, 10> pointer_{};
  std::function<void(const std::string&)> onError_;
  bool stopped_ = false;
};

}  // namespace

// Events are numbered from 0 in messages. The first bad one throws, and no partial script is
// returned.
InputScript InputScript::Parse(const Json& document, const std::string& file) {
  if (!document.is_array()) throw LoadError(file + ": expected a JSON array of input events");
  InputScript script;
  script.file = file;
  for (size_t i = 0; i < document.size(); ++i) script.events.push_back(ParseEvent(document[i], file, int(i)));
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  return Parse(ReadJsonFile(path), path);
}

void SetScreenRectResolver(ScreenRectResolver resolver) {
  Resolver() = std::move(resolver);
}

void SetShownResolver(ShownResolver resolver) {
  Shown() = std::move(resolver);
}

void PlayInputScript(InputScript script, std::function<void(const std::string&)> onError) {
  Runtime::Get().Service<ScriptPlayer>().Start(std::move(script), std::move(onError));
}

// With no player there is nothing left to replay, so the answer is true. It is also true after a
// failed run, so success has to be judged by whether `onError` was called.
bool InputScriptFinished() {
  ScriptPlayer* p = Runtime::Get().FindService<ScriptPlayer>();
  return !p || p->Finished();
}

}  // namespace engine::input
