// Hit points, the shield, hurt and death bookkeeping of enemies and civilians.
#include "ai/AiTestSupport.h"
#include "ai/GunTurret.h"
#include "ai/TerrorBehaviour1.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelRenderer.h"
#include "platform/ui/Slider.h"

using ai_test::AiFixture;
using dt::Vector3;

namespace {

// The tests run on the real enemy templates. A hit enters through CharacterHealth::Damage, and the
// steps after it give the other components time to react, so a check made too early would see the
// state before the reaction.
class EnemyHealthTest : public AiFixture {};

// The highest point of a model's body in its pose now, in world metres.
float PosedTop(const dt::ModelRenderer& r) {
  Vector3 lo, hi;
  // The box is in model space and belongs to the frame shown now; the model matrix below takes it
  // into the world.
  r.body()->Bounds(r.CurrentPose().from, &lo, &hi);
  const dt::Matrix4x4 world = r.ModelMatrix();
  float top = -1e9f;
  // The bits of k pick the corner, bit 0 for x, bit 1 for y and bit 2 for z: k = 5 is (hi.x, lo.y,
  // hi.z). All eight are tried because a model that is turned over can have its top at any of
  // them.
  for (int k = 0; k < 8; ++k)
    top = std::max(
        top,
        world.MultiplyPoint3x4({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z}).y);
  return top;
}

TEST_F(EnemyHealthTest, MaximumHealthFollowsTheLevelsRuleOnlyWithAHealthBar) {
  // The shipped levels give 30, 50 and 70; 0 leaves the gunman his own.
  const float own = [&] {
    dt::GameObject& probe = Make("gunman_stationary");
    return HealthOf(probe).maxHealth;
  }();
  const struct {
    float rule;
    float withBar;
  } cases[] = {{30, 30}, {50, 50}, {70, 70}, {0, own}};
  for (const auto& c : cases) {
    LevelRoot(c.rule);
    dt::GameObject& enemy = Make("gunman_stationary");
    dt::GameObject& plain = Spawn("Plain", {}, &level_->transform());
    plain.AddComponent<EnemyBehaviour>();
    plain.AddComponent<CharacterHealth>().maxHealth = 120;
    level_->SetActive(true);
    CharacterHealth& h = HealthOf(enemy);
    EXPECT_EQ(h.maxHealth, c.withBar) << "rule " << c.rule;
    EXPECT_EQ(h.currentHealth, c.withBar);
    dt::Slider* bar = enemy.GetComponent<EnemyBehaviour>()->healthBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maxValue, c.withBar);
    EXPECT_EQ(bar->value(), c.withBar);
    // Without a bar the scene's maximum stands.
    EXPECT_EQ(plain.GetComponent<CharacterHealth>()->currentHealth, 120) << "rule " << c.rule;
  }
}

TEST_F(EnemyHealthTest, ShieldAbsorbsFirstAndBarFollowsHealth) {
  LevelRoot(50);
  dt::GameObject& enemy = Make("gunman_stationary");
  level_->SetActive(true);
  CharacterHealth& h = HealthOf(enemy);
  h.currentShield = 15;
  Step();
  Hit(enemy, 20);
  EXPECT_EQ(h.currentShield, 0);
  EXPECT_EQ(h.currentHealth, 45);
  EXPECT_EQ(enemy.GetComponent<EnemyBehaviour>()->healthBar->value(), 45);
  EXPECT_TRUE(log.Contains("hurting"));
  // The hit shows: his model plays a hit reaction's frames.
  const dt::ModelRenderer& body = *enemy.GetComponentInChildren<dt::ModelRenderer>();
  ASSERT_NE(body.currentClip(), nullptr);
  const std::string shown = body.currentClip()->name;
  EXPECT_TRUE(shown == "hit" || shown.rfind("Hitted", 0) == 0) << shown;

  // The player's shield comes from the saved preferences, not from the maximum.
  Preferences::Of(world).SetShieldValue(40);
  dt::GameObject& p = Spawn("PlayerBody");
  p.SetActive(false);
  p.SetTag("Player");
  p.AddComponent<CharacterHealth>().maxShield = 5;
  p.SetActive(true);
  EXPECT_EQ(p.GetComponent<CharacterHealth>()->currentShield, 40);
}

