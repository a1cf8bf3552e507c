#pragma once
// Writes down what the player did, in the input script format, so that the run can be
// replayed (--record FILE, then --script FILE). Frames count from the first recorded frame;
// a press released in the next frame is written as a tap.
#include <string>

#include "platform/input/InputDevice.h"
#include "platform/input/InputScript.h"

namespace dt {

class InputRecorder {
 public:
  // Starts a frame: call before the devices are polled (their clicks land in it).
  void BeginFrame();
  // Notes the changes in the devices' combined state since the previous frame.
  void Observe(const JoystickState& state);
  void RecordClick(std::string path);

  // The recording so far, taps folded.
  InputScript Script() const;
  bool Save(const std::string& path, std::string* error) const {
    return Script().Save(path, error);
  }
  long long frame() const { return frame_; }

 private:
  void Add(ScriptEvent e);
  InputScript recorded_;
  JoystickState last_;
  long long frame_ = -1;
};

}  // namespace dt
