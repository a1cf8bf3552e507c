#pragma once
// The hint panel: shows the level's hints one after another, the first two seconds after
// it is enabled and then one every ten, and hides itself when they run out.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Text;
}

class HelpingInstructions : public dt::Behaviour {
 public:
  static constexpr float kFirstDelay = 2, kRate = 10;

  std::vector<std::string> instructions;
  dt::Ref<dt::Text> instructionText;
  int index = 0;

  static void Describe(dt::Meta<HelpingInstructions>& m);

  void OnEnable() override;
  void ShowInstructions();
};
