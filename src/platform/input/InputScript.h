#pragma once
// A timeline of input for headless runs, tests and bug reports (docs/input-script.md):
// axis values, button and key presses, and taps on UI widgets by object path, each at a
// frame counted from the script's start or at a time in real seconds since then.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace dt {

struct ScriptEvent {
  enum class Action {
    Axis,
    Press,
    Release,
    Tap,
    Click,
    Key,
    KeyPress,
    KeyRelease,
    PointerDown,
    PointerMove,
    PointerUp
  };

  bool atTime = false;  // false: at `frame`
  long long frame = 0;  // 0: the first frame the script runs
  double time = 0;      // real seconds after the first frame
  Action action = Action::Axis;
  InputAxis axis;               // Axis
  InputButton button;           // Press, Release, Tap
  KeyCode key = KeyCode::None;  // Key, KeyPress, KeyRelease
  float value = 0;              // Axis
  std::string path;             // Click
  Vector2 point;                // PointerDown, PointerMove, PointerUp: screen pixels
  int line = 0;                 // where it stood in the source (0: made in code)
};

class InputScript {
 public:
  std::vector<ScriptEvent> events;  // source order

  // Parses script text. On bad input returns nothing and sets `error` to one message
  // naming the line and entry: "<source>:<line>: events[<i>]: <what is wrong>".
  static std::optional<InputScript> Parse(std::string_view text, std::string* error,
                                          std::string_view source = "input script");
  static std::optional<InputScript> Load(const std::string& path, std::string* error);
  // Longest script Load reads: far above an hour's recording at 60 frames a second.
  static constexpr std::size_t kMaxBytes = 64u * 1024 * 1024;

  // The script as text, one event a line; Parse reads it back to the same events.
  std::string ToText() const;
  bool Save(const std::string& path, std::string* error) const;
};

}  // namespace dt
