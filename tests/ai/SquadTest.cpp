// Squad agents of the tactical kit from the level's template, in a small arena of crates
// with cover points behind them: cover, bursts, flanking round the captain, moving on when
// the player gets round the cover; invulnerability on spawn, the death blinking, the loot
// and the objective count; health packs; the damage indicator pointing at the shooter.
#include <cmath>

#include "ai/AiTestSupport.h"
#include "ai/BulletHitIndicator.h"
#include "ai/HealthPickup.h"
#include "ai/InvincibilityCloak.h"
#include "ai/PickupSpawner.h"
#include "ai/SquadMemberSetter.h"
#include "platform/kits/AgentBody.h"
#include "platform/kits/AgentBullet.h"
#include "platform/kits/AgentHealth.h"
#include "platform/kits/CoverPoint.h"
#include "platform/kits/DamageIndicator.h"
#include "platform/kits/SquadAgent.h"
#include "platform/kits/SquadCaptain.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "player/playercontroller.h"

using ai_test::AiFixture;
using dt::Vector3;

namespace {

// A 70 x 70 floor; the player at the north edge; a row of crates across the middle (z = 0)
// with cover points on their south side, and two more crates far out on each flank.
class SquadTest : public AiFixture {
 protected:
  // The crates must stand before the mesh is built, so that paths lead round them. The player is
  // kept inactive until his hit points are set, so his controller wakes with them; 100000 lets him
  // outlast long bursts while a drop still shows.
  void SetUp() override {
    dt::GameObject& floor = Spawn("Floor", {0, -0.5f, 0});
    floor.AddComponent<dt::BoxCollider>().size = {70, 1, 70};
    for (const float x : {-24.0f, -12.0f, 0.0f, 12.0f, 24.0f}) Crate({x, 0, 0});
    ASSERT_TRUE(dt::NavMesh::Build());
    GameManager::Of(world).CurrentLevel = 9;
    Controller();
    player = &Player({0, 0, 12});
    player->SetActive(false);
    pc = &player->AddComponent<playercontroller>();
    pc->maxhitpoints = pc->hitpoints = 100000;
    player->SetActive(true);
  }
  // The box rises from the ground to 1.4 m, low enough for a standing agent to see over and high
  // enough to hide a crouched one. Its south face is 1.2 m from the centre, so the middle point
  // lies 1 m behind it and the side points 0.4 m behind it, past the corners. A crate at x = 12
  // has its points at x = 12, 9.8 and 14.2.
  void Crate(const Vector3& at) {
    dt::GameObject& c = Spawn("Crate", at);
    dt::BoxCollider& box = c.AddComponent<dt::BoxCollider>();
    box.size = {2.4f, 1.4f, 2.4f};
    box.center = {0, 0.7f, 0};
    for (const Vector3& d :
         {Vector3{0, 0, -2.2f}, Vector3{-2.2f, 0, -1.6f}, Vector3{2.2f, 0, -1.6f}})
      Spawn("CoverPoint", at + d).AddComponent<dt::CoverPoint>();
  }
  // The agent becomes a child of the level when the test has called LevelRoot() first, and
  // otherwise stands at the top of the scene. Call LevelRoot() before this when the agent should
  // belong to the level.
  dt::GameObject& Agent(const Vector3& at) {
    const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>("templates/life/squad_agent");
    EXPECT_NE(tpl, nullptr);
    std::string error;
    dt::GameObject* go = dt::SceneLoader::InstantiateTemplate(
        world, *tpl, at, {}, level_ ? &level_->transform() : nullptr, &error);
    EXPECT_NE(go, nullptr) << error;
    return *go;
  }
  static dt::SquadAgent& Brain(dt::GameObject& a) { return *a.GetComponent<dt::SquadAgent>(); }
  static CharacterHealth& Hp(dt::GameObject& a) { return HealthOf(a); }
  // The condition is tested before each frame and once more for the result, so it may run twice on
  // the same frame and must not change anything.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Step();
    return done();
  }
  bool InCover(dt::GameObject& a) { return Brain(a).mode() == dt::SquadAgent::Mode::InCover; }
  // Degrees round the player from `a` to `b`, seen from above.
  float AroundPlayer(const dt::GameObject& a, const dt::GameObject& b) const {
    Vector3 u = a.transform().position() - player->transform().position();
    Vector3 v = b.transform().position() - player->transform().position();
    // Heights are dropped so that the angle is measured on the ground plane alone.
    u.y = v.y = 0;
    return Vector3::SignedAngle(u, v, Vector3::up());
  }

