#pragma once
// Rich-text markup of UI labels, parsed into runs:
//   <size=N>..</size>   font size in canvas units (an unclosed tag lasts to the end)
//   <color=name|#RRGGBB|#RRGGBBAA>..</color>
//   <b>..</b>           bold
//   <sprite=N>          the N-th sprite of the label's sprite set, inline at the text's size
//   <space=N>           horizontal space of N ems ("2" or "2em")
//   a newline           a line break
// Unknown or malformed tags are kept as typed text; with rich text off every '<' is text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"

namespace engine::ui {

struct TextRun {
  enum class Kind { Text, Sprite, Space, LineBreak };
  Kind kind = Kind::Text;
  std::u32string text;  // Text runs
  float size = 0.0f;
  Color color;
  bool bold = false;
  int sprite = -1;   // Sprite runs
  float ems = 0.0f;  // Space runs
  bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view text, float size, Color color, bool richText);

}  // namespace engine::ui
