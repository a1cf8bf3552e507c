/*
 * Checks the order in which the world calls component callbacks, and when objects and components
 * come alive, go quiet and disappear. A Recorder component writes entries such as "a.Awake" to a
 * shared Journal and counts its updates; the tests change the scene, step frames and compare both.
 * Creation, enabling and disabling act at once, while Start, the updates and destruction wait for
 * a frame to be stepped. Many tests therefore look both before and after a Step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestComponents.h"
#include "support/SceneFixture.h"

namespace dt::test {
namespace {

class LifecycleTest : public SceneFixture {
 protected:
  // The journal is shared between tests in one process, so entries from an earlier one must go
  // first.
  LifecycleTest() { Journal().clear(); }
};

TEST_F(LifecycleTest, CreationAndEnableRunAtOnceStartBeforeFirstUpdate) {
  GameObject& a = Spawn("a");
  Recorder& r = a.AddComponent<Recorder>();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  EXPECT_EQ(r.updates, 0);
  Step();
  // Start and the first update happen in the same frame. Updates are counted but not journaled
  // unless noteUpdates is set, so Start is the last entry.
  EXPECT_EQ(Journal().back(), "a.Start");
  EXPECT_EQ(r.updates, 1);
  EXPECT_EQ(r.lateUpdates, 1);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationReenables) {
  GameObject& parent = Spawn("p");
  GameObject& child = Spawn("c", {}, &parent.transform());
  Recorder& rc = child.AddComponent<Recorder>();
  Step();
  Journal().clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone; that is how reactivation knows to
  // bring the child back.
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"c.OnDisable"}));
  int before = rc.updates;
  Step(3);
  EXPECT_EQ(rc.updates, before);
  parent.SetActive(true);
  EXPECT_EQ(Journal().back(), "c.OnEnable");
  Step();
  // One more update shows that the component was resumed once and not registered twice.
  EXPECT_EQ(rc.updates, before + 1);
}

// The world's structure version moves with every change to which objects and components are
// live, and stands still through frames that change none.
TEST_F(LifecycleTest, TheStructureVersionMovesWithEveryChangeToWhatIsLive) {
  GameObject& parent = Spawn("p");
  GameObject& child = Spawn("c", {}, &parent.transform());
  Recorder& r = child.AddComponent<Recorder>();
  // The pending Start runs here, before the version is taken as the baseline.
  Step();
  std::uint64_t version = world.structureVersion();
  // Compares with the last version seen and then adopts the new one, so each change is judged by
  // itself.
  auto moved = [&] {
    const std::uint64_t now = world.structureVersion();
    const bool changed = now != version;
    version = now;
    return changed;
  };
  Step(3);
  EXPECT_FALSE(moved()) << "frames that change nothing";
  const struct {
    const char* what;
    // The entries run in order on the same objects: what one turns off the next turns on, and the
    // child that owns r is destroyed last.
    std::function<void()> change;
  } changes[] = {
      {"a component turned off", [&] { r.SetEnabled(false); }},
      {"a component turned on", [&] { r.SetEnabled(true); }},
      {"a parent deactivated", [&] { parent.SetActive(false); }},
      {"a parent activated", [&] { parent.SetActive(true); }},
      {"a component added", [&] { parent.AddComponent<Recorder>(); }},
      {"an object made", [&] { Spawn("n"); }},
      {"an object destroyed",
       [&] {
         // Destroy takes effect when the frame ends, so this entry needs a step of its own.
         world.Destroy(&child);
         Step();
       }},
  };
  for (const auto& c : changes) {
    c.change();
    EXPECT_TRUE(moved()) << c.what;
  }
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
  GameObject& a = Spawn("a");
  a.SetActive(false);
  Recorder& r = a.AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(Journal().empty());
  a.SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Switching off and on again before any frame has run must neither repeat Awake nor queue a
  // second Start.
  a.SetActive(false);
  a.SetActive(true);
  Step();
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Awake"), 1);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Start"), 1);
  EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButNotStartedUntilEnabled) {
  GameObject& a = Spawn("a");
  // The object is inactive while the component is added and disabled; on an active object OnEnable
  // would have run inside AddComponent.
  a.SetActive(false);
  Recorder& r = a.AddComponent<Recorder>();
  r.SetEnabled(false);
  a.SetActive(true);
  Step(2);
  // Awake depends on the object being active, OnEnable and Start on the component being enabled as
  // well.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake"}));
  EXPECT_EQ(r.updates, 0);
  r.SetEnabled(true);
  Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start"}));
  EXPECT_EQ(r.updates, 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefsEmpty) {
  GameObject& a = Spawn("a");
  GameObject& child = Spawn("child", {}, &a.transform());
  Recorder& r = a.AddComponent<Recorder>();
  child.AddComponent<Recorder>();
  // Refs empty themselves when their target goes, which makes them the way to ask afterwards; a,
  // child and r must not be touched after the second Step.
  Ref<GameObject> ra(&a), rchild(&child);
  Ref<Recorder> rr(&r);
  Step();
  world.Destroy(&a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  Step();
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rchild);
  EXPECT_FALSE(rr);
  // Destroying the parent takes the child with it.
  EXPECT_EQ(world.ObjectCount(), 0u);
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "child.OnDestroy"), Journal().end());
}

TEST_F(LifecycleTest, DelayedDestroyUsesScaledTime) {
  GameObject& a = Spawn("a");
  Ref<GameObject> ra(&a);
  world.Destroy(&a, 0.5f);
  world.time().timeScale = 0;
  // A second of real frames passes with scaled time standing still, so none of the 0.5 s delay is
  // used up.
  StepSeconds(1.0);
  EXPECT_TRUE(ra);
  world.time().timeScale = 1;
  // 0.55 s is past the delay by a few frames, which absorbs rounding in the summed frame times.
  StepSeconds(0.55);
  EXPECT_FALSE(ra);
}

TEST_F(LifecycleTest, ComponentRemovalKeepsObject) {
  GameObject& a = Spawn("a");
  Recorder& r = a.AddComponent<Recorder>();
  world.Destroy(&r);
  Step();
  // The object outlives its component, so it can still be asked; the removed reference r cannot.
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Journal().back(), "a.OnDestroy");
}

TEST_F(LifecycleTest, UpdateOrderFollowsCreationOrder) {
  for (const char* n : {"x", "y", "z"}) Spawn(n).AddComponent<Recorder>().noteUpdates = true;
  Step();
  // The first frame also journals Awake, OnEnable and Start. Clearing leaves the second frame with
  // nothing but updates.
  Journal().clear();
  Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"x.Update", "y.Update", "z.Update"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
  Recorder& r = Spawn("a").AddComponent<Recorder>();
  StepSeconds(1.0);
  // Fixed steps come every 0.02 s of scaled time, whatever the frame rate: 50 in a second of 60
  // frames. One step either way may fall to the next frame.
  EXPECT_NEAR(r.fixedUpdates, 50, 1);
  world.time().timeScale = 0;
  int fixedBefore = r.fixedUpdates, updatesBefore = r.updates;
  StepSeconds(1.0);
  EXPECT_EQ(r.fixedUpdates, fixedBefore);
  EXPECT_EQ(r.updates, updatesBefore + 60);  // per-frame steps go on with deltaTime 0
  EXPECT_EQ(world.time().deltaTime, 0.0f);
  EXPECT_GT(world.time().unscaledDeltaTime, 0.0f);
}

}  // namespace
}  // namespace dt::test
