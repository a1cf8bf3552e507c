#pragma once
// Reveals a line in a text widget one character at a time, the way story dialogs, the
// story board and typed tips show their lines; the reader may finish the line at once.
// Owned by the component that runs its Type() sequence, which ends with that component.
#include <cstddef>
#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

namespace dt {

class Text;

class Typewriter {
 public:
  // Empties `target` and makes `line` the line to type (nothing typed yet).
  void Begin(Text* target, std::string line);
  // Forgets the line: nothing to type, nothing shown changes.
  void Clear();
  // Types the rest of the line, one character per `delay` seconds of real time (a paused
  // game still reads) or of game time. `waitFirst`: the first character waits too.
  Sequence Type(float delay, bool realtime, bool waitFirst = true);
  // Shows the whole line now.
  void Finish();

  const std::string& line() const { return line_; }
  std::size_t length() const { return line_.size(); }
  std::size_t typed() const { return typed_; }
  bool done() const { return typed_ >= line_.size(); }

 private:
  void TypeOne();

  Ref<Text> target_;
  std::string line_;
  std::size_t typed_ = 0;
};

}  // namespace dt
