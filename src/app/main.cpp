// Downtown: starts the game in a window, or headless for tests, benchmarks and demos.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Bench.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Asset.h"
#include "platform/core/DataRoot.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  dt::CommandLine cl;
  std::string error;
  if (!cl.Parse(args, &error)) {
    std::fprintf(stderr, "downtown: %s\n%s(downtown --help tells what each option does)\n",
                 error.c_str(), dt::CommandLine::Usage().c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(dt::CommandLine::Help().c_str(), stdout);
    return 0;
  }
  if (cl.version) {
    std::puts(dt::CommandLine::VersionLine().c_str());
    return 0;
  }
  dt::Log::SetVerbose(cl.verbose);
  // Before anything reads a scene or a setting: a game moved away from its data says so.
  std::optional<std::filesystem::path> givenRoot;
  if (!cl.dataRoot.empty()) givenRoot = cl.dataRoot;
  const dt::DataRoot::Found root = dt::DataRoot::Locate(givenRoot);
  if (!root.Ok()) {
    dt::Log::SayError("downtown: " + root.error);
    return 1;
  }
  dt::AssetRegistry::Get().SetRoot(root.path.string());
  if (cl.bench) return dt::RunBench(cl);
  return dt::RunGame(cl);
}
