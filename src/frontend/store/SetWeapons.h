#pragma once
// Refreshes the store panel's weapon buttons whenever the panel opens.
#include <vector>

#include "platform/core/GameObject.h"

class SetItem;

class SetWeapons : public dt::Behaviour {
 public:
  std::vector<dt::Ref<SetItem>> sI;

  void OnEnable() override;

  static void Describe(dt::Meta<SetWeapons>& m);
};
