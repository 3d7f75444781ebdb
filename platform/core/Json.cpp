#include "platform/core/Json.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

namespace engine {

namespace {

// The DOM builder nlohmann's own parse uses, but one that keeps where a parse failed instead of
// throwing: a number too large for a double arrives as out_of_range, which has no position of its
// own, so every failure gets its place here.
class PositionedDomParser : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  explicit PositionedDomParser(Json& root) : json_sax_dom_parser(root, false) {}

  template <class Exception>
  bool parse_error(std::size_t position, const std::string& /*token*/, const Exception& e) {
    failed = true;
    byte = position;
    std::string what = e.what();
    size_t bracket = what.find("] ");
    detail = bracket != std::string::npos ? what.substr(bracket + 2) : what;
    // "parse error at line 1, column 5: syntax error while parsing value - ..." names the place
    // again, as nlohmann counts it; the message names it once, as a person counts it.
    if (size_t colon = detail.find(": "); detail.rfind("parse error", 0) == 0 && colon != std::string::npos)
      detail = detail.substr(colon + 2);
    return false;
  }

  bool failed = false;
  std::size_t byte = 0;
  std::string detail;
};

}  // namespace

Json ParseJson(const std::string& text, const std::string& nameForErrors) {
  Json root;
  PositionedDomParser sax(root);
  Json::sax_parse(text, &sax);
  if (!sax.failed) return root;
  // Turn the byte offset into a line and column a person can find.
  size_t byte = sax.byte > 0 ? sax.byte - 1 : 0;
  int line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw LoadError(nameForErrors + ":" + std::to_string(line) + ":" + std::to_string(column) +
                  ": malformed JSON: " + sax.detail);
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
  return 1 + static_cast<int>(std::count(text.begin(),
                                         text.begin() + static_cast<long>(std::min(s.i, text.size())), '\n'));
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
