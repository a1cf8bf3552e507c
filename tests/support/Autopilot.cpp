#include "support/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/kits/Health.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/camerarotate.h"
#include "player/playerrotate.h"
#include "player/raycastfire.h"

namespace dt::test {
namespace {

constexpr float kRad = 57.29578f;
constexpr float kReach = 1.2f;  // a path point counts as reached this close (m)

// Heading of a direction about the vertical, in the sense a positive "Mouse X" turns.
float Heading(const Vector3& v, float sign) {
  return std::atan2(v.x, v.z) * kRad * sign;
}

float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

// Whether a positive angle about `axis` lifts the forward axis (+1) or turns it right (+1).
float SignOf(const Quaternion& q, bool pitch) {
  Vector3 v = q * Vector3{0, 0, 1};
  return (pitch ? v.y : v.x) >= 0 ? 1.0f : -1.0f;
}

}  // namespace

Autopilot::Autopilot(World& world, GameObject& player, GameObject& camera)
    : world_(world), player_(&player), camera_(&camera) {
  yawSign_ = SignOf(Quaternion::AngleAxis(30, Vector3::up()), false);
  alive_ = [](const GameObject& go) { return go.activeInHierarchy(); };
}

bool Autopilot::WalkTo(const Vector3& goal) {
  if (!player_) return false;
  if (!planner_) {
    FollowPath({goal});
    return true;
  }
  std::vector<Vector3> path = planner_(player_->transform().position(), goal);
  if (path.empty()) return false;
  FollowPath(std::move(path));
  return true;
}

void Autopilot::FollowPath(std::vector<Vector3> points) {
  path_ = std::move(points);
}

void Autopilot::StopWalking() {
  path_.clear();
}

void Autopilot::SetAxis(const char* axis, float value) {
  ScriptEvent e;
  e.action = ScriptEvent::Action::Axis;
  e.axis = Input::Axis(axis);
  e.value = value;
  world_.System<InputSystem>().script().Queue(e);
}

void Autopilot::Hold(const char* button, bool down) {
  bool& held = std::string_view(button) == "Fire1" ? fireHeld_ : aimHeld_;
  if (held == down) return;
  held = down;
  ScriptEvent e;
  e.action = down ? ScriptEvent::Action::Press : ScriptEvent::Action::Release;
  e.button = Input::Button(button);
  world_.System<InputSystem>().script().Queue(e);
}

bool Autopilot::InSight(const Vector3& eye, const GameObject& enemy, Vector3* aimPoint) const {
  Vector3 aim = enemy.transform().position() + Vector3{0, aimHeight, 0};
  for (Collider* c : enemy.GetComponentsInChildren<Collider>())
    if (!c->isTrigger && c->registered()) {
      aim = c->bounds().center;
      break;
    }
  if ((aim - eye).magnitude() > engageRange) return false;
  // Both lines must be clear: the one the player sees along, and the one the weapon's
  // hit-scan takes from where it sits (a door frame may block one and not the other),
  // with the hit-scan's layers and its view of triggers.
  int mask = Physics::kDefaultRaycastLayers;
  Vector3 muzzle = eye;
  for (raycastfire* r : player_->GetComponentsInChildren<raycastfire>()) {
    mask = r->mask;
    muzzle = r->transform().position();
    break;
  }
  // What a line meets first must be the enemy himself.
  auto reaches = [&](const RaycastHit& hit) {
    const Transform* t = hit.transform.get();
    return t && (t == &enemy.transform() || t->IsChildOf(enemy.transform()));
  };
  RaycastHit hit;
  if (Physics::Linecast(eye, aim, &hit, mask, QueryTriggerInteraction::UseGlobal) && !reaches(hit))
    return false;
  // The hit-scan flies parallel to the view once the view is on the target.
  const Vector3 along = aim - eye;
  if (!Physics::Raycast(muzzle, along.normalized(), &hit, along.magnitude() + 2, mask,
                        QueryTriggerInteraction::UseGlobal) ||
      !reaches(hit))
    return false;
  *aimPoint = aim;
  return true;
}

GameObject* Autopilot::PickTarget(const Vector3& eye) {
  GameObject* best = nullptr;
  float bestDistance = 1e9f;
  for (const Ref<GameObject>& ref : enemies_) {
    GameObject* e = ref.get();
    Vector3 aim;
    if (!e || !alive_(*e) || !InSight(eye, *e, &aim)) continue;
    if (auto it = ignoredUntil_.find(e); it != ignoredUntil_.end() && Time::time < it->second)
      continue;
    float d = (aim - eye).magnitude();
    if (e == target_) d -= 5;  // keep on the same enemy rather than flick between two
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

void Autopilot::Look(float yawError, float pitchError) {
  // The look components turn by drag x sensitivity degrees; take a share of the error per
  // frame so the view settles without overshooting.
  float sx = 6, sy = 6;
  if (auto* r = player_->GetComponent<playerrotate>()) sx = std::max(r->sensitivityX, 0.01f);
  if (auto* c = camera_->GetComponent<camerarotate>()) sy = std::max(c->sensitivityY, 0.01f);
  const float pitchSign = SignOf(Quaternion::AngleAxis(30, Vector3{-1, 0, 0}), true);
  SetAxis("Mouse X", std::clamp(0.5f * yawError / sx, -4.0f, 4.0f));
  SetAxis("Mouse Y", std::clamp(0.5f * pitchError * pitchSign / sy, -4.0f, 4.0f));
}

void Autopilot::Move(const Vector3& towards) {
  // The stick moves relative to where the body faces.
  Vector3 local = player_->transform().InverseTransformDirection(towards);
  local.y = 0;
  float m = local.magnitude();
  if (m < 1e-4f) {
    SetAxis("Horizontal", 0);
    SetAxis("Vertical", 0);
    return;
  }
  SetAxis("Horizontal", local.x / m);
  SetAxis("Vertical", local.z / m);
}

void Autopilot::Drive() {
  if (!player_ || !camera_) {
    Release();
    return;
  }
  const Vector3 pos = player_->transform().position();
  const Vector3 eye = camera_->transform().position();
  const Vector3 view = camera_->transform().forward();

  while (!path_.empty()) {
    Vector3 d = path_.front() - pos;
    d.y = 0;
    if (d.magnitude() > kReach) break;
    path_.erase(path_.begin());
  }

  GameObject* previous = target_;
  target_ = PickTarget(eye);
  if (target_) {
    const Health* h = target_->GetComponentInChildren<Health>();
    const float health = h ? h->currentHealth : 0;
    if (target_ != previous || health < targetHealth_) unhurtSince_ = Time::time;
    targetHealth_ = health;
    if (Time::time - unhurtSince_ > patience) {
      ignoredUntil_[target_] = Time::time + patience;
      target_ = nullptr;
    }
  }
  Vector3 aim;
  if (target_ && InSight(eye, *target_, &aim)) {
    Vector3 to = aim - eye;
    float yawError = Wrap(Heading(to, yawSign_) - Heading(view, yawSign_));
    float pitchError = std::asin(std::clamp(to.normalized().y, -1.0f, 1.0f)) * kRad -
                       std::asin(std::clamp(view.y, -1.0f, 1.0f)) * kRad;
    // On target when the crosshair is within the enemy's body (half a metre either side).
    float tolerance = std::atan2(0.35f, to.magnitude()) * kRad;
    bool onTarget = std::abs(yawError) < tolerance && std::abs(pitchError) < tolerance * 1.5f;
    Hold("Aim", std::abs(yawError) < 4 * tolerance && to.magnitude() > 12);
    Look(yawError, pitchError);
    Hold("Fire1", onTarget);
    if (onTarget) ++firing_;
    if (path_.empty() || (standToShoot && to.magnitude() < standRange))
      Move({});
    else
      Move(path_.front() - pos);
    return;
  }

  Hold("Fire1", false);
  Hold("Aim", false);
  if (path_.empty()) {
    Look(0, -std::asin(std::clamp(view.y, -1.0f, 1.0f)) * kRad);
    Move({});
    return;
  }
  // Walking: face the way ahead, level the view.
  Vector3 ahead = path_.front() - pos;
  ahead.y = 0;
  Look(Wrap(Heading(ahead, yawSign_) - Heading(view, yawSign_)),
       -std::asin(std::clamp(view.y, -1.0f, 1.0f)) * kRad);
  Move(ahead);
}

void Autopilot::Release() {
  SetAxis("Horizontal", 0);
  SetAxis("Vertical", 0);
  SetAxis("Mouse X", 0);
  SetAxis("Mouse Y", 0);
  Hold("Fire1", false);
  Hold("Aim", false);
}

}  // namespace dt::test
