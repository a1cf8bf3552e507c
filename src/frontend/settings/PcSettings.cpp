/*
 * Keeps each desktop setting as one float, described by a row of kSpecs, and carries it between
 * the store, the settings panel and the device. Load reads the stored values, puts defaults in
 * place of invalid ones and applies the result. Set checks a change, stores and applies it and,
 * for display settings, requests a new window state. Step and Text work by name, with windowSize
 * standing for width and height together. RememberWindow runs the other way and takes the window's
 * actual placement into the values.
 */
#include "frontend/settings/PcSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/DeviceSettings.h"
#include "platform/window/Window.h"

namespace {

using Id = PcSettings::Id;

// Decides how a value is checked, stepped, stored and shown. Load and Store must agree on which
// kinds are floats, as a key of the other type is refused on reading.
enum class Kind {
  Percent,   // 0..1 shown as a percentage, stored as a float
  Factor,    // a multiplier, stored as a float
  Fraction,  // a plain float
  Bool,      // stored as 0 or 1
  Int,       // pixels
  Choice,    // one of kFrameRates
};

// The fallback serves when the store has no valid value. Set clamps numbers to min and max, while
// Valid refuses stored ones outside them.
struct Spec {
  Id id;
  const char* name;  // the panel's name for it
  const char* key;   // the store key
  Kind kind;
  float fallback, min, max, step;
};

constexpr int kMaxSide = 16384;
constexpr float kCentred = static_cast<float>(dt::WindowOptions::kCentred);
// Frames per second the cap offers; 0 is no cap (vsync or the machine sets the pace).
constexpr int kFrameRates[] = {0, 30, 60, 90, 120, 144, 240};
// The sizes the window-size setting steps through.
constexpr int kSizes[][2] = {{1024, 576},  {1280, 720},  {1366, 768}, {1600, 900},
                             {1920, 1080}, {2560, 1440}, {3840, 2160}};

// The rows must stand in the order of Id, because SpecOf uses the id as an index. The assertion
// below checks only their number, so two swapped rows would still compile.
constexpr Spec kSpecs[] = {
    {Id::MasterVolume, "masterVolume", "pc.masterVolume", Kind::Percent, 1, 0, 1, 0.1f},
    {Id::MusicVolume, "musicVolume", "pc.musicVolume", Kind::Percent, 1, 0, 1, 0.1f},
    {Id::EffectsVolume, "effectsVolume", "pc.effectsVolume", Kind::Percent, 1, 0, 1, 0.1f},
    {Id::MouseSensitivity, "mouseSensitivity", "pc.mouseSensitivity", Kind::Factor, 1, 0.1f, 5,
     0.1f},
    {Id::MouseSensitivityAimed, "mouseSensitivityAimed", "pc.mouseSensitivityAimed", Kind::Factor,
     1, 0.1f, 5, 0.1f},
    {Id::InvertY, "invertY", "pc.invertY", Kind::Bool, 0, 0, 1, 1},
    {Id::PadSensitivity, "padSensitivity", "pc.padSensitivity", Kind::Factor, 1, 0.1f, 5, 0.1f},
    {Id::PadDeadZone, "padDeadZone", "pc.padDeadZone", Kind::Fraction,
     dt::DeviceBindings::kPadDeadZone, 0, 0.9f, 0.05f},
    {Id::Fullscreen, "fullscreen", "pc.fullscreen", Kind::Bool, 0, 0, 1, 1},
    {Id::WindowWidth, "windowWidth", "pc.windowWidth", Kind::Int, dt::WindowOptions::kDefaultWidth,
     320, kMaxSide, 1},
    {Id::WindowHeight, "windowHeight", "pc.windowHeight", Kind::Int,
     dt::WindowOptions::kDefaultHeight, 240, kMaxSide, 1},
    // No place remembered: the window opens centred.
    {Id::WindowX, "windowX", "pc.windowX", Kind::Int, kCentred, -kMaxSide, kMaxSide, 1},
    {Id::WindowY, "windowY", "pc.windowY", Kind::Int, kCentred, -kMaxSide, kMaxSide, 1},
    {Id::Vsync, "vsync", "pc.vsync", Kind::Bool, 1, 0, 1, 1},
    {Id::FrameRateCap, "frameRateCap", "pc.frameRateCap", Kind::Choice, 60, 0, 240, 1},
};
static_assert(std::size(kSpecs) == static_cast<std::size_t>(Id::Count));

const Spec& SpecOf(Id id) {
  return kSpecs[static_cast<int>(id)];
}

const Spec* Find(std::string_view name) {
  for (const Spec& s : kSpecs)
    if (name == s.name) return &s;
  return nullptr;
}

// The cast drops the fraction, so 60.5 would be found as 60; the floor comparison turns it away.
bool IsChoice(float v) {
  return std::find(std::begin(kFrameRates), std::end(kFrameRates), static_cast<int>(v)) !=
             std::end(kFrameRates) &&
         v == std::floor(v);
}

// Whether `v` may be stored under `s` at all.
bool Valid(const Spec& s, float v) {
  if (!std::isfinite(v)) return false;
  if (s.kind == Kind::Choice) return IsChoice(v);
  if (s.kind == Kind::Bool) return v == 0 || v == 1;
  return v >= s.min && v <= s.max;
}

// The format must hold exactly one floating-point conversion; text beyond 31 characters is cut
// off.
std::string Number(float v, const char* format) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, static_cast<double>(v));
  return buf;
}

