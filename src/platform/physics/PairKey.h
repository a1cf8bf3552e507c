#pragma once
// Two colliders by instance id, smaller first: the key of ignored and touching pairs.
#include <cstdint>
#include <functional>

namespace dt::detail {

struct PairKey {
  std::uint64_t lo, hi;
  bool operator==(const PairKey&) const = default;
};

struct PairHash {
  std::size_t operator()(const PairKey& k) const {
    return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
  }
};

inline PairKey KeyOf(std::uint64_t a, std::uint64_t b) {
  return a < b ? PairKey{a, b} : PairKey{b, a};
}

inline bool KeyLess(const PairKey& x, const PairKey& y) {
  return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
}

}  // namespace dt::detail
