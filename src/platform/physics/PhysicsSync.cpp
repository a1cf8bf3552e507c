#include "platform/physics/PhysicsSync.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BodyState.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

using detail::BodyState;
using detail::ColliderState;

namespace {

// Below these speeds for two seconds a body falls asleep.
constexpr float kSleepLinear = 0.2f;
constexpr float kSleepAngular = 0.25f;
// Up to this many rigid bodies, a moved static collider checks their boxes one by one.
constexpr std::size_t kDirectWakeBodies = 32;

btTransform WorldPose(const ColliderState& cs) {
  const WorldShape w = cs.collider->worldShape();
  return Pose(w.position, w.rotation);
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderState& cs) {
  const WorldShape w = cs.collider->worldShape();
  std::unique_ptr<btCollisionShape> shape;
  switch (w.kind) {
    case ShapeSpec::Kind::Box: {
      Vector3 half = {std::max(w.halfExtents.x, kMinExtent), std::max(w.halfExtents.y, kMinExtent),
                      std::max(w.halfExtents.z, kMinExtent)};
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
      shape = std::move(box);
      break;
    }
    case ShapeSpec::Kind::Sphere:
      shape = std::make_unique<btSphereShape>(std::max(kMinExtent, w.radius));
      break;
    case ShapeSpec::Kind::Capsule: {
      const float r = std::max(kMinExtent, w.radius);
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
      shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
      break;
  }
  shape->setUserPointer(const_cast<ColliderState*>(&cs));
  return shape;
}

btTransform RelativePose(const ColliderState& cs, const Rigidbody& rb) {
  const Transform& t = rb.transform();
  const WorldShape w = cs.collider->worldShape();
  Quaternion inv = Quaternion::Inverse(t.rotation());
  Vector3 p = inv * (w.position - t.position());
  Quaternion r = (inv * w.rotation).normalized();
  return Pose(p, r);
}

float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  // Bullet scales velocity by (1 - d)^dt; match 1 / (1 + drag * dt) per step.
  return Mathf::Clamp01(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt));
}

}  // namespace

PhysicsSync::PhysicsSync(btDiscreteDynamicsWorld& dynamics, btBroadphaseInterface& broadphase,
                         const Time& time)
    : dynamics_(dynamics), broadphase_(broadphase), time_(time) {}

PhysicsSync::~PhysicsSync() {
  // Components outlive nothing here: forget them so their later hooks are no-ops.
  for (auto& cs : colliders_) {
    cs->collider->transform().SetChangeListener(nullptr);
    cs->collider->state_ = nullptr;
    cs->collider->attachedBody_ = nullptr;
    if (cs->own && cs->own->inWorld) dynamics_.removeCollisionObject(cs->own->object.get());
  }
  for (auto& b : bodies_) {
    b->rigidbody->state_ = nullptr;
    if (b->inWorld) dynamics_.removeRigidBody(b->rigid);
  }
}

void PhysicsSync::SetAttached(ColliderState& cs, Rigidbody* rb) {
  cs.rigidbody = rb;
  cs.collider->attachedBody_ = rb;
}

// The nearest enabled Rigidbody on the collider's object or above it.
Rigidbody* PhysicsSync::FindBody(const ColliderState& cs) {
  if (cs.controller || cs.plane) return nullptr;
  for (Transform* t = &cs.collider->transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->state_) return rb;
  return nullptr;
}

