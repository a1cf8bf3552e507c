/*
 * Turns successive input states into script events by comparing each state with the last one seen.
 * BeginFrame moves the frame number on, and Add stamps it on changes from Observe and on clicks
 * alike, so it has to run before both. Script then copies the list, joining short presses into
 * taps and leaving the recording itself untouched.
 */
#include "platform/input/InputRecorder.h"

#include <vector>

namespace dt {

void InputRecorder::BeginFrame() {
  ++frame_;
}

void InputRecorder::Add(ScriptEvent e) {
  e.frame = frame_;
  recorded_.events.push_back(std::move(e));
}

void InputRecorder::Observe(const JoystickState& state) {
  if (state == last_) return;
  for (int i = 0; i < kInputCount; ++i) {
    if (state.axes[i] != last_.axes[i]) {
      ScriptEvent e;
      e.action = ScriptEvent::Action::Axis;
      e.axis = Input::FindAxis(kInputNames[i]);
      e.value = state.axes[i];
      Add(std::move(e));
    }
    if (state.buttons[i] != last_.buttons[i]) {
      ScriptEvent e;
      e.action = state.buttons[i] ? ScriptEvent::Action::Press : ScriptEvent::Action::Release;
      e.button = Input::FindButton(kInputNames[i]);
      Add(std::move(e));
    }
  }
  for (int k = 1; k < kKeyCount; ++k)
    if (state.keys[k] != last_.keys[k]) {
      ScriptEvent e;
      e.action = state.keys[k] ? ScriptEvent::Action::KeyPress : ScriptEvent::Action::KeyRelease;
      e.key = static_cast<KeyCode>(k);
      Add(std::move(e));
    }
  last_ = state;
}

void InputRecorder::RecordClick(std::string path) {
  ScriptEvent e;
  e.action = ScriptEvent::Action::Click;
  e.path = std::move(path);
  Add(std::move(e));
}

InputScript InputRecorder::Script() const {
  using A = ScriptEvent::Action;
  InputScript out;
  const auto& ev = recorded_.events;
  std::vector<bool> folded(ev.size(), false);
  for (std::size_t i = 0; i < ev.size(); ++i) {
    if (folded[i]) continue;
    ScriptEvent e = ev[i];
    const bool press = e.action == A::Press, keyPress = e.action == A::KeyPress;
    // A press in frame 10 and its release in frame 11 become one tap at frame 10, while a release
    // in frame 12 leaves both events as they are. The scan may stop past the next frame because
    // events are stored in frame order.
    if (press || keyPress)
      for (std::size_t j = i + 1; j < ev.size() && ev[j].frame <= e.frame + 1; ++j) {
        const ScriptEvent& r = ev[j];
        if (r.frame != e.frame + 1) continue;
        if (press && r.action == A::Release && r.button == e.button) {
          e.action = A::Tap;
          folded[j] = true;
          break;
        }
        if (keyPress && r.action == A::KeyRelease && r.key == e.key) {
          e.action = A::Key;
          folded[j] = true;
          break;
        }
      }
    out.events.push_back(std::move(e));
  }
  return out;
}

}  // namespace dt
