/*
 * Turns an event name into one JSON line on disk. The static entry point replaces spaces and
 * passes the name to whichever service sits in a process-wide slot. An empty slot gets a local
 * logger for the current directory, which is resolved on demand if none was set. The logger then
 * opens, appends to and closes the file for each event.
 */
#include "services/Analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/store/DataDirectory.h"

namespace {
std::unique_ptr<IAnalytics>& Slot() {
  static std::unique_ptr<IAnalytics> s;
  return s;
}
std::filesystem::path& Dir() {
  static std::filesystem::path d;
  return d;
}
}  // namespace

IAnalytics& Analytics::Service() {
  auto& s = Slot();
  if (!s) {
    if (Dir().empty()) Dir() = dt::DataDirectory::Resolve(std::nullopt).path;
    s = std::make_unique<LocalAnalytics>(Dir());
  }
  return *s;
}

void Analytics::SetService(std::unique_ptr<IAnalytics> service) {
  Slot() = std::move(service);
}

void Analytics::SetDirectory(const std::filesystem::path& dir) {
  Dir() = dir;
  // A local logger took its directory when it was built, so it is dropped and the next Service()
  // call makes one for the new path. A replacement service stays in place.
  if (dynamic_cast<LocalAnalytics*>(Slot().get())) Slot().reset();
}

std::string Analytics::Normalise(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ' ') c = '_';
  return s;
}

void Analytics::LogEvent(std::string_view name) {
  Service().LogEvent(Normalise(name));
}

void LocalAnalytics::LogEvent(std::string_view name) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // The part within the second: a count of 1700000000123 leaves 123, printed as ".123".
  auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  std::string line = nlohmann::json{{"event", name}, {"time", stamp}}.dump() + "\n";
  // An empty directory counts as a failure; otherwise the relative file name would land in the
  // working directory.
  std::FILE* f = dir_.empty() ? nullptr : std::fopen(file().c_str(), "a");
  if (!f) {
    // The flag silences repeats only. Later events still try to open the file, so logging resumes
    // once that succeeds.
    if (!warned_) dt::Log::Error("analytics: cannot append to " + file().string());
    warned_ = true;
    return;
  }
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