  dt::GameObject* player = nullptr;
  playercontroller* pc = nullptr;
};

TEST_F(SquadTest, AgentTakesCoverHiddenCrouchedAndRisesToFireBursts) {
  dt::GameObject& a = Agent({3, 0, -10});
  dt::SquadAgent& brain = Brain(a);
  ASSERT_TRUE(StepUntil([&] { return InCover(a); }, 10));
  dt::CoverPoint* cp = brain.cover();
  ASSERT_NE(cp, nullptr);
  // The claim is kept on both sides: the agent knows his cover point and the point knows its
  // holder.
  EXPECT_EQ(cp->holder(), &brain);
  EXPECT_LT(Vector3::Distance(a.transform().position(), cp->transform().position()), 0.6f);
  const Vector3 at = cp->transform().position();
  // Sight is tested from two eye heights at the same spot, which is what makes this point useful:
  // he hides by crouching and can shoot by standing up.
  EXPECT_FALSE(brain.Sees(at + Vector3(0, brain.crouchEyeHeight, 0))) << "hidden crouched";
  EXPECT_TRUE(brain.Sees(at + Vector3(0, brain.eyeHeight, 0))) << "in sight standing";
  EXPECT_EQ(a.GetComponent<dt::AgentBody>()->pose(), dt::AgentPose::Crouch);
  const float hp = pc->hitpoints;
  bool rose = false;
  // He rises only for a while, so the pose is looked at on every frame of the 8 s and `rose` keeps
  // the fact.
  for (int i = 0; i < 60 * 8; ++i) {
    Step();
    rose = rose || a.GetComponent<dt::AgentBody>()->pose() == dt::AgentPose::Shoot;
  }
  EXPECT_TRUE(rose);
  EXPECT_GE(brain.shotsFired(), 4);
  EXPECT_LT(pc->hitpoints, hp) << "his bursts reach the player";
  EXPECT_TRUE(InCover(a)) << "he goes back down between bursts";
}

TEST_F(SquadTest, MembersSpreadToBothFlanksOfTheirCaptain) {
  dt::GameObject& captain = Agent({0, 0, -12});
  captain.AddComponent<dt::SquadCaptain>();
  dt::GameObject& left = Agent({-3, 0, -12});
  dt::GameObject& right = Agent({3, 0, -12});
  dt::GameObject& setter = Spawn("Squad");
  SquadMemberSetter& s = setter.AddComponent<SquadMemberSetter>();
  s.captain = captain.GetComponent<dt::SquadCaptain>();
  s.squadMembers = {&Brain(left), &Brain(right)};
  // Called by hand now that the captain and the members are filled in, so the flank angles are
  // dealt out from the full list: 45 to the first member, -45 to the second.
  s.Awake();
  EXPECT_FLOAT_EQ(Brain(left).flankAngle, 45);
  EXPECT_FLOAT_EQ(Brain(right).flankAngle, -45);
  ASSERT_TRUE(StepUntil([&] { return InCover(captain) && InCover(left) && InCover(right); }, 15));
  // Each holds his own cover, and the members stand to either side of the captain as seen
  // from the player.
  EXPECT_NE(Brain(left).cover(), Brain(right).cover());
  EXPECT_NE(Brain(left).cover(), Brain(captain).cover());
  const float l = AroundPlayer(captain, left), r = AroundPlayer(captain, right);
  // The smaller and the larger angle are compared because it does not matter which member went to
  // which side. With the captain behind the middle crate at z = -2.2, a member behind the next
  // crate, 12 m across, is about 40 degrees off; even a side point of the captain's own crate is
  // about 9, so 5 still tells the sides apart.
  EXPECT_LT(std::min(l, r), -5) << l << " " << r;
  EXPECT_GT(std::max(l, r), 5) << l << " " << r;
}

TEST_F(SquadTest, PlayerGettingRoundTheCoverDrivesTheAgentOut) {
  dt::GameObject& a = Agent({3, 0, -10});
  ASSERT_TRUE(StepUntil([&] { return InCover(a); }, 10));
  dt::CoverPoint* first = Brain(a).cover();
  // The player walks round behind the crates, level with the agent.
  const Vector3 at = first->transform().position();
  // From about z = -12 the player looks at the agent's side of the crate, which no longer stands
  // between them.
  player->transform().SetPosition(at + Vector3(0, 0, -10));
  ASSERT_TRUE(StepUntil([&] { return Brain(a).cover() != first; }, 3));
  EXPECT_EQ(first->holder(), nullptr) << "the old cover is free again";
}

