#pragma once
// First-run initialisation of the settings store: owned and locked store items, starting
// ammunition and assist charges. Runs once per data directory: the game runs it as soon as
// the store is open, whatever scene it starts in; the loading scene carries it too.
#include "platform/core/GameObject.h"

class GameState;

class LockInApps : public dt::Behaviour {
 public:
  void Awake() override;

  // Does nothing once "isNotFirstTime" reads true; otherwise writes the starting state for
  // every key that does not exist yet (existing keys are kept; the assists go through
  // `state`'s preferences) and flushes.
  static void RunFirstTimeSetup(GameState& state);

  static void Describe(dt::Meta<LockInApps>&) {}
};