TEST_F(EnemyHealthTest, KillCompletesHisObjectiveOnceAndAsksForTheOutcome) {
  GameManager& gm = GameManager::Of(world);
  Controller();
  dt::GameObject& target = Player({0, 0, 50});
  LevelRoot(30);
  dt::GameObject& a = Gunman("gunman_stationary", target);
  dt::GameObject& b = Gunman("gunman_stationary", target, {5, 0, 0});
  level_->SetActive(true);
  EXPECT_EQ(gm.Objectives, 2) << "the level counts its two gunmen";
  Step();
  Hit(a, 100);
  Step(2);
  EXPECT_EQ(gm.Objectives, 1);
  EnemyBehaviour& eb = *a.GetComponent<EnemyBehaviour>();
  EXPECT_TRUE(eb.isDead);
  EXPECT_FALSE(eb.isOnce);
  EXPECT_FALSE(a.GetComponent<TerrorBehaviour1>()->enabled());
  EXPECT_FALSE(a.GetComponentInChildren<GunTurret>(true)->enabled());
  EXPECT_FALSE(eb.healthBar->gameObject().activeSelf());
  EXPECT_EQ(a.GetComponent<dt::CapsuleCollider>(), nullptr);
  EXPECT_TRUE(a.activeSelf()) << "the body stays";
  Step(20);
  EXPECT_FALSE(HealthOf(a).gameObject().activeSelf()) << "hit box deactivated 0.2 s later";
  Hit(a, 100);  // a corpse shot again
  Step(2);
  EXPECT_EQ(gm.Objectives, 1) << "counted once";
  EXPECT_FALSE(gm.GameStatus.has_value());

  Hit(b, 100);
  Step(2);
  EXPECT_EQ(gm.Objectives, 0);
  EXPECT_EQ(gm.GameStatus, "Win");
}

// Two gunmen in a row: once the front one is dead his body falls and lies on the ground,
// and neither the player's shots nor the player himself are stopped by it any more.
TEST_F(EnemyHealthTest, DeadGunmanFallsAndNoLongerStopsShotsOrThePlayer) {
  Controller();
  Ground();
  GameManager::Of(world).Objectives = 2;
  dt::GameObject& target = Player({-20, 0, 0});
  dt::GameObject& front = Gunman("gunman_stationary", target, {5, 0, 0});
  dt::GameObject& back = Gunman("gunman_stationary", target, {10, 0, 0});
  constexpr int kShotMask = ~((1 << 2) | (1 << 8) | (1 << 9));  // as the player's guns
  const auto struck = [&](float height) -> const dt::GameObject* {
    dt::RaycastHit hit;
    if (!dt::Physics::Raycast(Vector3{0, height, 0}, Vector3::right(), &hit, 50, kShotMask))
      return nullptr;
    const dt::Collider* c = hit.collider.get();
    const EnemyBehaviour* e = c ? c->gameObject().GetComponentInParent<EnemyBehaviour>() : nullptr;
    return e ? &e->gameObject() : nullptr;
  };
  Step();
  ASSERT_EQ(struck(1.2f), &front);
  const dt::ModelRenderer& body = *front.GetComponentInChildren<dt::ModelRenderer>();
  ASSERT_NE(body.body(), nullptr);
  EXPECT_GT(PosedTop(body), 1.6f) << "standing";
  Hit(front, 1000);
  Step(3);
  ASSERT_NE(body.currentClip(), nullptr);
  EXPECT_EQ(body.currentClip()->name, "death1") << "the death plays out";
  EXPECT_GT(PosedTop(body), 1.0f) << "over a short time, not at once";
  StepSeconds(3);

  // Lying on the ground where he fell: the clip has ended on its last frame and stays there.
  EXPECT_EQ(body.CurrentPose().from, body.currentClip()->last);
  EXPECT_LT(PosedTop(body), 0.6f);
  EXPECT_NEAR(body.transform().position().x, 5, 0.5f);

  // Shots at any height go through where he stood to the gunman behind.
  for (float height : {0.3f, 1.0f, 1.7f}) EXPECT_EQ(struck(height), &back) << height;
  // The player walks through where he stood.
  dt::CharacterController& walker = *target.GetComponent<dt::CharacterController>();
  target.transform().SetPosition({3, 0, 0});
  dt::Physics::SyncTransforms();
  for (int i = 0; i < 40; ++i) {
    walker.Move({0.1f, 0, 0});
    Step();
  }
  EXPECT_GT(target.transform().position().x, 6.5f);
}

