#pragma once
// The loading run: one tip every 2 s with a bar that fills exactly while they show, then
// the main menu 2 s after the last tip ended. Starts at once for a player who has given
// consent, otherwise when the consent dialog calls StartDisclaimer. After the first start
// (consent given before), any key, click or pad button skips the rest to the main menu.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class AssetsLoadingScript : public dt::Behaviour {
 public:
  std::vector<std::string> Instructions;
  dt::Ref<dt::Text> ShowText;
  int i = 0;
  dt::Ref<dt::Image> FillBar;
  float incrementvalue = 0;

  void Start() override;
  void Update() override;

  void StartDisclaimer();
  // One bar tick (every 0.1 s while the run lasts).
  void FillTick();

  static void Describe(dt::Meta<AssetsLoadingScript>& m);

 private:
  dt::Sequence Run();
  dt::Sequence ShowTips();
  void ToMainMenu();
  bool running_ = false;
  bool skippable_ = false;
  bool left_ = false;
};
