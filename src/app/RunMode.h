#pragma once
// What a start of the game does: play as asked, or, asked for nothing and with nowhere to
// show it, the headless demo.
#include "app/CommandLine.h"

namespace dt {

enum class RunMode { Play, Demo };

RunMode ChooseRunMode(const CommandLine& cl);

}  // namespace dt