std::unique_ptr<PcSettings>& Slot() {
  static std::unique_ptr<PcSettings> instance;
  return instance;
}
}  // namespace

// The first call builds the object with the fallbacks alone; stored values come in only through
// Load.
PcSettings& PcSettings::Instance() {
  std::unique_ptr<PcSettings>& s = Slot();
  if (!s) s.reset(new PcSettings());
  return *s;
}

// Destroys the object, so a reference kept from an earlier Instance call must not be used
// afterwards.
void PcSettings::ResetInstanceForTests() {
  Slot().reset();
  dt::DeviceSettings::Reset();
}

PcSettings::PcSettings() {
  for (const Spec& s : kSpecs) values_[static_cast<int>(s.id)] = s.fallback;
}

const char* PcSettings::KeyOf(Id id) {
  return SpecOf(id).key;
}

bool PcSettings::Known(std::string_view name) {
  return name == "windowSize" || Find(name) != nullptr;
}

// Sound levels are not passed on here, since ApplySound needs a world, and no display change is
// requested.
void PcSettings::Load() {
  const dt::SettingsStore& store = dt::SettingsStore::Instance();
  for (const Spec& s : kSpecs) {
    float& v = values_[static_cast<int>(s.id)];
    // Set first, so that a missing or refused key leaves the default and not a value from an
    // earlier Load.
    v = s.fallback;
    if (!store.HasKey(s.key)) continue;
    // A key of the other type reads as the default given here: NaN or INT_MIN marks it.
    const bool isFloat =
        s.kind == Kind::Percent || s.kind == Kind::Factor || s.kind == Kind::Fraction;
    std::string shown;
    float read = 0;
    if (isFloat) {
      read = store.GetFloat(s.key, NAN);
      shown = std::isnan(read) ? "no number" : Number(read, "%g");
    } else {
      const int i = store.GetInt(s.key, INT32_MIN);
      // NaN fails the finite test in Valid, so an unreadable key takes the same path as one out of
      // range: a masterVolume stored as 1.5 is logged and becomes 1. The store itself is left as
      // it was.
      read = i == INT32_MIN ? NAN : static_cast<float>(i);
      shown = i == INT32_MIN ? "no whole number" : std::to_string(i);
    }
    if (Valid(s, read)) {
      v = read;
    } else {
      dt::Log::Error(std::string("settings: ") + s.key + " holds " + shown +
                     ", which it cannot take; the default " +
                     (s.fallback == kCentred ? "(centred)" : Number(s.fallback, "%g")) +
                     " is used");
    }
  }
  // A remembered place is one pair: half of it means none.
  if (Get(Id::WindowX) == kCentred || Get(Id::WindowY) == kCentred)
    values_[static_cast<int>(Id::WindowX)] = values_[static_cast<int>(Id::WindowY)] = kCentred;
  dt::DeviceSettings& device = dt::DeviceSettings::Instance();
  device.bindings().Load(store, kPrefix);
  device.BindingsChanged();
  Apply();
}

// The levels are copied into this world's audio system, so a later change needs another call to be
// heard.
void PcSettings::ApplySound(dt::World& world) const {
  dt::AudioSystem& audio = world.System<dt::AudioSystem>();
  audio.volume = Get(Id::MasterVolume);
  audio.musicVolume = Get(Id::MusicVolume);
  audio.effectsVolume = Get(Id::EffectsVolume);
}

