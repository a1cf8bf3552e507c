// The patrol guard: his round of waypoints, noticing, chasing, attacking and giving up on
// the player, his hits and death, his gun's rate and the particle bullets that hurt him.
#include "ai/AiTestSupport.h"
#include "ai/DeathSound.h"
#include "ai/GunScript.h"
#include "ai/OnParticleBulletCollision.h"
#include "ai/Patrol.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"

using ai_test::AiFixture;
using dt::Vector3;
using State = Patrol::State;

namespace {

// Drives one guard by hand on a flat floor: a test places the player, steps the world frame by
// frame and reads the guard's `AIState`, his agent's settings and his gun's shot count. SetUp
// parks the player 35 m from the origin, past the 15 m at which a guard made here starts to chase,
// so a guard begins on his round. PlayerAt then moves the player across the distances that switch
// him between Run, Chase and Attack. Damage is delivered by calling the hit and collision handlers
// directly, without waiting for physics.
class PatrolTest : public AiFixture {
 protected:
  // The floor has to exist before the mesh is built from it. A box 1 m high centred at -0.5 puts
  // the walking surface at y = 0, where guards and waypoints are placed.
  void SetUp() override {
    dt::GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {80, 1, 80};
    ASSERT_TRUE(dt::NavMesh::Build());
    LevelManager& lm = Controller();
    player = &Player({0, 0, 35});
    lm.Player_Main = player;
    // The hit test looks this object up by its name to check that the death sound plays.
    dt::GameObject& sound = Spawn("DeathSound");
    sound.AddComponent<dt::AudioSource>().clip =
        dt::AssetRegistry::Get().Find<dt::AudioClip>("sounds/enemy/death");
    sound.AddComponent<DeathSound>();
  }

  // A guard at the origin with a square round of side 10 about it.
  Patrol& Guard(Patrol::EnemyType type = Patrol::EnemyType::Range) {
    dt::GameObject& g = Spawn("Guard");
    g.SetTag("PatrolAi");
    g.AddComponent<dt::NavMeshAgent>();
    dt::Animator& anim = g.AddComponent<dt::Animator>();
    (void)anim;
    dt::BoxCollider& box = g.AddComponent<dt::BoxCollider>();
    // Two metres high and centred at 1, the trigger spans y = 0 to 2, from his feet up.
    box.isTrigger = true;
    box.size = {1, 2, 1};
    box.center = {0, 1, 0};
    Patrol& p = g.AddComponent<Patrol>();
    for (const Vector3& c : {Vector3{5, 0, 5}, Vector3{-5, 0, 5}, Vector3{-5, 0, -5}})
      p.points.emplace_back(&Spawn("Point", c));
    // Chasing starts at 15 m but is given up at 25, so a player hovering near 15 does not flip the
    // guard between Run and Chase.
    p.StartChaseDistance = 15;
    p.LoseDistance = 25;
    p.AttackRange = 6;
    p.enemytype = type;
    // A melee guard gets no GunScript at all, which MeleeGuardStandsInsteadOfShooting checks.
    if (type == Patrol::EnemyType::Range) {
      dt::GameObject& gun = Spawn("Gun", {0, 1.5f, 0.4f}, &g.transform());
      gun.AddComponent<dt::AudioSource>();
      GunScript& gs = gun.AddComponent<GunScript>();
      dt::GameObject& flash = Spawn("Flash", {}, &gun.transform());
      gs.MuzzleFlash = &flash.AddComponent<dt::ParticleSystem>();
    }
    return p;
  }
  void PlayerAt(const Vector3& p) { player->transform().SetPosition(p); }
  static float Dist(const Patrol& p, const dt::GameObject& o) {
    return Vector3::Distance(p.transform().position(), o.transform().position());
  }
  // Tests the state before each frame, so it returns at once if the guard is already there. The
  // limit counts 60 frames a second, and the result is false when it runs out.
  bool StepUntil(const Patrol& p, State s, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && p.AIState != s; ++i) Step();
    return p.AIState == s;
  }

  dt::GameObject* player = nullptr;
};

// A point is recorded when he comes within 0.6 m of it and it differs from the last one recorded,
// so lingering there counts once. The five visits take legs of about 7, 10, 10, 14 and 10 m, some
// 51 m, or about 20 s at 2.5 m/s, well inside the 40 s limit.
TEST_F(PatrolTest, WalksHisRoundInOrderAndWrapsToTheFirstPoint) {
  Patrol& p = Guard();
  std::vector<int> visited;
  for (int i = 0; i < 60 * 40 && visited.size() < 5; ++i) {
    Step();
    for (int k = 0; k < 3; ++k)
      if (Dist(p, *p.points[static_cast<std::size_t>(k)]) < 0.6f &&
          (visited.empty() || visited.back() != k))
        visited.push_back(k);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1}));
  EXPECT_EQ(p.AIState, State::Run);
  EXPECT_NEAR(p.gameObject().GetComponent<dt::NavMeshAgent>()->speed, 2.5f, 1e-4f);
}

