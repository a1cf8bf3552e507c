// The bag: the player's touch counts the last objective and wins the level; nothing else
// touching it counts, and a second touch does not count it twice.
#include <gtest/gtest.h>

#include "level/BagPosition.h"
#include "level/LevelManager.h"
#include "platform/physics/BoxCollider.h"
#include "state/GameManager.h"
#include "support/GameFixture.h"

namespace {

// Builds a level controller and a trigger bag in a bare scene. The tests call OnTriggerEnter
// themselves with colliders from Toucher, so no bodies have to overlap.
class BagPositionTest : public dt::test::GameFixture {
 protected:
  BagPositionTest() {
    dt::GameObject& gc = Spawn("GameController");
    gc.SetTag("GameController");
    gc.AddComponent<LevelManager>();
    dt::GameObject& b = Spawn("Bag");
    b.AddComponent<dt::BoxCollider>().isTrigger = true;
    bag = &b.AddComponent<BagPosition>();
    // One frame runs before the tests set level and objectives, so the start-up of the new
    // components comes before those values are written.
    Step();
  }
  dt::Collider& Toucher(const std::string& name, const std::string& tag) {
    dt::GameObject& o = Spawn(name);
    o.SetTag(tag);
    return o.AddComponent<dt::BoxCollider>();
  }
  BagPosition* bag;
};

TEST_F(BagPositionTest, OnlyThePlayerTakesTheBagAndOnlyOnce) {
  GameManager& gm = GameManager::Instance();
  gm.CurrentLevel = 2;
  // Two objectives are open, so the bag takes the count to 1 and the level must stay undecided.
  gm.Objectives = 2;
  bag->OnTriggerEnter(Toucher("Civilian", "Untagged"));
  bag->OnTriggerEnter(Toucher("Enemy", "Enemy"));
  EXPECT_EQ(gm.Objectives, 2) << "only the player (or the car he drives) takes the bag";

  dt::Collider& player = Toucher("Player1", "Player");
  bag->OnTriggerEnter(player);
  EXPECT_EQ(gm.Objectives, 1);
  bag->OnTriggerEnter(player);
  // Another collider with the Player tag still changes nothing: the bag itself remembers that it
  // was taken, not who took it.
  bag->OnTriggerEnter(Toucher("Car", "Player"));
  EXPECT_EQ(gm.Objectives, 1) << "one bag is one objective";
  EXPECT_FALSE(gm.GameStatus) << "an objective is still open";
}

TEST_F(BagPositionTest, TheLastObjectiveWinsTheLevel) {
  GameManager& gm = GameManager::Instance();
  gm.CurrentLevel = 4;
  gm.Objectives = 1;
  bag->OnTriggerEnter(Toucher("Player1", "Player"));
  EXPECT_EQ(gm.Objectives, 0);
  EXPECT_EQ(gm.GameStatus.value_or(""), "Win");
}

}  // namespace
