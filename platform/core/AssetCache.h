#pragma once
// Assets (meshes, materials, textures, clips, fonts, controllers, ...) are loaded once and cached by
// path. A module makes a type loadable by specialising AssetLoader next to the type:
//
//   template <> struct engine::AssetLoader<Material> {
//     // `path` as written in the data ("materials/rope.json", "primitive:cube"); `fullPath` under
//     // the data root. Throws LoadError naming the file on failure.
//     static std::shared_ptr<Material> Load(const std::string& path, const std::string& fullPath);
//   };
//
// Fields of type std::shared_ptr<T> then read an asset path from scene data.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/core/Fields.h"
#include "platform/core/Project.h"

namespace engine {

template <class T>
struct AssetLoader;

class AssetCache {
 public:
  // Loads (or returns the cached) asset; throws LoadError when it cannot be loaded.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    Key key{std::type_index(typeid(T)), path};
    if (auto found = Lookup(key)) return std::static_pointer_cast<T>(found);
    std::string full = path.find(':') != std::string::npos && path.rfind("primitive:", 0) == 0
                           ? path
                           : Project::DataPath(path);
    std::shared_ptr<T> asset = AssetLoader<T>::Load(path, full);
    Store(key, asset, asset.get());
    return asset;
  }
  // Adds an asset made in code under a path, so data can name it.
  template <class T>
  static void Put(const std::string& path, std::shared_ptr<T> asset) {
    Store(Key{std::type_index(typeid(T)), path}, asset, asset.get());
  }
  // The path an asset was loaded from, or "".
  static std::string PathOf(const void* asset);
  static void Clear();

 private:
  struct Key {
    std::type_index type;
    std::string path;
    bool operator==(const Key& o) const { return type == o.type && path == o.path; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return std::hash<std::string>()(k.path) ^ k.type.hash_code(); }
  };
  static std::shared_ptr<void> Lookup(const Key& key);
  static void Store(const Key& key, std::shared_ptr<void> asset, const void* raw);
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::void_t<decltype(AssetLoader<T>::Load)>> {
  static void Read(const Json& j, std::shared_ptr<T>& out, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    if (!j.is_string()) ctx.Fail("expected an asset path");
    try {
      out = AssetCache::Load<T>(j.get<std::string>());
    } catch (const LoadError& e) {
      ctx.Fail(std::string("cannot load asset: ") + e.what());
    }
    if (!out) ctx.Fail("cannot load asset '" + j.get<std::string>() + "'");
  }
  static Json Write(const std::shared_ptr<T>& v, SaveContext&) {
    if (!v) return nullptr;
    std::string p = AssetCache::PathOf(v.get());
    return p.empty() ? Json(nullptr) : Json(p);
  }
};

}  // namespace engine