void PhysicsSync::ReadFields(ColliderState& cs) {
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
void PhysicsSync::Home(ColliderState& cs) {
  DT_ASSERT(!cs.body && !cs.own, "a collider joins the physics world twice");
  polledStale_ = true;
  ReadFields(cs);
  cs.shape = MakeShape(cs);
  SetAttached(cs, FindBody(cs));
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
  own.object->setUserPointer(&own);
  own.object->setCollisionShape(cs.shape.get());
  own.object->setWorldTransform(WorldPose(cs));
  own.object->setFriction(1.0f);
  int flags = 0;
  if (cs.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (cs.controller || cs.rigidbody) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    own.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    own.object->setActivationState(ISLAND_SLEEPING);
  }
  own.object->setCollisionFlags(flags);
  cs.body = &own;
  dynamics_.addCollisionObject(own.object.get(), btBroadphaseProxy::DefaultFilter,
                               btBroadphaseProxy::AllFilter);
  own.inWorld = true;
}

// Takes a collider out of the world (its contacts are left to the caller).
void PhysicsSync::Unhome(ColliderState& cs) {
  if (cs.own) {
    if (cs.own->inWorld) dynamics_.removeCollisionObject(cs.own->object.get());
    cs.own.reset();
  } else if (cs.body) {
    BodyState& body = *cs.body;
    DT_ASSERT(std::find(body.solids.begin(), body.solids.end(), &cs) != body.solids.end(),
              "a collider leaves a body it was not part of");
    std::erase(body.solids, &cs);
    cs.body = nullptr;
    cs.childIndex = -1;
    RebuildBody(body);
  }
  cs.body = nullptr;
  SetAttached(cs, nullptr);
  cs.shape.reset();
}

void PhysicsSync::Rehome(ColliderState& cs) {
  Unhome(cs);
  Home(cs);
}

// Gives a rigid body the shape of its current solid colliders and (re)enters it into the
// world, where Bullet picks its collision algorithms afresh.
void PhysicsSync::RebuildBody(BodyState& b) {
  if (b.inWorld) {
    dynamics_.removeRigidBody(b.rigid);
    b.inWorld = false;
  }
  Rigidbody& rb = *b.rigidbody;
  btCollisionShape* shape = &emptyShape_;
  b.compound.reset();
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
  b.kinematic = rb.isKinematic;
  ConfigureBody(b);
  dynamics_.addRigidBody(b.rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  b.inWorld = true;
  ApplyGravity(b);
}

void PhysicsSync::ApplyGravity(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  b.useGravity = rb.useGravity;
  if (rb.useGravity && !b.kinematic) {
    b.rigid->setFlags(b.rigid->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.rigid->setGravity(dynamics_.getGravity());
  } else {
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.rigid->setGravity(btVector3(0, 0, 0));
  }
}

// Applies the Rigidbody's fields that changed since the last call.
void PhysicsSync::ConfigureBody(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.rigid;
  const float mass = std::max(rb.mass, 1e-4f);
  if (b.mass != mass) {
    b.mass = mass;
    if (b.kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      btVector3 inertia(0, 0, 0);
      if (body.getCollisionShape() == &emptyShape_)
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
      else
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    body.updateInertiaTensor();
  }
  const float dt = time_.fixedDeltaTime;
  if (b.drag != rb.drag || b.angularDrag != rb.angularDrag || b.dampingDt != dt) {
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.dampingDt = dt;
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
  }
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
void PhysicsSync::RefreshLayer(int& seen, int now, BodyState* body) {
  if (seen == now) return;
  seen = now;
  if (body) RefreshPairs(*body);
}

// Makes the object's pairs afresh; a sleeping body wakes, or a new pair would never be
// tested (Bullet skips pairs where neither side is awake).
void PhysicsSync::RefreshPairs(BodyState& body) {
  if (!body.inWorld) return;
  btCollisionObject& obj = *body.object;
  dynamics_.refreshBroadphaseProxy(&obj);
  if (body.dynamic()) {
    body.rigid->activate(true);
    return;
  }
  WakeAround(obj);
}

// Wakes the dynamic bodies near an object that cannot wake them itself (a static one).
// With few rigid bodies in the world their boxes are checked directly, which is much
// cheaper than a query of the broadphase full of characters and props.
void PhysicsSync::WakeAround(const btCollisionObject& obj) {
  if (bodies_.empty()) return;
  btVector3 mn, mx;
  obj.getCollisionShape()->getAabb(obj.getWorldTransform(), mn, mx);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  mn -= margin;
  mx += margin;
  if (bodies_.size() <= kDirectWakeBodies) {
    for (auto& b : bodies_) {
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
  broadphase_.aabbTest(mn, mx, waker);
}

void PhysicsSync::SyncCollider(ColliderState& cs) {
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
    if (wakes) WakeAround(obj);
    obj.setWorldTransform(WorldPose(cs));
    dynamics_.updateSingleAabb(&obj);
    if (wakes) WakeAround(obj);
  } else if (cs.body && cs.body->compound && cs.childIndex >= 0) {
    btTransform local = RelativePose(cs, *cs.body->rigidbody);
    if (!(local == cs.local)) {
      cs.local = local;
      cs.body->compound->updateChildTransform(cs.childIndex, local);
      dynamics_.updateSingleAabb(cs.body->rigid);
    }
  }
}

void PhysicsSync::SyncBody(BodyState& b) {
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  RefreshLayer(b.seenLayer, rb.gameObject().layer(), &b);
  if (rb.isKinematic != b.kinematic) {
    btVector3 v = b.rigid->getLinearVelocity();
    RebuildBody(b);
    if (!b.kinematic) b.rigid->setLinearVelocity(v);
  }
  ConfigureBody(b);
  if (rb.useGravity != b.useGravity) ApplyGravity(b);
  btRigidBody& body = *b.rigid;
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    const btTransform& now = body.getWorldTransform();
    Vector3 p = rb.hasMovePosition_ ? rb.movePosition_ : FromBt(now.getOrigin());
    Quaternion r = rb.hasMoveRotation_ ? rb.moveRotation_ : FromBt(now.getRotation());
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    body.setWorldTransform(Pose(p, r));
    if (!b.kinematic) body.setInterpolationWorldTransform(body.getWorldTransform());
    body.activate(true);
    t.SetPositionAndRotation(p, r);
    b.stamp = t.changeStamp();
  } else if (t.changeStamp() != b.stamp) {
    body.setWorldTransform(Pose(t.position(), t.rotation()));
    // A transform moved by hand teleports, also for kinematic bodies (no push velocity).
    body.setInterpolationWorldTransform(body.getWorldTransform());
    if (!b.kinematic) body.activate(true);
    b.stamp = t.changeStamp();
  }
  b.preVelocity = FromBt(body.getLinearVelocity());
}

// Controllers and parts of rigid bodies are synced every step (they move, and their
// fields may change); other colliders only when on the dirty list.
void PhysicsSync::RebuildPolled() {
  polledStale_ = false;
  polled_.clear();
  for (auto& cs : colliders_) {
    cs->polled = cs->controller || cs->rigidbody;
    if (cs->polled) polled_.push_back(cs.get());
  }
}

// `full`: every collider, for field changes that no move announced.
void PhysicsSync::SyncAll(bool full) {
  syncedFrame_ = time_.frameCount;
  synced_ = true;
  if (polledStale_) RebuildPolled();
  if (full)
    for (auto& cs : colliders_) cs->MarkDirty();
  // A sync may rehome colliders (so the polled set goes stale) but adds none to the list.
  visits_ = static_cast<int>(polled_.size());
  for (std::size_t i = 0; i < polled_.size(); ++i) SyncCollider(*polled_[i]);
  syncing_.swap(dirty_);
  for (ColliderState* cs : syncing_) {
    if (!cs) continue;  // left the world meanwhile
    cs->queued = false;
    cs->collider->transform().RearmChangeNotice();
    if (!cs->polled || full) {
      SyncCollider(*cs);
      ++visits_;
    }
  }
  syncing_.clear();
  for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i]);
}

// Before a query: once a frame is enough (see Physics.h).
void PhysicsSync::SyncForQuery() {
  if (!synced_ || syncedFrame_ != time_.frameCount) SyncAll();
}

void PhysicsSync::WriteBack() {
  for (auto& bp : bodies_) {
    BodyState& b = *bp;
    if (b.kinematic) continue;
    const bool active = b.rigid->isActive();
    if (!active && !b.wasActive) continue;
    b.wasActive = active;
    const btVector3 spin = b.rigid->getAngularVelocity();
    const btScalar cap = b.rigidbody->maxAngularVelocity;
    if (cap >= 0 && spin.length2() > cap * cap)
      b.rigid->setAngularVelocity(spin * (cap / spin.length()));
    const btTransform& w = b.rigid->getWorldTransform();
    Transform& t = b.rigidbody->transform();
    t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
    b.stamp = t.changeStamp();
    // Solid parts move rigidly with the body: nothing to push back next step.
    for (ColliderState* cs : b.solids) cs->stamp = cs->collider->transform().changeStamp();
  }
}

void PhysicsSync::AddCollider(Collider& c) {
  if (c.state_) return;
  auto owned = std::make_unique<ColliderState>();
  ColliderState& cs = *owned;
  cs.collider = &c;
  cs.controller = dynamic_cast<CharacterController*>(&c);
  cs.index = colliders_.size();
  cs.serial = ++nextSerial_;
  c.state_ = &cs;
  cs.dirty = &dirty_;
  cs.tag = c.gameObject().tag();
  colliders_.push_back(std::move(owned));
  Home(cs);
  Chain(cs);
  // Fields set right after the collider joined are read at the next sync.
  cs.MarkDirty();
  polledStale_ = true;
}

void PhysicsSync::Chain(ColliderState& cs) {
  Transform& t = cs.collider->transform();
  cs.nextOnTransform = static_cast<ColliderState*>(t.changeListener());
  t.SetChangeListener(&cs);
}

void PhysicsSync::Unchain(ColliderState& cs) {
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
    std::replace(dirty_.begin(), dirty_.end(), &cs, static_cast<ColliderState*>(nullptr));
    std::replace(syncing_.begin(), syncing_.end(), &cs, static_cast<ColliderState*>(nullptr));
    cs.queued = false;
  }
}

void PhysicsSync::RemoveCollider(ColliderState& cs) {
  DT_ASSERT(cs.index < colliders_.size() && colliders_[cs.index].get() == &cs,
            "a collider leaves the physics world from a place it does not hold");
  Collider& c = *cs.collider;
  Unhome(cs);
  Unchain(cs);
  polledStale_ = true;
  c.state_ = nullptr;
  const std::size_t i = cs.index;
  if (i + 1 != colliders_.size()) {
    std::swap(colliders_[i], colliders_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
}

// Colliders on the body's object and below it that belong to it now.
void PhysicsSync::RehomeAround(Rigidbody& rb) {
  std::vector<Collider*> list = rb.gameObject().GetComponentsInChildren<Collider>(true);
  for (Collider* c : list)
    if (ColliderState* cs = c->state_; cs && FindBody(*cs) != cs->rigidbody) Rehome(*cs);
}

void PhysicsSync::AddRigidbody(Rigidbody& rb) {
  if (rb.state_) return;
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.rigidbody = &rb;
  Transform& t = rb.transform();
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-4f), nullptr, &emptyShape_,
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
  b.index = bodies_.size();
  rb.state_ = &b;
  bodies_.push_back(std::move(owned));
  RebuildBody(b);
  RehomeAround(rb);
  if (!b.kinematic) {
    b.rigid->setLinearVelocity(ToBt(rb.pendingVelocity_));
    b.rigid->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
  }
}

void PhysicsSync::RemoveRigidbody(Rigidbody& rb) {
  BodyState* b = rb.state_;
  if (!b) return;
  rb.pendingVelocity_ = FromBt(b->rigid->getLinearVelocity());
  rb.pendingAngularVelocity_ = FromBt(b->rigid->getAngularVelocity());
  if (b->inWorld) dynamics_.removeRigidBody(b->rigid);
  b->inWorld = false;
  // Its colliders fall back to the next body up, or become static.
  std::vector<ColliderState*> moved;
  for (auto& cs : colliders_)
    if (cs->rigidbody == &rb) moved.push_back(cs.get());
  for (ColliderState* cs : moved)
    if (cs->body == b) {
      cs->body = nullptr;
      cs->childIndex = -1;
    }
  b->solids.clear();
  rb.state_ = nullptr;
  for (ColliderState* cs : moved) {
    if (cs->own) {
      dynamics_.removeCollisionObject(cs->own->object.get());
      cs->own.reset();
    }
    cs->body = nullptr;  // the body they were part of goes
    SetAttached(*cs, nullptr);
    cs->shape.reset();
    Home(*cs);
  }
  const std::size_t i = b->index;
  if (i + 1 != bodies_.size()) {
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();
}

}  // namespace dt