TEST_F(EnemyHealthTest, CivilianFleesOnceAtTenAndIsNeverKilledByHealth) {
  GameManager& gm = GameManager::Of(world);
  Controller();
  gm.Objectives = 3;
  dt::GameObject& civ = Make("civilian");
  dt::Animator& an = *civ.GetComponent<dt::Animator>();
  Step();
  Hit(civ, 19);
  Step();
  EXPECT_FALSE(an.IsInState("run")) << "11 health: still walking";
  Hit(civ, 1);
  Step();
  EXPECT_TRUE(an.IsInState("run")) << "exactly 10 starts the flight";
  EXPECT_FALSE(log.Contains("hurting")) << "civilians have no hurt reaction";
  StepSeconds(5.1);
  EXPECT_TRUE(an.IsInState("walk"));
  Hit(civ, 5);
  Step();
  EXPECT_TRUE(an.IsInState("walk")) << "the flight runs once per life";

  Hit(civ, 100);
  StepSeconds(3);
  EnemyBehaviour& eb = *civ.GetComponent<EnemyBehaviour>();
  EXPECT_FALSE(eb.isDead);
  EXPECT_FALSE(civ.destroyed());
  EXPECT_EQ(gm.Objectives, 3);

  // A vehicle hit marks him dead: he dies once and is gone 2 s later.
  eb.isDead = eb.isOnce = true;
  Step();
  EXPECT_TRUE(an.IsInState("Die") || an.IsInState("Die2"));
  dt::Ref<dt::GameObject> body = &civ;
  StepSeconds(2.1);
  EXPECT_FALSE(body);
  EXPECT_EQ(gm.Objectives, 3);
}

// A civilian walking on the navigation mesh: the flight speeds his agent up, and his death
// stops it where he falls (also when the stop is asked for by name).
TEST_F(EnemyHealthTest, CivilianAgentRunsWhenWoundedAndStopsAtDeath) {
  Controller();
  dt::GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
  floor.AddComponent<dt::BoxCollider>().size = {60, 1, 60};
  // Built after the floor exists and before the agent is given a destination, which needs a mesh
  // to walk on.
  ASSERT_TRUE(dt::NavMesh::Build());
  dt::GameObject& civ = Make("civilian", {-20, 0, 0});
  dt::NavMeshAgent& agent = civ.AddComponent<dt::NavMeshAgent>();
  agent.speed = 1;
  ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
  StepSeconds(1);
  // He started at x = -20, so adding 20 gives the distance walked: x = -19 is 1 m.
  const float walked = civ.transform().position().x + 20;
  EXPECT_GT(walked, 0.5f) << "he walks";
  // 30 - 20 = 10, the health at which the flight starts; the agent's speed then goes from 1 to 3.
  Hit(civ, 20);
  Step();
  EXPECT_EQ(agent.speed, 3) << "fleeing";

  EnemyBehaviour& eb = *civ.GetComponent<EnemyBehaviour>();
  eb.isDead = eb.isOnce = true;
  Step();
  // Taken after the step that handles the death, so the exact comparison below allows no further
  // movement at all.
  const Vector3 fell = civ.transform().position();
  StepSeconds(1.5);
  EXPECT_EQ(civ.transform().position(), fell) << "a dead civilian walks no further";
  EXPECT_TRUE(agent.isStopped);

  static const dt::MethodId kStop = dt::MethodId::Of("Stop");
  // Lifts the stop his death made, so that isStopped below can only come from the call by name.
  agent.Resume();
  EXPECT_TRUE(agent.CallMethod(kStop, {}));
  EXPECT_TRUE(agent.isStopped);
}

TEST_F(EnemyHealthTest, KillWithAutoAimSpendsOneCharge) {
  Preferences::Of(world).SetAutoAim(2);
  Controller();
  GameManager::Of(world).Objectives = 5;
  dt::GameObject& target = Player({0, 0, 80});
  dt::GameObject& a = Gunman("gunman_stationary", target);
  dt::GameObject& b = Gunman("gunman_stationary", target, {4, 0, 0});
  Step();
  HealthOf(a).autoaimhit = true;
  Hit(a, 100);
  Hit(b, 100);  // without auto-aim
  Step(2);
  EXPECT_EQ(Preferences::Of(world).AutoAim(), 1);
}

TEST_F(EnemyHealthTest, HurtReactionSkipsShootingBackOnceDead) {
  Controller();
  GameManager::Of(world).Objectives = 5;
  dt::GameObject& target = Player({0, 0, 80});
  dt::GameObject& enemy = Gunman("gunman_stationary", target);
  HealthOf(enemy).damageMessage.clear();  // only EnemyBehaviour's own reaction
  Step();
  Hit(enemy, 10);
  dt::Animation& anim = AnimOf(enemy);
  EXPECT_TRUE(anim.IsPlaying("hit"));
  StepSeconds(0.25);
  EXPECT_TRUE(anim.IsPlaying("ShootForward"));

  Hit(enemy, 10);
  enemy.GetComponent<EnemyBehaviour>()->isDead = true;
  StepSeconds(0.4);  // past the shot-back time and the fade-out of the earlier shot
  EXPECT_FALSE(anim.IsPlaying("ShootForward"));
  EXPECT_TRUE(anim.IsPlaying("hit"));
}

}  // namespace
