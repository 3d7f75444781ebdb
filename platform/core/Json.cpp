#include "platform/core/Json.h"

#include <fstream>
#include <sstream>

namespace engine {

Json ParseJson(const std::string& text, const std::string& nameForErrors) {
  try {
    return Json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    int line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    size_t colon = what.find(": ");
    std::string detail = colon != std::string::npos ? what.substr(colon + 2) : what;
    throw LoadError(nameForErrors + ":" + std::to_string(line) + ":" + std::to_string(column) +
                    ": malformed JSON: " + detail);
  }
}

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot open file");
  std::ostringstream s;
  s << in.rdbuf();
  return ParseJson(s.str(), path);
}

}  // namespace engine
