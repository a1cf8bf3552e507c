#pragma once
// The tutorial: one panel per step; the step shown is done when the player performs it
// (the controls call ShowInstruction with its number), and the next panel follows three
// seconds later. The whole tutorial counts as one objective.
#include <vector>

#include "platform/core/Reflection.h"

class GameTutorial : public dt::Behaviour {
 public:
  static constexpr float kNextDelay = 3;

  std::vector<dt::Ref<dt::GameObject>> Instruction;
  dt::Ref<dt::GameObject> MsgPanel;
  bool nextMsg = false;
  int x = 0;

  static void Describe(dt::Meta<GameTutorial>& m);

  void Awake() override;
  void ShowInstruction(int count);
  dt::Sequence ShowNextMsg(int k);

 private:
  void SetStep(int index, bool active);
};
