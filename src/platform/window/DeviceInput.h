#pragma once
// The desktop and touch devices of a windowed run: keyboard, mouse, game pads and touch,
// turned into the game's named axes and buttons by the DeviceBindings table. Pointer
// presses that land on a UI widget go to the widget (hover and pressed looks, taps,
// slider drags) instead of the game. A finger on the left of the screen drives an
// on-screen stick (Horizontal, Vertical); a finger elsewhere looks around (Mouse X, Y).
// While touch is the last device used and an object tagged "Player" is in play, round
// on-screen buttons on the right hold the game's buttons. While a player is in play, a
// click into the game view (not on a widget) takes the mouse for looking until Escape, a
// pause, leaving play or a focus loss.
// Window events are queued as they come and take effect in Poll, in the frame's input
// phase, so taps reach widgets before the frame's hooks, as scripted clicks do.
#include <memory>
#include <span>

#include "platform/core/Math.h"
#include "platform/input/InputDevice.h"
#include "platform/render/TouchControls.h"

union SDL_Event;

namespace dt {

class World;

class DeviceInput final : public InputDevice, public TouchControls {
 public:
  explicit DeviceInput(World& world);
  ~DeviceInput() override;

  // Resolves the table's key and pad names; reports any name SDL does not know.
  void Start();
  // One window event; `width` x `height` is the drawable size in pixels.
  void HandleEvent(const SDL_Event& event, int width, int height);
  void Poll(JoystickState& state) override;
  // Lets go of everything (the window lost focus).
  void ReleaseAll();
  // The mouse is taken for looking: the window holds the pointer hidden in relative mode.
  bool mouseCaptured() const;
  const TouchStickView& stick() const override;
  std::span<const TouchButtonView> touchButtons() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dt
