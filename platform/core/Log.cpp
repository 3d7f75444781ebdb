/*
 * Writes each message as one line to stderr or, while captures exist, to the newest one's text;
 * previous_ links the captures into a stack, and one mutex covers both.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex g_logMutex;
LogCapture* g_capture = nullptr;
std::string* g_captureText = nullptr;
}  // namespace

void Log(std::string_view message) {
  std::lock_guard lock(g_logMutex);
  if (g_captureText) {
    g_captureText->append(message);
    g_captureText->push_back('\n');
    return;
  }
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

LogCapture::LogCapture() {
  std::lock_guard lock(g_logMutex);
  previous_ = g_capture;
  g_capture = this;
  g_captureText = &text_;
}

// Captures must end in reverse order of creation, since this reinstates the one noted at
// construction.
LogCapture::~LogCapture() {
  std::lock_guard lock(g_logMutex);
  g_capture = previous_;
  g_captureText = previous_ ? &previous_->text_ : nullptr;
}

int LogCapture::Count(std::string_view needle) const {
  int n = 0;
  // The search resumes past each match, so "aa" counts once in "aaa".
  for (size_t at = text_.find(needle); at != std::string::npos; at = text_.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace engine
