#pragma once
// A push button: a tap runs its onClick bindings (scene data) and listeners (code).
#include "platform/ui/Selectable.h"
#include "platform/ui/UIBinding.h"

namespace dt {

class Button final : public Selectable {
 public:
  UIEvent<> onClick;

  bool Click() override;

  static void Describe(Meta<Button>& m);
};

}  // namespace dt
