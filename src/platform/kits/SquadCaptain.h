#pragma once
// The captain of a squad of the tactical AI kit: hands each member his place in the arc
// round the target, alternately left and right of the captain's bearing and wider for each
// pair, so the squad pins the target from the front and works round his flanks.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {

class SquadAgent;

class SquadCaptain : public Behaviour {
 public:
  std::vector<Ref<SquadAgent>> squad;
  float firstFlank = 45;  // degrees of the first pair from the captain's bearing
  float flankStep = 30;   // more for each further pair

  static void Describe(Meta<SquadCaptain>& m);

  void Awake() override;
  // Gives the captain his members and their places.
  void SetSquad(const std::vector<Ref<SquadAgent>>& members);

 private:
  void AssignPlaces();
};

}  // namespace dt
