#pragma once
// On the player: tells the tutorial each time the player starts one of its steps' actions
// (move, look, aim, fire, reload, in step order), as the step number.
#include <array>

#include "platform/core/Reflection.h"

class TutorialControls : public dt::Behaviour {
 public:
  static constexpr int kSteps = 5;

  // The object carrying the tutorial; while it is inactive nothing is sent.
  dt::Ref<dt::GameObject> tutorial;

  static void Describe(dt::Meta<TutorialControls>& m);

  void Update() override;

 private:
  std::array<bool, kSteps> held_{};
};
