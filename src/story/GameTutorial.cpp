#include "story/GameTutorial.h"

#include "platform/core/GameObject.h"
#include "state/Objective.h"

void GameTutorial::Describe(dt::Meta<GameTutorial>& m) {
  m.field("Instruction", &GameTutorial::Instruction);
  m.field("MsgPanel", &GameTutorial::MsgPanel);
  m.method("ShowInstruction", &GameTutorial::ShowInstruction);
}

void GameTutorial::SetStep(int index, bool active) {
  if (index < 0 || index >= static_cast<int>(Instruction.size())) return;
  if (dt::GameObject* panel = Instruction[static_cast<std::size_t>(index)].get())
    panel->SetActive(active);
}

void GameTutorial::Awake() {
  if (dt::GameObject* p = MsgPanel.get()) p->SetActive(true);
  SetStep(0, true);
  nextMsg = true;
  x = 1;
}

void GameTutorial::ShowInstruction(int count) {
  if (!nextMsg || count != x) return;
  x = count + 1;
  // The time scale is left to whoever holds the game (a dialog, the pause menu): a step
  // taken under one must not start the world behind it.
  if (dt::GameObject* p = MsgPanel.get()) p->SetActive(false);
  SetStep(count - 1, false);
  nextMsg = false;
  StartSequence("ShowNextMsg", ShowNextMsg(count));
}

dt::Sequence GameTutorial::ShowNextMsg(int k) {
  co_await Wait(kNextDelay);
  if (k == static_cast<int>(Instruction.size())) {
    if (Objective* objective = Objective::Of(gameObject())) objective->Complete();
    co_return;
  }
  if (dt::GameObject* p = MsgPanel.get()) p->SetActive(true);
  SetStep(k, true);
  nextMsg = true;
}

REGISTER_COMPONENT(GameTutorial);
