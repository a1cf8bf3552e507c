/*
 * Opening the panel runs SetGunImage on each listed button, skipping references that resolve to
 * nothing.
 */
#include "frontend/store/SetWeapons.h"

#include "frontend/store/SetItem.h"

void SetWeapons::OnEnable() {
  for (auto& ref : sI)
    if (SetItem* item = ref.get()) item->SetGunImage();
}

void SetWeapons::Describe(dt::Meta<SetWeapons>& m) {
  m.field("sI", &SetWeapons::sI);
}

REGISTER_COMPONENT(SetWeapons);
