#pragma once
// A place a squad agent may take cover at (behind a crate, a container, a wall corner): the
// agent crouches there and rises to shoot. Scene data puts them where something low or
// solid stands between the point and the open.
#include "platform/core/Reflection.h"

namespace dt {

class SquadAgent;

class CoverPoint : public Behaviour {
 public:
  static void Describe(Meta<CoverPoint>& m);

  // The agent that holds it, if any.
  SquadAgent* holder() const { return holder_.get(); }
  void SetHolder(SquadAgent* agent);

 private:
  Ref<SquadAgent> holder_;
};

}  // namespace dt
