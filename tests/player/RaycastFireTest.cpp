/*
 * Fires the hit-scan weapon at boxes placed in front of it and checks damage, impact effects,
 * tracers, pushes and the crosshair. A frame has to run before each shot, because Step aims the
 * ray that fire or fireMelee then uses; Shoot does both in that order. Effects appear as children
 * of the object hit, and each test template is named after its field, so a name tells which effect
 * was chosen. The derived head shot fixture swaps the wall for a character with separate body and
 * head colliders under one Health.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/kits/AgentHealth.h"
#include "platform/kits/Health.h"
#include "platform/kits/HitBox.h"
#include "platform/kits/SquadAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "player/HeadZone.h"
#include "player/PlayerTestSupport.h"
#include "player/raycastfire.h"
#include "support/SceneFixture.h"

namespace {

using player_test::Box;

// A hit-scan at the origin looking down +z at a wall 5 units away.
class RaycastFireTest : public dt::test::SceneFixture {
 protected:
  void SetUp() override {
    gun = &Spawn("gun");
    rf = &gun->AddComponent<raycastfire>();
    // No spread, so the ray runs exactly along the aim and hit points can be compared closely.
    rf->inaccuracy = 0;
    muzzle = &Spawn("muzzle", {0, -0.2f, 0.5f});
    rf->currentmuzzle = muzzle;
    // The line already has two points, which the shot moves to the muzzle and to the place it hit.
    rf->lineprefab = player_test::Prefab(
        "tracer",
        {{{"type", "LineRenderer"}, {"fields", {{"positions", {{0, 0, 0}, {0, 0, 1}}}}}}});
    const char* fields[] = {"impactnormal", "impactconcrete", "impactwood",
                            "impactblood",  "impactwater",    "impactmetal",
                            "impactglass",  "impactnodecal",  "impactmelee"};
    // Must keep the same order as the names above, as the two arrays are matched by index.
    const dt::Template** slots[] = {&rf->impactnormal, &rf->impactconcrete, &rf->impactwood,
                                    &rf->impactblood,  &rf->impactwater,    &rf->impactmetal,
                                    &rf->impactglass,  &rf->impactnodecal,  &rf->impactmelee};
    for (std::size_t i = 0; i < std::size(fields); ++i) *slots[i] = player_test::Prefab(fields[i]);
    // One unit thick and centred at 5.5, so its near face is at z = 5.
    wall = &Box(world, "wall", {0, 0, 5.5f}, {4, 4, 1});
  }

  // Children of `go` made from the template named `name`.
  static int Count(dt::GameObject& go, const std::string& name) {
    int n = 0;
    for (dt::Transform* c : go.transform().children()) n += c->gameObject().name() == name;
    return n;
  }
  int Tracers() const {
    int n = 0;
    // Objects already marked as destroyed may still be listed and are left out.
    for (const auto& o : world.objects()) n += !o->destroyed() && o->name() == "tracer" ? 1 : 0;
    return n;
  }
  // Aims this frame's ray, then fires once.
  void Shoot() {
    Step();
    rf->fire();
  }

  dt::GameObject* gun = nullptr;
  dt::GameObject* muzzle = nullptr;
  dt::GameObject* wall = nullptr;
  raycastfire* rf = nullptr;
};

// Tags are matched by exact spelling and case: Wood gets its effect and wood gets none. A tag
// without an effect of its own, such as Player, leaves nothing.
TEST_F(RaycastFireTest, ImpactFollowsTheSurfaceTagExactly) {
  struct Case {
    const char* tag;
    const char* impact;  // nullptr: none
  };
  const Case cases[] = {{"Untagged", "impactnormal"}, {"concrete", "impactconcrete"},
                        {"Wood", "impactwood"},       {"wood", nullptr},
                        {"HitBox", "impactblood"},    {"water", "impactwater"},
                        {"metal", "impactmetal"},     {"glass", "impactglass"},
                        {"nodecal", "impactnodecal"}, {"Player", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    wall->SetTag(c.tag);
    // Effects of earlier cases may still hang on the wall, so only the growth counts, and the
    // newest child is the last one.
    const std::size_t before = wall->transform().children().size();
    Shoot();
    ASSERT_EQ(wall->transform().children().size(), before + (c.impact ? 1 : 0));
    if (!c.impact) continue;
    dt::GameObject& fx = wall->transform().children().back()->gameObject();
    EXPECT_EQ(fx.name(), c.impact);
    EXPECT_NEAR(fx.transform().position().z, 5, 1e-3f);
    // Its up axis lies along the surface normal, towards the shooter.
    EXPECT_NEAR(fx.transform().up().z, -1, 1e-3f);
  }
}

TEST_F(RaycastFireTest, EightBulletsLandAtOnePointWithEightTracersAndEightHits) {
  dt::Health& health = wall->AddComponent<dt::Health>();
  health.maxHealth = health.currentHealth = 1000;
  rf->projectilecount = 8;
  rf->damage = 10;
  // A ray per bullet would scatter the tracer ends at this spread; one shared ray makes all eight
  // equal.
  rf->inaccuracy = 0.3f;  // one ray per shot, however wide the spread
  Shoot();
  EXPECT_FLOAT_EQ(health.currentHealth, 1000 - 8 * 10);
  EXPECT_EQ(Tracers(), 8);
  EXPECT_EQ(Count(*wall, "impactnormal"), 8);
  std::vector<dt::Vector3> ends;
  for (const auto& o : world.objects())
    if (o->name() == "tracer") {
      const dt::LineRenderer* line = o->GetComponent<dt::LineRenderer>();
      EXPECT_EQ(line->GetPosition(0), muzzle->transform().position());
      ends.push_back(line->GetPosition(1));
    }
  ASSERT_EQ(ends.size(), 8u);
  for (const dt::Vector3& e : ends) EXPECT_EQ(e, ends[0]);
  // On the wall's face, give or take the collision margin of a slanted ray.
  EXPECT_NEAR(ends[0].z, 5, 0.01f);
}

TEST_F(RaycastFireTest, DamageReachesTheHealthOfAParentAndMissesDrawNothing) {
  dt::GameObject& body = Spawn("enemy", {0, 0, 20});
  dt::Health& health = body.AddComponent<dt::Health>();
  wall->SetActive(false);
  // The collider has no Health of its own; the shot must find the one on its parent. The near face
  // is at z = 10, beyond the range of 5 set later.
  Box(world, "arm", {0, 0, 10.5f}, {1, 1, 1}).transform().SetParent(&body.transform(), true);
  Shoot();
  EXPECT_FLOAT_EQ(health.currentHealth, 100 - 50);

  rf->range = 5;  // the arm is out of reach now
  Shoot();
  EXPECT_FLOAT_EQ(health.currentHealth, 50);
  // The tracer of the first shot; the miss added none.
  EXPECT_EQ(Tracers(), 1);
}

TEST_F(RaycastFireTest, APausedGameFiresNothing) {
  dt::Health& health = wall->AddComponent<dt::Health>();
  // Aims the ray at the wall first, so that the low time scale is what stops the shot.
  Step();
  world.time().timeScale = 0.05f;
  rf->fire();
  EXPECT_FLOAT_EQ(health.currentHealth, 100);
  EXPECT_EQ(Tracers(), 0);
}

TEST_F(RaycastFireTest, HitRigidBodiesArePushedAlongTheAim) {
  wall->SetActive(false);
  dt::GameObject& crate = Spawn("crate", {0, 0, 4});
  // Inactive until gravity is off, so the push of the shot is the only thing that moves the crate.
  crate.SetActive(false);
  crate.AddComponent<dt::BoxCollider>();
  dt::Rigidbody& body = crate.AddComponent<dt::Rigidbody>();
  body.useGravity = false;
  crate.SetActive(true);
  Shoot();
  Step(3);
  EXPECT_GT(body.velocity().z, 0);
  EXPECT_NEAR(body.velocity().x, 0, 1e-3f);
}

// The colour follows what the ray meets in each frame, without a shot: green over a plain wall or
// nothing, red over something with Health.
TEST_F(RaycastFireTest, CrosshairTurnsRedOnTargetsWithHealth) {
  dt::Image& cross = Spawn("crosshair").AddComponent<dt::Image>();
  rf->crossHire = &cross;
  Step();
  EXPECT_EQ(cross.color, (dt::Color{0, 1, 0, 1}));
  wall->AddComponent<dt::Health>();
  Step();
  EXPECT_EQ(cross.color, (dt::Color{1, 0, 0, 1}));
  wall->SetActive(false);
  Step();
  EXPECT_EQ(cross.color, (dt::Color{0, 1, 0, 1}));
}

TEST_F(RaycastFireTest, MeleeStrikeSendsDamageUpTheHitObjectAndLeavesItsEffect) {
  struct Listener : dt::Behaviour {
    float taken = 0;
    void Damage(float d) { taken += d; }
    // Registers the method under its message name, so a strike can reach it on an object that has
    // no Health.
    static void Describe(dt::Meta<Listener>& m) { m.message("Damage", &Listener::Damage); }
  };
  wall->transform().SetPosition({0, 0, 2});
  Listener& l = wall->AddComponent<Listener>();
  for (const char* tag : {"flesh", "Untagged"}) {
    SCOPED_TRACE(tag);
    wall->SetTag(tag);
    Step();
    rf->fireMelee();
  }
  EXPECT_FLOAT_EQ(l.taken, 100);
  EXPECT_EQ(Count(*wall, "impactblood"), 1);
  EXPECT_EQ(Count(*wall, "impactmelee"), 1);
  wall->transform().SetPosition({0, 0, 5.5f});
  Step();
  rf->fireMelee();
  EXPECT_FLOAT_EQ(l.taken, 100) << "a strike reaches 3 units";
}

// A character standing 5 units ahead: a body collider with the health and a "head" above.
class HeadShotTest : public RaycastFireTest {
 protected:
  void SetUp() override {
    RaycastFireTest::SetUp();
    wall->SetActive(false);
    enemy = &Spawn("enemy", {0, 0, 5});
    health = &enemy->AddComponent<dt::Health>();
    health->maxHealth = health->currentHealth = 1000;
    // Spans y from -1.75 to -0.25, while the head spans -0.2 to 0.2, so the two do not overlap and
    // an aimed ray meets the one intended.
    body = &Box(world, "body", {0, -1, 5}, {1, 1.5f, 1});
    body->transform().SetParent(&enemy->transform(), true);
    head = &Box(world, "head", {0, 0, 5}, {0.4f, 0.4f, 0.4f});
    head->transform().SetParent(&enemy->transform(), true);
    head->AddComponent<HeadZone>();  // as the enemy templates mark their heads
  }
  void AimAt(const dt::GameObject& go) { gun->transform().LookAt(go.transform().position()); }

  player_test::SavedState saved;
  dt::GameObject* enemy = nullptr;
  dt::GameObject* body = nullptr;
  dt::GameObject* head = nullptr;
  dt::Health* health = nullptr;
};

// Each head shot takes 100 on top of the bullet's 50, so two leave 700 of 1000. The bonus count
// rises once per character, and a stored charge is spent only with the automatic mode on, taking 3
// to 2.
TEST_F(HeadShotTest, HeadShotsHurtMoreEachTimeButCountAndSpendOncePerCharacter) {
  struct Case {
    bool autoHeadShot;
    int chargesLeft;
  };
  for (const Case c : {Case{false, 3}, Case{true, 2}}) {
    SCOPED_TRACE(c.autoHeadShot);
    GameManager& gm = GameManager::Of(world);
    gm.headShootBonus = 0;
    gm.isAutoHeadShoot = c.autoHeadShot;
    Preferences::Of(world).SetAutoHeadShoot(3);
    // Clearing the mark makes the same character count as a new one for the next case.
    health->headhitt = false;
    health->currentHealth = 1000;
    AimAt(*head);
    Shoot();
    Shoot();
    EXPECT_FLOAT_EQ(health->currentHealth, 1000 - 2 * (100 + 50));
    EXPECT_EQ(gm.headShootBonus, 1);
    EXPECT_EQ(Preferences::Of(world).AutoHeadShoot(), c.chargesLeft);
  }
  // A body hit is an ordinary one.
  health->headhitt = false;
  health->currentHealth = 1000;
  GameManager::Of(world).headShootBonus = 0;
  AimAt(*body);
  Shoot();
  EXPECT_FLOAT_EQ(health->currentHealth, 1000 - 50);
  EXPECT_EQ(GameManager::Of(world).headShootBonus, 0);
  EXPECT_FALSE(health->headhitt);
}

// A body hit is enough to set the mark, but only while the game's auto aim is on.
TEST_F(HeadShotTest, HitsWithAutoAimOnMarkTheCharacter) {
  AimAt(*body);
  Shoot();
  EXPECT_FALSE(health->autoaimhit);
  GameManager::Of(world).isAutoAim = true;
  Shoot();
  EXPECT_TRUE(health->autoaimhit);
}

TEST_F(RaycastFireTest, TheShotGoesThroughTheCrosshairWhereverItStands) {
  // The main camera at the hit-scan, a wall ahead with a crate to the upper right of it.
  dt::GameObject& view = Spawn("view");
  view.SetTag("MainCamera");
  dt::Camera& cam = view.AddComponent<dt::Camera>();
  cam.fieldOfView = 60;
  dt::GameObject& crate = Box(world, "crate", {2, 1.5f, 4.5f}, {1, 1, 1});
  dt::Health& health = crate.AddComponent<dt::Health>();
  dt::GameObject& hud = Spawn("hud");
  dt::Canvas& canvas = hud.AddComponent<dt::Canvas>();
  dt::GameObject& mark = Spawn("crosshair", {}, &hud.transform());
  dt::UIRect& r = mark.AddComponent<dt::UIRect>();
  // Anchored at the middle of the canvas, so a zero offset is the screen centre and the crate is
  // out of the line of fire.
  r.SetAnchoredRect({0.5f, 0.5f}, {0, 0}, {32, 32});
  rf->crossHire = &mark.AddComponent<dt::Image>();
  Shoot();
  EXPECT_FLOAT_EQ(health.currentHealth, 100) << "at rest the shot goes to the screen centre";

  const dt::Vector3 v = cam.WorldToViewportPoint(crate.transform().position());
  const dt::Vector2 size = canvas.size();
  // Viewport values run from 0 to 1 while the offset counts from the centre: 0.75 on a canvas 800
  // wide gives 600 - 400 = 200 to the right.
  r.anchoredPosition = {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
  Shoot();
  EXPECT_FLOAT_EQ(health.currentHealth, 50);
}

// A squad agent whose hit box stands where the wall was: the shot hurts him as any
// character, but friends and shielded agents show no wound, and a hit on a gun that leaves
// its agent alive swaps the gun for its damaged look.
TEST_F(RaycastFireTest, SquadHitBoxesFollowTheAgentsSideShieldAndGun) {
  struct Case {
    const char* what;
    int team;
    bool shielded;
    const char* tag;
    float hitPoints;
    float left;  // after one 50-point bullet
    bool blood;
    bool gunSwapped;
  };
  // Damage is stopped by the shield alone, so friends lose health too. The gun changes its look
  // only for an unshielded enemy who survives: 100 - 50 leaves him alive, 50 - 50 does not.
  const Case cases[] = {
      {"enemy", 1, false, "HitBox", 100, 50, true, false},
      {"friend", 0, false, "HitBox", 100, 50, false, false},
      {"shielded", 1, true, "HitBox", 100, 100, false, false},
      {"gun of a live agent", 1, false, "MachineGun", 100, 50, false, true},
      {"gun of an agent the shot kills", 1, false, "MachineGun", 50, 0, false, false},
      {"gun of a shielded agent", 1, true, "MachineGun", 100, 100, false, false},
      {"gun of a friend", 0, false, "MachineGun", 100, 50, false, false},
  };
  wall->SetActive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dt::GameObject& agent = Spawn("agent", {0, 0, 5});
    dt::SquadAgent& brain = agent.AddComponent<dt::SquadAgent>();
    // Switched off so the agent does not act by itself during the test; its team is still set for
    // the shot to go by.
    brain.SetEnabled(false);
    brain.team = c.team;
    dt::GameObject& box = Box(world, "hitbox", {0, 0, 5.5f}, {1, 2, 1});
    box.transform().SetParent(&agent.transform(), true);
    box.SetTag(c.tag);
    dt::Health& health = box.AddComponent<dt::Health>();
    health.maxHealth = health.currentHealth = c.hitPoints;
    health.invincible = c.shielded;
    dt::AgentHealth& life = agent.AddComponent<dt::AgentHealth>();
    // Long enough that the shield cannot run out before the shot.
    life.invincibleTime = 1000;
    life.invincible = c.shielded;
    box.AddComponent<dt::HitBox>();
    dt::MeshRenderer& look = box.AddComponent<dt::MeshRenderer>();
    // The stand-by look, a hidden child of the gun; a swap shows it and turns off the gun's own
    // renderer.
    dt::GameObject& damaged = Spawn("damagedLook", {}, &box.transform());
    damaged.SetActive(false);

    Shoot();
    EXPECT_FLOAT_EQ(health.currentHealth, c.left);
    EXPECT_EQ(Count(box, "impactblood"), c.blood ? 1 : 0);
    EXPECT_EQ(damaged.activeSelf(), c.gunSwapped);
    EXPECT_EQ(look.enabled(), !c.gunSwapped);
    // Each case puts its agent in the same place, so the old one must be gone before the next
    // shot.
    world.Destroy(&agent);
    Step();
  }
}

}  // namespace
