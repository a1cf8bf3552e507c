/*
 * Collects one frame of input by letting each device write into a shared state, then hands the
 * result to the joystick that Input reads. The newest system becomes the current one, and on
 * destruction it withdraws only its own joystick. Recording wraps the polling: the frame opens
 * before it and the combined state is noted after it.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

namespace dt {

InputSystem::InputSystem(World& world) : world_(world) {
  Input::SetCurrent(&joystick_);
}

InputSystem::~InputSystem() {
  if (Input::current() == &joystick_) Input::SetCurrent(nullptr);
  Cursor::lockState = CursorLockMode::None;
  Cursor::visible = true;
}

void InputSystem::PollInput() {
  if (recorder_) recorder_->BeginFrame();
  state_.Clear();
  // Indexing stays valid if a Poll adds a device and the vector reallocates.
  for (std::size_t i = 0; i < devices_.size(); ++i) devices_[i]->Poll(state_);
  joystick_.Apply(state_, world_.time().unscaledDeltaTime);
  if (recorder_) recorder_->Observe(state_);
}

InputDevice& InputSystem::AddDevice(std::unique_ptr<InputDevice> device) {
  devices_.push_back(std::move(device));
  return *devices_.back();
}

void InputSystem::RemoveDevice(InputDevice& device) {
  // Forgetting the pointer lets script() make a new device later.
  if (&device == script_) script_ = nullptr;
  std::erase_if(devices_, [&](const auto& d) { return d.get() == &device; });
}

ScriptedInput& InputSystem::script() {
  if (!script_)
    script_ = &static_cast<ScriptedInput&>(AddDevice(std::make_unique<ScriptedInput>(world_)));
  return *script_;
}

void InputSystem::StartRecording() {
  // Widgets report their taps to the recorder of their world's input (UI::NotifyClicked).
  recorder_ = std::make_unique<InputRecorder>();
}

}  // namespace dt
