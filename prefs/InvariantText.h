#pragma once
// Number text of the preference store: the same on every machine whatever the process locale.
// Floats keep seven significant digits and switch to the exponent form below 1E-04 and from 1E+07
// ("1E-05", "1.5", "1E+07"); readers accept surrounding white space, a sign, a fraction and an
// exponent, and nothing after the number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::InvariantText {

std::string FloatText(float value);
std::optional<float> ParseFloat(std::string_view text);

std::string IntText(int value);
std::optional<int> ParseInt(std::string_view text);

// Without the white space (space, tab, line breaks) at either end.
std::string_view Trim(std::string_view text);

// The parts between separators, empty ones included ("a||b" gives a, "", b).
std::vector<std::string_view> Split(std::string_view text, char separator);

}  // namespace game::InvariantText
