/*
 * Interns property names as dense integer ids and keeps the global shader values keyed by those
 * ids. The id table is shared and guarded by a mutex, while the values and their version counter
 * live in a service of the current runtime. The setters all pass through one helper that stores
 * the value and raises the version, so a reader can compare versions instead of values.
 */
#include "platform/render/Shader.h"

#include <mutex>

#include "platform/core/Runtime.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

struct PropertyNames {
  std::mutex lock;
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

struct ShaderGlobals {
  std::unordered_map<int, ShaderValue> values;
  uint64_t version = 0;
};

// Globals belong to the running runtime, so one test's fog never leaks into the next.
ShaderGlobals& TheGlobals() {
  // Serves callers while no runtime is current. Values set here are not seen through a runtime,
  // because lookups then go to its own instance.
  static ShaderGlobals detached;
  Runtime* rt = Runtime::Current();
  return rt ? rt->Service<ShaderGlobals>() : detached;
}

std::unordered_map<int, ShaderValue>& GlobalMap() {
  return TheGlobals().values;
}

void SetGlobal(std::string_view name, ShaderValue v) {
  ShaderGlobals& g = TheGlobals();
  g.values[Shader::PropertyToID(name)] = std::move(v);
  // Raised even when the new value equals the old one, since nothing is compared.
  ++g.version;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  std::lock_guard<std::mutex> guard(n.lock);
  auto it = n.ids.find(std::string(name));
  if (it != n.ids.end()) return it->second;
  // The next id is the current count, so ids index names directly: the first name gets 0, the
  // third gets 2.
  int id = static_cast<int>(n.names.size());
  n.names.emplace_back(name);
  n.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::IDToName(int id) {
  static const std::string none;
  PropertyNames& n = Names();
  std::lock_guard<std::mutex> guard(n.lock);
  if (id < 0 || id >= static_cast<int>(n.names.size())) return none;
  return n.names[static_cast<size_t>(id)];
}

void Shader::SetGlobalFloat(std::string_view name, float v) {
  SetGlobal(name, v);
}
void Shader::SetGlobalInt(std::string_view name, int v) {
  SetGlobal(name, v);
}
void Shader::SetGlobalVector(std::string_view name, const Vector4& v) {
  SetGlobal(name, v);
}
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
  SetGlobal(name, std::move(t));
}

float Shader::GetGlobalFloat(std::string_view name) {
  // Asking for a name that was never set still assigns it an id.
  auto it = GlobalMap().find(PropertyToID(name));
  if (it == GlobalMap().end()) return 0.0f;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // An int global of 3 reads as 3.0f, while a vector or texture falls through to 0.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return 0.0f;
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
  auto it = GlobalMap().find(PropertyToID(name));
  if (it == GlobalMap().end()) return Vector4(0.0f);
  if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
  return Vector4(0.0f);
}

const std::unordered_map<int, ShaderValue>& Shader::Globals() {
  return GlobalMap();
}

uint64_t Shader::GlobalsVersion() {
  return TheGlobals().version;
}

void Shader::ClearGlobals() {
  GlobalMap().clear();
  // The version goes up instead of back to 0, so a reader holding the old number notices the
  // clearing. Names keep their ids.
  ++TheGlobals().version;
}

}  // namespace engine
