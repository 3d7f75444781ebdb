/*
 * Keeps two maps behind one mutex: type and path to the shared asset, and raw pointer back to
 * path. The header's templates look an asset up first and store it after a miss, and saving a
 * field uses the reverse map.
 */
#include "platform/core/AssetCache.h"

namespace engine {
namespace {
std::mutex g_assetMutex;
struct Entry {
  std::shared_ptr<void> asset;
  std::string path;
};
}  // namespace

// Function-local so static initialisation order never matters.
static auto& Entries() {
  static std::unordered_map<std::string, Entry> byKey;
  return byKey;
}
static auto& Paths() {
  static std::unordered_map<const void*, std::string> byPointer;
  return byPointer;
}

static std::string KeyText(std::type_index type, const std::string& path) {
  // The type is part of the key, so the same path can be cached once for each asset type.
  return std::string(type.name()) + "|" + path;
}

std::shared_ptr<void> AssetCache::Lookup(const Key& key) {
  std::lock_guard lock(g_assetMutex);
  auto it = Entries().find(KeyText(key.type, key.path));
  return it == Entries().end() ? nullptr : it->second.asset;
}

void AssetCache::Store(const Key& key, std::shared_ptr<void> asset, const void* raw) {
  std::lock_guard lock(g_assetMutex);
  Entries()[KeyText(key.type, key.path)] = {std::move(asset), key.path};
  if (raw) Paths()[raw] = key.path;
}

std::string AssetCache::PathOf(const void* asset) {
  std::lock_guard lock(g_assetMutex);
  auto it = Paths().find(asset);
  return it == Paths().end() ? "" : it->second;
}

void AssetCache::Clear() {
  std::lock_guard lock(g_assetMutex);
  // Only the cache's own references go; assets held elsewhere live on, but PathOf then returns an
  // empty string for them.
  Entries().clear();
  Paths().clear();
}

}  // namespace engine
