#pragma once
// The HUD's counts of what the player carries besides rounds: grenades and the charges of
// the two aim assists, each toggle tinted while its assist is on.
#include "platform/core/GameObject.h"

namespace dt {
class Image;
class Text;
}  // namespace dt

class weaponselector;

class ArsenalHud : public dt::Behaviour {
 public:
  dt::Ref<weaponselector> inventory;
  dt::Ref<dt::Text> grenadeText;
  dt::Ref<dt::Text> autoAimText;
  dt::Ref<dt::Text> headShotText;
  dt::Ref<dt::Image> autoAimButton;
  dt::Ref<dt::Image> headShotButton;
  dt::Color onColor{0.95f, 0.55f, 0.1f, 0.9f};
  dt::Color offColor{0.2f, 0.24f, 0.33f, 0.8f};

  static void Describe(dt::Meta<ArsenalHud>& m);

  void Update() override;

 private:
  // What is shown now; texts change only with the counts.
  int grenades_ = -1, autoAim_ = -1, headShot_ = -1;
  int aimOn_ = -1, headOn_ = -1;
};
