// The character-kit pieces the enemies' guns stand on: the object pool, shots striking what
// they hit, the per-object event hub, minimap markers and the minimap view.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/kits/EventHub.h"
#include "platform/kits/Health.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/ObjectPool.h"
#include "platform/kits/Projectile.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneFixture.h"

using dt::Vector3;

namespace {

// The tests take their templates from the enemy data and their pool from the world's own systems,
// so a shot made by Shoot is a pooled object that goes back when it strikes.
class CombatKitsTest : public dt::test::SceneFixture {
 protected:
  static const dt::Template& Tpl(const std::string& name) {
    const auto* t = dt::AssetRegistry::Get().Find<dt::Template>("templates/enemies/" + name);
    EXPECT_NE(t, nullptr) << name;
    return *t;
  }
  dt::ObjectPool& Pool() { return world.System<dt::ObjectPool>(); }
  // A 2 m box standing on the ground at `at`.
  dt::GameObject& Box(const std::string& name, const Vector3& at) {
    // Callers pass the box's centre: for a 2 m box to stand on ground at height 0, `at` needs y =
    // 1.
    dt::GameObject& go = Spawn(name, at);
    go.AddComponent<dt::BoxCollider>().size = {2, 2, 2};
    return go;
  }
  // A shot from the pool at `from`, flying along +x.
  dt::Projectile& Shoot(const Vector3& from, dt::GameObject* shooter = nullptr) {
    dt::GameObject* go = Pool().Spawn(Tpl("enemy_bullet"), from, dt::Quaternion::identity());
    EXPECT_NE(go, nullptr);
    dt::Projectile& p = *go->GetComponent<dt::Projectile>();
    // A pooled shot may have flown before, so direction and shooter are set anew after every
    // spawn.
    p.Initialize({1, 0, 0}, {}, shooter);
    return p;
  }
};

TEST_F(CombatKitsTest, PoolReusesDespawnedInstancesAtTheNewPoseAndParent) {
  const dt::Template& flash = Tpl("muzzle_flash");
  dt::GameObject& holder = Spawn("Holder", {5, 0, 0});
  dt::GameObject* a = Pool().Spawn(flash, {1, 2, 3}, dt::Quaternion::identity());
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(Pool().IsPooled(*a));
  Pool().Despawn(*a);
  Pool().Despawn(*a);  // twice: still one waiting instance
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(Pool().WaitingCount(flash), 1u);

  dt::GameObject* b =
      Pool().Spawn(flash, {7, 0, 1}, dt::Quaternion::Euler(0, 90, 0), &holder.transform());
  EXPECT_EQ(b, a) << "the waiting one is reused";
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->transform().parent(), &holder.transform());
  EXPECT_LT(Vector3::Distance(b->transform().position(), {7, 0, 1}), 1e-5f);
  EXPECT_EQ(Pool().WaitingCount(flash), 0u);

  // Its lifetime sends it back by itself; a destroyed waiting instance is never handed out.
  StepSeconds(0.2);
  EXPECT_EQ(Pool().WaitingCount(flash), 1u);
  // A waiting instance hangs under no parent, so destroying its last holder would not take it
  // along.
  EXPECT_EQ(b->transform().parent(), nullptr);
  // Destroyed while it waits in the pool, so the next Spawn has to pass over it and still return a
  // live object.
  world.Destroy(b);
  Step();
  dt::GameObject* c = Pool().Spawn(flash, {}, dt::Quaternion::identity());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->activeSelf());

  // Objects the pool did not make are destroyed.
  dt::Ref<dt::GameObject> stranger = &Spawn("Stranger");
  Pool().Despawn(*stranger);
  Step();
  EXPECT_FALSE(stranger);
}

TEST_F(CombatKitsTest, ShotDamagesHealthPushesBodiesAndSparesItsShooterAndLayerThirty) {
  // Each target starts with 100 hit points and a shot takes 10, so 90 means one hit and 100 means
  // none.
  const struct {
    const char* what;
    int layer;
    bool body;
    bool shooterOwnsIt;
    float health;  // left after one shot of 10
    bool pushed;
  } cases[] = {{"plain", 0, false, false, 90, false},
               {"layer 30", dt::Projectile::kNoDamageLayer, false, false, 100, false},
               {"rigid body", 0, true, false, 90, true},
               {"the shooter's own", 0, false, true, 100, false}};
  for (const auto& c : cases) {
    dt::GameObject& shooter = Spawn("Shooter", {-20, 0, 0});
    dt::GameObject& target = Box("Target", {10, 1, 0});
    target.SetLayer(c.layer);
    // Being below the shooter in the hierarchy is what makes the target his own. The `true` keeps
    // its world position at x = 10; taken as a local position it would land at -20 + 10 = -10,
    // behind the shot, and the case would prove nothing.
    if (c.shooterOwnsIt) target.transform().SetParent(&shooter.transform(), true);
    dt::Health& h = target.AddComponent<dt::Health>();
    dt::Rigidbody* rb = nullptr;
    if (c.body) {
      rb = &target.AddComponent<dt::Rigidbody>();
      // No ground is spawned here, so with gravity the body would begin to drop during the steps
      // before the shot.
      rb->useGravity = false;
    }
    Step(5);
    dt::Projectile& p = Shoot({0, 1, 0}, &shooter);
    StepSeconds(0.5);
    EXPECT_EQ(h.currentHealth, c.health) << c.what;
    if (rb) {
      EXPECT_GT(rb->velocity().x, 0) << c.what;
    }
    // A shot that spares its shooter flies on and may still be in the air, so it is left out. The
    // layer 30 target loses no health but still stops the shot.
    if (!c.shooterOwnsIt) {
      EXPECT_FALSE(p.flying()) << c.what;
      EXPECT_FALSE(p.gameObject().activeSelf()) << c.what << ": back in the pool";
    }
    // Removes this target, which would otherwise stand where the next case puts its own.
    world.UnloadScene();
  }
}

