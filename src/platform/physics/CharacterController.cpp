/*
 * Moves an upright capsule through the physics world by sweeping it rather than by forces. Move
 * pushes the capsule out of overlaps, lets MoveInternal sweep it up, sideways and down, then
 * writes the result to the transform and the physics world before any callback runs. A Pass
 * gathers flags, hits and distance along the way. The flags kept from one Move decide whether the
 * next may step up, so calls depend on the one before.
 */
#include "platform/physics/CharacterController.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dt {

namespace {
constexpr int kMaxHits = 16;
constexpr int kSlideIterations = 4;
}  // namespace

// What one Move met, collected so the callbacks run once the controller stands still.
struct CharacterController::Pass {
  struct Hit {
    Collider* collider;
    Vector3 point, normal;
    float travelled;
  };
  Hit hits[kMaxHits];
  int hitCount = 0;
  CollisionFlags flags = CollisionFlags::None;
  float travelled = 0;

  // One pass adds at most six hits: one going up, four sliding, one going down. The array
  // therefore has room to spare.
  void Add(const PhysicsWorld::SweepHit& h) {
    if (hitCount < kMaxHits) hits[hitCount++] = {h.collider, h.point, h.normal, travelled};
  }
};

ShapeSpec CharacterController::shape() const {
  ShapeSpec s;
  s.kind = ShapeSpec::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = 1;
  return s;
}

// The wider horizontal scale wins: radius 0.5 under scale (2, 1, 3) gives 1.5.
float CharacterController::scaledRadius() const {
  const Vector3 s = transform().lossyScale();
  return std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.z));
}

// Never less than the diameter, so a flattened scale leaves a sphere.
float CharacterController::scaledHeight() const {
  return std::max(std::fabs(height) * std::fabs(transform().lossyScale().y), 2 * scaledRadius());
}

Vector3 CharacterController::worldCenter() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * Vector3::Scale(t.lossyScale(), center);
}

// Ignores the object's rotation, which only swings an offset centre around through worldCenter.
WorldShape CharacterController::worldShape() const {
  WorldShape w;
  w.kind = ShapeSpec::Kind::Capsule;
  w.position = worldCenter();
  w.rotation = Quaternion::identity();
  w.radius = scaledRadius();
  w.height = scaledHeight();
  w.direction = 1;
  return w;
}

