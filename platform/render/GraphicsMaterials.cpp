// Material values resolved into blocks: each material's uniforms are looked up (material, render
// settings, globals, defaults) when the material, the settings or the globals change, not on every
// draw; equal blocks are one block.

#include <bit>
#include <functional>

#include "platform/render/GraphicsInternal.h"

namespace engine::render_detail {

namespace {

// Above this many blocks (values that keep changing: tweened colours, scrolling offsets) the
// blocks start over rather than grow.
constexpr size_t kMaxBlocks = 4096;
// A material not drawn for this many passes loses its entry.
constexpr uint64_t kStalePasses = 120;

// Values the renderer supplies when neither the material nor the globals have one.
ShaderValue DefaultValue(const std::string& name, GLenum type) {
  static const std::unordered_map<std::string, ShaderValue> defaults = {
      {"_BaseColor", Vector4(1.0f)},
      {"_MeshClip", 1.0f},
      {"_MeshSpline", 1.0f},
      {"_ShinePos", -10.0f},
      {"_MaskAmount", 1.0f},
      {"_OriginBoundsSize", Vector4(1.0f)},
      {"_GlobalFog", 1.0f},
      {"_SkyColor", Vector4(0.35f, 0.6f, 0.95f, 1.0f)},
      {"_HorizonColor", Vector4(0.85f, 0.9f, 1.0f, 1.0f)},
      {"_GroundColor", Vector4(0.45f, 0.45f, 0.5f, 1.0f)},
      {"_VerticalFogEnd", -10.0f}};
  auto it = defaults.find(name);
  if (it != defaults.end()) return it->second;
  if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ST") == 0) return Vector4(1, 1, 0, 0);
  if (type == GL_FLOAT_VEC4 || type == GL_FLOAT_VEC3) return Vector4(0.0f);
  if (type == GL_INT) return 0;
  return 0.0f;
}

size_t Mix(size_t h, size_t v) {
  return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

size_t HashOf(const ShaderValue& v) {
  size_t h = v.index();
  if (auto* f = std::get_if<float>(&v)) return Mix(h, std::bit_cast<uint32_t>(*f));
  if (auto* i = std::get_if<int>(&v)) return Mix(h, static_cast<size_t>(*i));
  if (auto* t = std::get_if<std::shared_ptr<Texture2D>>(&v)) return Mix(h, std::hash<Texture2D*>()(t->get()));
  const Vector4& vec = std::get<Vector4>(v);
  for (int c = 0; c < 4; ++c) h = Mix(h, std::bit_cast<uint32_t>(vec[c]));
  return h;
}

void SetUniform(const Uniform& u, const ShaderValue& v) {
  switch (u.type) {
    case GL_FLOAT: {
      float f = std::holds_alternative<float>(v) ? std::get<float>(v)
                : std::holds_alternative<int>(v) ? static_cast<float>(std::get<int>(v))
                                                 : 0.0f;
      glUniform1f(u.location, f);
      break;
    }
    case GL_INT:
      glUniform1i(u.location, std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
      break;
    case GL_FLOAT_VEC4:
    case GL_FLOAT_VEC3: {
      Vector4 vec = std::holds_alternative<Vector4>(v) ? std::get<Vector4>(v) : Vector4(0.0f);
      if (u.type == GL_FLOAT_VEC4)
        glUniform4f(u.location, vec.x, vec.y, vec.z, vec.w);
      else
        glUniform3f(u.location, vec.x, vec.y, vec.z);
      break;
    }
    case GL_SAMPLER_2D:
      glUniform1i(u.location, u.unit);
      break;
    default:
      break;
  }
}

}  // namespace

void MaterialBlocks::BeginPass(std::unordered_map<int, ShaderValue> frameValues) {
  ++pass_;
  if (frameValues != frame_ || Shader::GlobalsVersion() != globalsSeen_) {
    frame_ = std::move(frameValues);
    globalsSeen_ = Shader::GlobalsVersion();
    ++environment_;
  }
  if (pass_ % kStalePasses == 0) DropStale();
  if (blocks_.size() >= kMaxBlocks) {
    // Between passes, so no item holds an id of the old blocks; materials resolved before hold
    // ids below the new first one and resolve again.
    firstId_ += static_cast<Id>(blocks_.size());
    blocks_.clear();
    index_.clear();
  }
}

void MaterialBlocks::DropStale() {
  for (auto it = resolved_.begin(); it != resolved_.end();)
    it = it->second.lastPass + kStalePasses < pass_ ? resolved_.erase(it) : std::next(it);
}

// A property's value: the material's, else the frame's (render settings), else the global one,
// else the renderer's default.
ShaderValue MaterialBlocks::ValueFor(const Uniform& u, const Material& m) const {
  if (auto it = m.Properties().find(u.property); it != m.Properties().end()) return it->second;
  if (auto it = frame_.find(u.property); it != frame_.end()) return it->second;
  const auto& globals = Shader::Globals();
  if (auto it = globals.find(u.property); it != globals.end()) return it->second;
  return DefaultValue(u.name, u.type);
}

MaterialBlocks::Id MaterialBlocks::BlockOf(const Program& p, const Material& m) {
  Resolved& r = resolved_[m.GetInstanceID()];
  r.lastPass = pass_;
  if (r.block >= firstId_ && r.program == &p && r.version == m.Version() && r.environment == environment_)
    return r.block;
  std::vector<ShaderValue> values;
  for (const Uniform& u : p.uniforms)
    if (u.property >= 0) values.push_back(ValueFor(u, m));
  r = {&p, m.Version(), environment_, pass_, Intern(p, std::move(values))};
  return r.block;
}

MaterialBlocks::Id MaterialBlocks::Intern(const Program& p, std::vector<ShaderValue> values) {
  size_t h = std::hash<const Program*>()(&p);
  for (const ShaderValue& v : values) h = Mix(h, HashOf(v));
  auto [from, to] = index_.equal_range(h);
  for (auto it = from; it != to; ++it) {
    const Block& b = blocks_[it->second];
    if (b.program == &p && b.values == values) return firstId_ + static_cast<Id>(it->second);
  }
  blocks_.push_back({&p, std::move(values)});
  index_.emplace(h, blocks_.size() - 1);
  return firstId_ + static_cast<Id>(blocks_.size() - 1);
}

void MaterialBlocks::Bind(Program& p, Id block) {
  const Block& b = blocks_.at(static_cast<size_t>(block - firstId_));
  bool upload = p.boundBlock != block;
  size_t k = 0;
  for (const Uniform& u : p.uniforms) {
    if (u.property < 0) continue;
    const ShaderValue& v = b.values[k++];
    if (u.type == GL_SAMPLER_2D) {
      // Texture units are shared by every program, so these are bound whatever the program holds.
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
      auto* t = std::get_if<std::shared_ptr<Texture2D>>(&v);
      cache_.TextureOf(t ? *t : nullptr);
    }
    if (upload) SetUniform(u, v);
  }
  glActiveTexture(GL_TEXTURE0);
  p.boundBlock = block;
}

}  // namespace engine::render_detail
