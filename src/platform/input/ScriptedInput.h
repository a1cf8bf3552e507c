#pragma once
// The device that plays an input script: the only input of headless runs and tests.
// Frame 0 is the first poll after the device was added; times count real seconds from
// that poll. Events due in the same frame apply in script order. A button pressed and
// released in one frame is still seen held for that frame. Clicks go through the UI
// (PointerTarget) during the poll, before the frame's hooks, and so do pointer presses, moves and
// releases (one scripted pointer, acting on the UI as a finger would).
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/input/InputDevice.h"
#include "platform/input/InputScript.h"
#include "platform/input/PointerTarget.h"

namespace dt {

class World;

class ScriptedInput final : public InputDevice {
 public:
  explicit ScriptedInput(World& world, InputScript script = {});

  void Poll(JoystickState& state) override;

  // Adds an event `e.frame` polls after the next one (0: the next poll); `e.atTime` is
  // ignored. For tests and the scene fixture.
  void Queue(ScriptEvent e);

  // Every event has been applied (held buttons and axis values stay as last set).
  bool finished() const;
  // Clicks that the UI refused (each was logged).
  int failedClicks() const { return failedClicks_; }
  // The frame of the last poll (-1 before the first).
  long long frame() const { return frame_; }
  // Frame events kept: those still due, and applied ones not yet dropped (they go once they
  // outnumber the rest, so a long run fed every frame keeps a short list).
  std::size_t keptEvents() const { return byFrame_.size(); }

 private:
  struct Entry {
    std::size_t order;  // script order, to merge frame and time events
    ScriptEvent event;
  };
  void Apply(const ScriptEvent& e);

  World& world_;
  std::vector<Entry> byFrame_, byTime_;  // sorted by when they are due
  std::size_t nextFrame_ = 0, nextTime_ = 0, order_ = 0;
  long long frame_ = -1;
  double elapsed_ = 0;
  int failedClicks_ = 0;
  std::unique_ptr<PointerTarget> pointer_;  // the UI, acted on as a finger would
  std::array<float, kInputCount> axes_{};
  std::array<bool, kInputCount> held_{}, releaseNext_{};
  std::array<long long, kInputCount> pressedAt_{};
  std::array<bool, kKeyCount> keys_{}, keyReleaseNext_{};
  std::array<long long, kKeyCount> keyPressedAt_{};
};

}  // namespace dt
