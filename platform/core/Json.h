#pragma once
// The JSON type of the authored data, and the error every loader reports.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

// A load error: its message names the file and the place in it.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a JSON file; throws LoadError naming the file (and line and column for a syntax error).
Json ReadJsonFile(const std::string& path);
Json ParseJson(const std::string& text, const std::string& nameForErrors);

// The 1-based line of the value a path of keys and array indices names in a file read by
// ReadJsonFile, or 0 when it cannot be found (for error messages).
int LineOf(const std::string& path, const std::vector<std::string>& pointer);
// The same in a text.
int LineOfValue(const std::string& text, const std::vector<std::string>& pointer);

}  // namespace engine
