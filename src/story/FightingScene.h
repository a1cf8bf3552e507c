#pragma once
// The street fight of the opening cutscene: the companion runs, the hero is hurt, the
// gangsters stop and face him; the scene fades and ends itself after about ten seconds.
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Animator;
}

class FightingScene : public dt::Behaviour {
 public:
  std::vector<dt::Ref<dt::Animator>> gangsters;
  dt::Ref<dt::Animator> player;
  dt::Ref<dt::Animator> companion;
  dt::Ref<dt::GameObject> Canvas;

  static void Describe(dt::Meta<FightingScene>& m);

  void Awake() override;
  void FadeOut();
  dt::Sequence Fight();
};
