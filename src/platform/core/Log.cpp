/*
 * Funnels every log line through Write, which offers it to the console, the open file and the sink
 * in that order, under one lock. The setters change the shared state under the same lock, so a
 * change takes effect between lines. LogCapture is built on the sink and passes lines on to the
 * one it replaced.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace dt {
namespace {
struct LogState {
  // Recursive so that a sink which logs after all does not hang the game; its line is
  // still written whole.
  std::recursive_mutex mutex;
  Log::Sink sink;
  bool quiet = false, verbose = false;
  std::FILE* file = nullptr;
  LogChannel sinkChannel = LogChannel::Debug;
  // The line with its end, so each goes out in one write; kept to spare an allocation
  // per line.
  std::string buffer;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& S() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Info(std::string_view line) {
  Write(LogChannel::Debug, LogLevel::Info, line);
}
void Log::Error(std::string_view line) {
  Write(LogChannel::Debug, LogLevel::Error, line);
}
void Log::Say(std::string_view line) {
  Write(LogChannel::Game, LogLevel::Info, line);
}
void Log::SayError(std::string_view line) {
  Write(LogChannel::Game, LogLevel::Error, line);
}

void Log::Write(LogChannel channel, LogLevel level, std::string_view line) {
  LogState& s = S();
  std::lock_guard lock(s.mutex);
  // Quiet beats verbose: a debug line needs verbose on and quiet off, a game line only quiet off.
  const bool console = !s.quiet && (channel == LogChannel::Game || s.verbose);
  if (console || s.file) {
    s.buffer.assign(line);
    s.buffer.push_back('\n');
    if (console) {
      std::FILE* out = level == LogLevel::Error ? stderr : stdout;
      std::fwrite(s.buffer.data(), 1, s.buffer.size(), out);
      // Errors usually come just before the game stops; ordinary lines stay in order
      // with them.
      if (level == LogLevel::Error) std::fflush(stdout);
    }
    if (s.file) {
      std::fwrite(s.buffer.data(), 1, s.buffer.size(), s.file);
      if (level == LogLevel::Error) std::fflush(s.file);
    }
  }
  if (s.sink) {
    // A sink that logs re-enters Write on this thread, so the outer line's channel is put back
    // afterwards. The shared buffer may be overwritten by then, as its line is already out.
    const LogChannel outer = s.sinkChannel;
    s.sinkChannel = channel;
    s.sink(level, line);
    s.sinkChannel = outer;
  }
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(S().mutex);
  Sink previous = std::move(S().sink);
  S().sink = std::move(sink);
  return previous;
}

LogChannel Log::ChannelOfLine() {
  std::lock_guard lock(S().mutex);
  return S().sinkChannel;
}

void Log::SetQuiet(bool quiet) {
  std::lock_guard lock(S().mutex);
  S().quiet = quiet;
}

void Log::SetVerbose(bool verbose) {
  std::lock_guard lock(S().mutex);
  S().verbose = verbose;
}

std::string Log::OpenFile(const std::string& path) {
  std::lock_guard lock(S().mutex);
  // The old file is closed first, so a failed open leaves no file and Write skips that step.
  if (S().file) std::fclose(S().file);
  S().file = std::fopen(path.c_str(), "w");
  if (!S().file) return path + ": " + std::strerror(errno);
  return {};
}

void Log::CloseFile() {
  std::lock_guard lock(S().mutex);
  if (S().file) std::fclose(S().file);
  S().file = nullptr;
}

LogCapture::LogCapture() {
  // Captures nest: an inner one records a line, then forwards it to the outer. They must end in
  // reverse order, since each puts back the sink it found and the lambda points at this object.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text), Log::ChannelOfLine()});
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

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

std::string Log::Printable(std::string_view text, std::size_t most) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), most) + 2);
  // The limit counts input bytes, and an escaped byte takes up to four characters. With a limit of
  // 200, a 250-byte text shows its first 200 bytes, then "... (250 bytes)", the full size.
  for (std::size_t i = 0; i < text.size() && i < most; ++i) {
    // Unsigned, so bytes from 0x80 up compare and index as 128 to 255: 0xc3 becomes \xc3.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > most) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace dt
