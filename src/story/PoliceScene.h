#pragma once
// The police chase of the opening cutscene: the cars race along the scene's forward
// direction while it is active; its camera holds for a second, then follows and moves (its
// CutsceneMove, disabled until then); it fades and ends itself after six seconds.
#include <vector>

#include "platform/core/Reflection.h"

class CutsceneMove;

class PoliceScene : public dt::Behaviour {
 public:
  static constexpr float kCarSpeed = 6;

  std::vector<dt::Ref<dt::GameObject>> policeCars;
  dt::Ref<CutsceneMove> camera;
  dt::Ref<dt::GameObject> fadeout;

  static void Describe(dt::Meta<PoliceScene>& m);

  void Awake() override;
  void Update() override;
  dt::Sequence Chase();
};
