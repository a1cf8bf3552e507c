#pragma once
// First-run initialisation of the settings store: owned and locked store items, starting
// ammunition and assist charges. Runs once per installation, when the component's object
// is created (the loading scene carries it).
#include "platform/core/GameObject.h"

class LockInApps : public dt::Behaviour {
 public:
  void Awake() override { RunFirstTimeSetup(); }

  // Does nothing once "isNotFirstTime" reads true; otherwise wipes the store and writes
  // the starting state.
  static void RunFirstTimeSetup();

  static void Describe(dt::Meta<LockInApps>&) {}
};
