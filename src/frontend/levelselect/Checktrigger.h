#pragma once
// The selector zone of level selection: an icon tagged "lev" that enters grows, one that
// leaves shrinks, and the level under the selector is reported to LevelSelect.
#include "platform/core/GameObject.h"

class LevelSelect;

class Checktrigger : public dt::Behaviour {
 public:
  dt::Ref<LevelSelect> ls;

  void OnTriggerEnter(dt::Collider& other) override;
  void OnTriggerExit(dt::Collider& other) override;

  static void Describe(dt::Meta<Checktrigger>& m);

 private:
  bool reported_ = false;
};