TEST_F(PatrolTest, NoticesChasesAttacksAndGivesUp) {
  Patrol& p = Guard();
  dt::NavMeshAgent& agent = *p.gameObject().GetComponent<dt::NavMeshAgent>();
  GunScript& gun = *p.gameObject().GetComponentInChildren<GunScript>();
  Step(30);
  EXPECT_EQ(p.AIState, State::Run);

  // 14 m is just inside the 15 m start distance, while still far outside the attack range of 6.
  PlayerAt({0, 0, 14});
  ASSERT_TRUE(StepUntil(p, State::Chase, 5));
  EXPECT_FLOAT_EQ(agent.speed, p.ChaseSpeed);
  // The agent's own stopping distance takes over the attack range during the chase; it must return
  // to 0 on the round, or he would halt 6 m short of his waypoints.
  EXPECT_FLOAT_EQ(agent.stoppingDistance, p.AttackRange);

  ASSERT_TRUE(StepUntil(p, State::Attack, 10));
  EXPECT_TRUE(log.Contains("Heyyyyyaaaahhhhhhh"));
  EXPECT_LT(Dist(p, *player), p.AttackRange);
  Step(60);
  EXPECT_GT(gun.shotsFired(), 0);
  // The gun aims 2 m above the player's origin, not at the origin itself.
  EXPECT_NEAR(gun.aimPoint().y, player->transform().position().y + 2, 1e-4f);
  // Facing the player.
  const Vector3 to = (player->transform().position() - p.transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(p.transform().forward(), to), 0.95f);

  // Stepping back out of reach: he chases again, then loses the player far off.
  PlayerAt(p.transform().position() + Vector3(0, 0, p.AttackRange + 3));
  ASSERT_TRUE(StepUntil(p, State::Chase, 1));
  // He has been drawn towards +z by now, so z = -38 is far beyond the 25 m at which he gives up.
  PlayerAt({0, 0, -38});
  ASSERT_TRUE(StepUntil(p, State::Run, 2));
  EXPECT_FLOAT_EQ(agent.stoppingDistance, 0);
  // Back on his round, at the patrol speed once the next point is reached.
  Step(60 * 10);
  EXPECT_EQ(p.AIState, State::Run);
  EXPECT_NEAR(agent.speed, 2.5f, 1e-4f);
}

TEST_F(PatrolTest, AttackHoldsBetweenAttackRangeAndOneMetreMore) {
  Patrol& p = Guard();
  // With no waypoints he has no round to walk, so the distances below can be measured from one
  // fixed spot.
  p.points.clear();
  GunScript& gun = *p.gameObject().GetComponentInChildren<GunScript>();
  Step();
  const Vector3 at = p.transform().position();
  struct Case {
    float d;
    State after;
    bool fires;
  };
  // With a range of 6 he fires at 5.0 but not at exactly 6.0, still holds Attack at 6.9, and goes
  // back to Chase at 7.2, past the extra metre.
  for (const Case c : {Case{6.0f, State::Attack, false}, Case{6.9f, State::Attack, false},
                       Case{5.0f, State::Attack, true}, Case{7.2f, State::Chase, false}}) {
    // State, position and path are put back for each case, so a chase begun in one cannot shift
    // the distance in the next.
    p.AIState = State::Attack;
    PlayerAt(at + Vector3(c.d, 0, 0));
    const int before = gun.shotsFired();
    p.transform().SetPosition(at);
    p.gameObject().GetComponent<dt::NavMeshAgent>()->ResetPath();
    Step(10);
    EXPECT_EQ(p.AIState, c.after) << c.d;
    EXPECT_EQ(gun.shotsFired() > before, c.fires) << c.d;
  }
}

TEST_F(PatrolTest, MeleeGuardStandsInsteadOfShooting) {
  Patrol& p = Guard(Patrol::EnemyType::Melee);
  PlayerAt({0, 0, 10});
  ASSERT_TRUE(StepUntil(p, State::Attack, 10));
  Step(60);
  EXPECT_EQ(p.AIState, State::Attack);
  EXPECT_EQ(p.gameObject().GetComponentInChildren<GunScript>(), nullptr);
}

