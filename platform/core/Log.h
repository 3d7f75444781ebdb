#pragma once
// The debug log: plain messages without levels, to stderr (and to any capture a test installs).

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

void Log(std::string_view message);

// Concatenates its arguments with operator<< (culture-invariant for numbers) and logs the line.
template <class... A>
void LogF(const A&... parts) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  (s << ... << parts);
  Log(s.str());
}

// While alive, log lines go to `sink` instead of stderr (tests read what was logged).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return text_; }
  int Count(std::string_view needle) const;

 private:
  std::string text_;
  LogCapture* previous_;
};

}  // namespace engine
