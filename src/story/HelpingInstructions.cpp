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
  const int count = static_cast<int>(instructions.size());
  // Every hint has its turn on screen, the last one too; the call after it hides the panel
  // and stops the timer (a re-enabled panel starts its own).
  if (index >= count) {
    CancelInvoke("ShowInstructions");
    gameObject().SetActive(false);
    return;
  }
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
  if (dt::Text* t = instructionText.get()) t->text = instructions[static_cast<std::size_t>(index)];
  index += 1;
}

REGISTER_COMPONENT(HelpingInstructions);
