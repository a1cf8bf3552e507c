// W2 raw: W2's exact work written against Bullet's own API, with no components, no scene
// objects and no sync: the same floor and boxes, the same 500 rays a step, and the same
// kinematic capsule walkers moved by the same sweeps (depenetrate, up by the step offset,
// slide sideways, down) as the engine's character controller. It is the floor under W2:
// what the physics of that scene costs when nothing stands between the game and Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "Workloads.h"
#include "platform/core/Random.h"

namespace {

float Rand(float a, float b) {
  return dt::Random::Range(a, b);
}

// The engine controller's defaults (CharacterController.h).
constexpr float kSkin = 0.08f;
constexpr float kStepOffset = 0.3f;
constexpr float kSlopeLimit = 45;
constexpr int kSlideIterations = 4;

// Closest sweep hit that blocks the motion, skipping the walker itself; what the engine's
// sweep keeps (surfaces it moves away from or grazes do not block).
struct Sweep : btCollisionWorld::ClosestConvexResultCallback {
  Sweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestConvexResultCallback(from, to), self_(self), dir_((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != self_ && ClosestConvexResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    const btVector3 n =
        normalInWorld ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
  const btCollisionObject* self_;
  btVector3 dir_;
};

// Pushes the walker out of what it overlaps, as the engine does before each move.
struct Overlap : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d < deepest) {
      deepest = d;
      // The normal points from the other body at the walker when the walker is body A.
      push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }
  const btCollisionObject* self = nullptr;
  float deepest = 0;
  btVector3 push{0, 0, 0};
};

struct Walker {
  std::unique_ptr<btCollisionObject> object;
  btVector3 target{0, 0, 0};
  float fall = 0;
  bool grounded = false;
  long reached = 0;
  void NewTarget() { target = {Rand(-90, 90), 0, Rand(-90, 90)}; }
};

class RawScene {
 public:
  RawScene()
      : dispatcher_(&config_),
        dynamics_(&dispatcher_, &broadphase_, &solver_, &config_),
        floorShape_(btVector3(100, 0.5f, 100)),
        boxShape_(btVector3(0.5f, 0.5f, 0.5f)),
        capsule_(0.4f, 1.0f) {
    dynamics_.setGravity({0, -9.8f, 0});
    btTransform floorPose(btQuaternion::getIdentity(), {0, -0.5f, 0});
    floor_ = std::make_unique<btCollisionObject>();
    floor_->setCollisionShape(&floorShape_);
    floor_->setWorldTransform(floorPose);
    dynamics_.addCollisionObject(floor_.get());

    btVector3 inertia;
    boxShape_.calculateLocalInertia(1, inertia);
    for (int i = 0; i < 200; ++i) {
      const btVector3 p(static_cast<float>((i % 20) * 2 - 19),
                        static_cast<float>(5 + (i / 100) * 2),
                        static_cast<float>(((i / 20) % 5) * 2 - 5));
      motions_.push_back(
          std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), p)));
      btRigidBody::btRigidBodyConstructionInfo info(1, motions_.back().get(), &boxShape_, inertia);
      boxes_.push_back(std::make_unique<btRigidBody>(info));
      dynamics_.addRigidBody(boxes_.back().get());
    }

    // The same random draws in the same order as W2: walkers, then rays.
    for (int i = 0; i < 50; ++i) {
      Walker w;
      const float x = Rand(-80, 80), z = Rand(-80, 80);
      w.object = std::make_unique<btCollisionObject>();
      w.object->setCollisionShape(&capsule_);
      w.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
      w.object->setActivationState(DISABLE_DEACTIVATION);
      w.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), {x, 1, z}));
      dynamics_.addCollisionObject(
          w.object.get(), btBroadphaseProxy::KinematicFilter,
          btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::KinematicFilter);
      w.NewTarget();
      walkers_.push_back(std::move(w));
    }
    for (int i = 0; i < 500; ++i) {
      const btVector3 from(Rand(-50, 50), 20, Rand(-50, 50));
      rays_.push_back({from, from + btVector3(Rand(-10, 10), -40, Rand(-10, 10))});
    }
  }

  ~RawScene() {
    for (auto& w : walkers_) dynamics_.removeCollisionObject(w.object.get());
    for (auto& b : boxes_) dynamics_.removeRigidBody(b.get());
    dynamics_.removeCollisionObject(floor_.get());
  }

  void Step(float dt) {
    for (Walker& w : walkers_) Walk(w, dt);
    for (const Ray& r : rays_) {
      btCollisionWorld::ClosestRayResultCallback cb(r.from, r.to);
      dynamics_.rayTest(r.from, r.to, cb);
      if (cb.hasHit()) ++hits;
    }
    dynamics_.stepSimulation(dt, 0);
  }

  long hits = 0;
  int Asleep() const {
    int n = 0;
    for (const auto& b : boxes_) n += b->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    return n;
  }
  double MeanHeight() const {
    double sum = 0;
    // The engine reports the transform's position, the capsule's centre here.
    for (const Walker& w : walkers_) sum += w.object->getWorldTransform().getOrigin().y();
    return sum / static_cast<double>(walkers_.size());
  }
  long Reached() const {
    long n = 0;
    for (const Walker& w : walkers_) n += w.reached;
    return n;
  }

 private:
  struct Ray {
    btVector3 from, to;
  };

  // Sweeps the capsule from `pos` along `dir`; the distance it may go, `kSkin` short of what
  // it meets, and that hit's normal.
  float Cast(const btCollisionObject* self, const btVector3& pos, const btVector3& dir, float dist,
             btVector3* normal) {
    const btVector3 to = pos + dir * (dist + kSkin);
    Sweep cb(pos, to, self);
    dynamics_.convexSweepTest(&capsule_, btTransform(btQuaternion::getIdentity(), pos),
                              btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return dist;
    if (normal) *normal = cb.m_hitNormalWorld;
    const float d = cb.m_closestHitFraction * (dist + kSkin) - kSkin;
    return d < 0 ? 0 : d > dist ? dist : d;
  }

  void Walk(Walker& w, float dt) {
    btCollisionObject* self = w.object.get();
    btVector3 pos = self->getWorldTransform().getOrigin();
    btVector3 to = w.target - pos;
    to.setY(0);
    if (to.length() < 1) {
      ++w.reached;
      w.NewTarget();
      to = w.target - pos;
      to.setY(0);
    }
    w.fall = w.grounded ? -1.0f : w.fall - 9.8f * dt;
    const btVector3 v = (to.length2() > 0 ? to.normalized() : to) * 6.0f;
    const btVector3 motion(v.x() * dt, w.fall * dt, v.z() * dt);

    // Out of whatever it overlaps first.
    for (int iter = 0; iter < 4; ++iter) {
      self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
      Overlap o;
      o.self = self;
      dynamics_.contactTest(self, o);
      if (o.deepest > -1e-4f) break;
      pos += o.push * (-o.deepest + 1e-3f);
    }

    const float walkable = std::cos(kSlopeLimit * SIMD_PI / 180);
    const btVector3 up(0, 1, 0);
    const btVector3 horizontal(motion.x(), 0, motion.z());
    const float step =
        w.grounded && motion.y() <= 0 && horizontal.length2() > 1e-12f ? kStepOffset : 0;
    float stepTaken = 0;
    if (step > 0) {
      const float moved = Cast(self, pos, up, step, nullptr);
      pos += up * moved;
      stepTaken = moved;
    }
    btVector3 remaining = horizontal;
    for (int iter = 0; iter < kSlideIterations && remaining.length2() > 1e-10f; ++iter) {
      const float len = remaining.length();
      const btVector3 dir = remaining / len;
      btVector3 n(0, 0, 0);
      const float moved = Cast(self, pos, dir, len, &n);
      pos += dir * moved;
      if (n.isZero()) break;
      if (n.y() < walkable) {
        n.setY(0);
        if (n.length2() < 1e-12f) break;
        n.normalize();
      }
      remaining = dir * (len - moved);
      remaining -= n * remaining.dot(n);
    }
    btVector3 n(0, 0, 0);
    const float moved = Cast(self, pos, -up, -motion.y() + stepTaken, &n);
    pos -= up * moved;
    w.grounded = !n.isZero() && n.y() > 1e-3f;

    self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    dynamics_.updateSingleAabb(self);
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld dynamics_;
  btBoxShape floorShape_, boxShape_;
  btCapsuleShape capsule_;
  std::unique_ptr<btCollisionObject> floor_;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
  std::vector<std::unique_ptr<btRigidBody>> boxes_;
  std::vector<Walker> walkers_;
  std::vector<Ray> rays_;
};

}  // namespace

namespace bench {

double RunW2Raw() {
  std::vector<double> runs;
  long hits = 0, reached = 0;
  int asleep = 0;
  double meanHeight = 0;
  for (int rep = 0; rep < kRepetitions; ++rep) {
    dt::Random::InitState(42);
    RawScene scene;
    Stopwatch sw;
    for (int f = 0; f < 1000; ++f) scene.Step(1.0f / 60.0f);
    runs.push_back(sw.Micros() / 1000.0);
    hits = scene.hits;
    asleep = scene.Asleep();
    meanHeight = scene.MeanHeight();
    reached = scene.Reached();
  }
  const double us = Median(runs);
  std::printf("W2 raw %.2f\n", us);
  std::printf(
      "W2 raw check: ray hits %ld (expected 500000), boxes asleep %d of 200, mean controller "
      "height %.3f, targets reached %ld\n",
      hits, asleep, meanHeight, reached);
  return us;
}

}  // namespace bench
