#pragma once
// The police chase of the opening cutscene: the cars race along the scene's forward
// direction while it is active; its camera starts after a second; it fades and ends
// itself after six seconds.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Animator;
}

class PoliceScene : public dt::Behaviour {
 public:
  static constexpr float kCarSpeed = 6;

  std::vector<dt::Ref<dt::GameObject>> policeCars;
  dt::Ref<dt::Animator> camera;
  dt::Ref<dt::GameObject> fadeout;

  static void Describe(dt::Meta<PoliceScene>& m);

  void Awake() override;
  void Update() override;
  dt::Sequence Chase();
};
