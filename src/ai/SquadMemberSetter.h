#pragma once
// Hands a squad's captain his members at creation.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class SquadCaptain;
class SquadAgent;
}  // namespace dt

class SquadMemberSetter : public dt::Behaviour {
 public:
  dt::Ref<dt::SquadCaptain> captain;
  std::vector<dt::Ref<dt::SquadAgent>> squadMembers;

  static void Describe(dt::Meta<SquadMemberSetter>& m);

  void Awake() override;
};
