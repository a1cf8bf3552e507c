// Each shot throws a cartridge case out of the weapon after the weapon's delay: it leaves
// at the ejection port, flies off to the side, falls to the floor and is cleared later.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/physics/Rigidbody.h"
#include "player/WeaponFixture.h"

namespace {

using player_test::WeaponFixture;

class ShellEjectionTest : public WeaponFixture {
 protected:
  std::vector<dt::GameObject*> Shells() {
    std::vector<dt::GameObject*> out;
    for (dt::Rigidbody* b : world.FindObjectsOfType<dt::Rigidbody>())
      if (b->gameObject().name() == "Shell") out.push_back(&b->gameObject());
    return out;
  }
};

TEST_F(ShellEjectionTest, ACaseLeavesThePortAfterTheDelayFliesOffAndIsCleared) {
  genericShooter& g = Shooter(0);
  g.shell = dt::AssetRegistry::Get().Find<dt::Template>("templates/player/shell");
  ASSERT_NE(g.shell, nullptr) << "the game's case";
  dt::GameObject& port = world.CreateObject("shellPos", &Weapon(0).transform());
  port.transform().SetLocalPosition({0.03f, 0.04f, 0.02f});
  g.normalposition = {0.22f, -0.2f, 0.9f};  // held out in front, as in the game
  g.shellPos = &port;
  g.shellejectdelay = 0.1f;
  Begin();
  player->transform().SetPosition({0, 0, 0});
  Step();

  Press("Fire1");
  Step();
  ASSERT_EQ(g.currentammo, 19);
  StepSeconds(0.05);
  EXPECT_TRUE(Shells().empty()) << "not before the delay";
  StepSeconds(0.1);
  std::vector<dt::GameObject*> shells = Shells();
  ASSERT_EQ(shells.size(), 1u);
  dt::GameObject& c = *shells[0];
  const dt::Vector3 start = port.transform().position();
  EXPECT_LT((c.transform().position() - start).magnitude(), 0.5f) << "at the ejection port";
  StepSeconds(0.3);
  const dt::Vector3 flown = c.transform().position() - start;
  EXPECT_GT(std::hypot(flown.x, flown.z), 0.05f) << "thrown out, not dropped";
  StepSeconds(1.5);
  EXPECT_LT(c.transform().position().y, 0.3f) << "fallen to the floor";
  EXPECT_GT(c.transform().position().y, -0.3f) << "and lying on it";
  StepSeconds(2);
  EXPECT_TRUE(Shells().empty()) << "cleared a few seconds later";
}

}  // namespace
