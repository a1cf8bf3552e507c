#pragma once
// First-run initialisation of the settings store: owned and locked store items, starting
// ammunition and assist charges. Runs once per installation.

class LockInApps {
 public:
  // Does nothing once "isNotFirstTime" reads true; otherwise wipes the store and writes
  // the starting state.
  static void RunFirstTimeSetup();
};
