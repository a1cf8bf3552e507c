// Aimed fire as a player uses it, on the real player rig with the shipped weapon data: he
// draws the rifle, holds Aim, lays the sight on a gunman's chest at the range the dock
// fights are fought at and holds Fire. The burst must bring the gunman down in a sane
// number of rounds, the sight shows while aimed, and every hit shows the hit marker.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/CharacterHealth.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "player/HitMarker.h"
#include "player/PlayerTestSupport.h"
#include "player/genericShooter.h"
#include "player/raycastfire.h"
#include "player/weaponselector.h"
#include "state/LockInApps.h"
#include "support/GameFixture.h"

namespace dt::test {
namespace {

constexpr int kRifle = 2;

struct Shot {
  float range;
  bool aimed;  // Aim held; else from the hip
};

class AimedFireTest : public GameFixture, public ::testing::WithParamInterface<Shot> {
 protected:
  // The point the sight lies on at `distance` along the view, by the crosshair's place.
  Vector3 SightAt(float distance) {
    const GameObject* cross = world.Find("Crosshair");
    const Camera* cam = Camera::main(world);
    if (!cross || !cam) return {};
    const Canvas* canvas = cross->GetComponentInParent<Canvas>();
    const Vector2 size = canvas->size();
    const Vector2 c = UIRect::CanvasRectOf(*cross).center();
    const Ray r = cam->ViewportPointToRay({c.x / size.x, c.y / size.y, 0});
    return r.origin + r.direction * distance;
  }
};

TEST_P(AimedFireTest, AHeldRifleBurstOnAGunmansChestKillsHimAndMarksEveryHit) {
  const float range = GetParam().range;
  const bool aimed = GetParam().aimed;
  LockInApps::RunFirstTimeSetup(GameState::Of(world));
  GameManager::Of(world).CurrentLevel = 2;
  LoadGameplayAndGo();
  GameObject* player = world.FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  StepSeconds(1.5);
  const Vector3 yard{0, 40, 700};
  player_test::Box(world, "yard", yard - Vector3{0, 0.5f, 0}, {80, 1, 120});
  player->transform().SetPosition(yard);
  auto* ws = player->GetComponent<weaponselector>();
  ASSERT_NE(ws, nullptr);
  ws->NextWeapons(kRifle);
  StepSeconds(1.6);
  genericShooter& rifle = *ws->Weapons[kRifle]->GetComponent<genericShooter>();
  ASSERT_TRUE(rifle.isActiveAndEnabled());

  Vector3 ahead = player->transform().forward();
  ahead.y = 0;
  ahead = ahead.normalized();
  const auto* tpl = AssetRegistry::Get().Find<Template>("templates/enemies/gunman_stationary");
  ASSERT_NE(tpl, nullptr);
  std::string error;
  GameObject* gunman = SceneLoader::InstantiateTemplate(
      world, *tpl, yard + ahead * range, Quaternion::LookRotation(ahead * -1.0f), nullptr, &error);
  ASSERT_NE(gunman, nullptr) << error;
  CharacterHealth& health = *gunman->GetComponentInChildren<CharacterHealth>(true);
  Step(5);

  // The sight shows (aimed too), and the player tilts the view until it lies on the chest.
  if (aimed) Hold("Aim");
  StepSeconds(1.5);
  ASSERT_TRUE(Active("Crosshair")) << "the view shows its sight";
  const float chest = yard.y + 1.2f;
  for (int i = 0; i < 600 && std::fabs(SightAt(range).y - chest) > 0.08f; ++i) {
    SetAxis("Mouse Y", SightAt(range).y > chest ? -0.02f : 0.02f);
    Step();
  }
  SetAxis("Mouse Y", 0);
  Step(10);
  ASSERT_NEAR(SightAt(range).y, chest, 0.15f);

  auto* marker = world.FindObjectOfType<HitMarker>(true);
  ASSERT_NE(marker, nullptr);
  EXPECT_FALSE(marker->showing()) << "no hit yet, no mark";

  Hold("Fire1");
  int rounds = 0, hits = 0, marked = 0;
  for (int i = 0; i < static_cast<int>(12 / kFrame) && health.currentHealth > 0; ++i) {
    const int magazine = rifle.currentammo;
    const float before = health.currentHealth;
    Step();
    if (rifle.currentammo == magazine - 1) ++rounds;
    if (health.currentHealth < before) {
      ++hits;
      if (marker->showing()) ++marked;
    }
  }
  Release("Fire1");
  EXPECT_LE(health.currentHealth, 0) << rounds << " rounds, " << hits << " hits";
  EXPECT_LT(rounds, 30) << hits << " hits";
  EXPECT_GT(hits, 0);
  EXPECT_EQ(marked, hits) << "every hit shows the hit marker";
  // The mark is brief.
  StepSeconds(1);
  EXPECT_FALSE(marker->showing());
}

INSTANTIATE_TEST_SUITE_P(Ranges, AimedFireTest,
                         ::testing::Values(Shot{24, true}, Shot{30, true}, Shot{35, true},
                                           Shot{30, false}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                           return std::string(info.param.aimed ? "Aimed" : "Hip") +
                                  std::to_string(static_cast<int>(info.param.range)) + "m";
                         });

}  // namespace
}  // namespace dt::test
