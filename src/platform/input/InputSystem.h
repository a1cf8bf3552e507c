#pragma once
// Polls the input devices at the start of every frame into the world's virtual joystick,
// which Input reads. Devices added later (keyboard, touch, pad in the windowed build)
// implement InputDevice; headless runs and tests add a ScriptedInput.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/InputDevice.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/VirtualJoystick.h"

namespace dt {

class ScriptedInput;

class InputSystem final : public WorldSystem {
 public:
  explicit InputSystem(World& world);
  ~InputSystem() override;

  void PollInput() override;
  int Order() const override { return -50; }

  // Devices are polled in the order added; the system owns them.
  InputDevice& AddDevice(std::unique_ptr<InputDevice> device);
  void RemoveDevice(InputDevice& device);
  // The scripted device, added on first use (tests, the scene fixture, --script).
  ScriptedInput& script();
  VirtualJoystick& joystick() { return joystick_; }

  // Records from the next frame on, clicks included (--record).
  void StartRecording();
  InputRecorder* recorder() { return recorder_.get(); }

 private:
  World& world_;
  std::vector<std::unique_ptr<InputDevice>> devices_;
  ScriptedInput* script_ = nullptr;
  JoystickState state_;
  VirtualJoystick joystick_;
  std::unique_ptr<InputRecorder> recorder_;
};

}  // namespace dt
