#pragma once
// The launcher's rocket: driven forwards every frame, it blows up on its first contact and
// goes by itself after its lifetime if it meets nothing.
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"

class rocket : public dt::Behaviour {
 public:
  float speed = 100;  // push per frame
  const dt::Template* explosion = nullptr;
  float waitTime = 5;  // lifetime

  static void Describe(dt::Meta<rocket>& m);

  void Start() override;
  void Update() override;
  void OnCollisionEnter(const dt::Collision& collision) override;

 private:
  bool exploded_ = false;
};
