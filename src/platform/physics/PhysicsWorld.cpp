/*
 * Runs the game's physics on a Bullet dynamics world. A step pushes changed transforms and fields
 * into Bullet, simulates, writes dynamic bodies back to their transforms, compares the touching
 * pairs with those already known and then delivers the callbacks. ColliderState and BodyState hold
 * the Bullet side of a component; state_ on the component and the user pointers on Bullet's shapes
 * and objects lead to them, so these links have to be set and cleared together. Public queries
 * share that Bullet world and sync at most once a frame, whereas controllers are moved between
 * steps by sweeping, depenetrating and placing them.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace {

btVector3 ToBt(const Vector3& v) {
  return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(const Vector3& p, const Quaternion& r) {
  return btTransform(ToBt(r), ToBt(p));
}

// Contacts closer than this start a touch; an existing touch lasts while Bullet keeps the
// manifold (up to its breaking threshold), so resting contacts do not flicker.
constexpr float kTouchDistance = 0.0f;
// Lower limit for half extents and radii handed to Bullet, so that a collider scaled to zero still
// makes a usable shape.
constexpr float kMinExtent = 1e-4f;
// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.25f;
// Up to this many rigid bodies, a moved static collider checks their boxes one by one.
constexpr std::size_t kDirectWakeBodies = 32;

}  // namespace

namespace detail {

struct BodyState;

// Colliders on one transform form a chain; the first listens to the transform and puts
// the whole chain on the dirty list when it moves (or its layer or tag changes).
struct ColliderState final : Transform::ChangeListener {
  void TransformChanged(Transform&) override {
    for (ColliderState* cs = this; cs; cs = cs->nextOnTransform) cs->MarkDirty();
  }
  void MarkDirty() {
    // However often a transform changes between two syncs, its collider is on the list once.
    if (queued) return;
    queued = true;
    dirty->push_back(this);
  }

  std::vector<ColliderState*>* dirty = nullptr;
  ColliderState* nextOnTransform = nullptr;
  bool queued = false;  // on the dirty list
  bool polled = false;  // synced every step (controllers and parts of rigid bodies)
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;
  // Owned here and only borrowed by the Bullet object or compound that uses it. That user has to
  // let go of the shape before it is released.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<BodyState> own;  // standalone object (static, trigger, controller)
  BodyState* body = nullptr;       // the object carrying the shape (own or a rigid body's)
  Rigidbody* rigidbody = nullptr;  // attached body, also for triggers that move with it
  // The fields and scale the shape was built from. SyncCollider() compares them with the current
  // ones to tell when a new shape is needed.
  ShapeSpec spec;
  Vector3 scale{1, 1, 1};
  bool trigger = false;
  bool plane = false;
  // The transform's change stamp when its pose was last pushed; an equal stamp means there is
  // nothing to push.
  std::uint64_t stamp = 0;
  // The parent when the fields were last read. Another parent can mean another rigid body.
  Transform* parent = nullptr;
  btTransform local = btTransform::getIdentity();  // relative to the rigid body
  int childIndex = -1;                             // in the body's compound, or -1
  int ignoreCount = 0;                             // IgnoreCollision entries naming it
  std::size_t index = 0;                           // in Impl::colliders
  std::uint64_t serial = 0;                        // this stay in the world
  int layer = 0;                                   // as last pushed to the broadphase
  std::string tag;                                 // likewise, for tagged triggers
};

// One Bullet object in either of two roles. A rigid body has rigid and rigidbody set and no owner;
// a standalone object has its single collider as owner and no rigid. Code that gets a BodyState
// from Bullet tells the two apart by these pointers.
struct BodyState {
  std::unique_ptr<btCollisionObject> object;
  btRigidBody* rigid = nullptr;
  Rigidbody* rigidbody = nullptr;  // for rigid bodies
  ColliderState* owner = nullptr;  // for standalone objects
  // Made only when the body cannot use a collider's shape directly. Its children are the shapes
  // owned by the solids.
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderState*> solids;
  bool inWorld = false;
  bool kinematic = false;
  // Lets WriteBack() store the last pose of a body in the step in which it falls asleep.
  bool wasActive = true;
  std::uint64_t stamp = 0;
  // Velocity just before the step. The solver has already changed the body's own velocity by the
  // time contacts are reported.
  Vector3 preVelocity{};
  // What the rigid body was last configured with.
  float mass = -1, drag = -1, angularDrag = -1, dampingDt = -1;
  bool useGravity = true;
  int factors = -1;
  std::size_t index = 0;  // in Impl::bodies
  int seenLayer = 0;

  bool dynamic() const { return rigid && !kinematic; }
  bool trigger() const { return owner && owner->trigger; }
  bool controller() const { return owner && owner->controller; }
  // Moves under its own power: pairs with static colliders are worth testing.
  bool moving() const { return rigid || (owner && (owner->controller || owner->rigidbody)); }
  // A rigid body pairs by the layer of its own object. The layers of its solid child colliders
  // play no part here, although queries read them one by one.
  int layer() const {
    if (rigidbody) return rigidbody->gameObject().layer();
    return owner ? owner->collider->gameObject().layer() : 0;
  }
};

}  // namespace detail

using detail::BodyState;
using detail::ColliderState;

struct PhysicsWorld::Impl {
  // Bullet asks this when two boxes start to overlap and keeps the answer while they do. Whatever
  // ShouldCollide() depends on must therefore lead to RefreshPairs() when it changes, or the old
  // answer stays in force.
  struct PairFilter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      auto* a = static_cast<BodyState*>(
          static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
      auto* b = static_cast<BodyState*>(
          static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
      return a && b && impl->ShouldCollide(*a, *b);
    }
  };

  // Two instance ids with the smaller first, so that a pair has one key whichever side it is seen
  // from.
  struct PairKey {
    std::uint64_t lo, hi;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    std::size_t operator()(const PairKey& k) const {
      // lo is multiplied before hi is mixed in, because a plain xor makes neighbouring ids
      // collide: (2, 3) and (4, 5) would both give 1.
      return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
    }
  };
  // KeyOf(7, 3) and KeyOf(3, 7) both give {3, 7}.
  static PairKey KeyOf(std::uint64_t a, std::uint64_t b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
  }

  // A touching pair of colliders, ordered by instance id.
  struct Touch {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
    float minDistance;
    // Borrowed from Bullet's dispatcher. It is read only until the events are built, before
    // callbacks can take colliders out of the world.
    const btPersistentManifold* manifold;
    bool aIsBody0;
  };

  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  // Events outlive the moment they were made in: callbacks run one after another and may destroy
  // or disable either side. Hence the Refs and the serials instead of ColliderState pointers.
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    std::uint64_t serialA = 0, serialB = 0;  // the stays in the world the event belongs to
    // Collision enter only: contacts as seen from a (normals towards a), velocities.
    std::vector<ContactPoint> contacts;
    Vector3 velocityA{}, velocityB{};
  };

  // The raw pointers hold because EndContacts() drops a collider's pairs before its ColliderState
  // is freed.
  struct ActivePair {
    PairKey key;
    ColliderState* a;
    ColliderState* b;
    bool trigger;
    bool announced = false;  // its enter was delivered, so an exit is owed
    std::uint64_t seen = 0;  // the last step that touched it
  };

  // An enter (index into touches) or an exit (index into active) of this step.
  struct Change {
    PairKey key;
    bool enter;
    std::size_t index;
  };

  explicit Impl(World& w)
      : world(w), dispatcher(&config), dynamics(&dispatcher, &broadphase, &solver, &config) {
    // Installed before any object is added, since pairs are filtered as they form.
    filter.impl = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes the boxes of active objects only, which keeps many static colliders
    // cheap. In return, code that moves a static object has to call updateSingleAabb() itself.
    dynamics.setForceUpdateAllAabbs(false);
    queryObject.setCollisionShape(&querySphere);
  }

  // Members are destroyed in reverse order, so the colliders and bodies go before `dynamics`.
  // Their Bullet objects are taken out here, or the dynamics world would be left with pointers to
  // freed objects.
  ~Impl() {
    // Components outlive nothing here: forget them so their later hooks are no-ops.
    for (auto& cs : colliders) {
      cs->collider->transform().SetChangeListener(nullptr);
      cs->collider->state_ = nullptr;
      cs->collider->attachedBody_ = nullptr;
      if (cs->own && cs->own->inWorld) dynamics.removeCollisionObject(cs->own->object.get());
    }
    for (auto& b : bodies) {
      b->rigidbody->state_ = nullptr;
      if (b->inWorld) dynamics.removeRigidBody(b->rigid);
    }
  }

  // --- filtering ---------------------------------------------------------------------------

  bool LayersCollide(int a, int b) const { return (layerMask[a] >> b) & 1u; }

  bool PairIgnored(const ColliderState& a, const ColliderState& b) const {
    // The counts spare the hash lookup for the usual collider that ignores nobody.
    if (a.ignoreCount == 0 || b.ignoreCount == 0) return false;
    return ignored.count(KeyOf(a.collider->instanceId(), b.collider->instanceId())) != 0;
  }

  // A rigid body made of several colliders is ignored by another only when every pair is.
  bool BodiesIgnored(const BodyState& a, const BodyState& b) const {
    if (ignored.empty()) return false;
    // each() stops at the first collider for which fn is false. It would be true for a body
    // without solids, but ShouldCollide() has turned such a body away before. A body of two parts
    // with only one of them ignored still pairs.
    auto each = [](const BodyState& s, auto&& fn) {
      if (s.owner) return fn(*s.owner);
      for (ColliderState* c : s.solids)
        if (!fn(*c)) return false;
      return true;
    };
    return each(a, [&](const ColliderState& ca) {
      return each(b, [&](const ColliderState& cb) { return PairIgnored(ca, cb); });
    });
  }

  // Whether a tagged trigger may pair with the other object: with a collider carrying the
  // tag, or with a rigid body one of whose solid parts does.
  static bool SensorAccepts(const BodyState& sensor, const BodyState& other) {
    // Anything but a tagged trigger has no say here, so ShouldCollide() can ask both sides in
    // turn.
    if (!sensor.trigger()) return true;
    const std::string& tag = sensor.owner->collider->triggerTag;
    if (tag.empty()) return true;
    if (other.owner) return other.owner->collider->gameObject().tag() == tag;
    for (const ColliderState* c : other.solids)
      if (c->collider->gameObject().tag() == tag) return true;
    return false;
  }

  // Decides whether two Bullet objects may pair at all. Tests on identity and motion come first,
  // as they only compare pointers and flags; layers, tags and ignored pairs need lookups and come
  // last.
  bool ShouldCollide(const BodyState& a, const BodyState& b) const {
    if (a.rigidbody && a.rigidbody == b.rigidbody) return false;
    // A body whose colliders all moved away (or are triggers) carries only an empty shape.
    if (a.rigid && a.solids.empty()) return false;
    if (b.rigid && b.solids.empty()) return false;
    const ColliderState* oa = a.owner;
    const ColliderState* ob = b.owner;
    // Parts of one rigid body never meet. This line covers two triggers attached to it, and the
    // two below a trigger and the body itself.
    if (oa && ob && oa->rigidbody && oa->rigidbody == ob->rigidbody) return false;
    if (oa && b.rigidbody && oa->rigidbody == b.rigidbody) return false;
    if (ob && a.rigidbody && ob->rigidbody == a.rigidbody) return false;
    const bool trigger = a.trigger() || b.trigger();
    // Without a dynamic side nothing can be pushed, so such a pair matters only to a trigger, and
    // only if one side can move. A controller pairs with a static trigger; a kinematic body and a
    // wall do not pair.
    if (!a.dynamic() && !b.dynamic() && !(trigger && (a.moving() || b.moving()))) return false;
    if (!LayersCollide(a.layer(), b.layer())) return false;
    if (trigger && (!SensorAccepts(a, b) || !SensorAccepts(b, a))) return false;
    return !BodiesIgnored(a, b);
  }

  bool WantsTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && hitTriggers);
  }

  static bool QueryAccepts(const ColliderState& cs, int mask, bool triggers) {
    if (cs.trigger && !triggers) return false;
    int layer = cs.collider->gameObject().layer();
    // The cast makes the shift unsigned, so a mask of -1 accepts all 32 layers. With ~(1 << 2) bit
    // 2 is clear and layer 2 is refused.
    return (static_cast<std::uint32_t>(mask) >> layer) & 1u;
  }

  // The collider behind a Bullet object (and compound child index).
  static ColliderState* Resolve(const btCollisionObject* obj, int childIndex) {
    const btCollisionShape* shape = obj->getCollisionShape();
    // In a compound the collider is found through the child shape. An index out of range, such as
    // the -1 used when Bullet names no child, gives null, as does the empty shape of a body
    // without solids; callers skip null.
    if (shape && shape->isCompound()) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
      shape = compound->getChildShape(childIndex);
    }
    return shape ? static_cast<ColliderState*>(shape->getUserPointer()) : nullptr;
  }

  // --- shapes and homes --------------------------------------------------------------------

  static btTransform WorldPose(const ColliderState& cs) {
    const WorldShape w = cs.collider->worldShape();
    return Pose(w.position, w.rotation);
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const ColliderState& cs) {
    const WorldShape w = cs.collider->worldShape();
    std::unique_ptr<btCollisionShape> shape;
    switch (w.kind) {
      case ShapeSpec::Kind::Box: {
        Vector3 half = {std::max(w.halfExtents.x, kMinExtent),
                        std::max(w.halfExtents.y, kMinExtent),
                        std::max(w.halfExtents.z, kMinExtent)};
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // Bullet's margin lies inside the box, so it must stay smaller than a thin one: a smallest
        // half extent of 0.02 gets a margin of 0.01 instead of 0.04.
        box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
        shape = std::move(box);
        break;
      }
      case ShapeSpec::Kind::Sphere:
        shape = std::make_unique<btSphereShape>(std::max(kMinExtent, w.radius));
        break;
      case ShapeSpec::Kind::Capsule: {
        const float r = std::max(kMinExtent, w.radius);
        // Height 2 with radius 0.5 leaves a straight part of 1.
        const float h = std::max(0.0f, w.height - 2 * r);  // Bullet: the straight part only
        if (w.direction == 0)
          shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (w.direction == 2)
          shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
          shape = std::make_unique<btCapsuleShape>(r, h);
        break;
      }
      case ShapeSpec::Kind::Plane:
        // The shape itself is the ground plane through the origin; position and tilt come from the
        // pose of the Bullet object.
        shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
        break;
    }
    // Ray, sweep and contact results carry only Bullet shapes, and this pointer leads from them
    // back to the collider.
    shape->setUserPointer(const_cast<ColliderState*>(&cs));
    return shape;
  }

  // The collider keeps a copy for attachedRigidbody(), so both pointers must change together.
  static void SetAttached(ColliderState& cs, Rigidbody* rb) {
    cs.rigidbody = rb;
    cs.collider->attachedBody_ = rb;
  }

  // The nearest enabled Rigidbody on the collider's object or above it.
  static Rigidbody* FindBody(const ColliderState& cs) {
    // Controllers and planes stay standalone even below a Rigidbody.
    if (cs.controller || cs.plane) return nullptr;
    for (Transform* t = &cs.collider->transform(); t; t = t->parent())
      for (const auto& c : t->gameObject().components())
        if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->state_) return rb;
    return nullptr;
  }

  // Records the state the collider is about to be built from. Later syncs compare against it, so
  // it has to be read again with each rebuild.
  void ReadFields(ColliderState& cs) {
    Collider& c = *cs.collider;
    cs.layer = c.gameObject().layer();
    cs.spec = c.shape();
    cs.scale = c.transform().lossyScale();
    cs.plane = cs.spec.kind == ShapeSpec::Kind::Plane && !cs.controller;
    cs.trigger = c.isTrigger && !cs.controller;
    cs.parent = c.transform().parent();
    cs.stamp = c.transform().changeStamp();
  }

  // Puts a collider into the world: into its rigid body if it is a solid part of one,
  // otherwise as an object of its own.
  void Home(ColliderState& cs) {
    polledStale = true;
    // Has to come first: FindBody() reads the plane flag and the branch below the trigger flag,
    // both set here.
    ReadFields(cs);
    cs.shape = MakeShape(cs);
    SetAttached(cs, FindBody(cs));
    // A solid part has no Bullet object of its own and lives in the body's shape. A trigger on a
    // body stays standalone, because a compound cannot respond to contacts in one child and not in
    // another.
    if (cs.rigidbody && !cs.trigger) {
      BodyState& body = *cs.rigidbody->state_;
      cs.body = &body;
      body.solids.push_back(&cs);
      RebuildBody(body);
      return;
    }
    cs.own = std::make_unique<BodyState>();
    BodyState& own = *cs.own;
    own.owner = &cs;
    own.object = std::make_unique<btCollisionObject>();
    // The pair filter reads this pointer, so it must be in place before the object is added to the
    // world.
    own.object->setUserPointer(&own);
    own.object->setCollisionShape(cs.shape.get());
    own.object->setWorldTransform(WorldPose(cs));
    own.object->setFriction(1.0f);
    int flags = 0;
    if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // What can move is kinematic and kept awake; the rest is static and marked asleep. Bullet
    // skips pairs with no side awake, so a trigger is noticed by a controller passing through it.
    if (cs.controller || cs.rigidbody) {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      own.object->setActivationState(DISABLE_DEACTIVATION);
    } else {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      own.object->setActivationState(ISLAND_SLEEPING);
    }
    own.object->setCollisionFlags(flags);
    cs.body = &own;
    // Group and mask are as wide as they go, which leaves the choice of pairs to PairFilter.
    dynamics.addCollisionObject(own.object.get(), btBroadphaseProxy::DefaultFilter,
                                btBroadphaseProxy::AllFilter);
    own.inWorld = true;
  }

  // Takes a collider out of the world (its contacts are left to the caller).
  void Unhome(ColliderState& cs) {
    if (cs.own) {
      if (cs.own->inWorld) dynamics.removeCollisionObject(cs.own->object.get());
      cs.own.reset();
    } else if (cs.body) {
      BodyState& body = *cs.body;
      std::erase(body.solids, &cs);
      cs.body = nullptr;
      cs.childIndex = -1;
      // The body gets a shape without this collider before the collider's own shape is released
      // below.
      RebuildBody(body);
    }
    cs.body = nullptr;
    SetAttached(cs, nullptr);
    cs.shape.reset();
  }

  void Rehome(ColliderState& cs) {
    // The ColliderState and its serial survive, so known pairs carry over and a touch found again
    // in the next step is not announced a second time.
    Unhome(cs);
    Home(cs);
  }

  static btTransform RelativePose(const ColliderState& cs, const Rigidbody& rb) {
    const Transform& t = rb.transform();
    const WorldShape w = cs.collider->worldShape();
    Quaternion inv = Quaternion::Inverse(t.rotation());
    // Turns a world offset into the body's frame. With an unrotated body at (2, 0, 0), a shape at
    // (2, 1, 0) gets (0, 1, 0). Scale needs no handling, as worldShape() has already applied it.
    Vector3 p = inv * (w.position - t.position());
    Quaternion r = (inv * w.rotation).normalized();
    return Pose(p, r);
  }

  // Gives a rigid body the shape of its current solid colliders and (re)enters it into the
  // world, where Bullet picks its collision algorithms afresh.
  void RebuildBody(BodyState& b) {
    if (b.inWorld) {
      dynamics.removeRigidBody(b.rigid);
      b.inWorld = false;
    }
    Rigidbody& rb = *b.rigidbody;
    btCollisionShape* shape = &emptyShape;
    b.compound.reset();
    // A single collider on the body's own object, without an offset, sits exactly at the body's
    // origin and can be used directly. Anything else needs a compound to hold the offsets.
    if (b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject() &&
        b.solids[0]->spec.center == Vector3{}) {
      b.solids[0]->childIndex = -1;
      shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
      b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
      for (ColliderState* cs : b.solids) {
        cs->local = RelativePose(*cs, rb);
        cs->childIndex = b.compound->getNumChildShapes();
        b.compound->addChildShape(cs->local, cs->shape.get());
      }
      shape = b.compound.get();
    }
    b.rigid->setCollisionShape(shape);
    b.mass = -1;  // forces ConfigureBody to apply everything
    b.factors = -1;
    // Settled before ConfigureBody(), which chooses mass and collision flags by it.
    b.kinematic = rb.isKinematic;
    ConfigureBody(b);
    dynamics.addRigidBody(b.rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    // Has to follow addRigidBody(), which gives a body the world's gravity unless its flags say
    // otherwise.
    ApplyGravity(b);
  }

  void ApplyGravity(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    b.useGravity = rb.useGravity;
    if (rb.useGravity && !b.kinematic) {
      // With the flag clear, Bullet applies later changes of the world's gravity to the body; with
      // it set, the body keeps the zero gravity given below.
      b.rigid->setFlags(b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      b.rigid->setGravity(dynamics.getGravity());
    } else {
      b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      b.rigid->setGravity(btVector3(0, 0, 0));
    }
  }

  // Converts a drag value to Bullet's damping. Drag 1 at a step of 0.02 should leave 1 / 1.02 =
  // 0.98 of the velocity per step, so d = 1 - 0.98^50, about 0.63, and Bullet's (1 - d)^0.02 gives
  // 0.98 again.
  static float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by (1 - d)^dt; match 1 / (1 + drag * dt) per step.
    return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
  }

  // Applies the Rigidbody's fields that changed since the last call.
  void ConfigureBody(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.rigid;
    // Bullet takes a mass of zero for an immovable body, so a dynamic one needs a small positive
    // mass.
    const float mass = std::max(rb.mass, 1e-4f);
    if (b.mass != mass) {
      b.mass = mass;
      if (b.kinematic) {
        // setMassProps() with zero mass marks the object as static, so the flags have to be
        // corrected after it and not before.
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
      } else {
        // A body without solids has the empty shape, from which no inertia can be computed. It
        // gets 0.1 * mass on each axis, so mass 2 gives 0.2.
        btVector3 inertia(0, 0, 0);
        if (body.getCollisionShape() == &emptyShape)
          inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
          body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        // Left over from a kinematic phase, this state would keep the body from ever sleeping.
        // Only forceActivationState() can leave it; setActivationState() has no effect on it.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
          body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
      }
      // The tensor in world axes is derived data and would otherwise still belong to the old mass.
      body.updateInertiaTensor();
    }
    const float dt = Time::fixedDeltaTime;
    // The converted damping depends on the step length, so a change of fixedDeltaTime alone also
    // calls for new values.
    if (b.drag != rb.drag || b.angularDrag != rb.angularDrag || b.dampingDt != dt) {
      b.drag = rb.drag;
      b.angularDrag = rb.angularDrag;
      b.dampingDt = dt;
      body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    }
    // freezeRotation is merged into the constraint bits, so a change of either one applies the
    // factors again.
    const int factors =
        rb.constraints | (rb.freezeRotation ? RigidbodyConstraints::FreezeRotation : 0);
    if (b.factors != factors) {
      b.factors = factors;
      body.setLinearFactor(ToBt(rb.LinearFactor()));
      body.setAngularFactor(ToBt(rb.AngularFactor()));
    }
  }

  // --- per-step sync -----------------------------------------------------------------------

  // Pairs are filtered as they form: a layer change needs the object's pairs made afresh.
  void RefreshLayer(int& seen, int now, BodyState* body) {
    if (seen == now) return;
    seen = now;
    if (body) RefreshPairs(*body);
  }

  // Makes the object's pairs afresh; a sleeping body wakes, or a new pair would never be
  // tested (Bullet skips pairs where neither side is awake).
  void RefreshPairs(BodyState& body) {
    // An object outside the world has no pairs; they are filtered afresh when it is added.
    if (!body.inWorld) return;
    btCollisionObject& obj = *body.object;
    // Recreating the proxy drops its pairs and puts each overlapping neighbour before PairFilter
    // again.
    dynamics.refreshBroadphaseProxy(&obj);
    if (body.dynamic()) {
      body.rigid->activate(true);
      return;
    }
    WakeAround(obj);
  }

  // Wakes the dynamic bodies near an object that cannot wake them itself (a static one).
  // With few rigid bodies in the world their boxes are checked directly, which is much
  // cheaper than a query of the broadphase full of characters and props.
  void WakeAround(const btCollisionObject& obj) {
    if (bodies.empty()) return;
    btVector3 mn, mx;
    obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
    // The margin catches bodies that rest against the object with a small gap between the boxes.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    mn -= margin;
    mx += margin;
    if (bodies.size() <= kDirectWakeBodies) {
      for (auto& b : bodies) {
        if (!b->dynamic() || !b->inWorld) continue;
        const btBroadphaseProxy* p = b->rigid->getBroadphaseHandle();
        if (p && TestAabbAgainstAabb2(mn, mx, p->m_aabbMin, p->m_aabbMax)) b->rigid->activate(true);
      }
      return;
    }
    struct Waker : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* b = static_cast<BodyState*>(o->getUserPointer());
        if (b && b->dynamic()) b->rigid->activate(true);
        return true;
      }
    } waker;
    broadphase.aabbTest(mn, mx, waker);
  }

  // Brings one collider up to date, from the cheapest change to the dearest: layer and tag only
  // renew pairs, another home or shape rebuilds the object, and a plain move just updates the
  // pose. A rebuild reads the current pose as well, so those branches return early.
  void SyncCollider(ColliderState& cs) {
    Collider& c = *cs.collider;
    Transform& t = c.transform();
    RefreshLayer(cs.layer, c.gameObject().layer(), cs.body);
    if (cs.tag != c.gameObject().tag()) {
      cs.tag = c.gameObject().tag();
      // Tagged triggers choose their pairs by tag as the pairs form.
      if (cs.body) RefreshPairs(*cs.body);
    }
    const bool moved = t.changeStamp() != cs.stamp;
    const bool trigger = c.isTrigger && !cs.controller;
    const ShapeSpec spec = c.shape();
    // Either change can alter which Bullet object carries the collider, so its home is chosen
    // again from the start. The parent is compared only after the transform's stamp has changed.
    if (trigger != cs.trigger || (moved && t.parent() != cs.parent)) {
      Rehome(cs);
      return;
    }
    if (spec != cs.spec || (moved && !(t.lossyScale() == cs.scale))) {
      // Same home, new geometry: swap the shape while the object is out of the world.
      if (cs.own) {
        Rehome(cs);
      } else if (cs.body) {
        ReadFields(cs);
        cs.shape = MakeShape(cs);
        RebuildBody(*cs.body);
      }
      return;
    }
    if (!moved) return;
    cs.stamp = t.changeStamp();
    if (cs.own) {
      btCollisionObject& obj = *cs.own->object;
      // Bodies resting on a static collider (or under where it goes) must not sleep on.
      const bool wakes = obj.isStaticObject() && !cs.trigger;
      // Called at the old place and again at the new one. A platform pulled from under a box wakes
      // it by the first call, and one moved up to a resting box wakes it by the second.
      if (wakes) WakeAround(obj);
      obj.setWorldTransform(WorldPose(cs));
      // The object counts as inactive when static, so Bullet would leave its box at the old place
      // and queries and pairs would miss it.
      dynamics.updateSingleAabb(&obj);
      if (wakes) WakeAround(obj);
    } else if (cs.body && cs.body->compound && cs.childIndex >= 0) {
      // Compared in the body's frame, because a part's stamp also changes when the whole body is
      // moved, which the compound need not hear about.
      btTransform local = RelativePose(cs, *cs.body->rigidbody);
      if (!(local == cs.local)) {
        cs.local = local;
        cs.body->compound->updateChildTransform(cs.childIndex, local);
        dynamics.updateSingleAabb(cs.body->rigid);
      }
    }
  }

  void SyncBody(BodyState& b) {
    Rigidbody& rb = *b.rigidbody;
    Transform& t = rb.transform();
    RefreshLayer(b.seenLayer, rb.gameObject().layer(), &b);
    if (rb.isKinematic != b.kinematic) {
      // Read before the rebuild and put back after it, so a body that turns dynamic carries on
      // with the velocity it had as a kinematic one.
      btVector3 v = b.rigid->getLinearVelocity();
      RebuildBody(b);
      if (!b.kinematic) b.rigid->setLinearVelocity(v);
    }
    ConfigureBody(b);
    if (rb.useGravity != b.useGravity) ApplyGravity(b);
    btRigidBody& body = *b.rigid;
    // A requested move wins over a transform changed by hand. When only position or rotation was
    // requested, the other half is taken from the body's present pose.
    if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
      const btTransform& now = body.getWorldTransform();
      Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : FromBt(now.getOrigin());
      Quaternion r = rb.hasMoveRotation_ ? rb.moveRotation_ : FromBt(now.getRotation());
      rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
      body.setWorldTransform(Pose(p, r));
      // Bullet derives a kinematic body's velocity from the way between its interpolation pose and
      // its new pose. Leaving the former alone lets a kinematic body push: 0.1 m in a step of 0.02
      // s counts as 5 m/s. For a dynamic body both are set, so the move adds no speed.
      if (!b.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
      body.activate(true);
      t.SetPositionAndRotation(p, r);
      // Taken after the transform is written, or the next sync would take this write for a move by
      // hand.
      b.stamp = t.changeStamp();
    } else if (t.changeStamp() != b.stamp) {
      body.setWorldTransform(Pose(t.position(), t.rotation()));
      // A transform moved by hand teleports, also for kinematic bodies (no push velocity).
      body.setInterpolationWorldTransform(body.getWorldTransform());
      if (!b.kinematic) body.activate(true);
      b.stamp = t.changeStamp();
    }
    // Kept for collision events, after all changes of this sync have been applied.
    b.preVelocity = FromBt(body.getLinearVelocity());
  }

  // Controllers and parts of rigid bodies are synced every step (they move, and their
  // fields may change); other colliders only when on the dirty list.
  void RebuildPolled() {
    polledStale = false;
    polled.clear();
    for (auto& cs : colliders) {
      cs->polled = cs->controller || cs->rigidbody;
      if (cs->polled) polled.push_back(cs.get());
    }
  }

  // `full`: every collider, for field changes that no move announced.
  void SyncAll(bool full = false) {
    syncedFrame = Time::frameCount;
    synced = true;
    // The polled list holds raw pointers and goes stale when a collider joins, leaves or changes
    // its home. Rebuilding it before the loop keeps freed colliders out.
    if (polledStale) RebuildPolled();
    if (full)
      for (auto& cs : colliders) MarkDirty(*cs);
    // A sync may rehome colliders (so the polled set goes stale) but adds none to the list.
    visits = static_cast<int>(polled.size());
    for (std::size_t i = 0; i < polled.size(); ++i) SyncCollider(*polled[i]);
    // The lists change places, so a collider marked during this sync lands on the other one and
    // waits for the next sync.
    syncing.swap(dirty);
    for (ColliderState* cs : syncing) {
      if (!cs) continue;  // left the world meanwhile
      cs->queued = false;
      cs->collider->transform().RearmChangeNotice();
      // Polled colliders were synced in the loop above. A full sync visits them again along with
      // the rest.
      if (!cs->polled || full) {
        SyncCollider(*cs);
        ++visits;
      }
    }
    syncing.clear();
    for (std::size_t i = 0; i < bodies.size(); ++i) SyncBody(*bodies[i]);
  }

  static void MarkDirty(ColliderState& cs) { cs.MarkDirty(); }

  // Before a query: once a frame is enough (see Physics.h).
  void SyncForQuery() {
    // A transform moved after the first query of a frame is seen by later queries only once a
    // step, SyncTransforms() or the next frame brings another sync.
    if (!synced || syncedFrame != Time::frameCount) SyncAll();
  }

  void WriteBack() {
    for (auto& bp : bodies) {
      BodyState& b = *bp;
      // A kinematic body follows its transform, so there is nothing to write back.
      if (b.kinematic) continue;
      const bool active = b.rigid->isActive();
      // Bodies already asleep at the last call are skipped. One that fell asleep in this step is
      // still written once, since the step may have moved it.
      if (!active && !b.wasActive) continue;
      b.wasActive = active;
      const btVector3 spin = b.rigid->getAngularVelocity();
      // Scaling the whole vector keeps the axis of rotation: (0, 10, 0) with a cap of 7 becomes
      // (0, 7, 0). A negative cap means no limit.
      const btScalar cap = b.rigidbody->maxAngularVelocity;
      if (cap >= 0 && spin.length2() > cap * cap)
        b.rigid->setAngularVelocity(spin * (cap / spin.length()));
      const btTransform& w = b.rigid->getWorldTransform();
      Transform& t = b.rigidbody->transform();
      t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
      // Marks the write as known, so that SyncBody() does not take it for a teleport.
      b.stamp = t.changeStamp();
      // Solid parts move rigidly with the body: nothing to push back next step.
      for (ColliderState* cs : b.solids) cs->stamp = cs->collider->transform().changeStamp();
    }
  }

  // --- contacts ----------------------------------------------------------------------------

  Vector3 VelocityOf(const ColliderState& cs) const {
    // A body reports its velocity from before the step, a controller that of its last move, and a
    // static collider none.
    if (cs.rigidbody && cs.rigidbody->state_) return cs.rigidbody->state_->preVelocity;
    if (cs.controller) return cs.controller->velocity();
    return {};
  }

  // Marks this step's touches on the pairs already in contact and gathers the new ones; no
  // sort of the whole set, only of what changed (see DiffTouches).
  void CollectTouches() {
    touches.clear();
    // Each pass has its own number. A pair still carrying an older number after the loop was not
    // touched in this step.
    ++touchStep;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      // Bullet keeps a manifold while the boxes overlap, so one without points means that the
      // shapes themselves do not touch.
      if (points == 0) continue;
      const btManifoldPoint& p0 = m->getContactPoint(0);
      // The first point names the child shapes, and the rest of the manifold is taken to belong to
      // the same two colliders.
      ColliderState* a = Resolve(m->getBody0(), p0.m_index0);
      ColliderState* b = Resolve(m->getBody1(), p0.m_index1);
      if (!a || !b || a == b) continue;
      bool aIsBody0 = true;
      // Which object Bullet calls body 0 is not tied to our ids, so the pair is put in id order
      // and the exchange remembered for the normals.
      if (a->collider->instanceId() > b->collider->instanceId()) {
        std::swap(a, b);
        aIsBody0 = false;
      }
      const PairKey key{a->collider->instanceId(), b->collider->instanceId()};
      // A known pair is only stamped, whatever its distance. This is what lets a resting contact
      // go on across a tiny gap, while a new one has to close fully.
      if (auto it = activeIndex.find(key); it != activeIndex.end()) {
        active[it->second].seen = touchStep;
        continue;
      }
      // Bullet also reports points that are still slightly apart, with a positive distance.
      // DiffTouches() uses the smallest to tell a touch from a near miss.
      float minDistance = p0.getDistance();
      for (int k = 1; k < points; ++k)
        minDistance = std::min(minDistance, m->getContactPoint(k).getDistance());
      touches.push_back({key, a, b, minDistance, m, aIsBody0});
    }
  }

  // A trigger needs a rigid body or a controller on either side. A solid contact needs a dynamic
  // body, so a kinematic platform against a wall raises no event.
  static bool Reportable(const ColliderState& a, const ColliderState& b, bool trigger) {
    if (trigger) return a.rigidbody || a.controller || b.rigidbody || b.controller;
    auto dynamicBody = [](const ColliderState& c) {
      return c.rigidbody && c.rigidbody->state_ && !c.rigidbody->state_->kinematic;
    };
    return dynamicBody(a) || dynamicBody(b);
  }

  Event MakeEvent(EventKind kind, ColliderState& a, ColliderState& b) const {
    return Event{kind, a.collider, b.collider, a.serial, b.serial, {}, {}, {}};
  }

  // Copies points and velocities into the event, because Bullet's manifold can change or vanish
  // before the callbacks have run.
  void AddCollisionEvent(const Touch& t) {
    Event e = MakeEvent(EventKind::CollisionEnter, *t.a, *t.b);
    e.velocityA = VelocityOf(*t.a);
    e.velocityB = VelocityOf(*t.b);
    const int points = t.manifold->getNumContacts();
    e.contacts.reserve(static_cast<std::size_t>(points));
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& p = t.manifold->getContactPoint(k);
      // Bullet's normal points from body 1 to body 0.
      Vector3 n = FromBt(p.m_normalWorldOnB);
      // When a is body 1 the normal points away from it and has to be turned, since events store
      // the contact as seen from a.
      if (!t.aIsBody0) n = -n;
      e.contacts.push_back(
          {FromBt(p.getPositionWorldOnB()), n, p.getDistance(), t.a->collider, t.b->collider});
    }
    events.push_back(std::move(e));
  }

  static bool KeyLess(const PairKey& x, const PairKey& y) {
    return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
  }

  // A trigger that names a tag touches only colliders whose object carries it.
  static bool TagAccepts(const ColliderState& trigger, const ColliderState& other) {
    // SensorAccepts() lets a whole rigid body through if one of its parts carries the tag. Here
    // the single collider is tested, so the untagged parts of that body cause no callbacks.
    return !trigger.trigger || trigger.collider->triggerTag.empty() ||
           other.collider->gameObject().tag() == trigger.collider->triggerTag;
  }

  void AddActive(const ActivePair& p) {
    // The index is the position the pair is about to take, so it is stored before the push.
    activeIndex.emplace(p.key, static_cast<std::uint32_t>(active.size()));
    active.push_back(p);
  }

  // Fills the gap with the last pair and corrects that pair's index. Removing position 1 of 4
  // moves pair 3 to position 1. Order is lost, which is why events are sorted by key instead.
  void RemoveActiveAt(std::size_t i) {
    activeIndex.erase(active[i].key);
    if (i + 1 != active.size()) {
      active[i] = active.back();
      activeIndex[active[i].key] = static_cast<std::uint32_t>(i);
    }
    active.pop_back();
  }

  // New touches enter, pairs not touched this step exit. Only those changes are sorted, so
  // their events come in the order of the pairs' instance ids, as a full sort would give.
  void DiffTouches() {
    auto less = [](const Touch& x, const Touch& y) { return KeyLess(x.key, y.key); };
    // Puts manifolds of the same pair next to each other, as the duplicate check and the distance
    // search below rely on.
    std::sort(touches.begin(), touches.end(), less);
    changes.clear();
    for (std::size_t i = 0; i < touches.size(); ++i) {
      Touch& t = touches[i];
      // Several manifolds for one pair of colliders count once, at their nearest point.
      if (!changes.empty() && changes.back().enter && touches[changes.back().index].key == t.key)
        continue;
      // Two manifolds at distances 0.02 and -0.01 give -0.01, so the pair counts as touching
      // although its first manifold alone would not.
      for (std::size_t k = i + 1; k < touches.size() && touches[k].key == t.key; ++k)
        t.minDistance = std::min(t.minDistance, touches[k].minDistance);
      // The pair is not remembered, so it is judged anew in the next step until the gap has
      // closed.
      if (t.minDistance > kTouchDistance) continue;
      const bool trigger = t.a->trigger || t.b->trigger;
      if (!Reportable(*t.a, *t.b, trigger)) continue;
      if (trigger && (!TagAccepts(*t.a, *t.b) || !TagAccepts(*t.b, *t.a))) continue;
      changes.push_back({t.key, true, i});
    }
    for (std::size_t j = 0; j < active.size(); ++j)
      if (active[j].seen != touchStep) changes.push_back({active[j].key, false, j});
    // No key occurs both as an enter and as an exit, because CollectTouches() leaves known pairs
    // out of `touches`.
    std::sort(changes.begin(), changes.end(),
              [](const Change& x, const Change& y) { return KeyLess(x.key, y.key); });
    // Events are made before `active` is altered, since the exits refer to their pairs by
    // position.
    for (const Change& c : changes) {
      if (c.enter) {
        const Touch& t = touches[c.index];
        const bool trigger = t.a->trigger || t.b->trigger;
        if (trigger)
          events.push_back(MakeEvent(EventKind::TriggerEnter, *t.a, *t.b));
        else
          AddCollisionEvent(t);
      } else {
        // Only triggers report an end of contact, and only if their enter went out. A solid pair
        // just leaves the list.
        const ActivePair& p = active[c.index];
        if (p.trigger && p.announced)
          events.push_back(MakeEvent(EventKind::TriggerExit, *p.a, *p.b));
      }
    }
    // Exits leave from the back, so the indices of the ones still to go stay valid.
    for (std::size_t j = active.size(); j-- > 0;)
      if (active[j].seen != touchStep) RemoveActiveAt(j);
    // New pairs carry this step's number and start unannounced; DispatchEvents() marks them when
    // their enter is about to be delivered.
    for (const Change& c : changes)
      if (c.enter) {
        const Touch& t = touches[c.index];
        AddActive({t.key, t.a, t.b, t.a->trigger || t.b->trigger, false, touchStep});
      }
  }

  // The pointer is good only until a pair is added or removed, so it must not be kept across a
  // callback.
  ActivePair* FindActive(const PairKey& key) {
    auto it = activeIndex.find(key);
    return it != activeIndex.end() ? &active[it->second] : nullptr;
  }

  // The collider's own object hears first, then the object of the body it moves with, so scripts
  // on a body also hear about its child colliders. When both are the same object it is told once.
  template <class Fn>
  static void ForEachReceiver(Collider& self, Rigidbody* rb, Fn&& fn) {
    GameObject& go = self.gameObject();
    fn(go);
    if (rb && &rb->gameObject() != &go) fn(rb->gameObject());
  }

  template <class Fn>
  static void ForEachLiveComponent(GameObject& go, Fn&& fn) {
    const auto& list = go.components();
    // The count is fixed at the start, so components added by a callback are not called in this
    // round. The size is checked again as well, because a callback may also shrink the list.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
      Component* c = list[i].get();
      if (c->isActiveAndEnabled() && !c->destroyed()) fn(*c);
    }
  }

  static Collision MakeCollision(const Event& e, bool forA) {
    Collider& other = forA ? *e.b.get() : *e.a.get();
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = &other.gameObject();
    col.transform = &other.transform();
    // Always the other side minus the receiver. If a moves at 3 towards a resting b, a is told -3
    // and b is told 3 along that axis.
    col.relativeVelocity = forA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    col.contacts = e.contacts;
    // The event is stored from the side of a, so b gets its contacts mirrored.
    if (!forA)
      for (ContactPoint& p : col.contacts) {
        p.normal = -p.normal;
        std::swap(p.thisCollider, p.otherCollider);
      }
    return col;
  }

  // Both colliders are still in the world in the stays the event was made in.
  static bool Current(const Event& e) {
    // A collider that a callback switches off and on again has a state_ once more but a new
    // serial, so events of its earlier stay are dropped.
    const Collider* a = e.a.get();
    const Collider* b = e.b.get();
    return a && b && a->state_ && b->state_ && a->state_->serial == e.serialA &&
           b->state_->serial == e.serialB;
  }

  static void SendTriggerExit(Collider& self, Rigidbody* rb, Collider& other) {
    // Tested before each call, since a receiver may destroy the other collider while the round is
    // still going on.
    Ref<Collider> keep(&other);
    ForEachReceiver(self, rb, [&](GameObject& go) {
      ForEachLiveComponent(go, [&](Component& c) {
        if (keep) c.OnTriggerExit(other);
      });
    });
  }

  // Delivers one event to one side. The check is repeated before each component, as the one called
  // before it may have removed a collider.
  void Deliver(const Event& e, bool toA) {
    // A callback may have taken either collider out of the world meanwhile.
    if (!Current(e)) return;
    Collider& self = toA ? *e.a.get() : *e.b.get();
    Collider& other = toA ? *e.b.get() : *e.a.get();
    Rigidbody* rb = self.attachedRigidbody();
    switch (e.kind) {
      case EventKind::TriggerEnter:
        ForEachReceiver(self, rb, [&](GameObject& go) {
          ForEachLiveComponent(go, [&](Component& c) {
            if (Current(e)) c.OnTriggerEnter(other);
          });
        });
        break;
      case EventKind::TriggerExit:
        ForEachReceiver(self, rb, [&](GameObject& go) {
          ForEachLiveComponent(go, [&](Component& c) {
            if (Current(e)) c.OnTriggerExit(other);
          });
        });
        break;
      case EventKind::CollisionEnter: {
        // Built once per side and shared by all its receivers, which saves copying the contacts
        // for each component.
        const Collision col = MakeCollision(e, toA);
        ForEachReceiver(self, rb, [&](GameObject& go) {
          ForEachLiveComponent(go, [&](Component& c) {
            if (Current(e)) c.OnCollisionEnter(col);
          });
        });
        break;
      }
    }
  }

  void DispatchEvents() {
    if (events.empty()) return;
    // Callbacks may reach OnSceneUnload(), which clears `events`; the loop therefore runs over a
    // list of its own.
    dispatching.swap(events);
    for (const Event& e : dispatching) {
      if (!Current(e)) continue;
      if (e.kind == EventKind::TriggerEnter) {
        // From now on the pair owes an exit, also if a callback ends it.
        ActivePair* p = FindActive(KeyOf(e.a->instanceId(), e.b->instanceId()));
        // The contact has already been ended by something else, so neither side hears of it and no
        // exit is owed.
        if (!p) continue;
        p->announced = true;
      }
      // Each call checks the event for itself, so a removal during the first keeps the second from
      // being sent.
      Deliver(e, true);
      Deliver(e, false);
    }
    dispatching.clear();
  }

  // Ends the contacts of a collider that leaves the world. Its announced trigger contacts
  // get their exit at once (unless `quiet`): on the other side, and on this side too when
  // only the collider itself was switched off.
  void EndContacts(ColliderState& cs, bool quiet) {
    std::vector<OwedExit> owed;
    for (const ActivePair& p : active)
      if ((p.a == &cs || p.b == &cs) && p.trigger && p.announced && !quiet) {
        ColliderState* o = p.a == &cs ? p.b : p.a;
        owed.push_back({o->collider, o->rigidbody});
      }
    // Going backwards, the pair that RemoveActiveAt() moves into the gap has already been
    // examined, so none is passed over.
    for (std::size_t j = active.size(); j-- > 0;)
      if (active[j].a == &cs || active[j].b == &cs) RemoveActiveAt(j);
    if (owed.empty()) return;
    Collider& self = *cs.collider;
    // With the whole object inactive its components could not take a callback anyway; the exit on
    // this side is for a collider switched off alone.
    const bool selfHears = !self.enabled() && self.gameObject().activeInHierarchy();
    pendingExits.push_back({&self, cs.rigidbody, selfHears, std::move(owed)});
  }

  // Runs the exits EndContacts owed, once the collider is fully out of the world.
  void SendPendingExits() {
    if (pendingExits.empty()) return;
    // An exit callback may disable another collider, which brings control back here. Taking the
    // list first gives each level its own entries, so no exit is sent twice.
    std::vector<PendingExit> list;
    list.swap(pendingExits);
    for (PendingExit& pe : list)
      for (auto& o : pe.owed) {
        Collider* self = pe.self.get();
        Collider* other = o.other.get();
        if (!self || !other) continue;
        // Asked at the time of sending, because an earlier exit in the list may have taken the
        // other collider out of the world.
        if (other->registered()) SendTriggerExit(*other, o.otherBody.get(), *self);
        if (pe.selfHears && pe.self && o.other) SendTriggerExit(*self, pe.selfBody.get(), *other);
      }
  }

  // --- registration ------------------------------------------------------------------------

  void AddCollider(Collider& c) {
    if (c.state_) return;
    auto owned = std::make_unique<ColliderState>();
    ColliderState& cs = *owned;
    cs.collider = &c;
    cs.controller = dynamic_cast<CharacterController*>(&c);
    cs.index = colliders.size();
    // A new number for each stay in the world. It is what tells an event of an earlier stay from a
    // current one.
    cs.serial = ++nextSerial;
    c.state_ = &cs;
    cs.dirty = &dirty;
    cs.tag = c.gameObject().tag();
    colliders.push_back(std::move(owned));
    Home(cs);
    Chain(cs);
    // Fields set right after the collider joined are read at the next sync.
    cs.MarkDirty();
    polledStale = true;
  }

  // A transform has room for one listener, so colliders on the same object form a list with the
  // newest at the head, and the head passes the notice on.
  void Chain(ColliderState& cs) {
    Transform& t = cs.collider->transform();
    // The cast holds only as long as nothing but a ColliderState is installed as change listener
    // on a transform with colliders.
    cs.nextOnTransform = static_cast<ColliderState*>(t.changeListener());
    t.SetChangeListener(&cs);
  }

  void Unchain(ColliderState& cs) {
    Transform& t = cs.collider->transform();
    auto* head = static_cast<ColliderState*>(t.changeListener());
    if (head == &cs) {
      t.SetChangeListener(cs.nextOnTransform);
    } else {
      for (ColliderState* p = head; p; p = p->nextOnTransform)
        if (p->nextOnTransform == &cs) {
          p->nextOnTransform = cs.nextOnTransform;
          break;
        }
    }
    cs.nextOnTransform = nullptr;
    if (cs.queued) {
      // Entries are replaced by null and not erased, because SyncAll() may be going through
      // `syncing` and would lose its place.
      std::replace(dirty.begin(), dirty.end(), &cs, static_cast<ColliderState*>(nullptr));
      std::replace(syncing.begin(), syncing.end(), &cs, static_cast<ColliderState*>(nullptr));
      cs.queued = false;
    }
  }

  // The order matters. Contacts end while the attached body is still known, then the Bullet side
  // and the listener are dismantled, then the state is freed. The callbacks come last, when the
  // collider is fully gone and they may add or remove others.
  void RemoveCollider(Collider& c, bool quiet) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    EndContacts(*cs, quiet || unloading);
    // An ignored pair lasts only while both sides are in the world. Entries naming this collider
    // are erased and the other side's count lowered, so that counts and set stay in agreement.
    if (cs->ignoreCount > 0) {
      const std::uint64_t id = c.instanceId();
      for (auto it = ignored.begin(); it != ignored.end();) {
        if (it->lo == id || it->hi == id) {
          std::uint64_t otherId = it->lo == id ? it->hi : it->lo;
          for (auto& o : colliders)
            if (o->collider->instanceId() == otherId) --o->ignoreCount;
          it = ignored.erase(it);
        } else {
          ++it;
        }
      }
    }
    Unhome(*cs);
    Unchain(*cs);
    polledStale = true;
    c.state_ = nullptr;
    // The last collider takes the free place and learns its new index. pop_back() then frees *cs,
    // so cs must not be used after it.
    const std::size_t i = cs->index;
    if (i + 1 != colliders.size()) {
      std::swap(colliders[i], colliders.back());
      colliders[i]->index = i;
    }
    colliders.pop_back();
    SendPendingExits();
  }

  // Colliders on the body's object and below it that belong to it now.
  void RehomeAround(Rigidbody& rb) {
    // Inactive objects are searched too, but only registered colliders are considered. A collider
    // with a nearer body of its own keeps it, since FindBody() stops at the nearest.
    std::vector<Collider*> list = rb.gameObject().GetComponentsInChildren<Collider>(true);
    for (Collider* c : list)
      if (ColliderState* cs = c->state_; cs && FindBody(*cs) != cs->rigidbody) Rehome(*cs);
  }

  void AddRigidbody(Rigidbody& rb) {
    if (rb.state_) return;
    auto owned = std::make_unique<BodyState>();
    BodyState& b = *owned;
    b.rigidbody = &rb;
    Transform& t = rb.transform();
    // The body starts with the empty shape and a placeholder inertia; RebuildBody() replaces both.
    // It has no motion state, so poses are read from and written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, &emptyShape,
                                                  btVector3(1, 1, 1));
    info.m_startWorldTransform = Pose(t.position(), t.rotation());
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_friction = 0.6f;
    info.m_rollingFriction = 0.0f;
    auto body = std::make_unique<btRigidBody>(info);
    b.rigid = body.get();
    b.object = std::move(body);
    b.object->setUserPointer(&b);
    b.stamp = t.changeStamp();
    b.seenLayer = rb.gameObject().layer();
    b.index = bodies.size();
    // Has to be set before RehomeAround(), because FindBody() accepts only bodies with a state.
    rb.state_ = &b;
    bodies.push_back(std::move(owned));
    RebuildBody(b);
    RehomeAround(rb);
    // Velocities come last, after the rebuilds that gather the colliders. They are the ones set
    // aside when the body was last removed or, before that, whatever the component holds.
    if (!b.kinematic) {
      b.rigid->setLinearVelocity(ToBt(rb.pendingVelocity_));
      b.rigid->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
    }
  }

  void RemoveRigidbody(Rigidbody& rb) {
    BodyState* b = rb.state_;
    if (!b) return;
    // Set aside for the next AddRigidbody(). Until then BodyVelocity() and BodyAngularVelocity()
    // answer with these values.
    rb.pendingVelocity_ = FromBt(b->rigid->getLinearVelocity());
    rb.pendingAngularVelocity_ = FromBt(b->rigid->getAngularVelocity());
    if (b->inWorld) dynamics.removeRigidBody(b->rigid);
    b->inWorld = false;
    // Its colliders fall back to the next body up, or become static.
    std::vector<ColliderState*> moved;
    for (auto& cs : colliders)
      if (cs->rigidbody == &rb) moved.push_back(cs.get());
    // Solid parts are detached by hand here. Unhome() would rebuild the dying body once for each
    // of them.
    for (ColliderState* cs : moved)
      if (cs->body == b) {
        cs->body = nullptr;
        cs->childIndex = -1;
      }
    b->solids.clear();
    // From here on FindBody() passes over this body, so Home() below finds the next one up or
    // none.
    rb.state_ = nullptr;
    for (ColliderState* cs : moved) {
      // Only attached triggers have an object of their own at this point; the solid parts lived in
      // the body's shape.
      if (cs->own) {
        dynamics.removeCollisionObject(cs->own->object.get());
        cs->own.reset();
      }
      SetAttached(*cs, nullptr);
      cs->shape.reset();
      Home(*cs);
    }
    const std::size_t i = b->index;
    if (i + 1 != bodies.size()) {
      std::swap(bodies[i], bodies.back());
      bodies[i]->index = i;
    }
    bodies.pop_back();
  }

  // --- queries -----------------------------------------------------------------------------

  struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask = Physics::kAllLayers;
    bool triggers = true;
    bool all = false;
    btVector3 from, to;
    // Closest hit
    ColliderState* best = nullptr;
    btVector3 normal{0, 0, 0};
    // All hits: the nearest per collider
    struct Hit {
      ColliderState* cs;
      float fraction;
      btVector3 normal;
    };
    std::vector<Hit>* hits = nullptr;

    // A coarse test per Bullet object. A rigid body may hold colliders on different layers, so it
    // is let through and its parts are judged in addSingleResult().
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      if (!b) return false;
      if (b->owner) return QueryAccepts(*b->owner, mask, triggers);
      return !b->solids.empty();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      // For a compound Bullet stores the child's index in m_triangleIndex; a plain shape brings no
      // shape info, and Resolve() then ignores the index.
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderState* cs = Resolve(r.m_collisionObject, child);
      // Returning the current fraction unchanged leaves the search range as it was, so a refused
      // hit hides nothing behind it.
      if (!cs || !QueryAccepts(*cs, mask, triggers)) return m_closestHitFraction;
      btVector3 n = normalInWorld
                        ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      // A ray starting inside a shape reports it at once; such hits do not count.
      if (r.m_hitFraction <= 0 && n.dot(to - from) >= 0) return m_closestHitFraction;
      m_collisionObject = r.m_collisionObject;
      // In this mode the closest fraction is never lowered, so Bullet goes on reporting colliders
      // further along the ray. A collider reported more than once keeps its nearest hit.
      if (all) {
        for (Hit& h : *hits)
          if (h.cs == cs) {
            if (r.m_hitFraction < h.fraction) h = {cs, r.m_hitFraction, n};
            return m_closestHitFraction;
          }
        hits->push_back({cs, r.m_hitFraction, n});
        return m_closestHitFraction;
      }
      // The fraction starts at 1, so without the check for `best` a surface exactly at the end of
      // the ray would be missed.
      if (r.m_hitFraction < m_closestHitFraction || !best) {
        m_closestHitFraction = r.m_hitFraction;
        best = cs;
        normal = n;
      }
      return m_closestHitFraction;
    }
  };

  static void FillHit(RaycastHit& out, ColliderState& cs, const Vector3& origin, const Vector3& dir,
                      float distance, const btVector3& normal) {
    out.point = origin + dir * distance;
    // A zero normal is passed on as it is, since normalising it would divide by zero.
    out.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    out.distance = distance;
    out.collider = cs.collider;
    out.rigidbody = cs.rigidbody;
    out.transform = &cs.collider->transform();
  }

  // An infinite distance becomes kMaxQueryDistance, because an end point at infinity cannot be
  // traced. Negative values and NaN fail the comparison and become 0, which callers answer with no
  // hit.
  static float ClampDistance(float d) {
    if (!(d >= 0)) return 0;
    return std::min(d, Physics::kMaxQueryDistance);
  }

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
               int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    float length = ClampDistance(maxDistance);
    if (dir == Vector3{} || length <= 0) return false;
    SyncForQuery();
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(q);
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    dynamics.rayTest(cb.from, cb.to, cb);
    if (!cb.best) return false;
    // Bullet gives the hit as a part of the traced length: a fraction of 0.25 on a ray of 40 is a
    // distance of 10.
    if (hit) FillHit(*hit, *cb.best, origin, dir, cb.m_closestHitFraction * length, cb.normal);
    return true;
  }

  void RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction q, std::vector<RaycastHit>& out) {
    out.clear();
    Vector3 dir = direction.normalized();
    float length = ClampDistance(maxDistance);
    if (dir == Vector3{} || length <= 0) return;
    SyncForQuery();
    std::vector<RayCallback::Hit> hits;
    RayCallback cb;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(q);
    cb.all = true;
    cb.hits = &hits;
    cb.from = ToBt(origin);
    cb.to = ToBt(origin + dir * length);
    dynamics.rayTest(cb.from, cb.to, cb);
    // Bullet reports hits in the order it finds them, so nearest first has to be made here.
    std::sort(hits.begin(), hits.end(), [](const RayCallback::Hit& a, const RayCallback::Hit& b) {
      return a.fraction < b.fraction;
    });
    out.resize(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
      FillHit(out[i], *hits[i].cs, origin, dir, hits[i].fraction * length, hits[i].normal);
  }

  // Closest convex sweep hit, filtered by a predicate on the collider.
  template <class Accept>
  struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    Accept accept;
    // The object that belongs to the swept shape, which would otherwise block itself at the start.
    const btCollisionObject* exclude = nullptr;
    btVector3 dir;
    ColliderState* best = nullptr;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    explicit SweepCallback(Accept a) : accept(std::move(a)) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (obj == exclude) return false;
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      if (!b) return false;
      if (b->owner) return accept(*b->owner, *b);
      return !b->solids.empty();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderState* cs = Resolve(r.m_hitCollisionObject, child);
      // Asked again for the single collider, because needsCollision() lets a rigid body through as
      // a whole.
      if (!cs || !accept(*cs, *cs->body)) return m_closestHitFraction;
      btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                        r.m_hitNormalLocal;
      // Surfaces the shape moves away from (or merely grazes) do not block.
      if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction || !best) {
        m_closestHitFraction = r.m_hitFraction;
        best = cs;
        normal = n;
        point = r.m_hitPointLocal;
      }
      return m_closestHitFraction;
    }
  };

  bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                  float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 dir = direction.normalized();
    float length = ClampDistance(maxDistance);
    // Written so that a NaN radius is refused as well.
    if (dir == Vector3{} || length <= 0 || !(radius > 0)) return false;
    SyncForQuery();
    const bool triggers = WantsTriggers(q);
    auto accept = [layerMask, triggers](const ColliderState& cs, const BodyState&) {
      return QueryAccepts(cs, layerMask, triggers);
    };
    SweepCallback<decltype(accept)> cb(accept);
    cb.dir = ToBt(dir);
    btSphereShape sphere(radius);
    btTransform from = Pose(origin, Quaternion::identity());
    btTransform to = Pose(origin + dir * length, Quaternion::identity());
    dynamics.convexSweepTest(&sphere, from, to, cb);
    // A fraction of zero means that the sphere already touched the collider at its start, which
    // does not count as a hit.
    if (!cb.best || cb.m_closestHitFraction <= 0) return false;
    if (hit) {
      float d = cb.m_closestHitFraction * length;
      FillHit(*hit, *cb.best, origin, dir, d, cb.normal);
      // FillHit() has set the point to where the sphere's centre stops. The contact on the surface
      // replaces it, while the distance remains the way the centre travelled.
      hit->point = FromBt(cb.point);
    }
    return true;
  }

  struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    int mask = Physics::kAllLayers;
    bool triggers = true;
    const btCollisionObject* self = nullptr;
    std::vector<Collider*>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      if (!b) return false;
      if (b->owner) return QueryAccepts(*b->owner, mask, triggers);
      return !b->solids.empty();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // Bullet also reports points that are merely close; a positive distance means there is still
      // a gap.
      if (cp.getDistance() > 0) return 0;
      const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
      // For a compound the wrapper holds the child shape, so its user pointer leads straight to
      // the collider.
      auto* cs = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
      if (!cs || !QueryAccepts(*cs, mask, triggers)) return 0;
      // A collider can yield several contact points but is listed once. The linear search suits
      // the short lists of an overlap query.
      if (std::find(out->begin(), out->end(), cs->collider) == out->end())
        out->push_back(cs->collider);
      return 0;
    }
  };

  int OverlapSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction q,
                    std::vector<Collider*>& out) {
    out.clear();
    if (!(radius >= 0)) return 0;
    SyncForQuery();
    // One sphere and one object, never added to the world, serve all overlap queries, so two of
    // them must not run at the same time.
    querySphere.setUnscaledRadius(std::max(radius, kMinExtent));
    queryObject.setWorldTransform(Pose(center, Quaternion::identity()));
    OverlapCallback cb;
    cb.mask = layerMask;
    cb.triggers = WantsTriggers(q);
    cb.self = &queryObject;
    cb.out = &out;
    dynamics.contactTest(&queryObject, cb);
    return static_cast<int>(out.size());
  }

  // --- character controllers ---------------------------------------------------------------

  bool BlocksController(const ColliderState& self, const ColliderState& other) const {
    // Triggers never block. Layers are read from the objects of the colliders themselves, so parts
    // of one body may differ in whether they stop a controller.
    if (&other == &self || other.trigger) return false;
    if (!LayersCollide(self.collider->gameObject().layer(), other.collider->gameObject().layer()))
      return false;
    return !PairIgnored(self, other);
  }

  bool SweepController(const CharacterController& cc, const Vector3& from, const Vector3& to,
                       SweepHit* hit) {
    // Uses the Bullet world as it stands. Unlike the public queries, the controller calls do not
    // sync transforms first.
    ColliderState* self = cc.state_;
    if (!self || !self->shape) return false;
    Vector3 delta = to - from;
    float length = delta.magnitude();
    // The direction is found by dividing by the length, so a move of almost nothing counts as
    // free.
    if (length < 1e-6f) return false;
    auto accept = [this, self](const ColliderState& cs, const BodyState&) {
      return BlocksController(*self, cs);
    };
    SweepCallback<decltype(accept)> cb(accept);
    cb.exclude = self->own ? self->own->object.get() : nullptr;
    cb.dir = ToBt(delta / length);
    // The cast relies on the controller's shape being convex, which a capsule is.
    auto* capsule = static_cast<btConvexShape*>(self->shape.get());
    // No rotation at either end keeps the capsule upright however its object is turned.
    dynamics.convexSweepTest(capsule, Pose(from, Quaternion::identity()),
                             Pose(to, Quaternion::identity()), cb);
    if (!cb.best) return false;
    if (hit) {
      hit->distance = cb.m_closestHitFraction * length;
      hit->point = FromBt(cb.point);
      hit->normal = FromBt(cb.normal.length2() > 0 ? cb.normal.normalized() : cb.normal);
      hit->collider = cb.best->collider;
    }
    return true;
  }

  // Nearest ray hit among what blocks the controller. Acceptance is decided here, and the base
  // class keeps the closest hit.
  struct SurfaceCallback : btCollisionWorld::ClosestRayResultCallback {
    Impl* impl;
    ColliderState* self;
    SurfaceCallback(Impl* i, ColliderState* s, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), impl(i), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      if (!b || b == self->own.get()) return false;
      if (b->owner) return impl->BlocksController(*self, *b->owner);
      return !b->solids.empty();
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      ColliderState* cs = Resolve(r.m_collisionObject, child);
      if (!cs || !impl->BlocksController(*self, *cs)) return m_closestHitFraction;
      return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
  };

  // Looks up the surface normal with a ray, since a swept capsule that catches an edge reports a
  // direction between the faces that meet there.
  bool ControllerSurface(const CharacterController& cc, const Vector3& from, const Vector3& to,
                         Vector3* normal) {
    ColliderState* self = cc.state_;
    if (!self) return false;
    SurfaceCallback cb(this, self, ToBt(from), ToBt(to));
    dynamics.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    if (normal) *normal = FromBt(cb.m_hitNormalWorld.normalized());
    return true;
  }

  // Finds the deepest overlap between the controller and whatever blocks it, with the direction
  // that leads out of it.
  struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    Impl* impl = nullptr;
    ColliderState* self = nullptr;
    const btCollisionObject* selfObject = nullptr;
    float deepest = 0;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (obj == selfObject) return false;
      auto* b = static_cast<BodyState*>(obj->getUserPointer());
      if (!b) return false;
      if (b->owner) return impl->BlocksController(*self, *b->owner);
      return !b->solids.empty();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      const bool selfIs0 = w0->getCollisionObject() == selfObject;
      const btCollisionObjectWrapper* other = selfIs0 ? w1 : w0;
      auto* cs = static_cast<ColliderState*>(other->getCollisionShape()->getUserPointer());
      if (!cs || !impl->BlocksController(*self, *cs)) return 0;
      float d = cp.getDistance();
      // `deepest` starts at 0, so points with a gap never count. Only the worst overlap is kept;
      // Depenetrate() takes care of others in its next pass.
      if (d < deepest) {
        deepest = d;
        // The normal on body 1 points towards body 0.
        push = selfIs0 ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      }
      return 0;
    }
  };

  Vector3 Depenetrate(const CharacterController& cc, const Vector3& center) {
    ColliderState* self = cc.state_;
    if (!self || !self->own) return center;
    btCollisionObject* obj = self->own->object.get();
    Vector3 c = center;
    // Leaving one collider may press the capsule into another, so the test is repeated, at most
    // four times. In a space too narrow for the capsule the result can still overlap.
    for (int iter = 0; iter < 4; ++iter) {
      // This moves the Bullet object itself but not its broadphase box; PlaceController() settles
      // both.
      obj->setWorldTransform(Pose(c, Quaternion::identity()));
      PenetrationCallback cb;
      cb.impl = this;
      cb.self = self;
      cb.selfObject = obj;
      dynamics.contactTest(obj, cb);
      if (cb.deepest > -1e-4f) break;
      // Moves out by the depth and 1 mm more, so that the next pass does not find the same
      // contact: a depth of 0.05 gives a push of 0.051.
      c += FromBt(cb.push) * (-cb.deepest + 1e-3f);
    }
    return c;
  }

  // Puts the Bullet object where the controller ended up and refreshes its box at once, so that
  // queries made before the next step find it there.
  void PlaceController(CharacterController& cc, const Vector3& center) {
    ColliderState* cs = cc.state_;
    if (!cs || !cs->own) return;
    cs->own->object->setWorldTransform(Pose(center, Quaternion::identity()));
    dynamics.updateSingleAabb(cs->own->object.get());
    // The stamp tells the next sync that this pose is known. It covers only what has been written
    // already, so the transform has to be set before this call.
    cs->stamp = cc.transform().changeStamp();
  }

  // --- the step ------------------------------------------------------------------------------

  void Step(float dt) {
    // Changes made by game code since the last step have to reach Bullet before it simulates.
    SyncAll();
    // With no substeps allowed Bullet advances by exactly dt, without splitting or interpolating,
    // as the caller already works in fixed steps.
    dynamics.stepSimulation(dt, 0);
    // Done before the callbacks, so that scripts see the transforms of this step.
    WriteBack();
    CollectTouches();
    DiffTouches();
    // Last, because callbacks may add or remove colliders, and by now nothing reads Bullet's
    // manifolds any more.
    DispatchEvents();
  }

  World& world;
  // Declaration order matters: `dynamics` uses the four members above it, and the shapes,
  // colliders and bodies below it are destroyed before it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld dynamics;
  PairFilter filter;
  btEmptyShape emptyShape;
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  // Bit b of entry a is set while layers a and b collide. IgnoreLayerCollision() changes both
  // entries, so the table stays symmetric.
  std::uint32_t layerMask[32] = {};
  // Pairs of instance ids. Each entry is counted in the ignoreCount of both its colliders.
  std::unordered_set<PairKey, PairHash> ignored;
  bool hitTriggers = true;
  // Colliders whose transform, layer or tag changed since the last sync (null: removed).
  std::vector<ColliderState*> dirty, syncing;
  std::vector<ColliderState*> polled;
  bool polledStale = true;
  int visits = 0;  // colliders the last sync looked at
  bool synced = false;
  std::uint64_t syncedFrame = 0;

  std::vector<Touch> touches;
  // Pairs in contact, unordered, found by key through the index.
  std::vector<ActivePair> active;
  // Position of each pair in `active`; the two change together in AddActive() and
  // RemoveActiveAt().
  std::unordered_map<PairKey, std::uint32_t, PairHash> activeIndex;
  std::vector<Change> changes;
  std::uint64_t touchStep = 0;
  std::vector<Event> events, dispatching;
  struct OwedExit {
    Ref<Collider> other;
    Ref<Rigidbody> otherBody;
  };
  // Exits waiting until their collider has left the world. They hold Refs because the callbacks
  // sent first may destroy those still to come.
  struct PendingExit {
    Ref<Collider> self;
    Ref<Rigidbody> selfBody;
    bool selfHears;
    std::vector<OwedExit> owed;
  };
  std::vector<PendingExit> pendingExits;
  // True from OnSceneUnload() to OnSceneLoaded(); colliders removed in between send no exits.
  bool unloading = false;
  std::uint64_t nextSerial = 0;
};

// --- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {
  // All layers collide with each other until told otherwise.
  for (auto& m : impl_->layerMask) m = ~0u;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float dt) {
  impl_->Step(dt);
}

bool PhysicsWorld::queriesHitTriggers() const {
  return impl_->hitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool value) {
  impl_->hitTriggers = value;
}

void PhysicsWorld::OnSceneUnload() {
  // The objects go without contact callbacks: nothing of the old scene should react.
  impl_->unloading = true;
  impl_->events.clear();
  // The list and its index are emptied together, as a key left behind would point at a wrong or
  // absent pair.
  impl_->active.clear();
  impl_->activeIndex.clear();
}

void PhysicsWorld::OnSceneLoaded() {
  impl_->unloading = false;
}

Vector3 PhysicsWorld::gravity() const {
  return FromBt(impl_->dynamics.getGravity());
}

void PhysicsWorld::SetGravity(const Vector3& g) {
  impl_->dynamics.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->dynamic()) b->rigid->activate(true);
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The layers are used as indices and as shift counts, both of which have room for 0..31 only.
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("Physics.IgnoreLayerCollision: layers must be 0..31");
    return;
  }
  const bool was = !impl_->LayersCollide(a, b);
  // Renewing pairs touches all objects of both layers, so a call that changes nothing stops here.
  if (was == ignore) return;
  if (ignore) {
    impl_->layerMask[a] &= ~(1u << b);
    impl_->layerMask[b] &= ~(1u << a);
  } else {
    impl_->layerMask[a] |= 1u << b;
    impl_->layerMask[b] |= 1u << a;
  }
  // Pairs are filtered when they form: rebuild the proxies of both layers.
  auto refresh = [&](BodyState& body) {
    int l = body.layer();
    if (l == a || l == b) impl_->RefreshPairs(body);
  };
  // Standalone objects are reached through their colliders. Solid parts have none and are covered
  // by their rigid bodies in the second loop.
  for (auto& cs : impl_->colliders)
    if (cs->own) refresh(*cs->own);
  for (auto& body : impl_->bodies) refresh(*body);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto key = Impl::KeyOf(a.instanceId(), b.instanceId());
  // Only colliders in the world can ignore each other; the setting ends when one leaves.
  if (!a.state_ || !b.state_) return;
  if (ignore) {
    // A repeated call stops here, so the counts match the number of entries; the branch below does
    // the same for removal.
    if (!impl_->ignored.insert(key).second) return;
    ++a.state_->ignoreCount;
    ++b.state_->ignoreCount;
  } else {
    if (impl_->ignored.erase(key) == 0) return;
    --a.state_->ignoreCount;
    --b.state_->ignoreCount;
  }
  // Pairs already formed keep their old answer, so both objects have theirs made afresh.
  for (ColliderState* cs : {a.state_, b.state_})
    if (cs->body) impl_->RefreshPairs(*cs->body);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return impl_->ignored.count(Impl::KeyOf(a.instanceId(), b.instanceId())) != 0;
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncAll(true);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction q) {
  return impl_->Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

void PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                              int layerMask, QueryTriggerInteraction q,
                              std::vector<RaycastHit>& out) {
  impl_->RaycastAll(origin, direction, maxDistance, layerMask, q, out);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                              RaycastHit* hit, float maxDistance, int layerMask,
                              QueryTriggerInteraction q) {
  return impl_->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                QueryTriggerInteraction q, std::vector<Collider*>& out) {
  return impl_->OverlapSphere(center, radius, layerMask, q, out);
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::syncVisitCount() const {
  return impl_->visits;
}
int PhysicsWorld::activePairCount() const {
  return static_cast<int>(impl_->active.size());
}

void PhysicsWorld::AddCollider(Collider& c) {
  impl_->AddCollider(c);
}
void PhysicsWorld::RemoveCollider(Collider& c, bool quiet) {
  impl_->RemoveCollider(c, quiet);
}
void PhysicsWorld::AddRigidbody(Rigidbody& rb) {
  impl_->AddRigidbody(rb);
}
void PhysicsWorld::RemoveRigidbody(Rigidbody& rb) {
  impl_->RemoveRigidbody(rb);
}

// A body out of the world answers with the velocity set aside for its return.
Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  return rb.state_ ? FromBt(rb.state_->rigid->getLinearVelocity()) : rb.pendingVelocity_;
}

// Does nothing for a body out of the world or a kinematic one, and the other calls below that
// change a body do the same.
void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  if (!rb.state_ || rb.state_->kinematic) return;
  rb.state_->rigid->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so the new velocity would have no effect without this.
  rb.state_->rigid->activate(true);
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  return rb.state_ ? FromBt(rb.state_->rigid->getAngularVelocity()) : rb.pendingAngularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& w) {
  if (!rb.state_ || rb.state_->kinematic) return;
  rb.state_->rigid->setAngularVelocity(ToBt(w));
  rb.state_->rigid->activate(true);
}

// The velocity getters have a fallback but this and BodyRotation() do not: the body must be in the
// world.
Vector3 PhysicsWorld::BodyPosition(const Rigidbody& rb) const {
  return FromBt(rb.state_->rigid->getWorldTransform().getOrigin());
}

Quaternion PhysicsWorld::BodyRotation(const Rigidbody& rb) const {
  return FromBt(rb.state_->rigid->getWorldTransform().getRotation());
}

// A force acts over the next step, an impulse at once. With mass 2, a force of 10 over 0.02 s adds
// 0.1 m/s, and an impulse of 10 adds 5 m/s.
void PhysicsWorld::ApplyForce(Rigidbody& rb, const Vector3& force, bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  if (impulse)
    body.applyCentralImpulse(ToBt(force));
  else
    body.applyCentralForce(ToBt(force));
  body.activate(true);
}

void PhysicsWorld::ApplyForceAt(Rigidbody& rb, const Vector3& force, const Vector3& point,
                                bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  // Bullet expects the point as an offset from the centre of mass in world axes; the turning
  // effect grows with that offset.
  btVector3 rel = ToBt(point) - body.getCenterOfMassPosition();
  if (impulse)
    body.applyImpulse(ToBt(force), rel);
  else
    body.applyForce(ToBt(force), rel);
  body.activate(true);
}

void PhysicsWorld::ApplyTorque(Rigidbody& rb, const Vector3& torque, bool impulse) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  if (impulse)
    body.applyTorqueImpulse(ToBt(torque));
  else
    body.applyTorque(ToBt(torque));
  body.activate(true);
}

// Bullet stores only the inverse tensor, so it is inverted back here. A body out of the world has
// none, and v comes back unchanged.
Vector3 PhysicsWorld::InertiaTimes(const Rigidbody& rb, const Vector3& v) const {
  if (!rb.state_) return v;
  const btMatrix3x3& inv = rb.state_->rigid->getInvInertiaTensorWorld();
  // A kinematic body has an all-zero inverse tensor, which cannot be inverted, so the result is
  // zero.
  if (std::fabs(inv.determinant()) < 1e-12f) return {};
  return FromBt(inv.inverse() * ToBt(v));
}

// An object added here directly pairs with nothing while its user pointer is null, and any other
// pointer is taken for a BodyState.
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
  return impl_->dynamics;
}

btRigidBody* PhysicsWorld::bulletBody(const Rigidbody& rb) const {
  return rb.state_ && rb.state_->inWorld ? rb.state_->rigid : nullptr;
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  return rb.state_ && rb.state_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleeping) {
  if (!rb.state_ || rb.state_->kinematic) return;
  btRigidBody& body = *rb.state_->rigid;
  // Velocities are cleared first, or the body would resume its old motion when something wakes it.
  if (sleeping) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
  } else {
    body.activate(true);
  }
}

bool PhysicsWorld::SweepController(const CharacterController& cc, const Vector3& from,
                                   const Vector3& to, SweepHit* hit) {
  return impl_->SweepController(cc, from, to, hit);
}

bool PhysicsWorld::ControllerSurface(const CharacterController& cc, const Vector3& from,
                                     const Vector3& to, Vector3* normal) {
  return impl_->ControllerSurface(cc, from, to, normal);
}

Vector3 PhysicsWorld::Depenetrate(const CharacterController& cc, const Vector3& center) {
  return impl_->Depenetrate(cc, center);
}

void PhysicsWorld::PlaceController(CharacterController& cc, const Vector3& center) {
  impl_->PlaceController(cc, center);
}

}  // namespace dt