TEST_F(CombatKitsTest, EventHubDeliversPerObjectUntilUnsubscribedOrDestroyed) {
  dt::EventHub& hub = world.System<dt::EventHub>();
  dt::GameObject& a = Spawn("A");
  dt::GameObject& b = Spawn("B");
  dt::GameObject& listener = Spawn("Listener");
  // The Minimap serves only as a component to own the subscriptions; any other would do.
  dt::Component& owner = listener.AddComponent<dt::Minimap>();
  int onA = 0, onB = 0;
  const int tokenA = hub.Subscribe(a, "OnDeath", &owner, [&] { ++onA; });
  hub.Subscribe(b, "OnDeath", &owner, [&] { ++onB; });
  hub.Raise(a, "OnDeath");
  // A different event on the same object, which must not reach the OnDeath listener.
  hub.Raise(a, "OnHit");
  EXPECT_EQ(onA, 1);
  EXPECT_EQ(onB, 0);
  hub.Unsubscribe(tokenA);
  hub.Raise(a, "OnDeath");
  EXPECT_EQ(onA, 1);
  EXPECT_EQ(hub.ListenerCount(a, "OnDeath"), 0u);

  world.Destroy(&listener);
  // The destruction takes effect in this step. After it the hub must not call the listener,
  // although nobody unsubscribed it.
  Step();
  hub.Raise(b, "OnDeath");
  EXPECT_EQ(onB, 0) << "a destroyed listener is dropped";

  // A listener that unsubscribes itself while the event runs.
  dt::Component& other = Spawn("Other").AddComponent<dt::Minimap>();
  // The lambda captures `self` by reference because the token exists only after Subscribe has
  // returned. The first Raise removes the listener while the hub is delivering to it, and the
  // second finds it gone, so `calls` stays at 1.
  int self = 0, calls = 0;
  self = hub.Subscribe(b, "OnDeath", &other, [&] {
    ++calls;
    hub.Unsubscribe(self);
  });
  hub.Raise(b, "OnDeath");
  hub.Raise(b, "OnDeath");
  EXPECT_EQ(calls, 1);
}

TEST_F(CombatKitsTest, MarkerShowsHidesAndIsDestroyedAndTheMinimapFollowsItsTarget) {
  dt::GameObject& enemy = Spawn("Enemy");
  dt::GameObject& icon = Spawn("Icon", {}, &enemy.transform());
  dt::MinimapMarker& marker = enemy.AddComponent<dt::MinimapMarker>();
  marker.icon = &icon;
  Step();
  EXPECT_TRUE(marker.shown());
  EXPECT_TRUE(icon.activeSelf());
  marker.Hide();
  EXPECT_FALSE(icon.activeSelf());
  marker.Show();
  EXPECT_TRUE(icon.activeSelf());
  marker.DestroyMarker();
  EXPECT_FALSE(icon.activeSelf());
  // DestroyMarker hides the icon at once, but the component is there until the next step, so a
  // Show in between must have no effect.
  marker.Show();
  EXPECT_FALSE(icon.activeSelf()) << "a destroyed marker stays hidden";
  Step();
  EXPECT_EQ(enemy.GetComponent<dt::MinimapMarker>(), nullptr);

  dt::GameObject& car = Spawn("Car", {30, 0, -4});
  car.transform().SetRotation(dt::Quaternion::Euler(0, 45, 0));
  dt::Minimap& map = Spawn("MinimapCamera").AddComponent<dt::Minimap>();
  map.height = 80;
  map.SetTarget(&car.transform());
  Step();
  // The map stands `height` above its target: a car at (30, 0, -4) puts it at (30, 80, -4).
  EXPECT_LT(Vector3::Distance(map.transform().position(), {30, 80, -4}), 1e-4f);
  EXPECT_GT(Vector3::Dot(map.transform().forward(), Vector3::down()), 0.999f) << "looks down";
  car.transform().SetPosition({-10, 0, 12});
  Step();
  EXPECT_LT(Vector3::Distance(map.transform().position(), {-10, 80, 12}), 1e-4f);
}

}  // namespace
