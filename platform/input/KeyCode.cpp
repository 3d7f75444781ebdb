/*
 * Converts between KeyCode values and their names through one table indexed by the enum value.
 * KeyName indexes it directly and KeyFromName searches it, so both directions always agree.
 */
#include "platform/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

// Built on the first call and then shared. A key added to the enum needs an entry here too, or its
// name stays empty.
const std::array<std::string, size_t(KeyCode::Count)>& Names() {
  static const auto names = [] {
    std::array<std::string, size_t(KeyCode::Count)> n;
    auto set = [&n](KeyCode k, std::string s) { n[size_t(k)] = std::move(s); };
    set(KeyCode::None, "None");
    set(KeyCode::Backspace, "Backspace");
    set(KeyCode::Tab, "Tab");
    set(KeyCode::Return, "Return");
    set(KeyCode::Escape, "Escape");
    set(KeyCode::Space, "Space");
    set(KeyCode::Delete, "Delete");
    // Appended, not "Alpha" + to_string: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
    auto numbered = [](std::string prefix, int i) { return prefix.append(std::to_string(i)); };
    // These loops rely on the digits, letters and function keys each being consecutive in the
    // enum.
    for (int i = 0; i < 10; ++i) set(KeyCode(int(KeyCode::Alpha0) + i), numbered("Alpha", i));
    for (int i = 0; i < 26; ++i) set(KeyCode(int(KeyCode::A) + i), std::string(1, char('A' + i)));
    set(KeyCode::UpArrow, "UpArrow");
    set(KeyCode::DownArrow, "DownArrow");
    set(KeyCode::RightArrow, "RightArrow");
    set(KeyCode::LeftArrow, "LeftArrow");
    set(KeyCode::LeftShift, "LeftShift");
    set(KeyCode::RightShift, "RightShift");
    set(KeyCode::LeftControl, "LeftControl");
    set(KeyCode::RightControl, "RightControl");
    set(KeyCode::LeftAlt, "LeftAlt");
    set(KeyCode::RightAlt, "RightAlt");
    for (int i = 0; i < 12; ++i) set(KeyCode(int(KeyCode::F1) + i), numbered("F", i + 1));
    return n;
  }();
  return names;
}

}  // namespace

std::string KeyName(KeyCode key) {
  size_t i = size_t(key);
  // A negative value becomes a huge size_t, so this one comparison catches both ends.
  return i < Names().size() ? Names()[i] : "None";
}

// The match is exact and case-sensitive: "escape" finds nothing.
KeyCode KeyFromName(std::string_view name) {
  for (size_t i = 1; i < Names().size(); ++i)
    if (Names()[i] == name) return KeyCode(i);
  return KeyCode::None;
}

}  // namespace engine
