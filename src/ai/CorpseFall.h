#pragma once
// Lays a dead enemy's body on the ground, in place of a death clip that moves the model: his
// visual parts (children of his object) turn backwards about his feet over `fallTime` until
// they lie `fallAngle` degrees over, raised by `restHeight` so the body rests on the ground
// instead of in it.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

class CorpseFall : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::Transform>> parts;
  float fallAngle = 90;      // degrees
  float fallTime = 0.6f;     // seconds
  float restHeight = 0.35f;  // metres, the lying body's half thickness

  static void Describe(dt::Meta<CorpseFall>& m);

  // Starts the fall from the parts' current poses; called at the enemy's death, once.
  void Fall();
  bool falling() const { return falling_; }
  bool fallen() const { return fallen_; }

 private:
  struct Pose {
    dt::Vector3 position;
    dt::Quaternion rotation;
  };
  dt::Sequence Falling();
  void Place(float t);

  std::vector<Pose> start_;
  bool falling_ = false, fallen_ = false;
};
