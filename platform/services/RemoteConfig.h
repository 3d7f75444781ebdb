#pragma once
// Remote-configuration values as the stand-in services serve them: a --remote KEY=VALUE flag
// first, then the defaults file (data/config/remote.json), then the caller's default.
//
// The file is one JSON object of names to whole numbers or strings:
//   { "BalanceStartStop": 0, "control_g": "a" }

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

class RemoteConfig {
 public:
  // The last pair for a key wins, as on a command line.
  void SetOverrides(const std::vector<std::pair<std::string, std::string>>& pairs);
  // Reads the defaults file. A missing file holds no values; a file that is not a JSON object of
  // numbers and strings throws LoadError naming the file and the key.
  void LoadFile(const std::string& path);
  void Clear();

  // A value that cannot be read as a whole number is logged and the next source is tried.
  int GetInt(const std::string& key, int defaultValue) const;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  bool Has(const std::string& key) const;
  const std::string& File() const { return file_; }

 private:
  std::optional<int> FromFlag(const std::string& key) const;
  std::optional<int> FromFile(const std::string& key) const;

  std::map<std::string, std::string> flags_;
  Json values_ = Json::object();
  std::string file_;
};

}  // namespace engine
