#pragma once
// data/project.json: the build scenes by index, layer and tag names, the layer collision matrix
// and the engine settings.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

struct ProjectSettings {
  std::vector<std::string> buildScenes;  // paths relative to the data root, by build index
  std::array<std::string, 32> layers;    // "" for an unnamed layer
  std::vector<std::string> tags;
  // collides[a] bit b: layers a and b collide (symmetric).
  std::array<uint32_t, 32> collides{};
  float fixedTimestep = 0.02f;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
  Vector2 referenceResolution{1080.0f, 1920.0f};
  int targetFrameRate = 60;
  Json raw;  // the whole file, for modules with settings of their own

  ProjectSettings();
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool on);
};

namespace Project {
// Loads `<dataRoot>/project.json`; throws LoadError naming the file and the place.
void Load(const std::string& dataRoot);
ProjectSettings& Settings();
const std::string& DataRoot();
void SetDataRoot(const std::string& root);
// A path under the data root.
std::string DataPath(const std::string& relative);
}  // namespace Project

// Layer names and masks from the project settings.
namespace LayerMask {
// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
// A mask of the named layers; unknown names add nothing.
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace LayerMask

}  // namespace engine
