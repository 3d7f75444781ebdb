#include "platform/core/Json.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <unordered_map>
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

namespace {
std::mutex g_textMutex;
std::unordered_map<std::string, std::string>& Texts() {
  static std::unordered_map<std::string, std::string> texts;
  return texts;
}

// A minimal scanner over JSON text that was already parsed once, so it can trust the syntax.
struct Scanner {
  const std::string& t;
  size_t i = 0;
  void Space() {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t')) ++i;
  }
  std::string String() {
    std::string out;
    ++i;  // opening quote
    while (i < t.size() && t[i] != '"') {
      if (t[i] == '\\' && i + 1 < t.size()) {
        out.push_back(t[i + 1]);
        i += 2;
      } else {
        out.push_back(t[i++]);
      }
    }
    ++i;
    return out;
  }
  void SkipValue() {
    Space();
    if (i >= t.size()) return;
    char c = t[i];
    if (c == '"') {
      String();
    } else if (c == '{' || c == '[') {
      char close = c == '{' ? '}' : ']';
      ++i;
      Space();
      if (i < t.size() && t[i] == close) {
        ++i;
        return;
      }
      for (;;) {
        Space();
        if (close == '}') {
          String();
          Space();
          ++i;  // colon
        }
        SkipValue();
        Space();
        if (i >= t.size()) return;
        if (t[i++] == close) return;
      }
    } else {
      while (i < t.size() && t[i] != ',' && t[i] != '}' && t[i] != ']' && t[i] != ' ' && t[i] != '\n') ++i;
    }
  }
  // Moves to the value `token` names inside the object or array at i; false when absent.
  bool Enter(const std::string& token) {
    Space();
    if (i >= t.size()) return false;
    if (t[i] == '{') {
      ++i;
      for (;;) {
        Space();
        if (i >= t.size() || t[i] == '}') return false;
        std::string key = String();
        Space();
        ++i;  // colon
        Space();
        if (key == token) return true;
        SkipValue();
        Space();
        if (i < t.size() && t[i] == ',') ++i;
      }
    }
    if (t[i] == '[') {
      size_t index = 0;
      try {
        index = std::stoul(token);
      } catch (...) {
        return false;
      }
      ++i;
      for (size_t k = 0;; ++k) {
        Space();
        if (i >= t.size() || t[i] == ']') return false;
        if (k == index) return true;
        SkipValue();
        Space();
        if (i < t.size() && t[i] == ',') ++i;
      }
    }
    return false;
  }
};
}  // namespace

int LineOfValue(const std::string& text, const std::vector<std::string>& pointer) {
  Scanner s{text};
  for (const std::string& token : pointer)
    if (!s.Enter(token)) return 0;
  s.Space();
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(std::min(s.i, text.size())), '\n'));
}

int LineOf(const std::string& path, const std::vector<std::string>& pointer) {
  std::lock_guard lock(g_textMutex);
  auto it = Texts().find(path);
  return it == Texts().end() ? 0 : LineOfValue(it->second, pointer);
}

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot open file");
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  Json j = ParseJson(text, path);
  std::lock_guard lock(g_textMutex);
  Texts()[path] = std::move(text);
  return j;
}

}  // namespace engine
