#pragma once
// The last staged scene of the opening cutscene: opens the story dialog it holds.
#include "platform/core/Reflection.h"

class LastScene : public dt::Behaviour {
 public:
  static constexpr float kDialogDelay = 2.5f;
  static constexpr int kStory = 0;

  dt::Ref<dt::GameObject> Dialogs;

  static void Describe(dt::Meta<LastScene>& m);

  void Awake() override;
  void ShowDialog();

 private:
  bool reported_ = false;
};
