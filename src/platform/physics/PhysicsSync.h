#pragma once
// Keeps Bullet's objects in step with the physics components: colliders join as objects of
// their own or as parts of their rigid body's shape, moved transforms and changed fields
// are pushed before each step (and before the first query of a frame), and dynamic bodies
// are written back to their transforms after it.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace dt {

class Collider;
class Rigidbody;
struct Time;

namespace detail {
struct BodyState;
struct ColliderState;
}  // namespace detail

class PhysicsSync {
 public:
  // `time` is the world's: fixed steps damp by its step, queries sync once a frame.
  PhysicsSync(btDiscreteDynamicsWorld& dynamics, btBroadphaseInterface& broadphase,
              const Time& time);
  // Forgets the components (their later hooks are no-ops) and takes every object out of
  // the simulation, which must outlive this.
  ~PhysicsSync();
  PhysicsSync(const PhysicsSync&) = delete;
  PhysicsSync& operator=(const PhysicsSync&) = delete;

  void AddCollider(Collider& c);
  // Takes the collider out of the world; its contacts and ignore settings are the
  // caller's to end first.
  void RemoveCollider(detail::ColliderState& cs);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);

  // `full`: every collider, for field changes that no move announced.
  void SyncAll(bool full = false);
  // Before a query: once a frame is enough (see Physics.h).
  void SyncForQuery();
  void WriteBack();

  // Makes the object's pairs afresh; a sleeping body wakes, or a new pair would never be
  // tested (Bullet skips pairs where neither side is awake).
  void RefreshPairs(detail::BodyState& body);

  const std::vector<std::unique_ptr<detail::ColliderState>>& colliders() const {
    return colliders_;
  }
  const std::vector<std::unique_ptr<detail::BodyState>>& bodies() const { return bodies_; }
  // Colliders the last sync looked at.
  int visits() const { return visits_; }

 private:
  static void SetAttached(detail::ColliderState& cs, Rigidbody* rb);
  static Rigidbody* FindBody(const detail::ColliderState& cs);
  void ReadFields(detail::ColliderState& cs);
  void Home(detail::ColliderState& cs);
  void Unhome(detail::ColliderState& cs);
  void Rehome(detail::ColliderState& cs);
  void RebuildBody(detail::BodyState& b);
  void ApplyGravity(detail::BodyState& b);
  void ConfigureBody(detail::BodyState& b);
  void RefreshLayer(int& seen, int now, detail::BodyState* body);
  void WakeAround(const btCollisionObject& obj);
  void SyncCollider(detail::ColliderState& cs);
  void SyncBody(detail::BodyState& b);
  void RebuildPolled();
  void Chain(detail::ColliderState& cs);
  void Unchain(detail::ColliderState& cs);
  void RehomeAround(Rigidbody& rb);

  btDiscreteDynamicsWorld& dynamics_;
  btBroadphaseInterface& broadphase_;
  const Time& time_;
  btEmptyShape emptyShape_;
  std::vector<std::unique_ptr<detail::ColliderState>> colliders_;
  std::vector<std::unique_ptr<detail::BodyState>> bodies_;
  // Colliders whose transform, layer or tag changed since the last sync (null: removed).
  std::vector<detail::ColliderState*> dirty_, syncing_;
  std::vector<detail::ColliderState*> polled_;
  bool polledStale_ = true;
  int visits_ = 0;
  bool synced_ = false;
  std::uint64_t syncedFrame_ = 0;
  std::uint64_t nextSerial_ = 0;
};

}  // namespace dt
