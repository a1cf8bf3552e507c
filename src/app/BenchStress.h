#pragma once
// The busiest street for `downtown --bench`: N characters in the city around the player,
// half gunmen fighting him and half sidewalk walkers on navigation agents, for several N,
// so the growth of the frame cost shows in one table.
#include <cstdint>

namespace dt {

// Prints the "Stress" table (N, median and 99th-percentile frame cost in us). `frames`:
// timed frames per N. Returns false when a row failed (its error is printed in the row).
bool RunStressTable(long frames, std::uint64_t seed);

}  // namespace dt
