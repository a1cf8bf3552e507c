/*
 * Checks how named messages travel between game objects, and how an Event lets go of listeners
 * that no longer exist. The message tests share a three-level chain, root to mid to leaf, in which
 * mid deliberately has no Recorder, so a call has to pass over it or fail on it. Recorder counters
 * then show who was reached. The MethodId test stands apart from the scene and works on a single
 * reused character buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestComponents.h"
#include "platform/core/Event.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class MessageTest : public SceneFixture {
 protected:
  MessageTest()
      : root(Spawn("root")),
        mid(Spawn("mid", {}, &root.transform())),
        leaf(Spawn("leaf", {}, &mid.transform())) {
    rRoot = &root.AddComponent<Recorder>();
    rLeaf = &leaf.AddComponent<Recorder>();
  }
  GameObject &root, &mid, &leaf;
  Recorder *rRoot, *rLeaf;
};

// Names are remembered by where their text lies; the same buffer holding another name later
// (a string reused or rewritten) must give that name's id, never the one remembered.
TEST(MethodIdTest, TheSameBufferWithAnotherNameGivesThatNamesId) {
  const MethodId damage = MethodId::Of("Damage");
  char buffer[16] = "Damage";
  EXPECT_EQ(MethodId::Of(buffer), damage);
  // Five bytes include the terminator; without it the buffer would read "Healge".
  std::memcpy(buffer, "Heal", 5);
  EXPECT_NE(MethodId::Of(buffer), damage);
  EXPECT_EQ(MethodId::Of(buffer), MethodId::Of(std::string("Heal")));
  EXPECT_EQ(MethodId::Of(std::string_view(buffer, 2)), MethodId::Of("He"));
  std::memcpy(buffer, "Damage", 7);
  EXPECT_EQ(MethodId::Of(buffer), damage);
  EXPECT_EQ(MethodId::Of(buffer).name(), "Damage");
}

TEST_F(MessageTest, SendReachesEnabledAndDisabledComponentsOfActiveObjects) {
  rLeaf->SetEnabled(false);
  EXPECT_TRUE(leaf.SendMessage("Damage", 10.0f));
  EXPECT_EQ(rLeaf->hp, 90);
  leaf.SetActive(false);
  // The object is inactive now, so nothing receives the message: the call returns false and hp
  // stays at 90.
  EXPECT_FALSE(leaf.SendMessage("Damage", 10.0f));
  EXPECT_EQ(rLeaf->hp, 90);
}

TEST_F(MessageTest, UpwardsAndBroadcast) {
  leaf.SendMessageUpwards("Ping");
  EXPECT_EQ(rLeaf->pings, 1);
  EXPECT_EQ(rRoot->pings, 1);
  mid.SendMessageUpwards("Ping");  // mid has no receiver but its parent does
  EXPECT_EQ(rRoot->pings, 2);
  EXPECT_EQ(rLeaf->pings, 1);
  root.BroadcastMessage("Say", std::string("hi"));
  EXPECT_EQ(rRoot->said, "hi");
  EXPECT_EQ(rLeaf->said, "hi");
  leaf.SetActive(false);
  root.BroadcastMessage("Ping");
  EXPECT_EQ(rLeaf->pings, 1);
}

TEST_F(MessageTest, RequiredReceiverLogsErrorOptionalIsSilent) {
  mid.SendMessage("Damage", 5.0f);
  EXPECT_TRUE(log.ContainsError("Damage"));
  log.Clear();
  mid.SendMessage("Damage", 5.0f, SendMessageOptions::DontRequireReceiver);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MessageTest, IntArgumentReachesFloatReceiver) {
  leaf.SendMessage("Damage", 7);
  EXPECT_EQ(rLeaf->hp, 93);
}

TEST_F(MessageTest, ClassWideEventDropsDestroyedListeners) {
  Event<int> ev;
  int a = 0, b = 0;
  ev.Add(rRoot, [&](int v) { a += v; });
  ev.Add(rLeaf, [&](int v) { b += v; });
  // Both listeners get 2. After leaf is gone only the root listener gets 3, so a ends at 5 and b
  // stays at 2.
  ev.Raise(2);
  world.Destroy(&leaf);
  Step();
  ev.Raise(3);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(ev.size(), 1u);
}

}  // namespace
}  // namespace dt::test
