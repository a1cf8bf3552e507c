#pragma once
// The engine benchmark's workloads; each prints "W<n> <us per frame>" and a check line.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

// Each returns its figure (microseconds per frame; W3 both forms) after printing it.
double RunW1();
double RunW1Plain();
double RunW2();
double RunW2Raw();
struct W3Figures {
  double byId, byName;
};
W3Figures RunW3();

// Median of the repetitions' microseconds per frame.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class Stopwatch {
 public:
  Stopwatch() : start_(std::chrono::steady_clock::now()) {}
  double Micros() const {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_)
        .count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

constexpr int kRepetitions = 3;

}  // namespace bench
