#pragma once
// Brings a dead character back: active again, optionally at a respawn point, and tells its
// components with the message "Respawned" so health and controllers restore themselves.
#include "platform/core/GameObject.h"

namespace dt {

class Respawner : public Behaviour {
 public:
  void Respawn();

  Ref<Transform> respawnPoint;
  int respawns = 0;

  static void Describe(Meta<Respawner>& m);
};

}  // namespace dt
