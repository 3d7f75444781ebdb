/*
 * Reads the cheat codes from JSON, keeps them with the on/off flag in static state, and removes
 * developer-only objects when the flag is off. LoadCheatCodes only returns the codes; the caller
 * passes them to Enable, so a bad file throws before anything is switched on. DeveloperOnly tests
 * the flag once, in Awake, so Enable has to come before the scene wakes. DeveloperBuild reports
 * the build option and enables nothing.
 */
#include "core/DeveloperTools.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/ui/Canvas.h"

namespace game {

CheatCodes LoadCheatCodes(const std::string& file) {
  engine::Json json = engine::ReadJsonFile(file);
  // Builds the "file:line" prefix of the error messages. When LineOf gives no positive number, the
  // prefix is the file name alone.
  auto where = [&](const std::vector<std::string>& pointer) {
    int line = engine::LineOf(file, pointer);
    return file + (line > 0 ? ":" + std::to_string(line) : std::string());
  };
  if (!json.is_object() || !json.contains("cheatCodes") || !json["cheatCodes"].is_object())
    throw engine::LoadError(where({}) + ": needs an object \"cheatCodes\"");
  const engine::Json& codes = json["cheatCodes"];
  auto read = [&](const char* key) {
    if (!codes.contains(key))
      throw engine::LoadError(where({"cheatCodes"}) + ": cheatCodes." + key + " is missing");
    const engine::Json& v = codes[key];
    if (!v.is_string() || v.get<std::string>().empty())
      throw engine::LoadError(where({"cheatCodes", key}) + ": cheatCodes." + key +
                              " must be a non-empty string");
    return v.get<std::string>();
  };
  return CheatCodes{read("abSwitch1"), read("abSwitch2"), read("frameRate120"), read("showFrameRate")};
}

void DeveloperTools::Enable(CheatCodes codes) {
  codes_ = std::move(codes);
  enabled_ = true;
}

void DeveloperTools::Disable() {
  // The codes go together with the flag, so callers must test Enabled() before comparing anything
  // with Codes().
  codes_ = {};
  enabled_ = false;
}

bool DeveloperTools::DeveloperBuild() {
#ifdef ROPE_DEV_TOOLS
  return true;
#else
  return false;
#endif
}

void DeveloperOnly::Describe(engine::Fields<DeveloperOnly>& f) {
  f.Field("shownWith", &DeveloperOnly::shownWith);
}

void DeveloperOnly::LateUpdate() {
  // With no object to follow, the canvas is left in whatever state it has.
  if (!shownWith) return;
  if (auto* canvas = GetGameObject()->GetComponent<engine::ui::Canvas>())
    canvas->SetEnabled(shownWith->ActiveInHierarchy());
}

void DeveloperOnly::Awake() {
  if (DeveloperTools::Enabled()) return;
  // Destroying at once would pull the object out of a scene that is still waking; switched off,
  // nothing under it wakes or draws before the end of the frame takes it away.
  GetGameObject()->SetActive(false);
  engine::Destroy(GetGameObject());
}

}  // namespace game
