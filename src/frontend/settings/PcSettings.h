#pragma once
// The desktop player's own settings: sound, look, display and bindings. They live in the
// settings store under keys of their own ("pc." first), never among the saved progress;
// each is written when it changes and read at start. A stored value that is damaged or out
// of range gives way to its default, with one log line naming the key.
#include <optional>
#include <string>
#include <string_view>

namespace dt {
class BindingTable;
struct WindowOptions;
class World;
}  // namespace dt

class PcSettings {
 public:
  static constexpr std::string_view kPrefix = "pc.";

  enum class Id {
    MasterVolume,
    MusicVolume,
    EffectsVolume,
    MouseSensitivity,
    MouseSensitivityAimed,
    InvertY,
    PadSensitivity,
    PadDeadZone,
    Fullscreen,
    WindowWidth,
    WindowHeight,
    WindowX,
    WindowY,
    Vsync,
    FrameRateCap,
    Count
  };

  static PcSettings& Instance();
  // Forgets the values read (tests; the next Instance() starts from the defaults).
  static void ResetInstanceForTests();

  // Reads every setting and the bindings from the store and applies them (not the sound:
  // that is a world's, see ApplySound).
  void Load();
  // Look to the devices, the frame-rate cap to the window loop. The display mode is asked
  // for only when it changes (or by the window options).
  void Apply() const;
  // The volumes to `world`'s audio: once as the game's world is made, and after each change.
  void ApplySound(dt::World& world) const;

  float Get(Id id) const { return values_[static_cast<int>(id)]; }
  // Clamps into range, stores, saves and applies. Display settings also go to the window.
  void Set(Id id, float value);
  // One step up (+1) or down (-1): by the setting's step, to the next choice, or flipped.
  // "windowSize" steps the width and height together through the common sizes.
  void Step(std::string_view name, int direction);
  // The shown value of a setting by name ("80 %", "On", "1280x720"); empty if unknown.
  std::string Text(std::string_view name) const;
  static bool Known(std::string_view name);
  static const char* KeyOf(Id id);

  // The window as the player left it, under what the command line asked for this run
  // (which wins and is not remembered).
  void FillWindowOptions(dt::WindowOptions& options, bool commandLineFullscreen,
                         bool commandLineSize) const;
  // Whether this run's window is the player's to remember: a played windowed run whose
  // command line left the window alone. Off by default (headless runs, tests, screenshots).
  void SetRemembersWindow(bool on) { remembersWindow_ = on; }
  // Takes the window's windowed size, place and mode as the settings; stores them when this
  // run remembers the window.
  void RememberWindow();

  // The bindings of the device layer. Call BindingsChanged after changing them: they are
  // stored and the devices follow.
  dt::BindingTable& bindings();
  void BindingsChanged();

 private:
  PcSettings();
  void Store(Id id);
  void RequestDisplay() const;
  float values_[static_cast<int>(Id::Count)];
  bool remembersWindow_ = false;
};