void PcSettings::Apply() const {
  dt::DeviceSettings::Look& look = dt::DeviceSettings::Instance().look;
  look.mouseHip = Get(Id::MouseSensitivity);
  look.mouseAimed = Get(Id::MouseSensitivityAimed);
  look.invertY = Get(Id::InvertY) != 0;
  look.padLook = Get(Id::PadSensitivity);
  look.padDeadZone = Get(Id::PadDeadZone);
  dt::Application::SetFrameRateCap(static_cast<int>(Get(Id::FrameRateCap)));
}

// Writes to the store without saving it; callers save once after their last Store.
void PcSettings::Store(Id id) {
  const Spec& s = SpecOf(id);
  dt::SettingsStore& store = dt::SettingsStore::Instance();
  const float v = Get(id);
  if (s.kind == Kind::Percent || s.kind == Kind::Factor || s.kind == Kind::Fraction)
    store.SetFloat(s.key, v);
  else
    store.SetInt(s.key, static_cast<int>(v));
}

// Sends all four display values together, so a change to one carries the others along as they
// stand.
void PcSettings::RequestDisplay() const {
  dt::DeviceSettings::Display d;
  d.fullscreen = Get(Id::Fullscreen) != 0;
  d.width = static_cast<int>(Get(Id::WindowWidth));
  d.height = static_cast<int>(Get(Id::WindowHeight));
  d.vsync = Get(Id::Vsync) != 0;
  dt::DeviceSettings::Instance().RequestDisplay(d);
}

// A value that is not finite or not an offered frame rate is ignored, and the old one stays. Other
// numbers are pulled into range: a mouseSensitivity of 7 becomes 5. The new value is in place
// before Apply and RequestDisplay run, as both read it back through Get.
void PcSettings::Set(Id id, float value) {
  const Spec& s = SpecOf(id);
  if (!std::isfinite(value)) return;
  if (s.kind == Kind::Choice) {
    if (!IsChoice(value)) return;
  } else if (s.kind == Kind::Bool) {
    value = value != 0 ? 1.0f : 0.0f;
  } else {
    value = std::clamp(value, s.min, s.max);
    // Steps of tenths add up without drifting off the shown value.
    value = s.kind == Kind::Int ? std::round(value) : std::round(value * 100) / 100;
  }
  values_[static_cast<int>(id)] = value;
  Store(id);
  if (id == Id::WindowWidth || id == Id::WindowHeight) {
    // A new size drops the remembered place with the old one.
    values_[static_cast<int>(Id::WindowX)] = values_[static_cast<int>(Id::WindowY)] = kCentred;
    Store(Id::WindowX);
    Store(Id::WindowY);
  }
  dt::SettingsStore::Instance().Save();
  Apply();
  if (id == Id::Fullscreen || id == Id::WindowWidth || id == Id::WindowHeight || id == Id::Vsync)
    RequestDisplay();
}

// A direction of 0 counts as up. Switches flip either way, frame rates and window sizes wrap
// around, and other numbers stop at their limits because Set clamps them.
void PcSettings::Step(std::string_view name, int direction) {
  direction = direction < 0 ? -1 : 1;
  if (name == "windowSize") {
    const int w = static_cast<int>(Get(Id::WindowWidth)),
              h = static_cast<int>(Get(Id::WindowHeight));
    const int n = static_cast<int>(std::size(kSizes));
    // The next common size past the current one, by area; the ends wrap around.
    int pick = direction > 0 ? 0 : n - 1;
    // Going down walks the table backwards, so the first hit is the nearest size in either
    // direction; this relies on kSizes being sorted by area. From 1400x900, up gives 1600x900 and
    // down gives 1366x768. From 3840x2160, up finds nothing larger and keeps the preset 1024x576.
    for (int i = 0; i < n; ++i) {
      const int k = direction > 0 ? i : n - 1 - i;
      const long area = static_cast<long>(kSizes[k][0]) * kSizes[k][1];
      if (direction > 0 ? area > static_cast<long>(w) * h : area < static_cast<long>(w) * h) {
        pick = k;
        break;
      }
    }
    // The width goes in directly, so the display request that Set makes for the height already
    // carries both new sides. Two calls to Set would request a mixed size in between. The width
    // still needs its own Store and Save.
    values_[static_cast<int>(Id::WindowWidth)] = static_cast<float>(kSizes[pick][0]);
    Set(Id::WindowHeight, static_cast<float>(kSizes[pick][1]));
    Store(Id::WindowWidth);
    dt::SettingsStore::Instance().Save();
    return;
  }
  const Spec* s = Find(name);
  if (!s) {
    dt::Log::Error("settings: no setting '" + std::string(name) + "'");
    return;
  }
  const float v = Get(s->id);
  switch (s->kind) {
    case Kind::Bool:
      Set(s->id, v != 0 ? 0.0f : 1.0f);
      return;
    case Kind::Choice: {
      const int n = static_cast<int>(std::size(kFrameRates));
      const auto at =
          std::find(std::begin(kFrameRates), std::end(kFrameRates), static_cast<int>(v));
      // A value missing from the list counts as the first entry.
      const int i =
          at == std::end(kFrameRates) ? 0 : static_cast<int>(at - std::begin(kFrameRates));
      // Adding n keeps the remainder from going negative: one step down from index 0 gives (0 - 1
      // + 7) % 7 = 6, which is 240.
      Set(s->id, static_cast<float>(kFrameRates[(i + direction + n) % n]));
      return;
    }
    default:
      Set(s->id, v + s->step * static_cast<float>(direction));
  }
}

