#pragma once
// The traffic package's street network: the lanes the street cars drive and the junctions
// where lanes meet, as the city's generator lays them out. A lane runs from the stop line
// it leaves to the stop line it ends at; a car goes on from a lane's end junction onto any
// lane that starts there, except the one straight back. One car at a time crosses a
// junction box: it takes the box at its stop line, and only once the box is free and there
// is room for it beyond; it gives it back once it is clear on the far side. So cars never
// meet inside a box and never stop in one behind a queue, and nothing can lock up.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Collider;
class ComputerDriver;

struct TrafficLane {
  Vector3 from{}, to{};
  int startJunction = -1, endJunction = -1;
  static void Describe(Meta<TrafficLane>& m);
};

struct TrafficJunction {
  Vector3 centre{};
  float halfSize = 7;  // the box: this far either way from its centre
  static void Describe(Meta<TrafficJunction>& m);
};

class TrafficNetwork : public Behaviour {
 public:
  // --- scene data ---
  std::vector<TrafficJunction> junctions;
  std::vector<TrafficLane> lanes;
  float exitRoom = 9;  // free lane a car needs beyond a box before it enters it

  static void Describe(Meta<TrafficNetwork>& m);

  void Awake() override { Build(); }
  // Works out the lanes leaving each junction; again after the lanes change.
  void Build();

  int laneCount() const { return static_cast<int>(lanes.size()); }
  const TrafficLane& lane(int k) const { return lanes[static_cast<std::size_t>(k)]; }
  // The lanes a car may take after `lane`, in a fixed order (no U-turns).
  const std::vector<int>& onward(int lane) const;
  // Picks one of them from `draw`, straight on twice as likely as a turn; -1 at a dead end.
  int PickOnward(int lane, std::uint32_t draw) const;
  // The point a car turns about from `in` to `out` in their junction: where the two lane
  // lines cross (the middle of the box going straight on).
  Vector3 TurnPoint(int in, int out) const;

  // The box at the end of `lane` for `driver`: true if it holds it now (taken, or already
  // its own). Fails while another car holds it, a car not of the network stands in it, or
  // `next` has no room at its start.
  bool TryEnter(int lane, int next, const ComputerDriver& driver);
  void Leave(int junction, const ComputerDriver& driver);

 private:
  bool Room(const Vector3& at, float radius, const ComputerDriver& driver);

  std::vector<std::vector<int>> onward_;
  std::vector<const ComputerDriver*> holders_;
  std::vector<Collider*> overlaps_;
};

}  // namespace dt
