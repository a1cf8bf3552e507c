#include "platform/core/Log.h"

#include <cstdio>

namespace dt {
namespace {
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
bool& Quiet() {
  static bool quiet = false;
  return quiet;
}
}  // namespace

void Log::Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
  Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
  if (auto& sink = CurrentSink()) sink(level, line);
  if (Quiet()) return;
  std::FILE* out = level == LogLevel::Error ? stderr : stdout;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetQuiet(bool quiet) {
  Quiet() = quiet;
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (previous_) previous_(level, text);
  });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
}

bool LogCapture::Contains(std::string_view text) const {
  return Count(text) > 0;
}

bool LogCapture::ContainsError(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace dt
