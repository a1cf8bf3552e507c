// Auto-aim in a level built from the committed scene data: the HUD's toggle switches it
// on, the crosshair goes onto a gunman as soon as one comes into view, and the shot through
// it strikes him.
#include <gtest/gtest.h>

#include "ai/AimAssist.h"
#include "ai/AutoAimScript.h"
#include "ai/AutoHeadAimScript.h"
#include "ai/EnemyBehaviour.h"
#include "app/pilot/LevelPilot.h"
#include "content/ContentFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIRect.h"

namespace dt::test {
namespace {

using AutoAimLevelTest = ContentFixture;

TEST_F(AutoAimLevelTest, TheCrosshairGoesOntoAGunmanOfLevel5AndTheShotThroughItStrikesHim) {
  Preferences::Of(world).SetAutoAim(3);
  LoadGameplay(5);
  LevelPilot pilot(world);
  pilot.Begin(5);
  auto* toggle = world.FindObjectOfType<AutoHeadAimScript>();
  auto* aim = world.FindObjectOfType<AutoAimScript>();
  ASSERT_NE(toggle, nullptr);
  ASSERT_NE(aim, nullptr);
  UIRect* cross = aim->Crosshire.get();
  ASSERT_NE(cross, nullptr);
  StepSeconds(1);  // the level has started: both assists are off
  toggle->AutoAim();
  ASSERT_TRUE(GameManager::Of(world).isAutoAim);

  const bool found = StepUntil(
      [&] {
        pilot.Drive();
        return aim->target() != nullptr;
      },
      60);
  pilot.Release();
  ASSERT_TRUE(found) << "no gunman came into view";
  Step();
  GameObject* target = aim->target();
  ASSERT_NE(target, nullptr);
  const EnemyBehaviour* enemy = target->GetComponent<EnemyBehaviour>();
  ASSERT_NE(enemy, nullptr);
  EXPECT_FALSE(enemy->isDead);
  EXPECT_TRUE(target->transform().IsChildOf(lm->Levels[4].Level_Object->transform()));

  // The crosshair left its rest, and the aiming ray through it meets his body.
  EXPECT_NE(cross->anchoredPosition, aim_assist::kRest);
  const Camera* cam = Camera::main(world);
  ASSERT_NE(cam, nullptr);
  const Vector2 size = UIRect::CanvasRectOf(aim->gameObject()).size();
  const Vector2 c = UIRect::CanvasRectOf(cross->gameObject()).center();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(cam->ViewportPointToRay({c.x / size.x, c.y / size.y, 0}), &hit,
                               aim->reach + 20));
  ASSERT_NE(hit.collider.get(), nullptr);
  EXPECT_EQ(hit.collider->gameObject().GetComponentInParent<EnemyBehaviour>(), enemy)
      << hit.collider->gameObject().Path();
}

}  // namespace
}  // namespace dt::test
