/*
 * Turns a label's markup into a flat list of styled runs in one forward pass. ParseRichText
 * decodes the text to code points and offers each bracketed piece to Parser::Tag; whatever Tag
 * refuses goes through Parser::Text one character at a time. The parser keeps a stack of styles,
 * and its top styles the next run.
 */
#include "platform/ui/RichText.h"

#include <charconv>

#include "platform/ui/Font.h"

namespace engine::ui {

namespace {

struct Style {
  float size;
  Color color;
  bool bold;
};

// The whole string must be consumed, so "12" passes and "12px" fails. A failed parse may still
// have written `out`.
bool ParseNumber(std::string_view s, float& out) {
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

class Parser {
 public:
  // This base style has no entry in names_, so styles_ stays one longer than names_ and back() is
  // valid even with no tag open.
  Parser(float size, Color color) { styles_.push_back({size, color, false}); }

  void Text(char32_t c) {
    const Style& s = styles_.back();
    if (c == U'\n') {
      Push({TextRun::Kind::LineBreak, {}, s.size, s.color, s.bold, -1, 0.0f});
      return;
    }
    // Characters join the previous run while the style matches: "a<b></b>c" gives one run "ac".
    if (runs_.empty() || runs_.back().kind != TextRun::Kind::Text || runs_.back().size != s.size ||
        runs_.back().color != s.color || runs_.back().bold != s.bold)
      Push({TextRun::Kind::Text, {}, s.size, s.color, s.bold, -1, 0.0f});
    runs_.back().text.push_back(c);
  }

  // Applies a tag (the text between '<' and '>'); false when it is not one we know.
  bool Tag(std::string_view tag) {
    Style s = styles_.back();
    float n = 0.0f;
    if (tag == "b") {
      s.bold = true;
      return Open(s, "b");
    }
    if (tag == "/b" || tag == "/size" || tag == "/color") return Close(tag.substr(1));
    if (tag.starts_with("size=") && ParseNumber(tag.substr(5), n) && n > 0.0f) {
      s.size = n;
      return Open(s, "size");
    }
    if (tag.starts_with("color=")) {
      std::string_view value = tag.substr(6);
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      // `s` is a local copy, so a colour that fails to parse leaves the style stack as it was.
      if (!Color::TryParse(value, s.color)) return false;
      return Open(s, "color");
    }
    if (tag.starts_with("sprite=") && ParseNumber(tag.substr(7), n) && n >= 0.0f &&
        n == static_cast<int>(n)) {
      Push({TextRun::Kind::Sprite, {}, s.size, s.color, s.bold, static_cast<int>(n), 0.0f});
      return true;
    }
    if (tag.starts_with("space=")) {
      std::string_view value = tag.substr(6);
      if (value.ends_with("em")) value.remove_suffix(2);
      if (!ParseNumber(value, n)) return false;
      Push({TextRun::Kind::Space, {}, s.size, s.color, s.bold, -1, n});
      return true;
    }
    return false;
  }

  std::vector<TextRun> Take() { return std::move(runs_); }

 private:
  bool Open(const Style& s, std::string name) {
    styles_.push_back(s);
    names_.push_back(std::move(name));
    return true;
  }
  bool Close(std::string_view name) {
    // A closing tag pops back to its opening tag; one without an opening tag is text.
    for (size_t i = names_.size(); i-- > 0;)
      if (names_[i] == name) {
        // Tags opened after the matching one are dropped too: with b and then size open, "</b>"
        // ends both and leaves only the base style.
        names_.resize(i);
        styles_.resize(i + 1);
        return true;
      }
    return false;
  }
  void Push(TextRun r) { runs_.push_back(std::move(r)); }

  std::vector<Style> styles_;
  std::vector<std::string> names_;
  std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color, bool richText) {
  std::u32string cps = DecodeUtf8(text);
  Parser p(size, color);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (richText && cps[i] == U'<') {
      size_t close = cps.find(U'>', i + 1);
      if (close != std::u32string::npos) {
        std::string tag = EncodeUtf8(std::u32string_view(cps).substr(i + 1, close - i - 1));
        if (p.Tag(tag)) {
          // The loop's ++i then steps past the '>'. A refused tag emits just its '<' and scanning
          // goes on right behind it, so in "<x<b>" the "<b>" still works.
          i = close;
          continue;
        }
      }
    }
    p.Text(cps[i]);
  }
  return p.Take();
}

}  // namespace engine::ui