// Returns the capsule centre reached from `start`. The physics system must exist, which Move
// checks beforehand.
Vector3 CharacterController::MoveInternal(const Vector3& start, const Vector3& motion,
                                          bool allowStep, Pass& pass) {
  PhysicsWorld& physics = *gameObject().world().FindSystem<PhysicsWorld>();
  const float skin = std::max(skinWidth, 0.001f);
  // Smallest upward normal component that counts as floor: a limit of 45 degrees gives about
  // 0.707, so a 30 degree slope (0.866) passes.
  const float walkable = std::cos(Mathf::Clamp(slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);
  const Vector3 up = Vector3::up();
  Vector3 pos = start;

  // Sweeps `dist` along `dir` and stops `skin` short of what it meets.
  auto cast = [&](const Vector3& dir, float dist, PhysicsWorld::SweepHit* hit) -> float {
    PhysicsWorld::SweepHit h;
    // Looks `skin` further than asked, so a zero-length cast still finds ground within the skin.
    // With skin 0.08, a hit at 0.5 allows 0.42, and one at 0.05 allows 0.
    if (!physics.SweepController(*this, pos, pos + dir * (dist + skin), &h)) return dist;
    if (hit) *hit = h;
    return Mathf::Clamp(h.distance - skin, 0.0f, dist);
  };

  const Vector3 horizontal{motion.x, 0, motion.z};
  const float rise = std::max(motion.y, 0.0f);
  float step = 0;
  // Grounded here means after the previous Move, as flags_ is not replaced until this one ends.
  // Stepping needs motion.y <= 0, so `rise` and `step` are never both positive.
  if (allowStep && isGrounded() && motion.y <= 0 && horizontal.sqrMagnitude() > 1e-12f)
    step = std::max(stepOffset, 0.0f);

  // Up: the rising part of the motion plus the room to step over low obstacles.
  float stepTaken = 0;
  if (rise + step > 0) {
    PhysicsWorld::SweepHit h;
    h.collider = nullptr;
    const float moved = cast(up, rise + step, &h);
    if (h.collider) {
      pass.Add(h);
      if (rise > 0) pass.flags |= CollisionFlags::Above;
    }
    pos += up * moved;
    pass.travelled += moved;
    // A low ceiling may cut the step short; only the height really gained is taken back on the way
    // down.
    stepTaken = std::min(step, moved);
  }

  // Sideways: collide and slide along what blocks, walls kept upright.
  Vector3 remaining = horizontal;
  Vector3 firstNormal{};
  for (int iter = 0; iter < kSlideIterations && remaining.sqrMagnitude() > 1e-10f; ++iter) {
    const float len = remaining.magnitude();
    const Vector3 dir = remaining / len;
    PhysicsWorld::SweepHit h;
    h.collider = nullptr;
    const float moved = cast(dir, len, &h);
    pos += dir * moved;
    pass.travelled += moved;
    if (!h.collider) break;
    pass.Add(h);
    Vector3 n = h.normal;
    // Too steep to walk: flattening the normal keeps the slide from climbing it. A walkable normal
    // keeps its y, which turns the motion uphill. A purely vertical normal has no sideways part
    // left, so the slide ends.
    if (n.y < walkable) {
      pass.flags |= CollisionFlags::Sides;
      n.y = 0;
      n = n.normalized();
      if (n == Vector3{}) break;
    }
    remaining = dir * (len - moved);
    // Removes the part heading into the surface: 0.6 left along x against a wall at 45 degrees
    // becomes 0.3 along x and 0.3 along z.
    remaining -= n * Vector3::Dot(remaining, n);
    if (iter > 0 && Vector3::Dot(remaining, firstNormal) < 0) {
      // In a crease between two surfaces: slide along their common edge only.
      Vector3 crease = Vector3::Cross(firstNormal, n).normalized();
      remaining = crease * Vector3::Dot(remaining, crease);
    }
    firstNormal = n;
  }

  // Down: the falling part of the motion plus the step taken on the way up.
  const float drop = std::max(-motion.y, 0.0f) + stepTaken;
  PhysicsWorld::SweepHit h;
  h.collider = nullptr;
  const float moved = cast(-up, drop, &h);
  pos -= up * moved;
  pass.travelled += moved;
  if (h.collider && h.normal.y < walkable) {
    // The capsule meets an edge with a slanted normal: what counts is the face beyond it.
    Vector3 outward{h.point.x - pos.x, 0, h.point.z - pos.z};
    // Probes 0.02 past the contact, from 0.05 above it to 0.10 below.
    outward = outward.sqrMagnitude() > 1e-10f ? outward.normalized() * 0.02f : Vector3{};
    const Vector3 probe = h.point + outward + up * 0.05f;
    Vector3 face;
    if (physics.ControllerSurface(*this, probe, probe - up * 0.15f, &face) && face.y >= walkable)
      h.normal = face;
  }
  if (h.collider) {
    if (stepTaken > 0 && h.normal.y < walkable && pos.y > start.y + 1e-3f) {
      // Stepped onto something too steep to stand on: take the move without stepping.
      pass = Pass{};
      // Recurses once at most, since without a step stepTaken stays 0.
      return MoveInternal(start, motion, false, pass);
    }
    pass.Add(h);
    if (h.normal.y > 1e-3f) pass.flags |= CollisionFlags::Below;
  }
  return pos;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
  PhysicsWorld* physics = gameObject().world().FindSystem<PhysicsWorld>();
  if (!registered() || !physics) return CollisionFlags::None;
  // Below the minimum, flags and velocity keep their previous values.
  if (motion.magnitude() < minMoveDistance) return flags_;
  Transform& t = transform();
  const Vector3 before = worldCenter();
  const Vector3 start = physics->Depenetrate(*this, before);
  Pass pass;
  const Vector3 end = MoveInternal(start, motion, true, pass);
  // Applied as an offset because the capsule centre need not be the object's origin.
  t.SetPosition(t.position() + (end - before));
  physics->PlaceController(*this, end);
  flags_ = pass.flags;
  const float dt = worldTime().deltaTime;
  velocity_ = dt > 0 ? (end - before) / dt : Vector3{};

  if (pass.hitCount == 0) return flags_;
  const float length = motion.magnitude();
  const Vector3 direction = length > 0 ? motion / length : Vector3{};
  Ref<CharacterController> self(this);
  for (int i = 0; i < pass.hitCount; ++i) {
    const Pass::Hit& hit = pass.hits[i];
    ControllerColliderHit info;
    info.controller = this;
    info.collider = hit.collider;
    info.rigidbody = hit.collider->attachedRigidbody();
    info.gameObject = &hit.collider->gameObject();
    info.transform = &hit.collider->transform();
    info.point = hit.point;
    info.normal = hit.normal;
    info.moveDirection = direction;
    info.moveLength = hit.travelled;
    GameObject& go = gameObject();
    const auto& list = go.components();
    // Components added by a callback are not called for this hit; the second bound covers a list
    // that shrinks.
    const std::size_t n = list.size();
    for (std::size_t k = 0; k < n && k < list.size(); ++k) {
      Component* c = list[k].get();
      if (c->isActiveAndEnabled() && !c->destroyed()) c->OnControllerColliderHit(info);
    }
    if (!self || !registered()) break;  // a callback switched the controller off
  }
  return flags_;
}

void CharacterController::Describe(Meta<CharacterController>& m) {
  m.inherit<Collider>();
  m.field("height", &CharacterController::height);
  m.field("radius", &CharacterController::radius);
  m.field("slopeLimit", &CharacterController::slopeLimit);
  m.field("stepOffset", &CharacterController::stepOffset);
  m.field("skinWidth", &CharacterController::skinWidth);
  m.field("minMoveDistance", &CharacterController::minMoveDistance);
}

REGISTER_COMPONENT(CharacterController);

}  // namespace dt
