/*
 * Turns the project's JSON file into one process-wide settings object and answers layer and path
 * queries from it. Loading fills a local object that starts with built-in defaults, checks each
 * part as it goes, and replaces the shared settings and data root only at the end, so a rejected
 * file leaves both untouched. Layer names must be read before collision pairs, which may refer to
 * them. Name lookups and masks read the shared settings on each call, so they follow a later load.
 */
#include "platform/core/Project.h"

#include "platform/core/Log.h"

namespace engine {

ProjectSettings::ProjectSettings() {
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  tags = {"Untagged"};
  // Every layer starts out colliding with every other and with itself; project files only list the
  // exceptions.
  collides.fill(0xFFFFFFFFu);
}

// Reads row `a` alone, which suffices because the setter keeps both rows in step. The range check
// also keeps the shift below 32 bits, past which it would be undefined.
bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (collides[static_cast<size_t>(a)] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool on) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Both rows are updated to keep the matrix symmetric: turning off 4 and 5 from the defaults
  // leaves row 4 at 0xFFFFFFDF and row 5 at 0xFFFFFFEF.
  auto set = [on](uint32_t& row, int bit) { row = on ? (row | (1u << bit)) : (row & ~(1u << bit)); };
  set(collides[static_cast<size_t>(a)], b);
  set(collides[static_cast<size_t>(b)], a);
}

namespace {
// Holds the constructor's defaults until a load succeeds.
ProjectSettings g_settings;
std::string g_dataRoot = "data";

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
  throw LoadError(file + ": " + where + ": " + what);
}

float NumberAt(const Json& j, const std::string& file, const std::string& where) {
  if (!j.is_number()) Fail(file, where, "expected a number");
  return j.get<float>();
}
}  // namespace

namespace Project {

void Load(const std::string& dataRoot) {
  std::string file = dataRoot + "/project.json";
  Json j = ReadJsonFile(file);
  if (!j.is_object()) Fail(file, "(root)", "expected an object");
  ProjectSettings s;
  s.raw = j;
  if (!j.contains("scenes") || !j["scenes"].is_array())
    Fail(file, "scenes", "expected an array of scene paths");
  for (size_t i = 0; i < j["scenes"].size(); ++i) {
    if (!j["scenes"][i].is_string()) Fail(file, "scenes[" + std::to_string(i) + "]", "expected a scene path");
    s.buildScenes.push_back(j["scenes"][i].get<std::string>());
  }
  if (j.contains("layers")) {
    const Json& layers = j["layers"];
    if (!layers.is_object()) Fail(file, "layers", "expected an object of number: name");
    for (auto it = layers.begin(); it != layers.end(); ++it) {
      int n = -1;
      // A key that is not a number, or overflows an int, leaves `n` at -1, so the range check
      // below reports it with its place in the file.
      try {
        n = std::stoi(it.key());
      } catch (...) {
      }
      if (n < 0 || n > 31) Fail(file, "layers." + it.key(), "layer numbers run from 0 to 31");
      if (!it.value().is_string()) Fail(file, "layers." + it.key(), "expected a layer name");
      s.layers[static_cast<size_t>(n)] = it.value().get<std::string>();
    }
  }
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) Fail(file, "tags", "expected an array of tag names");
    for (const auto& t : j["tags"]) {
      if (!t.is_string()) Fail(file, "tags", "expected an array of tag names");
      // Appended after the built-in "Untagged", which stays first.
      s.tags.push_back(t.get<std::string>());
    }
  }
  // "ignoreCollisions": [["Yarn", "Obstacle"], ...] names the pairs that do not collide.
  if (j.contains("ignoreCollisions")) {
    const Json& pairs = j["ignoreCollisions"];
    if (!pairs.is_array()) Fail(file, "ignoreCollisions", "expected an array of [layer, layer] pairs");
    for (size_t i = 0; i < pairs.size(); ++i) {
      std::string where = "ignoreCollisions[" + std::to_string(i) + "]";
      const Json& p = pairs[i];
      if (!p.is_array() || p.size() != 2) Fail(file, where, "expected a pair of layers");
      int ab[2];
      for (int k = 0; k < 2; ++k) {
        if (p[k].is_number_integer()) {
          ab[k] = p[k].get<int>();
        } else if (p[k].is_string()) {
          // -1 marks a name not found, so one range check below covers unknown names, bad numbers
          // and wrong types.
          ab[k] = -1;
          for (int l = 0; l < 32; ++l)
            if (s.layers[static_cast<size_t>(l)] == p[k].get<std::string>()) ab[k] = l;
        } else {
          ab[k] = -1;
        }
        if (ab[k] < 0 || ab[k] > 31) Fail(file, where, "unknown layer " + p[k].dump());
      }
      s.SetLayersCollide(ab[0], ab[1], false);
    }
  }
  if (j.contains("fixedTimestep")) s.fixedTimestep = NumberAt(j["fixedTimestep"], file, "fixedTimestep");
  // Checked even when the key is absent; the default of 0.02 passes.
  if (s.fixedTimestep <= 0.0f) Fail(file, "fixedTimestep", "must be positive");
  if (j.contains("gravity")) {
    const Json& g = j["gravity"];
    if (!g.is_array() || g.size() != 3) Fail(file, "gravity", "expected [x, y, z]");
    s.gravity = Vector3(NumberAt(g[0], file, "gravity"), NumberAt(g[1], file, "gravity"),
                        NumberAt(g[2], file, "gravity"));
  }
  if (j.contains("referenceResolution")) {
    const Json& r = j["referenceResolution"];
    if (!r.is_array() || r.size() != 2) Fail(file, "referenceResolution", "expected [width, height]");
    s.referenceResolution =
        Vector2(NumberAt(r[0], file, "referenceResolution"), NumberAt(r[1], file, "referenceResolution"));
  }
  if (j.contains("targetFrameRate"))
    s.targetFrameRate = static_cast<int>(NumberAt(j["targetFrameRate"], file, "targetFrameRate"));
  g_settings = std::move(s);
  g_dataRoot = dataRoot;
}

// Refers to the same object across loads, but a load replaces its contents, so don't keep
// references to its strings or elements.
ProjectSettings& Settings() {
  return g_settings;
}
const std::string& DataRoot() {
  return g_dataRoot;
}
// Redirects later paths only; the settings already loaded stay.
void SetDataRoot(const std::string& root) {
  g_dataRoot = root;
}
std::string DataPath(const std::string& relative) {
  return g_dataRoot + "/" + relative;
}

}  // namespace Project

namespace LayerMask {
int NameToLayer(std::string_view name) {
  // Unnamed layers hold "", so without the empty check an empty name would match the first of
  // them.
  for (int i = 0; i < 32; ++i)
    if (!name.empty() && Project::Settings().layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}
std::string LayerToName(int layer) {
  if (layer < 0 || layer > 31) return "";
  return Project::Settings().layers[static_cast<size_t>(layer)];
}
// With the default names, {"Water", "UI"} sets bits 4 and 5, giving 0x30.
uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}
}  // namespace LayerMask

}  // namespace engine
