#pragma once
// A climbable ladder: a trigger in front of it hands the player's controller the ladder
// while he is inside. The object's up axis is the way up the ladder and its forward axis
// points into the wall, the way a climber faces. The player climbs only once off the ground
// (a jump onto the rungs); at the top he leaves the trigger above the roof and steps off.
#include "platform/core/GameObject.h"

class playercontroller;

class Ladder : public dt::Behaviour {
 public:
  void OnTriggerEnter(dt::Collider& other) override;
  void OnTriggerExit(dt::Collider& other) override;
  void Update() override;
  void OnDisable() override;

  static void Describe(dt::Meta<Ladder>& m);

 private:
  void Release();

  dt::Ref<playercontroller> climber_;
};
