#pragma once
// A level icon that grows while it sits in the selector zone and shrinks back when it
// leaves, easing towards its target scale every frame.
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

class Scale : public dt::Behaviour {
 public:
  bool large = false;
  float speed = 2;
  dt::Ref<dt::Button> btn;
  int Levelno = 0;

  void Start() override;
  void Update() override;

  void Enlarge(bool enlarge) { large = enlarge; }
  // The scale the icon eases towards in the scene with `buildIndex`.
  dt::Vector3 Target(int buildIndex) const;

  static void Describe(dt::Meta<Scale>& m);
};
