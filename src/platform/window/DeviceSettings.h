#pragma once
// What the player set up for the desktop devices and the window: look tuning, bindings,
// the display mode. The settings screen changes it; the device layer and the game window
// follow it at their next poll. Process-wide like the window it describes; main thread only.
#include <optional>

#include "platform/window/BindingTable.h"
#include "platform/window/DeviceBindings.h"

namespace dt {

class DeviceSettings {
 public:
  struct Look {
    float mouseHip = 1;    // times the mouse look per pixel while not aiming
    float mouseAimed = 1;  // while Aim is held
    bool invertY = false;  // mouse and pad look: pushing up looks down
    float padLook = 1;     // times the look stick's rate
    float padDeadZone = DeviceBindings::kPadDeadZone;
  };
  struct Display {
    bool fullscreen = false;
    int width = 1280, height = 720;  // the windowed size
    bool vsync = true;
    bool operator==(const Display&) const = default;
  };
  // The windowed size and place of the window and its mode, as the window last had them.
  struct Placement {
    bool known = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool fullscreen = false;
  };

  static DeviceSettings& Instance();
  // Back to the defaults (tests).
  static void Reset();

  Look look;
  Placement placement;  // kept up to date by the game window

  BindingTable& bindings() { return bindings_; }
  // Call after changing bindings(): the device layer rebuilds its maps at its next poll.
  void BindingsChanged() { ++bindingsRevision_; }
  int bindingsRevision() const { return bindingsRevision_; }

  // The window, if there is one, takes this mode at its next event pump.
  void RequestDisplay(const Display& d);
  const Display& display() const { return display_; }
  int displayRevision() const { return displayRevision_; }

  // Rebinding: the next control pressed on `device` is kept for TakeCaptured instead of
  // reaching the game or the interface. Escape cancels.
  void BeginCapture(BindDevice device);
  void CancelCapture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  bool capturing(BindDevice d) const { return capturing_ && captureDevice_ == d; }
  // The device layer: a control went down on `device` while capturing. True when it was
  // taken; the press then goes no further.
  bool OfferCapture(BindDevice device, int code);
  // The control taken, once.
  std::optional<int> TakeCaptured();

 private:
  BindingTable bindings_;
  int bindingsRevision_ = 0;
  Display display_;
  int displayRevision_ = 0;
  bool capturing_ = false;
  BindDevice captureDevice_ = BindDevice::Keyboard;
  std::optional<int> captured_;
};

}  // namespace dt
