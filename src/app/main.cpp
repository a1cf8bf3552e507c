// Downtown: starts the game in a window, or headless for tests, benchmarks and demos.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Bench.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  dt::CommandLine cl;
  std::string error;
  if (!cl.Parse(args, &error)) {
    std::fprintf(stderr, "downtown: %s\n%s", error.c_str(), dt::CommandLine::Usage());
    return 2;
  }
  if (cl.help) {
    std::fputs(dt::CommandLine::Usage(), stdout);
    return 0;
  }
  dt::Log::SetVerbose(cl.verbose);
  if (cl.bench) return dt::RunBench(cl);
  return dt::RunGame(cl);
}
