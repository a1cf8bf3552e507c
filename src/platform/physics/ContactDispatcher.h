#pragma once
// The trigger and collision callbacks of the physics world. After each step it reads
// Bullet's contact manifolds, diffs them against the pairs already in contact and delivers
// the enters and exits in the order of the pairs' instance ids (see README "Physics
// contacts"); a collider leaving the world gets its owed trigger exits at once.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PairKey.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace detail {
struct ColliderState;
}  // namespace detail

class ContactDispatcher {
 public:
  explicit ContactDispatcher(btCollisionDispatcher& dispatcher);
  ~ContactDispatcher();
  ContactDispatcher(const ContactDispatcher&) = delete;
  ContactDispatcher& operator=(const ContactDispatcher&) = delete;

  // After a simulation step: finds this step's enters and exits and delivers them.
  void Step();
  // Forgets every contact and undelivered event, without callbacks (a scene unloads).
  void Clear();

  // Ends the contacts of a collider that leaves the world. Its announced trigger contacts
  // get their exit (unless `quiet`) from SendPendingExits, once it is fully out: on the
  // other side, and on this side too when only the collider itself was switched off.
  void EndContacts(detail::ColliderState& cs, bool quiet);
  void SendPendingExits();

  int activePairCount() const { return static_cast<int>(active_.size()); }

 private:
  // A touching pair of colliders, ordered by instance id.
  struct Touch {
    detail::PairKey key;
    detail::ColliderState* a;
    detail::ColliderState* b;
    float minDistance;
    const btPersistentManifold* manifold;
    bool aIsBody0;
  };

  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    std::uint64_t serialA = 0, serialB = 0;  // the stays in the world the event belongs to
    // Collision enter only: contacts as seen from a (normals towards a), velocities.
    std::vector<ContactPoint> contacts;
    Vector3 velocityA{}, velocityB{};
  };

  struct ActivePair {
    detail::PairKey key;
    detail::ColliderState* a;
    detail::ColliderState* b;
    bool trigger;
    bool announced = false;  // its enter was delivered, so an exit is owed
    std::uint64_t seen = 0;  // the last step that touched it
  };

  // An enter (index into touches) or an exit (index into active) of this step.
  struct Change {
    detail::PairKey key;
    bool enter;
    std::size_t index;
  };

  struct OwedExit {
    Ref<Collider> other;
    Ref<Rigidbody> otherBody;
  };
  struct PendingExit {
    Ref<Collider> self;
    Ref<Rigidbody> selfBody;
    bool selfHears;
    std::vector<OwedExit> owed;
  };

  Vector3 VelocityOf(const detail::ColliderState& cs) const;
  void CollectTouches();
  static bool Reportable(const detail::ColliderState& a, const detail::ColliderState& b,
                         bool trigger);
  Event MakeEvent(EventKind kind, detail::ColliderState& a, detail::ColliderState& b) const;
  void AddCollisionEvent(const Touch& t);
  void AddActive(const ActivePair& p);
  void RemoveActiveAt(std::size_t i);
  void DiffTouches();
  ActivePair* FindActive(const detail::PairKey& key);
  static Collision MakeCollision(const Event& e, bool forA);
  static bool Current(const Event& e);
  static void SendTriggerExit(Collider& self, Rigidbody* rb, Collider& other);
  void Deliver(const Event& e, bool toA);
  void DispatchEvents();

  btCollisionDispatcher& dispatcher_;
  std::vector<Touch> touches_;
  // Pairs in contact, unordered, found by key through the index.
  std::vector<ActivePair> active_;
  std::unordered_map<detail::PairKey, std::uint32_t, detail::PairHash> activeIndex_;
  std::vector<Change> changes_;
  std::uint64_t touchStep_ = 0;
  std::vector<Event> events_, dispatching_;
  std::vector<PendingExit> pendingExits_;
};

}  // namespace dt
