#pragma once
// A background gangster who stops walking 2.5 s after the scene starts.
#include "platform/core/Reflection.h"

namespace dt {
class Animator;
}

class Gangster : public dt::Behaviour {
 public:
  dt::Ref<dt::Animator> anim;

  static void Describe(dt::Meta<Gangster>& m);

  void Start() override;
  void Fight();
};