TEST_F(PatrolTest, HitsTakeAHundredAndTheLastOneKills) {
  Patrol& tough = Guard();
  tough.health = 150;
  Step();
  tough.OnHit();
  EXPECT_FALSE(tough.isDead);
  EXPECT_EQ(tough.health, 50);
  // Taken before the fatal hit, because the Patrol that `tough` refers to is gone after the next
  // step while the body lives on.
  dt::GameObject* body = &tough.gameObject();
  tough.OnHit();
  EXPECT_TRUE(tough.isDead);
  EXPECT_TRUE(log.ContainsError("hideeee"));
  EXPECT_FALSE(body->GetComponent<dt::BoxCollider>()->enabled());
  EXPECT_TRUE(world.Find("DeathSound")->GetComponent<dt::AudioSource>()->isPlaying());
  Step();
  EXPECT_EQ(body->GetComponent<Patrol>(), nullptr) << "the brain goes at once";
  dt::Ref<dt::GameObject> gone(body);
  // One frame and 4.8 s leave him just short of 5 s; the further 0.4 s carry him past it.
  StepSeconds(4.8);
  EXPECT_TRUE(gone);
  StepSeconds(0.4);
  EXPECT_FALSE(gone) << "the body goes 5 s after death";
}

TEST_F(PatrolTest, HitboxesHurtUnlessTheyBelongToAnEnemy) {
  Patrol& p = Guard();
  Step();
  // Both fists are 20 m from the guard, so the direct calls are what deliver the hits. The first
  // is spared for its parent's Enemy tag, not for its own.
  dt::GameObject& enemy = Spawn("EnemyFist", {20, 0, 0});
  enemy.SetTag("Enemy");
  dt::GameObject& own = Spawn("Fist", {}, &enemy.transform());
  own.SetTag("Hitbox");
  own.AddComponent<dt::SphereCollider>().radius = 0.2f;
  p.OnTriggerEnter(*own.GetComponent<dt::Collider>());
  EXPECT_EQ(p.health, 100);

  dt::GameObject& fist = Spawn("PlayerFist", {20, 0, 0});
  fist.SetTag("Hitbox");
  fist.AddComponent<dt::SphereCollider>().radius = 0.2f;
  p.OnTriggerEnter(*fist.GetComponent<dt::Collider>());
  EXPECT_TRUE(p.isDead);
}

TEST_F(PatrolTest, ParticleBulletsWearDownAGuardAndSkipOthers) {
  struct Case {
    int damage, hitsToKill;
  };
  for (const Case c : {Case{10, 1}, Case{5, 2}}) {
    Patrol& p = Guard();
    p.health = 10;
    dt::GameObject& gun = Spawn("ParticleGun");
    OnParticleBulletCollision& bullets = gun.AddComponent<OnParticleBulletCollision>();
    bullets.damage = c.damage;
    Step();
    int hits = 0;
    // The cap of five hits ends the loop even if the guard never dies. From 10 health, 10 damage
    // needs one hit and 5 needs two.
    while (!p.isDead && hits < 5) {
      bullets.OnParticleCollision(p.gameObject());
      ++hits;
    }
    EXPECT_EQ(hits, c.hitsToKill) << c.damage;
    world.UnloadScene();
    // Unloading took the floor and the player away; SetUp builds them again and renews `player`,
    // which the end of the test uses.
    SetUp();
  }
  dt::GameObject& gun = Spawn("ParticleGun");
  OnParticleBulletCollision& bullets = gun.AddComponent<OnParticleBulletCollision>();
  bullets.damage = 200;
  Patrol& tagged = Guard();
  // Guard() tags him PatrolAi. With that tag replaced, a bullet worth 200 leaves his 100 health
  // untouched, so the tag decides who is hurt.
  tagged.gameObject().SetTag("Enemy");
  Step();
  bullets.OnParticleCollision(tagged.gameObject());
  EXPECT_EQ(tagged.health, 100);
  bullets.OnParticleCollision(*player);
  EXPECT_TRUE(log.Contains("Hit : Player"));
}

// The trigger is held for 60 frames, one second, so the rate allows one shot every fourth frame.
// The lower bound of 14 leaves room for a shot that slips past the end.
TEST_F(PatrolTest, GunFiresAtMostFifteenShotsASecond) {
  dt::GameObject& g = Spawn("Gun");
  GunScript& gun = g.AddComponent<GunScript>();
  Step();
  for (int i = 0; i < 60; ++i) {
    gun.Shoot(true);
    Step();
  }
  EXPECT_LE(gun.shotsFired(), 15);
  EXPECT_GE(gun.shotsFired(), 14);
}

}  // namespace
