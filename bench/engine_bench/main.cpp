// Engine benchmark: synthetic workloads that measure the engine layer alone, each next to
// the reference it is measured against (a plain loop, the physics library on its own, the
// precomputed-id path), so a regression reads as a ratio rather than as a time that moves
// with the machine.
#include <cstdio>
#include <cstring>

#include "Workloads.h"
#include "platform/core/Log.h"

namespace {

void Row(const char* row, double us, const char* reference, double refUs) {
  std::printf("%-12s %10.2f us   %-14s %10.2f us   %5.2fx\n", row, us, reference, refUs,
              refUs > 0 ? us / refUs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  dt::Log::SetQuiet(true);
  bool all = argc < 2;
  auto want = [&](const char* w) {
    if (all) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], w) == 0) return true;
    return false;
  };
  double w1 = 0, w1Plain = 0, w2 = 0, w2Raw = 0;
  bench::W3Figures w3{};
  if (want("W1")) {
    w1 = bench::RunW1();
    w1Plain = bench::RunW1Plain();
  }
  if (want("W2")) {
    w2 = bench::RunW2();
    w2Raw = bench::RunW2Raw();
  }
  if (want("W3")) w3 = bench::RunW3();

  std::printf("\n%-12s %13s   %-14s %13s   %6s\n", "row", "per frame", "reference", "per frame",
              "ratio");
  if (w1 > 0) Row("W1", w1, "W1 plain loop", w1Plain);
  if (w2 > 0) Row("W2", w2, "W2 raw Bullet", w2Raw);
  if (w3.byId > 0) Row("W3 by name", w3.byName, "W3 by id", w3.byId);
  return 0;
}
