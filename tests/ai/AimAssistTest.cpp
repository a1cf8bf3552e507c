/*
 * Tests the two aiming assists, auto-aim on bodies and auto-head-shot on heads, through a small
 * scene with a camera, a HUD and enemies placed by viewport position. A test switches an assist on
 * through its toggle, steps the world so that the scripts gather candidates and pick the nearest,
 * then reads the candidate list, the target and the crosshair. Both assists move the same
 * crosshair and draw on charges kept in Preferences, while GameManager holds the flag that says
 * which one is on. Checks therefore come only after a step, except those on the toggles, which act
 * at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/AimAssist.h"
#include "ai/AutoAimScript.h"
#include "ai/AutoHeadAimScript.h"
#include "ai/EnemyAutoHeadShoot.h"
#include "ai/EnemyBehaviour.h"
#include "platform/kits/Health.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "player/PlayerTestSupport.h"
#include "support/SceneFixture.h"

namespace {

using player_test::SavedState;

// A player with the main camera at the origin looking down +z, the HUD canvas with both
// assists and the crosshair, and enemies with a head that takes part in auto-head-shot.
class AimAssistTest : public dt::test::SceneFixture {
 protected:
  AimAssistTest() {
    player = &Spawn("player");
    player->SetTag("Player");
    dt::GameObject& view = Spawn("view", {}, &player->transform());
    view.SetTag("MainCamera");
    camera = &view.AddComponent<dt::Camera>();
    camera->fieldOfView = 60;
    dt::GameObject& hud = Spawn("hud");
    canvas = &hud;
    dt::UIRect& r = hud.AddComponent<dt::UIRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    hud.AddComponent<dt::Canvas>();
    cross = &Spawn("crosshair", {}, &hud.transform()).AddComponent<dt::UIRect>();
    cross->SetAnchoredRect({0.5f, 0.5f}, {0, 0}, {32, 32});
    aim = &hud.AddComponent<AutoAimScript>();
    head = &hud.AddComponent<AutoHeadAimScript>();
    // Both assists drive this one crosshair, so a test can read its position whichever of them is
    // on.
    aim->Crosshire = cross;
    head->Crosshire = cross;
    // A toggle does nothing without charges, so each assist starts with two.
    Preferences::Of(world).SetAutoAim(2);
    Preferences::Of(world).SetAutoHeadShoot(2);
  }

  // An enemy whose head stands at `at`.
  EnemyAutoHeadShoot& Enemy(const std::string& name, const dt::Vector3& at) {
    // The body's origin goes 1.7 m below the head, so a head asked for at height 0 has its body at
    // -1.7.
    dt::GameObject& body = Spawn(name, at - dt::Vector3{0, 1.7f, 0});
    body.AddComponent<EnemyBehaviour>();
    dt::GameObject& h = Spawn(name + "Head", at, &body.transform());
    EnemyAutoHeadShoot& e = h.AddComponent<EnemyAutoHeadShoot>();
    e.isAutoAim = true;
    return e;
  }
  // A gunman as the scene builds one: tagged "Enemy", his feet at `feet`, his hit points on
  // a body 1.8 m tall.
  EnemyBehaviour& Gunman(const std::string& name, const dt::Vector3& feet) {
    dt::GameObject& root = Spawn(name, feet);
    root.SetTag("Enemy");
    dt::GameObject& box = Spawn(name + "Hitbox", feet, &root.transform());
    // The hitbox stays inactive until its collider and Health are in place, so it goes live with
    // its final measurements.
    box.SetActive(false);
    dt::CapsuleCollider& c = box.AddComponent<dt::CapsuleCollider>();
    c.radius = 0.35f;
    c.height = 1.8f;
    c.center = {0, 0.9f, 0};
    dt::Health& h = box.AddComponent<dt::Health>();
    box.SetActive(true);
    EnemyBehaviour& e = root.AddComponent<EnemyBehaviour>();
    e.health = &h;
    return e;
  }
  // A world point seen at viewport (x, y), `depth` ahead of the camera.
  dt::Vector3 At(float x, float y, float depth) const {
    const dt::Ray r = camera->ViewportPointToRay({x, y, 0});
    // Scaling by depth / direction.z makes `depth` the distance along z, not along the ray: with
    // direction.z = 0.8 and depth 20 the ray is followed for 25 m. This holds only while the
    // camera looks down +z.
    return camera->transform().position() + r.direction * (depth / r.direction.z);
  }
  GameManager& gm() { return GameManager::Of(world); }

  SavedState saved;
  dt::GameObject* player = nullptr;
  dt::GameObject* canvas = nullptr;
  dt::Camera* camera = nullptr;
  dt::UIRect* cross = nullptr;
  AutoAimScript* aim = nullptr;
  AutoHeadAimScript* head = nullptr;
};

// The toggles sit crosswise: AutoHeadAimScript::AutoAim flips auto-aim, and
// AutoAimScript::AutoHeadshoot flips head shots.
TEST_F(AimAssistTest, TogglesNeedChargesAndKeepAtMostOneAssistOn) {
  Step();
  head->AutoAim();
  EXPECT_TRUE(gm().isAutoAim);
  aim->AutoHeadshoot();
  EXPECT_TRUE(gm().isAutoHeadShoot);
  EXPECT_FALSE(gm().isAutoAim);
  head->AutoAim();
  EXPECT_TRUE(gm().isAutoAim);
  EXPECT_FALSE(gm().isAutoHeadShoot);
  head->AutoAim();
  EXPECT_FALSE(gm().isAutoAim) << "a second press switches it off";

  Preferences::Of(world).SetAutoHeadShoot(0);
  aim->AutoHeadshoot();
  EXPECT_FALSE(gm().isAutoHeadShoot) << "no charges, no change";
  EXPECT_FALSE(gm().isAutoAim);
}

TEST_F(AimAssistTest, AHeadIsListedOnlyWellInsideTheScreenAndWithinFiftyMetres) {
  struct Case {
    float x, y, depth;
    bool listed;
  };
  // Pairs of rows bracket each side limit: x = 0.049 is refused and 0.06 accepted, 49.9 m is
  // accepted and 50.1 m refused. The last row lies straight behind the camera, where the distance
  // alone would pass.
  const Case cases[] = {
      {0.5f, 0.5f, 20, true},    {0.049f, 0.5f, 20, false},  {0.951f, 0.5f, 20, false},
      {0.06f, 0.5f, 20, true},   {0.5f, -0.01f, 20, false},  {0.5f, 1.01f, 20, false},
      {0.5f, 0.5f, 49.9f, true}, {0.5f, 0.5f, 50.1f, false}, {0.5f, 0.5f, -20, false},
  };
  aim->AutoHeadshoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.depth));
    EnemyAutoHeadShoot& e =
        Enemy("enemy", c.depth > 0 ? At(c.x, c.y, c.depth) : dt::Vector3{0, 0, c.depth});
    Step(2);
    EXPECT_EQ(e.listed(), c.listed);
    EXPECT_EQ(head->EnemiesList.size(), c.listed ? 1u : 0u);
    // Earlier enemies stay in the scene, so each is switched off and the list emptied before the
    // next case; otherwise the expected size of 0 or 1 would count leftovers.
    e.transform().parent()->gameObject().SetActive(false);
    head->EnemiesList.clear();
    Step();
  }
}

TEST_F(AimAssistTest, TheNearestHeadWinsTheEarliestOfEqualsAndTheCrosshairSitsOnIt) {
  aim->AutoHeadshoot();
  // 0.3 and 0.7 lie equally far from the middle at the same depth, so the distances tie and only
  // the order decides.
  EnemyAutoHeadShoot& first = Enemy("first", At(0.3f, 0.6f, 20));
  EnemyAutoHeadShoot& second = Enemy("second", At(0.7f, 0.6f, 20));
  Step(2);
  ASSERT_EQ(head->EnemiesList.size(), 2u);
  EXPECT_EQ(head->ObjectEnemy.get(), &first.gameObject());
  Step();
  const dt::Vector2 size = dt::UIRect::CanvasRectOf(*canvas).size();
  // The crosshair is anchored at the canvas centre, so half the size comes off: x = 0.3 gives -0.2
  // of the width, y = 0.6 gives +0.1 of the height.
  EXPECT_NEAR(cross->anchoredPosition.x, 0.3f * size.x - size.x / 2, 1);
  EXPECT_NEAR(cross->anchoredPosition.y, 0.6f * size.y - size.y / 2, 1);

  // The first one dies: he leaves the list and the other becomes the target.
  first.transform().parent()->gameObject().GetComponent<EnemyBehaviour>()->isDead = true;
  Step(2);
  EXPECT_EQ(head->EnemiesList.size(), 1u);
  EXPECT_EQ(head->ObjectEnemy.get(), &second.gameObject());
}

TEST_F(AimAssistTest, SwitchingAutoAimOnEmptiesTheHeadsAndTheyComeBackWithHeadShots) {
  aim->AutoHeadshoot();
  EnemyAutoHeadShoot& e = Enemy("enemy", At(0.5f, 0.5f, 20));
  Step(2);
  ASSERT_TRUE(e.listed());
  head->AutoAim();
  Step(2);
  EXPECT_TRUE(head->EnemiesList.empty());
  // The head's own flag must fall together with the list, or the two would disagree about whether
  // it is a candidate.
  EXPECT_FALSE(e.listed());
  EXPECT_EQ(head->ObjectEnemy.get(), nullptr);
  aim->AutoHeadshoot();
  Step(2);
  EXPECT_TRUE(e.listed());
}

TEST_F(AimAssistTest, TheLastChargeSwitchesTheAssistOffAndTheCrosshairRests) {
  aim->AutoHeadshoot();
  Enemy("enemy", At(0.7f, 0.3f, 20));
  Step(3);
  EXPECT_GT(cross->anchoredPosition.x, 100);
  Preferences::Of(world).SetAutoHeadShoot(0);  // the head shot spent the last one
  // The first step drops the flag; the crosshair is expected at rest only after the second.
  Step();
  EXPECT_FALSE(gm().isAutoHeadShoot);
  Step();
  EXPECT_EQ(cross->anchoredPosition, aim_assist::kRest);
}

// Auto-aim gathers its own list: the living enemies on screen and in reach, the nearest one
// under the crosshair (on the middle of his body), the next one as soon as he dies, a
// newcomer once he is nearer; off, it lets go.
TEST_F(AimAssistTest, AutoAimPutsTheCrosshairOnTheNearestLivingEnemyInSight) {
  aim->reach = 100;
  EnemyBehaviour& far = Gunman("far", At(0.3f, 0.5f, 30));
  EnemyBehaviour& near = Gunman("near", At(0.7f, 0.5f, 15));
  Gunman("behind", {0, 0, -5});
  Gunman("outOfReach", At(0.5f, 0.5f, 101));
  // At 8 m he would be the nearest of all, so a missing edge check would show up as the wrong
  // target.
  Gunman("atTheEdge", At(0.03f, 0.5f, 8));
  Step();
  EXPECT_EQ(aim->target(), nullptr) << "nothing while the assist is off";
  EXPECT_EQ(cross->anchoredPosition, aim_assist::kRest);

  head->AutoAim();
  Step();
  ASSERT_EQ(aim->EnemiesList.size(), 2u);
  EXPECT_EQ(aim->target(), &near.gameObject());
  const dt::Vector2 size = dt::UIRect::CanvasRectOf(*canvas).size();
  // 0.9 m above the feet is the middle of the 1.8 m capsule.
  const dt::Vector3 chest =
      camera->WorldToViewportPoint(near.transform().position() + dt::Vector3{0, 0.9f, 0});
  EXPECT_NEAR(cross->anchoredPosition.x, chest.x * size.x - size.x / 2, 1);
  EXPECT_NEAR(cross->anchoredPosition.y, chest.y * size.y - size.y / 2, 1);

  near.isDead = true;
  Step();
  EXPECT_EQ(aim->target(), &far.gameObject()) << "at once, not at the next gathering";

  EnemyBehaviour& newcomer = Gunman("newcomer", At(0.5f, 0.4f, 10));
  // Unlike a death, which takes effect within one step, a newcomer gets 0.3 s to be gathered. At
  // 10 m he then beats the far gunman at 30 m.
  StepSeconds(0.3);
  EXPECT_EQ(aim->target(), &newcomer.gameObject());

  head->AutoAim();
  Step();
  EXPECT_TRUE(aim->EnemiesList.empty());
  EXPECT_EQ(cross->anchoredPosition, aim_assist::kRest);
}

}  // namespace
