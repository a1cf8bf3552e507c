#pragma once
// A thrown grenade: bounces where physics takes it and blows up when its fuse runs out,
// whatever it hit meanwhile.
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

class grenade : public dt::Behaviour {
 public:
  const dt::Template* explosion = nullptr;
  float waitTime = 2;  // the fuse
  float hitpoints = 50;

  static void Describe(dt::Meta<grenade>& m);

  void Start() override;
  // Sets off the blast now (the player threw it) and removes the grenade.
  void explode();

 private:
  dt::Sequence Fuse();
};
