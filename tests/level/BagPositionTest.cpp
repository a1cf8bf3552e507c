// The bag: the player's touch completes its objective (the last one wins the level); nothing
// else touching it counts, and a second touch does not count it twice.
#include <gtest/gtest.h>

#include "level/BagPosition.h"
#include "level/LevelManager.h"
#include "platform/physics/BoxCollider.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "support/GameFixture.h"

namespace {

class BagPositionTest : public dt::test::GameFixture {
 protected:
  BagPositionTest() {
    dt::GameObject& gc = Spawn("GameController");
    gc.SetTag("GameController");
    gc.AddComponent<LevelManager>();
    // A level of two objectives: the bag and one other.
    dt::GameObject& level = Spawn("Level");
    // The level stays inactive while its rules and both objectives are put in place, so it is
    // switched on only as a whole; the Step after that runs before a test reads the count of 2.
    level.SetActive(false);
    level.AddComponent<LevelRules>();
    dt::GameObject& b = Spawn("Bag", {}, &level.transform());
    b.AddComponent<dt::BoxCollider>().isTrigger = true;
    bag = &b.AddComponent<BagPosition>();
    b.AddComponent<Objective>().kind = "bag";
    other = &Spawn("Gunman", {}, &level.transform()).AddComponent<Objective>();
    level.SetActive(true);
    Step();
  }
  // Gives back the collider so that a test can pass it straight to OnTriggerEnter, with no need to
  // move objects until they overlap; the tag is the caller's choice.
  dt::Collider& Toucher(const std::string& name, const std::string& tag) {
    dt::GameObject& o = Spawn(name);
    o.SetTag(tag);
    return o.AddComponent<dt::BoxCollider>();
  }
  BagPosition* bag;
  Objective* other;
};

TEST_F(BagPositionTest, OnlyThePlayerTakesTheBagAndOnlyOnce) {
  GameManager& gm = GameManager::Of(world);
  ASSERT_EQ(gm.Objectives, 2);
  bag->OnTriggerEnter(Toucher("Civilian", "Untagged"));
  bag->OnTriggerEnter(Toucher("Enemy", "Enemy"));
  EXPECT_EQ(gm.Objectives, 2) << "only the player (or the car he drives) takes the bag";

  dt::Collider& player = Toucher("Player1", "Player");
  bag->OnTriggerEnter(player);
  EXPECT_EQ(gm.Objectives, 1);
  bag->OnTriggerEnter(player);
  // A second object tagged Player, not just the same collider again, must also leave the count at
  // 1.
  bag->OnTriggerEnter(Toucher("Car", "Player"));
  EXPECT_EQ(gm.Objectives, 1) << "one bag is one objective";
  EXPECT_FALSE(gm.GameStatus) << "an objective is still open";
}

TEST_F(BagPositionTest, TheLastObjectiveWinsTheLevel) {
  GameManager& gm = GameManager::Of(world);
  // Completing the other objective first takes the count from 2 to 1, which makes the bag the last
  // one open.
  other->Complete();
  ASSERT_EQ(gm.Objectives, 1);
  bag->OnTriggerEnter(Toucher("Player1", "Player"));
  EXPECT_EQ(gm.Objectives, 0);
  // With no status set, value_or yields an empty string, so the comparison fails cleanly instead
  // of reading an empty optional.
  EXPECT_EQ(gm.GameStatus.value_or(""), "Win");
}

}  // namespace
