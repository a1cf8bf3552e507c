// Engine benchmark: synthetic workloads that measure the engine layer alone.
#include <cstdio>
#include <cstring>

#include "Workloads.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  dt::Log::SetQuiet(true);
  bool all = argc < 2;
  auto want = [&](const char* w) {
    if (all) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], w) == 0) return true;
    return false;
  };
  if (want("W1")) bench::RunW1();
  if (want("W2")) bench::RunW2();
  if (want("W3")) bench::RunW3();
  return 0;
}
