#pragma once
// A material: one shader by name and a bag of properties by id (float, int, vector, colour,
// texture, texture scale/offset as "<texture>_ST"), with a render queue (below 2500 opaque, drawn
// front to back; from 2500 transparent, drawn back to front).
//
// Authored as JSON under data/materials:
//   { "shader": "Lit", "renderQueue": 2000,
//     "properties": { "_BaseColor": [1, 0, 0, 1], "_MeshClip": 0.5, "_BaseMap": "textures/a.png",
//                     "_Steps": {"int": 3} } }
// Numbers are floats, arrays of 2..4 numbers or "#hex" are vectors/colours, strings are textures.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/AssetCache.h"
#include "platform/core/Color.h"
#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/render/Shader.h"

namespace engine {

class Material : public Object {
 public:
  Material() : Material("Lit") {}
  explicit Material(std::string shaderName);
  // A copy of another material (shader, queue, properties), as `new Material(other)` makes.
  static std::shared_ptr<Material> Copy(const Material& other);

  std::string name;

  const std::string& GetShader() const { return shader_; }
  // Unknown shader names fall back to "Lit" with a log line; the queue follows the new shader.
  void SetShader(const std::string& shaderName);
  int renderQueue = 2000;

  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const { return props_.count(id) != 0; }

  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { Set(id, v); }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
  void SetInt(int id, int v) { Set(id, v); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  int GetInt(int id) const;
  void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, const Vector4& v) { Set(id, v); }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  void SetColor(std::string_view name, const Color& c) { SetVector(name, c.ToVector4()); }
  void SetColor(int id, const Color& c) { SetVector(id, c.ToVector4()); }
  Color GetColor(std::string_view name) const { return Color::FromVector4(GetVector(name)); }
  Color GetColor(int id) const { return Color::FromVector4(GetVector(id)); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    SetTexture(Shader::PropertyToID(name), t);
  }
  void SetTexture(int id, std::shared_ptr<Texture2D> t) { Set(id, std::move(t)); }
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
  }
  std::shared_ptr<Texture2D> GetTexture(int id) const;
  // Scale (x, y) and offset (z, w) of a texture, stored as "<name>_ST" (default 1, 1, 0, 0).
  void SetTextureScale(std::string_view name, const Vector2& s);
  void SetTextureOffset(std::string_view name, const Vector2& o);
  Vector2 GetTextureScale(std::string_view name) const;
  Vector2 GetTextureOffset(std::string_view name) const;

  // "_BaseColor", the colour most shaders tint with.
  Color GetColor() const { return GetColor("_BaseColor"); }
  void SetColorMain(const Color& c) { SetColor("_BaseColor", c); }

  // Copies every property of `other` (keeps this material's shader and queue).
  void CopyPropertiesFromMaterial(const Material& other);
  const std::unordered_map<int, ShaderValue>& Properties() const { return props_; }
  // Grows on every change; the renderer uses it to skip re-binding unchanged materials.
  uint64_t Version() const { return version_; }

  // Reads the JSON form above; throws LoadError naming `where`.
  static std::shared_ptr<Material> FromJson(const Json& j, const std::string& where);

 private:
  void Set(int id, ShaderValue v);
  std::string shader_;
  std::unordered_map<int, ShaderValue> props_;
  uint64_t version_ = 1;
};

template <>
struct AssetLoader<Material> {
  static std::shared_ptr<Material> Load(const std::string& path, const std::string& fullPath);
};

}  // namespace engine