TEST_F(SquadTest, InvulnerableForFiveSecondsThenDiesBlinksDropsLootAndCounts) {
  LevelRoot();
  dt::GameObject& a = Agent({0, 0, -28});
  // The second agent only brings the count to 2. He stands off the floor, whose south edge is at z
  // = -35, well away from the first.
  Agent({0, 0, -60});
  level_->SetActive(true);
  EXPECT_EQ(GameManager::Of(world).Objectives, 2) << "each agent is an objective";
  dt::Renderer& body = *a.GetComponent<InvincibilityCloak>()->targetRenderer;
  const dt::Material* normal = a.GetComponent<InvincibilityCloak>()->normalMaterial;
  Step();
  EXPECT_NE(body.materials[0], normal) << "the invulnerable look";
  Hit(a, 1000);
  EXPECT_GT(Hp(a).currentHealth, 0) << "no harm while invulnerable";
  StepSeconds(5.1);
  EXPECT_FALSE(a.GetComponent<dt::AgentHealth>()->invincible);
  EXPECT_EQ(body.materials[0], normal);

  // Noted before the fatal hit, as the place where the loot is expected.
  const Vector3 where = a.GetComponent<dt::AgentBody>()->body->position();
  dt::Ref<dt::GameObject> agent(&a);
  Hit(a, 1000);
  Step(2);
  EXPECT_EQ(GameManager::Of(world).Objectives, 1) << "his death counts";
  EXPECT_EQ(Brain(a).mode(), dt::SquadAgent::Mode::Dead);
  int packs = 0;
  for (const auto& go : world.objects())
    if (go->GetComponent<HealthPickup>()) {
      ++packs;
      EXPECT_LT(Vector3::Distance(go->transform().position(), where), 0.5f);
    }
  EXPECT_EQ(packs, 1);
  // With the two frames above this comes to just under 4 s after the death, and the 0.3 s below to
  // a little over 4.2, so the removal must fall between them.
  StepSeconds(3.9);
  ASSERT_TRUE(agent);
  const int blinks = a.GetComponent<InvincibilityCloak>()->blinks();
  // Over 3.9 s these bounds mean roughly four to five blinks a second; a range is used because the
  // exact number depends on how the frames fall.
  EXPECT_GE(blinks, 15);
  EXPECT_LE(blinks, 21);
  StepSeconds(0.3);
  EXPECT_FALSE(agent) << "the body goes after its removal delay";
}

TEST_F(SquadTest, LootIsTheChosenPackOrARandomOneThatIsThenKept) {
  dt::GameObject& go = Spawn("Loot");
  PickupSpawner& s = go.AddComponent<PickupSpawner>();
  s.SpawnPickup();
  EXPECT_TRUE(log.ContainsError("loot table is empty"));
  const auto* pack = dt::AssetRegistry::Get().Find<dt::Template>("templates/life/health_pickup");
  const auto* bullet = dt::AssetRegistry::Get().Find<dt::Template>("templates/life/agent_bullet");
  // The bullet stands out between two health packs, so counting AgentBullets proves that index 1
  // was the entry used in all three calls.
  s.pickups = {pack, bullet, pack};
  s.isRandom = false;
  s.pickupIndex = 1;
  for (int k = 0; k < 3; ++k) s.SpawnPickup();
  EXPECT_EQ(s.pickupIndex, 1);
  EXPECT_EQ(world.FindObjectsOfType<dt::AgentBullet>().size(), 3u);
  // Index 7 lies outside the table of three. `isRandom` is still false, so the bad index alone
  // causes the draw, and the drawn index is written back, which is why the next call repeats it.
  s.pickupIndex = 7;
  s.SpawnPickup();
  EXPECT_GE(s.pickupIndex, 0);
  EXPECT_LT(s.pickupIndex, 3);
  const int kept = s.pickupIndex;
  s.SpawnPickup();
  EXPECT_EQ(s.pickupIndex, kept);
}

