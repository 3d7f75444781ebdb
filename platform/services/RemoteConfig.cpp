/*
 * Answers lookups of remote values from two stores, the command-line pairs in flags_ and the
 * parsed defaults file in values_, with the flags consulted first. Integer lookups fall through to
 * the next source when a value does not parse, while string lookups take the first value present.
 */
#include "platform/services/RemoteConfig.h"

#include <charconv>
#include <filesystem>
#include <limits>

#include "platform/core/Log.h"

namespace engine {
namespace {

// The whole string must be consumed and fit an int: "-5" parses, while "5x", " 5", "+5" and the
// empty string give nullopt.
std::optional<int> ParseWholeNumber(const std::string& s) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

void RemoteConfig::SetOverrides(const std::vector<std::pair<std::string, std::string>>& pairs) {
  flags_.clear();
  for (const auto& [k, v] : pairs) flags_[k] = v;
}

void RemoteConfig::LoadFile(const std::string& path) {
  // Old file values go first, so a missing or rejected file leaves none behind; the flags are
  // untouched.
  values_ = Json::object();
  file_ = path;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    LogF("remote config: no defaults file ", path,
         "; values not given with --remote take the caller's default");
    return;
  }
  Json j = ReadJsonFile(path);
  if (!j.is_object()) throw LoadError(path + ": expected an object of remote values");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!it.value().is_number() && !it.value().is_string())
      throw LoadError(path + ": \"" + it.key() + "\": expected a number or a string");
  // Stored only after every entry has passed, so a throw above never leaves a partly accepted
  // file.
  values_ = std::move(j);
}

void RemoteConfig::Clear() {
  flags_.clear();
  values_ = Json::object();
  file_.clear();
}

std::optional<int> RemoteConfig::FromFlag(const std::string& key) const {
  auto it = flags_.find(key);
  if (it == flags_.end()) return std::nullopt;
  if (auto v = ParseWholeNumber(it->second)) return v;
  LogF("remote config: --remote ", key, "=", it->second, " is not a whole number; ignored");
  return std::nullopt;
}

std::optional<int> RemoteConfig::FromFile(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  const Json& v = *it;
  // The type is tested before the value is read. A number such as 3.0 is stored as floating point,
  // so it is not accepted as whole.
  if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
      v.get<long long>() <= std::numeric_limits<int>::max())
    return static_cast<int>(v.get<long long>());
  // A quoted number counts too: "12" in the file yields 12.
  if (v.is_string())
    if (auto n = ParseWholeNumber(v.get<std::string>())) return n;
  LogF("remote config: ", file_, ": \"", key, "\" is ", v.dump(), ", not a whole number; ignored");
  return std::nullopt;
}

int RemoteConfig::GetInt(const std::string& key, int defaultValue) const {
  if (auto v = FromFlag(key)) return *v;
  if (auto v = FromFile(key)) return *v;
  return defaultValue;
}

std::string RemoteConfig::GetString(const std::string& key, const std::string& defaultValue) const {
  if (auto it = flags_.find(key); it != flags_.end()) return it->second;
  if (auto it = values_.find(key); it != values_.end())
    return it->is_string() ? it->get<std::string>() : it->dump();
  return defaultValue;
}

// Tests presence only: GetInt can still return the default for a key found here if its value is
// not a whole number.
bool RemoteConfig::Has(const std::string& key) const {
  return flags_.count(key) || values_.contains(key);
}

}  // namespace engine
