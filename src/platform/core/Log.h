#pragma once
// The debug log: plain text lines at two levels. Tests capture it through a sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

enum class LogLevel { Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Replaces where lines go (default: stdout for ordinary, stderr for errors). Returns the
  // previous sink. Pass nullptr to restore the default.
  static Sink SetSink(Sink sink);
  // Silences the default console output (headless tests); sinks still receive lines.
  static void SetQuiet(bool quiet);
};

// Collects every line while alive; restores the previous sink when destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  bool ContainsError(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  Log::Sink previous_;
};

}  // namespace dt
