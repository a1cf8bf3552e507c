#pragma once
// One story level's record in the level controller: its objects, spawn point, objective
// count, clock start, briefing panel and one-line objective, and what sets the level apart
// at its ends (an opening cutscene, the failure hint, where "Next" leads).
#include <string>

#include "platform/core/GameObject.h"

struct Level_Data {
  dt::Ref<dt::GameObject> Level_Object;
  dt::Ref<dt::Transform> Spawn_Point;
  int Objective = 0;
  float Level_Time = 0;
  dt::Ref<dt::GameObject> WholeInstruction;
  std::string Instruction;
  // The briefing waits for the level's opening cutscene instead of showing at the start.
  bool OpeningCutscene = false;
  // The hint panel the failure panel's hint button shows; unset for none.
  dt::Ref<dt::GameObject> FailedInfo;
  // "Next" goes back to level selection rather than straight into the next level.
  bool BackToSelection = false;
  // The game's last level: its completion panel is the final one.
  bool FinalLevel = false;

  static void Describe(dt::Meta<Level_Data>& m) {
    m.field("Level_Object", &Level_Data::Level_Object);
    m.field("Spawn_Point", &Level_Data::Spawn_Point);
    m.field("Objective", &Level_Data::Objective);
    m.field("Level_Time", &Level_Data::Level_Time);
    m.field("WholeInstruction", &Level_Data::WholeInstruction);
    m.field("Instruction", &Level_Data::Instruction);
    m.field("OpeningCutscene", &Level_Data::OpeningCutscene);
    m.field("FailedInfo", &Level_Data::FailedInfo);
    m.field("BackToSelection", &Level_Data::BackToSelection);
    m.field("FinalLevel", &Level_Data::FinalLevel);
  }
};
