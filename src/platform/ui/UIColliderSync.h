#pragma once
// Puts a UI element into the physics world where it is drawn: every fixed step, before
// physics runs, the object's Transform goes to the centre of its canvas rectangle and the
// BoxCollider on it takes the rectangle's size, so triggers see UI that moves (icons carried
// by a scroll view through a selector zone). Physics then works in canvas units at z 0.
// Layout ignores the Transform's position, so moving it changes nothing on screen.
#include "platform/core/Component.h"
#include "platform/core/Reflection.h"

namespace dt {

class BoxCollider;

class UIColliderSync final : public Behaviour {
 public:
  float depth = 10;  // the box's extent along z, canvas units

  // Moves the Transform and sizes the box now (also done every fixed step).
  void Sync();

  void Awake() override;
  void FixedUpdate() override { Sync(); }
  static void Describe(Meta<UIColliderSync>& m);

 private:
  Ref<BoxCollider> box_;
};

}  // namespace dt
