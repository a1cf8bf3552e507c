#pragma once
// Runs the real game binary (DOWNTOWN_BIN) with arguments and collects what it printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dt::test {

struct RunResult {
  int exitCode = -1;  // -1: did not exit normally (a signal)
  std::string out, err;
  // Lines of stderr that carry a message from the game.
  int ErrorLines() const {
    int n = 0;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) n += line.rfind("downtown: ", 0) == 0;
    return n;
  }
};

inline std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs `program` (a path, or a name looked up in PATH) with `args`; `scratch` holds the
// captured output files.
inline RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                            const std::filesystem::path& scratch) {
  const std::string outPath = (scratch / "stdout.txt").string();
  const std::string errPath = (scratch / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  RunResult r;
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadWhole(outPath);
  r.err = ReadWhole(errPath);
  return r;
}

inline RunResult RunDowntown(const std::vector<std::string>& args,
                             const std::filesystem::path& scratch) {
  return RunProgram(DOWNTOWN_BIN, args, scratch);
}

}  // namespace dt::test
