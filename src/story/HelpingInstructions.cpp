/*
 * Steps through the hint list on a repeating timer: each tick shows the hint at index, moves index
 * on, and stops the timer and hides the panel once the list is used up.
 */
#include "story/HelpingInstructions.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

void HelpingInstructions::Describe(dt::Meta<HelpingInstructions>& m) {
  m.field("instructions", &HelpingInstructions::instructions);
  m.field("instructionText", &HelpingInstructions::instructionText);
  m.method("ShowInstructions", &HelpingInstructions::ShowInstructions);
}

void HelpingInstructions::OnEnable() {
  InvokeRepeating("ShowInstructions", kFirstDelay, kRate);
}

void HelpingInstructions::ShowInstructions() {
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
  const int count = static_cast<int>(instructions.size());
  // index carries over when the panel is enabled again, so a panel reopened after its last hint
  // skips this, as does one with an empty list, and closes on its first tick.
  if (index < count)
    if (dt::Text* t = instructionText.get())
      t->text = instructions[static_cast<std::size_t>(index)];
  index += 1;
  if (index >= count) {
    // Nothing is left to show: the timer stops too (a re-enabled panel starts its own).
    CancelInvoke("ShowInstructions");
    gameObject().SetActive(false);
  }
}

REGISTER_COMPONENT(HelpingInstructions);
