/*
 * Keeps one process-wide settings object and lets followers notice a change by comparing revision
 * counters, while a key capture runs through a begin, offer and take sequence.
 */
#include "platform/window/DeviceSettings.h"

namespace dt {

namespace {
DeviceSettings& Storage() {
  static DeviceSettings settings;
  return settings;
}
}  // namespace

DeviceSettings& DeviceSettings::Instance() {
  return Storage();
}

void DeviceSettings::Reset() {
  DeviceSettings& s = Storage();
  // The revisions go on counting, so every follower sees the change.
  const int bindings = s.bindingsRevision_ + 1, display = s.displayRevision_ + 1;
  // Assigning a fresh object also drops a running capture and the recorded placement; it zeroes
  // the counters too, hence the two lines after it.
  s = DeviceSettings();
  s.bindingsRevision_ = bindings;
  s.displayRevision_ = display;
}

void DeviceSettings::RequestDisplay(const Display& d) {
  display_ = d;
  ++displayRevision_;
}

void DeviceSettings::BeginCapture(BindDevice device) {
  capturing_ = true;
  captureDevice_ = device;
  captured_.reset();
}

bool DeviceSettings::OfferCapture(BindDevice device, int code) {
  if (!capturing(device)) return false;
  capturing_ = false;
  captured_ = code;
  return true;
}

std::optional<int> DeviceSettings::TakeCaptured() {
  std::optional<int> c = captured_;
  captured_.reset();
  return c;
}

}  // namespace dt
