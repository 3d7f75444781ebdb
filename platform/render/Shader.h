#pragma once
// Shaders by name and shader properties by id. A material names one of the built-in shaders
// ("Lit", "Unlit", "Rope", "CastleReveal", "VerticalFog", "Particles", "Sprite", "WorldText", "Skybox",
// "UI", "UIText"; "EdgeSmooth" is the renderer's own full-screen pass); every property name maps to
// one id for the life of the process.
// Global properties ("_GlobalFog", ...) are read by every shader that declares them, unless a
// material sets its own value.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Texture2D;

// One property value: float, int, vector (colours are stored as vectors too) or texture.
using ShaderValue = std::variant<float, int, Vector4, std::shared_ptr<Texture2D>>;

struct ShaderSource {
  std::string name;
  std::string vertex;
  std::string fragment;
  int renderQueue = 2000;  // default queue of materials using it
  bool transparent = false;
  bool additive = false;
  bool cull = true;
};

class Shader {
 public:
  static int PropertyToID(std::string_view name);
  static const std::string& IDToName(int id);

  // The built-in shader of that name, or null.
  static const ShaderSource* Find(std::string_view name);
  static const std::vector<ShaderSource>& BuiltIns();

  static void SetGlobalFloat(std::string_view name, float v);
  static void SetGlobalInt(std::string_view name, int v);
  static void SetGlobalVector(std::string_view name, const Vector4& v);
  static void SetGlobalColor(std::string_view name, const Vector4& c) { SetGlobalVector(name, c); }
  static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> t);
  static float GetGlobalFloat(std::string_view name);
  static Vector4 GetGlobalVector(std::string_view name);
  // Every global property, by id.
  static const std::unordered_map<int, ShaderValue>& Globals();
  // Grows on every change of the globals (the renderer re-resolves material values then).
  static uint64_t GlobalsVersion();
  static void ClearGlobals();
};

}  // namespace engine
