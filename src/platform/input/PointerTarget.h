#pragma once
// What scripted clicks and pointer events act on. Input sits below the widgets, so the UI
// supplies the implementation: it registers a factory at start-up, and each scripted
// device makes its own target from it. Without one, clicks fail and pointer events do
// nothing (an engine built without the UI).
#include <memory>
#include <string_view>

#include "platform/core/Math.h"

namespace dt {

class World;

class PointerTarget {
 public:
  using Factory = std::unique_ptr<PointerTarget> (*)(World& world);

  virtual ~PointerTarget() = default;

  // Taps the widget at an object path. False (with one error line) when it cannot.
  virtual bool Click(std::string_view path) = 0;
  // Pixels, origin bottom left. Down is true when a widget took the press.
  virtual bool Down(Vector2 screenPoint) = 0;
  virtual void Move(Vector2 screenPoint) = 0;
  virtual void Up(Vector2 screenPoint) = 0;

  // A target for `world`, or nullptr when no factory is registered.
  static std::unique_ptr<PointerTarget> Create(World& world);
  // Called once, from a static initialiser of the UI.
  static bool Register(Factory factory);
};

}  // namespace dt
