#pragma once
// Small clips and controllers written inline, and a component that counts animation events.

#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace anim_test {

// Parses a clip and puts it in the asset cache as "test/<name>.clip.json", so controllers can name it.
inline std::shared_ptr<engine::AnimationClip> PutClip(const std::string& name, const std::string& json) {
  std::string path = "test/" + name + ".clip.json";
  auto clip = engine::AnimationClip::FromJson(engine::ParseJson(json, path), path);
  engine::AssetCache::Put(path, clip);
  return clip;
}

// A clip moving `path` along x from `from` to `to` over `length` seconds.
inline std::shared_ptr<engine::AnimationClip> PutSlide(const std::string& name, const std::string& path,
                                                       float from, float to, float length = 1.0f,
                                                       bool loop = true) {
  return PutClip(name, R"({"length": )" + std::to_string(length) + R"(, "loop": )" +
                           (loop ? "true" : "false") + R"(, "curves": [{"path": ")" + path +
                           R"(", "property": "position", "keys": [
                             {"t": 0, "v": [)" +
                           std::to_string(from) + R"(, 0, 0]},
                             {"t": )" +
                           std::to_string(length) + R"(, "v": [)" + std::to_string(to) + R"(, 0, 0]}]}]})");
}

inline std::shared_ptr<engine::AnimatorController> MakeController(const std::string& json) {
  return engine::AnimatorController::FromJson(engine::ParseJson(json, "test.controller.json"),
                                              "test.controller.json");
}

struct EventProbe : engine::Behaviour {
  std::vector<std::string> calls;
  void Step() { calls.push_back("Step"); }
  void Mark(std::string what) { calls.push_back(what); }
  int Count(const std::string& what) const { return int(std::count(calls.begin(), calls.end(), what)); }
  static void Describe(engine::Fields<EventProbe>& f) {
    f.Method("Step", &EventProbe::Step).Method("Mark", &EventProbe::Mark);
  }
};

inline void RegisterProbe() {
  engine::ComponentRegistry::Get().Register<EventProbe>("EventProbe");
}

}  // namespace anim_test
