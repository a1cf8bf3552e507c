#pragma once
// The headless demo: what `downtown` does on a machine with no display when the command
// line asks for nothing in particular. The level pilot plays the demo level of the app
// settings on the fixed clock and the log tells the story; saved progress is not touched.
#include "app/CommandLine.h"

namespace dt {

int RunDemo(const CommandLine& cl);

}  // namespace dt
