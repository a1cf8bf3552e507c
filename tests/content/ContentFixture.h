#pragma once
// The gameplay scene loaded from data/ for content tests: a level started, and helpers to
// walk its objects and probe its ground.
#include <cmath>
#include <string>

#include "level/LevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/GameFixture.h"

namespace dt::test {

class ContentFixture : public GameFixture {
 protected:
  // The level started and, with `go`, its briefing's Go pressed (it holds the game till then).
  void LoadGameplay(int level, bool go = true) {
    GameManager::Of(world).CurrentLevel = level;
    Load(SceneId::Gameplay);
    Step();
    lm = LevelManager::Instance.get();
    ASSERT_NE(lm, nullptr);
    if (go) PressGo();
  }
  // Every object of the loaded scene under `root` (itself included), active or not.
  template <class Fn>
  void ForEachUnder(GameObject* root, Fn fn) {
    for (const auto& go : world.objects())
      if (!root || go->transform().IsChildOf(root->transform()) || go.get() == root) fn(*go);
  }
  // The first surface below (x, z), looking down from high above.
  float SurfaceBelow(const Vector3& p) {
    Physics::SyncTransforms();
    RaycastHit hit;
    if (!Physics::Raycast({p.x, 200, p.z}, {0, -1, 0}, &hit, 400, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
      return -1000;
    return hit.point.y;
  }

  LevelManager* lm = nullptr;
};

}  // namespace dt::test