TEST_F(SquadTest, HealthPackHealsThePlayerOnlyAndGoes) {
  pc->hitpoints = 10;
  pc->maxhitpoints = 100;
  const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>("templates/life/health_pickup");
  // The pack lies 2 m from the player at z = 12, out of his reach until the test moves him.
  dt::GameObject* pack = world.Instantiate(*tpl, {0, 0, 10}, {});
  ASSERT_NE(pack, nullptr);
  dt::Ref<dt::GameObject> ref(pack);
  dt::GameObject& enemy = Spawn("Enemy", {0, 0, 10});
  enemy.SetTag("Enemy");
  enemy.AddComponent<dt::SphereCollider>();
  // The enemy's touch is handed over directly, and the pack must survive it.
  pack->GetComponent<HealthPickup>()->OnTriggerEnter(*enemy.GetComponent<dt::Collider>());
  Step();
  EXPECT_TRUE(ref);
  // This time physics reports the touch. He goes from 10 to 60, well below his maximum of 100, so
  // the cap does not hide the amount healed.
  player->transform().SetPosition({0, 0, 10});
  StepSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_FLOAT_EQ(pc->hitpoints, 60);
}

TEST_F(SquadTest, AnAgentsHitOnThePlayerPointsTheIndicatorAtTheShooter) {
  dt::GameObject& cam = Spawn("Camera", {0, 1.6f, 12}, &player->transform());
  cam.SetTag("MainCamera");
  cam.AddComponent<dt::Camera>();
  cam.transform().SetRotation(dt::Quaternion::Euler(0, 180, 0));  // looking south, at -z
  dt::GameObject& hud = Spawn("Hud");
  dt::GameObject& mark = Spawn("Mark", {}, &hud.transform());
  mark.AddComponent<dt::UIRect>();
  dt::Image& img = mark.AddComponent<dt::Image>();
  // The hud stays inactive until the mark and the indicator are linked, so its components wake
  // with their references in place.
  hud.SetActive(false);
  dt::DamageIndicator& ind = hud.AddComponent<dt::DamageIndicator>();
  ind.marks = {&img};
  hud.AddComponent<BulletHitIndicator>().indicator = &ind;
  hud.SetActive(true);
  Step();
  struct Case {
    Vector3 source;
    float angle;
  };
  // Looking south: south is ahead, west (-x) on the right, north behind.
  for (const Case c :
       {Case{{0, 0, 0}, 0}, Case{{-20, 0, 12}, 90}, Case{{20, 0, 12}, -90}, Case{{0, 0, 40}, 180}})
    EXPECT_NEAR(std::fabs(ind.AngleTo(c.source)), std::fabs(c.angle), 0.5f) << c.angle;
  // The loop compares sizes only, since a source straight behind may come out as 180 or -180; the
  // sign is checked here on the western one.
  EXPECT_GT(ind.AngleTo({-20, 0, 12}), 0) << "right is positive";

  // A shot from the west, on his right.
  const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>("templates/life/agent_bullet");
  // The shot starts 15 m west of the player and flies along +x, straight at him.
  dt::GameObject* shot = world.Instantiate(*tpl, {-15, 1, 12}, {});
  shot->GetComponent<dt::AgentBullet>()->Fire({1, 0, 0}, nullptr);
  const float before = pc->hitpoints;
  StepSeconds(0.5);
  EXPECT_LT(pc->hitpoints, before);
  EXPECT_EQ(ind.activeMarks(), 1);
  // A hit at 90 degrees puts the mark at the full radius along x and near 0 along y.
  const dt::Vector2 p = mark.GetComponent<dt::UIRect>()->anchoredPosition;
  EXPECT_GT(p.x, ind.radius * 0.9f) << "on the right edge";
  EXPECT_NEAR(p.y, 0, ind.radius * 0.1f);
  EXPECT_TRUE(img.enabled());
  // The hit came during the half second before, so a further full duration is enough for the mark
  // to run out.
  StepSeconds(ind.duration);
  EXPECT_EQ(ind.activeMarks(), 0);
  EXPECT_FALSE(img.enabled());

  // A friendly shot (an agent hit by his mate's) shows nothing and does no harm.
  dt::GameObject& mate = Spawn("Mate", {0, 0, -10});
  mate.SetTag("Enemy");
  mate.AddComponent<dt::SphereCollider>().center = {0, 1, 0};
  // The shot starts 5 m from the mate at the height of his collider's centre and flies south, away
  // from the player.
  shot = world.Instantiate(*tpl, {0, 1, -5}, {});
  shot->GetComponent<dt::AgentBullet>()->Fire({0, 0, -1}, nullptr);
  StepSeconds(0.3);
  EXPECT_EQ(ind.activeMarks(), 0);
}

}  // namespace
