/*
 * Keeps a shader name, a queue and typed property values, filled in from code or from JSON. Set,
 * SetShader and CopyPropertiesFromMaterial raise version_, while assigning renderQueue or name
 * directly does not. The typed getters don't fail: a missing id or a value of an unsuited type
 * yields zero or null. FromJson is stricter and throws LoadError on an unknown shader or field,
 * and it loads the textures its properties name on the spot through AssetCache.
 */
#include "platform/render/Material.h"

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

std::string StName(std::string_view texture) {
  return std::string(texture) + "_ST";
}

// The order of the tests decides the type. A plain number, even 3, becomes a float; only {"int":
// 3} with no other key becomes an int. A string that starts with '#' and parses as a colour
// becomes a vector, and other strings are taken as texture paths.
ShaderValue ReadValue(const Json& v, const std::string& where, const std::string& key) {
  if (v.is_number()) return v.get<float>();
  if (v.is_object() && v.size() == 1 && v.contains("int") && v["int"].is_number_integer())
    return v["int"].get<int>();
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    Color c;
    if (!s.empty() && s[0] == '#' && Color::TryParse(s, c)) return c.ToVector4();
    try {
      return AssetCache::Load<Texture2D>(s);
    } catch (const LoadError& e) {
      // Thrown again with the material and property in front, so the message leads back to the
      // JSON that named the texture.
      throw LoadError(where + ": property '" + key + "': " + e.what());
    }
  }
  if (v.is_array() && v.size() >= 2 && v.size() <= 4) {
    // Colours given as three numbers are opaque; vectors of two or three fill the rest with 0.
    Vector4 out(0.0f, 0.0f, 0.0f, v.size() == 3 ? 1.0f : 0.0f);
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) throw LoadError(where + ": property '" + key + "': expected numbers");
      out[static_cast<int>(i)] = v[i].get<float>();
    }
    return out;
  }
  throw LoadError(where + ": property '" + key +
                  "': expected a number, {\"int\": n}, 2 to 4 numbers, a colour or a texture path");
}

}  // namespace

Material::Material(std::string shaderName) {
  SetShader(shaderName);
}

std::shared_ptr<Material> Material::Copy(const Material& other) {
  auto m = std::make_shared<Material>(other.shader_);
  m->name = other.name;
  // Has to follow construction, where SetShader sets the queue from the shader.
  m->renderQueue = other.renderQueue;
  m->props_ = other.props_;
  return m;
}

void Material::SetShader(const std::string& shaderName) {
  const ShaderSource* s = Shader::Find(shaderName);
  if (!s) {
    LogF("Material ", name, ": unknown shader '", shaderName, "', using Lit");
    s = Shader::Find("Lit");
  }
  // Takes the name from the source that was found, so after the fallback shader_ does not hold the
  // unknown name.
  shader_ = s->name;
  renderQueue = s->renderQueue;
  ++version_;
}

void Material::Set(int id, ShaderValue v) {
  props_[id] = std::move(v);
  ++version_;
}

float Material::GetFloat(int id) const {
  auto it = props_.find(id);
  if (it == props_.end()) return 0.0f;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return 0.0f;
}

int Material::GetInt(int id) const {
  auto it = props_.find(id);
  if (it == props_.end()) return 0;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  // A float is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&it->second)) return static_cast<int>(*f);
  return 0;
}

Vector4 Material::GetVector(int id) const {
  auto it = props_.find(id);
  if (it == props_.end()) return Vector4(0.0f);
  if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
  return Vector4(0.0f);
}

std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  auto it = props_.find(id);
  if (it == props_.end()) return nullptr;
  if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&it->second)) return *t;
  return nullptr;
}

// Scale and offset share one vector, so the half not being set is read back and kept. With nothing
// stored, scale (2, 3) gives (2, 3, 0, 0), and a later offset (0.5, 0) gives (2, 3, 0.5, 0).
void Material::SetTextureScale(std::string_view name, const Vector2& s) {
  Vector4 st = HasProperty(StName(name)) ? GetVector(StName(name)) : Vector4(1, 1, 0, 0);
  SetVector(StName(name), Vector4(s.x, s.y, st.z, st.w));
}

void Material::SetTextureOffset(std::string_view name, const Vector2& o) {
  Vector4 st = HasProperty(StName(name)) ? GetVector(StName(name)) : Vector4(1, 1, 0, 0);
  SetVector(StName(name), Vector4(st.x, st.y, o.x, o.y));
}

Vector2 Material::GetTextureScale(std::string_view name) const {
  // Tested first because GetVector returns zeros for a missing property, which would be a scale of
  // 0 instead of 1.
  if (!HasProperty(StName(name))) return Vector2(1, 1);
  Vector4 st = GetVector(StName(name));
  return {st.x, st.y};
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
  if (!HasProperty(StName(name))) return Vector2(0, 0);
  Vector4 st = GetVector(StName(name));
  return {st.z, st.w};
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  props_ = other.props_;
  ++version_;
}

std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& where) {
  if (!j.is_object()) throw LoadError(where + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "shader" && it.key() != "renderQueue" && it.key() != "properties" && it.key() != "name")
      throw LoadError(where + ": unknown field '" + it.key() + "'");
  std::string shader = "Lit";
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) throw LoadError(where + ": shader: expected a string");
    shader = j["shader"].get<std::string>();
    // Checked before construction, because the constructor would accept the unknown name and fall
    // back to Lit.
    if (!Shader::Find(shader)) throw LoadError(where + ": unknown shader '" + shader + "'");
  }
  auto m = std::make_shared<Material>(shader);
  if (j.contains("name") && j["name"].is_string()) m->name = j["name"].get<std::string>();
  if (j.contains("renderQueue")) {
    if (!j["renderQueue"].is_number_integer())
      throw LoadError(where + ": renderQueue: expected a whole number");
    m->renderQueue = j["renderQueue"].get<int>();
  }
  if (j.contains("properties")) {
    const Json& p = j["properties"];
    if (!p.is_object()) throw LoadError(where + ": properties: expected an object");
    for (auto it = p.begin(); it != p.end(); ++it)
      m->Set(Shader::PropertyToID(it.key()), ReadValue(it.value(), where, it.key()));
  }
  return m;
}

std::shared_ptr<Material> AssetLoader<Material>::Load(const std::string& path, const std::string& fullPath) {
  auto m = Material::FromJson(ReadJsonFile(fullPath), path);
  if (m->name.empty()) m->name = path;
  return m;
}

}  // namespace engine
