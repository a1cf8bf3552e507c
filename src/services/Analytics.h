#pragma once
// The analytics service: one operation, log an event by name. The local implementation
// appends one JSON line per event (name and UTC timestamp) to analytics.jsonl in the data
// directory.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void LogEvent(std::string_view name) = 0;
};

class Analytics {
 public:
  // The service the game reports to; a local file logger unless replaced.
  static IAnalytics& Service();
  // Replaces the service (tests); nullptr restores the local one.
  static void SetService(std::unique_ptr<IAnalytics> service);
  // Where the local logger writes; set once the data directory is known.
  static void SetDirectory(const std::filesystem::path& dir);
  // Spaces become "_" before the event is logged.
  static void LogEvent(std::string_view name);
  static std::string Normalise(std::string_view name);
};

// Appends events to <dir>/analytics.jsonl; a write failure is logged once, never fatal.
class LocalAnalytics final : public IAnalytics {
 public:
  explicit LocalAnalytics(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void LogEvent(std::string_view name) override;
  std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }

 private:
  std::filesystem::path dir_;
  bool warned_ = false;
};