// An unknown name gives an empty string. A Percent of 0.7 reads "70 %", and a frame rate cap of 0
// reads "Unlimited".
std::string PcSettings::Text(std::string_view name) const {
  if (name == "windowSize")
    return std::to_string(static_cast<int>(Get(Id::WindowWidth))) + "x" +
           std::to_string(static_cast<int>(Get(Id::WindowHeight)));
  const Spec* s = Find(name);
  if (!s) return "";
  const float v = Get(s->id);
  switch (s->kind) {
    case Kind::Percent:
      return Number(std::round(v * 100), "%.0f %%");
    case Kind::Factor:
      return Number(v, "%.1f x");
    case Kind::Fraction:
      return Number(v, "%.2f");
    case Kind::Bool:
      return v != 0 ? "On" : "Off";
    case Kind::Int:
      return Number(v, "%.0f");
    case Kind::Choice:
      return v == 0 ? "Unlimited" : Number(v, "%.0f fps");
  }
  return "";
}

// Vsync comes from the settings in every case. A size on the command line leaves the other options
// as the caller set them; a fullscreen flag there keeps only o.fullscreen, while the stored size
// and place are still filled in.
void PcSettings::FillWindowOptions(dt::WindowOptions& o, bool commandLineFullscreen,
                                   bool commandLineSize) const {
  o.vsync = Get(Id::Vsync) != 0;
  // A size on the command line asks for a window of that size.
  if (commandLineSize) return;
  if (!commandLineFullscreen) o.fullscreen = Get(Id::Fullscreen) != 0;
  o.width = static_cast<int>(Get(Id::WindowWidth));
  o.height = static_cast<int>(Get(Id::WindowHeight));
  o.x = static_cast<int>(Get(Id::WindowX));
  o.y = static_cast<int>(Get(Id::WindowY));
  o.remembered = true;
}

// Does nothing until the placement is known. A value that Valid refuses is skipped, and the
// earlier one stays. The store is written only when remembersWindow_ is set.
void PcSettings::RememberWindow() {
  const dt::DeviceSettings::Placement& p = dt::DeviceSettings::Instance().placement;
  if (!p.known) return;
  // Followed in any run, so a later display change starts from the window as it is.
  auto keep = [this](Id id, float v) {
    if (!Valid(SpecOf(id), v)) return;
    values_[static_cast<int>(id)] = v;
    if (remembersWindow_) Store(id);
  };
  // These go around Set on purpose: setting a size there would drop the remembered place and
  // request a display change for a window that already has this size.
  keep(Id::Fullscreen, p.fullscreen ? 1.0f : 0.0f);
  keep(Id::WindowWidth, static_cast<float>(p.width));
  keep(Id::WindowHeight, static_cast<float>(p.height));
  keep(Id::WindowX, static_cast<float>(p.x));
  keep(Id::WindowY, static_cast<float>(p.y));
  if (remembersWindow_) dt::SettingsStore::Instance().Save();
}

// This is the device's live table, not a copy; after editing it, call BindingsChanged to save the
// edits and notify the device.
dt::BindingTable& PcSettings::bindings() {
  return dt::DeviceSettings::Instance().bindings();
}

void PcSettings::BindingsChanged() {
  dt::DeviceSettings& device = dt::DeviceSettings::Instance();
  dt::SettingsStore& store = dt::SettingsStore::Instance();
  // The prefix must match the one Load passes, or the saved bindings would not be found again.
  device.bindings().Save(store, kPrefix);
  store.Save();
  device.BindingsChanged();
}
