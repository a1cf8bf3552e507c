/*
 * Moves an object along a path of corners got from the world's NavMeshSystem. OnEnable and
 * OnDisable enter and remove the agent in that system's list, and the system calls Advance on each
 * listed agent. SetDestination stores the path and the first corner to walk to; Advance then
 * spends a distance budget along the corners and sets velocity, position and rotation. Positions
 * on the mesh and positions of the object differ by baseOffset, which nextPosition takes off and
 * the moves add back.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshSystem.h"

namespace dt {

namespace {
// Closer than this a corner counts as reached.
constexpr float kCornerReach = 1e-3f;

Vector3 Flat(const Vector3& v) {
  return {v.x, 0, v.z};
}
}  // namespace

void NavMeshAgent::OnEnable() {
  gameObject().world().System<NavMeshSystem>().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
  if (auto* s = gameObject().world().FindSystem<NavMeshSystem>()) s->RemoveAgent(*this);
  velocity_ = {};
  currentSpeed_ = 0;
}

Vector3 NavMeshAgent::nextPosition() const {
  return transform().position() - Vector3(0, baseOffset, 0);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  auto& nav = gameObject().world().System<NavMeshSystem>();
  NavMeshPath path;
  // Searched into a local path, so a failed search leaves the agent on the path it had. A
  // successful one has at least one corner, which back() below relies on.
  if (!nav.CalculatePath(nextPosition(), target, path)) return false;
  path_ = std::move(path);
  destination_ = path_.corners.back();
  // The first corner is where the agent stands (moved onto the mesh).
  corner_ = path_.corners.size() > 1 ? 1 : 0;
  hasPath_ = true;
  return true;
}

void NavMeshAgent::ResetPath() {
  path_.Clear();
  corner_ = 0;
  hasPath_ = false;
  velocity_ = {};
}

bool NavMeshAgent::Warp(const Vector3& position) {
  NavMeshHit hit;
  if (!gameObject().world().System<NavMeshSystem>().SamplePosition(position, &hit, 5.0f))
    return false;
  ResetPath();
  currentSpeed_ = 0;
  transform().SetPosition(hit.position + Vector3(0, baseOffset, 0));
  return true;
}

float NavMeshAgent::remainingDistance() const {
  // Advance moves the index past the last corner on arrival, which counts as nothing left.
  if (!hasPath_ || corner_ >= path_.corners.size()) return 0;
  float sum = Vector3::Distance(nextPosition(), path_.corners[corner_]);
  for (std::size_t i = corner_ + 1; i < path_.corners.size(); ++i)
    sum += Vector3::Distance(path_.corners[i - 1], path_.corners[i]);
  return sum;
}

Vector3 NavMeshAgent::steeringTarget() const {
  if (!hasPath_ || path_.corners.empty()) return nextPosition();
  // Held to the last corner, since the index may stand one past it after arrival.
  return path_.corners[std::min(corner_, path_.corners.size() - 1)];
}

void NavMeshAgent::Advance(float dt) {
  if (!hasPath_ || isStopped || dt <= 0) {
    velocity_ = {};
    // A frame without time or without a path keeps the speed built up so far; being stopped drops
    // it, so the agent speeds up from rest again.
    if (isStopped) currentSpeed_ = 0;
    return;
  }
  const float remaining = remainingDistance();
  const float toGo = remaining - std::max(stoppingDistance, 0.0f);
  if (toGo <= kCornerReach) {
    // Arrived: the path stays, with nothing left to walk.
    velocity_ = {};
    currentSpeed_ = 0;
    if (remaining <= kCornerReach) corner_ = path_.corners.size();
    return;
  }
  float wanted = std::max(speed, 0.0f);
  // The highest speed that can still brake to rest in the distance left, from v² = 2as. With
  // acceleration 8 and 0.25 to go the limit is 2; with 1 to go it is 4, above the default speed of
  // 3.5.
  if (autoBraking && acceleration > 0)
    wanted = std::min(wanted, std::sqrt(2 * acceleration * toGo));
  // Speeding up is spread over frames, while a lower wanted speed takes effect at once. Without a
  // positive acceleration the wanted speed applies directly.
  if (acceleration > 0)
    currentSpeed_ =
        currentSpeed_ < wanted ? std::min(wanted, currentSpeed_ + acceleration * dt) : wanted;
  else
    currentSpeed_ = wanted;
  // With braking the agent comes to rest exactly where it should stop; without, it keeps
  // its speed and stops within one step past that point (never past the path's end).
  float budget = std::min(currentSpeed_ * dt, autoBraking ? toGo : remaining);

  const Vector3 start = nextPosition();
  Vector3 pos = start;
  while (budget > 0 && corner_ < path_.corners.size()) {
    const Vector3 target = path_.corners[corner_];
    const float d = Vector3::Distance(pos, target);
    // One step may pass several corners, each taking its leg from the budget. The slack also keeps
    // the division below away from a zero distance.
    if (d <= budget + kCornerReach) {
      pos = target;
      budget -= d;
      ++corner_;
    } else {
      pos += (target - pos) * (budget / d);
      budget = 0;
    }
  }
  // Stays on the last corner for now; the next Advance marks arrival if the agent stands there.
  if (corner_ >= path_.corners.size()) corner_ = path_.corners.size() - 1;
  // Taken from the ground really covered, so it is the straight line across any corner passed in
  // this step.
  velocity_ = (pos - start) / dt;

  Transform& t = transform();
  if (updatePosition) t.SetPosition(pos + Vector3(0, baseOffset, 0));
  // Height is left out so the agent does not tip on slopes, and the length test avoids turning
  // towards a heading of zero.
  const Vector3 heading = Flat(velocity_);
  if (updateRotation && heading.sqrMagnitude() > 1e-8f) {
    const Quaternion want = Quaternion::LookRotation(heading.normalized(), Vector3::up());
    t.SetRotation(Quaternion::RotateTowards(t.rotation(), want, angularSpeed * dt));
  }
}

void NavMeshAgent::Describe(Meta<NavMeshAgent>& m) {
  m.field("speed", &NavMeshAgent::speed);
  m.field("angularSpeed", &NavMeshAgent::angularSpeed);
  m.field("acceleration", &NavMeshAgent::acceleration);
  m.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  m.field("autoBraking", &NavMeshAgent::autoBraking);
  m.field("baseOffset", &NavMeshAgent::baseOffset);
  m.field("updatePosition", &NavMeshAgent::updatePosition);
  m.field("updateRotation", &NavMeshAgent::updateRotation);
  m.field("isStopped", &NavMeshAgent::isStopped);
  m.field("avoidOthers", &NavMeshAgent::avoidOthers);
  m.field("radius", &NavMeshAgent::radius);
  m.method("Stop", &NavMeshAgent::Stop);
  m.method("Resume", &NavMeshAgent::Resume);
  m.method("ResetPath", &NavMeshAgent::ResetPath);
}

REGISTER_COMPONENT(NavMeshAgent);

}  // namespace dt
