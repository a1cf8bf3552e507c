/*
 * Types a line into a text widget by appending to the widget's own string, while a count of typed
 * characters tells the running sequence when to stop.
 */
#include "platform/ui/Typewriter.h"

#include "platform/ui/Text.h"

namespace dt {

void Typewriter::Begin(Text* target, std::string line) {
  target_ = target;
  line_ = std::move(line);
  typed_ = 0;
  if (Text* t = target_.get()) t->text.clear();
}

void Typewriter::Clear() {
  line_.clear();
  typed_ = 0;
}

void Typewriter::TypeOne() {
  if (Text* t = target_.get()) t->text.push_back(line_[typed_]);
  ++typed_;
}

Sequence Typewriter::Type(float delay, bool realtime, bool waitFirst) {
  if (!waitFirst && !done()) TypeOne();
  while (!done()) {
    // The wait suspends the sequence, so Finish, Clear or Begin can run meanwhile.
    co_await (realtime ? WaitRealtime(delay) : Wait(delay));
    // The line may have been finished (or changed) during the wait.
    if (!done()) TypeOne();
  }
}

void Typewriter::Finish() {
  typed_ = line_.size();
  if (Text* t = target_.get()) t->text = line_;
}

}  // namespace dt
