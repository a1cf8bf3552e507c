#pragma once
// How a run of the game reports what stopped it.
#include <string>

namespace dt {

// Says the message as the game's error; returns the exit status of a failed run.
int Fail(const std::string& message);

}  // namespace dt
