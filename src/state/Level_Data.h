#pragma once
// One story level's record in the level controller: its objects, spawn point, objective
// count, clock start, briefing panel and one-line objective.
#include <string>

#include "platform/core/GameObject.h"

struct Level_Data {
  dt::Ref<dt::GameObject> Level_Object;
  dt::Ref<dt::Transform> Spawn_Point;
  int Objective = 0;
  float Level_Time = 0;
  dt::Ref<dt::GameObject> WholeInstruction;
  std::string Instruction;

  static void Describe(dt::Meta<Level_Data>& m) {
    m.field("Level_Object", &Level_Data::Level_Object);
    m.field("Spawn_Point", &Level_Data::Spawn_Point);
    m.field("Objective", &Level_Data::Objective);
    m.field("Level_Time", &Level_Data::Level_Time);
    m.field("WholeInstruction", &Level_Data::WholeInstruction);
    m.field("Instruction", &Level_Data::Instruction);
  }
};
