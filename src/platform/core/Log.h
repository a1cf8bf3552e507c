#pragma once
// Two channels of plain text lines, each at two levels (ordinary and error):
// - the debug log: developer lines of every component and system. It goes to the log file
//   of the run and, with SetVerbose, to the console;
// - the game's own lines: what the game tells its player or operator (start, scene, level
//   outcome, coins, errors that stop the program). Always on the console, and in the file.
// Any thread may write; every line goes out whole, in one write under one lock.
// Tests capture both channels through a sink.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dt {

enum class LogLevel { Info, Error };
enum class LogChannel { Debug, Game };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // The debug log.
  static void Info(std::string_view line);
  static void Error(std::string_view line);
  // The game's own lines.
  static void Say(std::string_view line);
  static void SayError(std::string_view line);
  static void Write(LogChannel channel, LogLevel level, std::string_view line);

  // Replaces where lines go besides the console and the file; a sink sees the lines of
  // both channels (ChannelOfLine tells which). Returns the previous sink; nullptr removes
  // it. A sink runs under the log's lock and must not log.
  static Sink SetSink(Sink sink);
  // While a sink runs: the channel of the line it was handed.
  static LogChannel ChannelOfLine();
  // No console output at all (headless tests, benchmarks); sinks and the file still get
  // every line.
  static void SetQuiet(bool quiet);
  // The debug log on the console too (stdout for ordinary lines, stderr for errors).
  static void SetVerbose(bool verbose);
  // Writes every line of both channels to `path` from now on, replacing what the file
  // held. Empty on success, else why the file cannot be written (nothing is written then).
  static std::string OpenFile(const std::string& path);
  // Flushes and closes the file; safe to call when none is open.
  static void CloseFile();

  // Outside text (a link, a command-line value, a file name) as a line may show it: one line
  // of printable ASCII, control and non-ASCII bytes as \xNN (a backslash as \\), so it
  // cannot forge or hide lines; past `most` bytes the rest is counted, not printed.
  static constexpr std::size_t kMaxShown = 200;
  static constexpr std::size_t kMaxShownPath = 1024;  // a file name is shown longer
  static std::string Printable(std::string_view text, std::size_t most = kMaxShown);
};

// Collects every line of both channels while alive; restores the previous sink when
// destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
    LogChannel channel = LogChannel::Debug;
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
