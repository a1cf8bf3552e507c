#include "app/pilot/LevelPilot.h"

#include <algorithm>
#include <cmath>

#include "ai/EnemyBehaviour.h"
#include "level/BagPosition.h"
#include "level/BriefingGo.h"
#include "level/LevelManager.h"
#include "level/LevelRoute.h"
#include "platform/core/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/BikeController.h"
#include "player/camerarotate.h"
#include "player/genericShooter.h"
#include "player/playerrotate.h"
#include "state/FinishPoint.h"
#include "state/FiringZone.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "state/Preferences.h"
#include "story/CheckTriggers.h"
#include "vehicles/BikeExit.h"
#include "vehicles/VehicleEnter.h"
#include "vehicles/VehicleExit.h"
#include "vehicles/VehicleStand.h"

namespace dt {
namespace {

constexpr float kRad = 57.29578f;
constexpr float kReach = 1.2f;          // a path point counts as reached this close (m)
constexpr float kEngageRange = 60;      // farthest enemy the pilot shoots at (m)
constexpr float kHipRange = 15;         // farthest enemy the pilot shoots at from the hip (m)
constexpr float kAimHeight = 1.3f;      // above the feet, for an enemy without a collider
constexpr long kReplanFrames = 60;      // a moving quarry gets a new path this often
constexpr long kLookAgainFrames = 30;   // how often what is missing is looked for again
constexpr float kDoorReach = 2.1f;      // from the car's centre line to its door (m)
constexpr float kCarWalkPlanned = 20;   // farther from the car's door, the walk follows the mesh
constexpr float kLookAhead = 8;         // the car steers for the path point this far on (m)
constexpr float kCruise = 14;           // driving speed on the way (m/s)
constexpr long kTapFrames = 20;         // between two presses of a vehicle button
constexpr float kSaddleReach = 1.4f;    // from the bike's centre line to where it is mounted (m)
constexpr int kStuckFrames = 60;        // how often a walk checks that it gets anywhere
constexpr float kStuckDistance = 0.3f;  // less than this in kStuckFrames is stuck (m)
constexpr int kDetourFrames = 90;       // the sidestep round what blocks the way
constexpr long kProgressFrames = 240;   // how often a hunt checks it gets nearer its quarry
constexpr float kProgress = 0.5f;       // less nearer than this in kProgressFrames is stuck (m)
constexpr float kRemountReach = 6.0f;   // beyond the bike's trigger: stepping out re-arms it (m)
constexpr float kRideCruise = 15;       // riding speed on the way (m/s)
constexpr float kStopReach = 3;         // a place to stop at counts as reached this close (m)
constexpr long kStalledFrames = 180;    // a drive this long below kStalledSpeed is stuck
constexpr float kStalledSpeed = 0.5f;   // m/s
constexpr long kReverseFrames = 90;     // backing off what the vehicle is pressed against
constexpr float kCarSearch = 120;       // farthest car taken when the route's one is gone (m)
constexpr float kRoofHeight = 4;        // a quarry this far above the feet stands on a roof (m)
constexpr float kStandBack = 2.0f;      // a roof is watched from this many times its height out
constexpr float kEyeHeight = 1.75f;     // the view above the feet (m)
constexpr float kSkyProbe = 60;         // above every roof (m)

float Heading(const Vector3& v) {
  return std::atan2(v.x, v.z) * kRad;
}

float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

float Pitch(const Vector3& v) {
  return std::asin(std::clamp(v.normalized().y, -1.0f, 1.0f)) * kRad;
}

// Whether a positive angle about `axis` lifts the forward axis / turns it right (+1).
float SignOf(const Vector3& axis, bool pitch) {
  const Vector3 v = Quaternion::AngleAxis(30, axis) * Vector3{0, 0, 1};
  return (pitch ? v.y : v.x) >= 0 ? 1.0f : -1.0f;
}

// The first active object carrying a component `T` (a marker), or nullptr.
template <class T>
GameObject* Marked(const World& world) {
  T* marker = world.FindObjectOfType<T>();
  return marker ? &marker->gameObject() : nullptr;
}

}  // namespace

bool LevelPilot::LevelOver(const World& world) {
  // "asc" marks a revived player, who plays on.
  const auto& status = GameManager::Of(world).GameStatus;
  return status && (*status == "Win" || *status == "Loose");
}

void LevelPilot::Begin(int level) {
  player_ = camera_ = target_ = finish_ = gunRay_ = hipOnly_ = firingZone_ = go_ =
      Ref<GameObject>();
  watchFor_.reset();
  watchFrom_.reset();
  enemies_.clear();
  goals_.clear();
  path_.clear();
  standAt_.reset();
  story_.Reset();
  shopper_.Reset();
  route_.reset();
  vehicle_ = ridden_ = Ref<GameObject>();
  step_ = 0;
  routeLooked_ = pressed_ = rode_ = stepOut_ = false;
  walkedAt_ = stuckCheckAt_ = detourUntil_ = progressCheckAt_ = 0;
  drivenAt_ = stalled_ = reverseUntil_ = 0;
  level_ = level;
  tapAt_ = 0;
  frame_ = replanAt_ = 0;
  firing_ = 0;
  stick_.Reset();
}

bool LevelPilot::FindPlayer() {
  LevelManager* lm = LevelManager::Instance.get();
  if (!lm || !lm->Player_Main) return false;
  // The player rig's look camera, the one camera that turns with the mouse.
  camera_ = Marked<camerarotate>(world_);
  if (!camera_) return false;
  player_ = lm->Player_Main.get();
  FindEnemies();
  return true;
}

void LevelPilot::FindEnemies() {
  // Every enemy of the scene: those of other levels stay inactive and are never hunted,
  // and a level's later waves may be instantiated outside its level object.
  // Civilians carry EnemyBehaviour too; a player leaves them be.
  enemies_.clear();
  goals_.clear();
  for (const auto& go : world_.objects()) {
    if (go->GetComponent<EnemyBehaviour>() && !go->CompareTag("Civilian"))
      enemies_.push_back(go.get());
    if (go->GetComponent<BagPosition>()) goals_.push_back(go.get());
    // Zones that do something when walked into; the others only hand over objects.
    if (go->GetComponent<CheckTriggers>())
      for (const char* role : {"atm", "gangsters", "Boss", "drop", "carParked"})
        if (go->CompareTag(role)) goals_.push_back(go.get());
  }
}

bool LevelPilot::Done(const GameObject& goal) {
  const Objective* objective = goal.GetComponent<Objective>();
  return objective && objective->done();
}

bool LevelPilot::Alive(const GameObject& enemy) const {
  const auto* e = enemy.GetComponent<EnemyBehaviour>();
  return enemy.activeInHierarchy() && e && !e->isDead;
}

bool LevelPilot::InSight(const Vector3& eye, const GameObject& enemy, Vector3* aim) const {
  Vector3 point = enemy.transform().position() + Vector3{0, kAimHeight, 0};
  for (Collider* c : enemy.GetComponentsInChildren<Collider>())
    if (!c->isTrigger && c->registered()) {
      point = c->bounds().center;
      break;
    }
  if ((point - eye).magnitude() > kEngageRange || !Clear(eye, point, enemy)) return false;
  *aim = point;
  return true;
}

bool LevelPilot::Clear(const Vector3& from, const Vector3& to, const GameObject& enemy) const {
  RaycastHit hit;
  if (!Physics::Linecast(from, to, &hit, Physics::kDefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore))
    return true;
  const Transform* t = hit.transform.get();
  return t && (t == &enemy.transform() || t->IsChildOf(enemy.transform()));
}

Vector3 LevelPilot::Muzzle(const Vector3& eye) {
  GameObject* ray = gunRay_.get();
  if (!ray || !ray->activeInHierarchy()) {
    gunRay_.reset();
    ray = nullptr;
    // Rare: only after a weapon change or a reload of the scene.
    if (frame_ % kLookAgainFrames == 0)
      for (genericShooter* g : player_->GetComponentsInChildren<genericShooter>())
        if (GameObject* r = g->rayfirer.get(); r && r->activeInHierarchy()) {
          gunRay_ = ray = r;
          break;
        }
  }
  return ray ? ray->transform().position() : eye;
}

void LevelPilot::FindGun() {
  genericShooter* gun = gun_.get();
  if ((!gun || !gun->isActiveAndEnabled()) && frame_ % kLookAgainFrames == 0) {
    gun = nullptr;
    for (genericShooter* g : player_->GetComponentsInChildren<genericShooter>())
      if (g->isActiveAndEnabled()) {
        gun = g;
        break;
      }
    gun_ = gun;
  }
}

GameObject* LevelPilot::PickTarget(const Vector3& eye) {
  GameObject* best = nullptr;
  float bestDistance = 1e9f;
  for (const Ref<GameObject>& ref : enemies_) {
    GameObject* e = ref.get();
    Vector3 aim;
    if (!e || !Alive(*e) || !InSight(eye, *e, &aim)) continue;
    float d = (aim - eye).magnitude();
    if (target_ == e) d -= 5;  // stay on one enemy rather than flick between two
    if (d < bestDistance) {
      bestDistance = d;
      best = e;
    }
  }
  return best;
}

void LevelPilot::Look(float yawError, float pitchError) {
  // The look components turn by drag x sensitivity degrees; half the error a frame
  // settles without overshooting.
  float sx = 6, sy = 6;
  if (auto* r = player_->GetComponent<playerrotate>()) sx = std::max(r->sensitivityX, 0.01f);
  if (auto* c = camera_->GetComponent<camerarotate>()) sy = std::max(c->sensitivityY, 0.01f);
  static const float yawSign = SignOf(Vector3::up(), false);
  static const float pitchSign = SignOf(Vector3{-1, 0, 0}, true);
  stick_.Look(std::clamp(0.5f * yawError * yawSign / sx, -4.0f, 4.0f),
              std::clamp(0.5f * pitchError * pitchSign / sy, -4.0f, 4.0f));
}

void LevelPilot::Move(const Vector3& towards) {
  Vector3 local = player_->transform().InverseTransformDirection(towards);
  local.y = 0;
  const float m = local.magnitude();
  stick_.Move(m < 1e-4f ? 0 : local.x / m, m < 1e-4f ? 0 : local.z / m);
}

void LevelPilot::PlanTo(const Vector3& goal) {
  goal_ = goal;
  replanAt_ = frame_ + kReplanFrames;
  NavMeshPath path;
  if (NavMesh::CalculatePath(player_->transform().position(), goal, path) &&
      path.status == NavMeshPathStatus::PathComplete) {
    path_ = path.corners;
  } else {
    path_ = {goal};  // off the mesh: straight at it
  }
}

bool LevelPilot::Fight(const Vector3& eye, const Vector3& view) {
  target_ = standAt_ ? nullptr : PickTarget(eye);
  Vector3 aim;
  // Hip fire spreads too wide for a far enemy: walk closer first.
  // A gun of short reach (the shotgun) is carried closer before it fires.
  const genericShooter* gun = gun_.get();
  const float reach = gun ? std::min(kEngageRange, 0.9f * gun->range) : kEngageRange;
  if (!target_ || !InSight(eye, *target_.get(), &aim) || (aim - eye).magnitude() > reach ||
      (hipOnly_ == target_ && (aim - eye).magnitude() >= kHipRange)) {
    stick_.HoldFire(false);
    stick_.HoldAim(false);
    return false;
  }
  const Vector3 to = aim - eye;
  const float yawError = Wrap(Heading(to) - Heading(view));
  const float pitchError = Pitch(to) - Pitch(view);
  const float tolerance = std::atan2(0.35f, to.magnitude()) * kRad;
  // The gun sits off the eye when aimed: a corner that hides it from the gun but not from
  // the eye would take every shot, so that enemy is fought from the hip.
  const bool gunClear = Clear(Muzzle(eye), aim, *target_.get());
  if (!gunClear && stick_.aimHeld()) hipOnly_ = target_;
  const bool onTarget =
      gunClear && std::abs(yawError) < tolerance && std::abs(pitchError) < tolerance * 1.5f;
  stick_.HoldAim(hipOnly_ != target_ && std::abs(yawError) < 4 * tolerance && to.magnitude() > 12);
  stick_.HoldFire(onTarget);
  firing_ += onTarget;
  Look(yawError, pitchError);
  Move({});
  return true;
}

std::optional<Vector3> LevelPilot::WatchPoint(const GameObject& enemy, const Vector3& pos) const {
  const Vector3 q = enemy.transform().position();
  const float out = (q.y - pos.y) * kStandBack;
  Vector3 aim;
  // The nearest of eight places round him, on the ground at the player's height, from
  // whose eye he is in sight.
  std::optional<Vector3> best;
  float nearest = 1e9f;
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * 45 / kRad;
    const Vector3 spot{q.x + std::sin(a) * out, pos.y, q.z + std::cos(a) * out};
    RaycastHit ground;
    // From high above: a place inside a building meets its roof.
    if (!Physics::Raycast(spot + Vector3{0, kSkyProbe, 0}, {0, -1, 0}, &ground, kSkyProbe + 1,
                          Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore) ||
        std::fabs(ground.point.y - pos.y) > 0.5f)
      continue;  // inside a building, or on its roof
    if (!InSight(ground.point + Vector3{0, kEyeHeight, 0}, enemy, &aim)) continue;
    if (const float d = (spot - pos).magnitude(); d < nearest) {
      nearest = d;
      best = ground.point;
    }
  }
  return best;
}

std::optional<Vector3> LevelPilot::NextGoal(const Vector3& pos) {
  huntingEnemy_ = false;
  if (standAt_) return standAt_;
  const LevelStep* step = CurrentStep();
  if (step && step->verb == LevelStep::Verb::WalkTo && step->at)
    return step->at->transform().position();
  // The gunmen wait for the firing zone: walked into first, as the level means it to be,
  // when the way in (from the gun shop) does not lead through it.
  if (!GameManager::Of(world_).isGameStart) {
    if (!firingZone_ && frame_ % kReplanFrames == 0) firingZone_ = Marked<FiringZone>(world_);
    if (GameObject* zone = firingZone_.get(); zone && zone->activeInHierarchy())
      return zone->transform().position();
  }
  GameObject* quarry = nullptr;
  float nearest = 1e9f;
  for (const Ref<GameObject>& ref : enemies_)
    if (GameObject* e = ref.get(); e && Alive(*e))
      if (const float d = (e->transform().position() - pos).magnitude(); d < nearest) {
        nearest = d;
        quarry = e;
      }
  huntingEnemy_ = quarry != nullptr;
  // A gunman on a roof is not seen from the foot of his wall: the hunt goes to a place
  // out from it that sees him, found once for him.
  if (quarry && quarry->transform().position().y - pos.y > kRoofHeight) {
    if (watchFor_.get() != quarry) {
      watchFor_ = quarry;
      watchFrom_ = WatchPoint(*quarry, pos);
    }
    if (watchFrom_) return watchFrom_;
  }
  // Enemies that a story step or a zone brings in later join the hunt; the active level's
  // finish point may only appear once they are down. Looked up now and then.
  if (!quarry && frame_ % kReplanFrames == 0) {
    FindEnemies();
    if (!finish_ || !finish_->activeInHierarchy()) finish_ = Marked<FinishPoint>(world_);
  }
  // A fight waits for its enemies where the route says they come.
  if (!quarry && step && step->verb == LevelStep::Verb::Fight)
    return step->at ? std::optional(step->at->transform().position()) : std::nullopt;
  // A bag that an enemy's death has shown comes before the finish point.
  if (!quarry)
    if (BagPosition* bag = world_.FindObjectOfType<BagPosition>()) quarry = &bag->gameObject();
  // A finish point already counted (the car reached it) is not walked to again.
  if (!quarry && finish_ && finish_->activeInHierarchy() && !Done(*finish_)) quarry = finish_.get();
  if (!quarry)
    for (const Ref<GameObject>& ref : goals_)
      if (GameObject* g = ref.get(); g && g->activeInHierarchy() && !Done(*g))
        if (const float d = (g->transform().position() - pos).magnitude(); d < nearest) {
          nearest = d;
          quarry = g;
        }
  if (!quarry) return std::nullopt;
  return quarry->transform().position();
}

void LevelPilot::Drive() {
  ++frame_;
  // The controller's player may be replaced while the level runs (a wreck's escape, a
  // revive): the one it holds now is played.
  const LevelManager* lm = LevelManager::Instance.get();
  const bool replaced = lm && lm->Player_Main && lm->Player_Main.get() != player_.get();
  if ((!player_ || !camera_ || replaced) && !FindPlayer()) return;
  // The briefing holds the game until its Go, pressed as soon as it shows.
  if (!go_)
    for (const BriefingGo* b : world_.FindObjectsOfType<BriefingGo>(true))
      if (b->level == level_) go_ = &b->gameObject();
  if (GameObject* go = go_.get(); go && go->activeInHierarchy()) UI::Click(*go);
  if (LevelOver(world_)) {
    stick_.Release();
    return;
  }
  // A level that starts at the gun shop is played once something is bought there.
  if (shopper_.Shop(stick_)) return;
  // A cutscene, a dialog or a tutorial step comes first.
  if (story_.Read(stick_)) return;
  if (FollowRoute()) return;
  // In a vehicle or dead: hands off.
  if (!player_->activeInHierarchy()) {
    stick_.Release();
    return;
  }

  const Vector3 pos = player_->transform().position();
  const Vector3 eye = camera_->transform().position();
  const Vector3 view = camera_->transform().forward();
  FindGun();
  if (Fight(eye, view)) return;

  // Nobody in sight: walk to the nearest living enemy, or to the finish point.
  // Nowhere new to go: the path planned last is walked on.
  WalkAlong(NextGoal(pos), huntingEnemy_);
}

void LevelPilot::WalkAlong(const std::optional<Vector3>& goal, bool unstuck) {
  const Vector3 pos = player_->transform().position();
  const Vector3 view = camera_->transform().forward();
  if (goal && (frame_ >= replanAt_ || path_.empty() || (*goal - goal_).magnitude() > 3))
    PlanTo(*goal);
  while (!path_.empty()) {
    Vector3 d = path_.front() - pos;
    d.y = 0;
    if (d.magnitude() > kReach) break;
    path_.erase(path_.begin());
  }
  if (path_.empty()) {
    Look(0, -Pitch(view));
    Move({});
    return;
  }
  Vector3 ahead = path_.front() - pos;
  ahead.y = 0;
  Look(Wrap(Heading(ahead) - Heading(view)), -Pitch(view));
  Move(unstuck ? Unstuck(pos, ahead) : ahead);
}

Vector3 LevelPilot::Unstuck(const Vector3& pos, const Vector3& ahead) {
  Vector3 toGoal = goal_ - pos;
  toGoal.y = 0;
  // Walking resumed after a fight or a leg: measure from here.
  if (frame_ > walkedAt_ + 1) {
    stuckFrom_ = pos;
    stuckCheckAt_ = frame_ + kStuckFrames;
    progressFrom_ = toGoal.magnitude();
    progressCheckAt_ = frame_ + kProgressFrames;
  }
  walkedAt_ = frame_;
  // Walking round and round beside it (the path leads through a stopped van the mesh does
  // not know) gets no nearer: step round that too, further.
  if (frame_ >= progressCheckAt_) {
    if (toGoal.magnitude() > progressFrom_ - kProgress && frame_ >= detourUntil_) {
      detourUntil_ = frame_ + 2 * kDetourFrames;
      detourSide_ = -detourSide_;
    }
    progressFrom_ = toGoal.magnitude();
    progressCheckAt_ = frame_ + kProgressFrames;
  }
  if (frame_ >= stuckCheckAt_) {
    Vector3 moved = pos - stuckFrom_;
    moved.y = 0;
    // An enemy hidden behind something the navigation mesh does not know (a stopped van,
    // a car), pressed against for seconds: step round it, one way and then the other.
    if (moved.magnitude() < kStuckDistance) {
      detourUntil_ = frame_ + kDetourFrames;
      detourSide_ = -detourSide_;
    }
    stuckFrom_ = pos;
    stuckCheckAt_ = frame_ + kStuckFrames;
  }
  if (frame_ >= detourUntil_ || ahead.magnitude() < 1e-3f) return ahead;
  const Vector3 along = ahead.normalized();
  return Vector3::Cross(Vector3::up(), along) * detourSide_ + along * 0.2f;
}

const LevelStep* LevelPilot::CurrentStep() const {
  const LevelRoute* route = route_.get();
  return route && step_ < route->steps.size() ? &route->steps[step_] : nullptr;
}

bool LevelPilot::FollowRoute() {
  using Verb = LevelStep::Verb;
  if (!routeLooked_) {
    if (!LevelObjectsOut()) return false;
    routeLooked_ = true;
    const LevelManager* lm = LevelManager::Instance.get();
    route_ =
        lm->Levels[static_cast<std::size_t>(level_ - 1)].Level_Object->GetComponent<LevelRoute>();
  }
  const LevelRoute* route = route_.get();
  if (!route) return false;
  for (const LevelStep* done = CurrentStep(); done && StepDone(*done); done = CurrentStep()) {
    ++step_;
    pressed_ = false;
    path_.clear();
  }
  const LevelStep* step = CurrentStep();
  if (!step) return false;
  // Holding still, only the route's leading vehicle steps are taken.
  if (standAt_ && step->verb != Verb::Enter && step->verb != Verb::DriveTo &&
      step->verb != Verb::Exit) {
    step_ = route->steps.size();
    return false;
  }
  const bool onFoot = player_->activeInHierarchy();
  switch (step->verb) {
    case Verb::WalkTo:
    case Verb::Fight:
      return false;  // the hunt's walk, which reads the step
    case Verb::Enter:
      if (!onFoot) return false;  // getting in
      GetIn(*VehicleOf(*step->at));
      return true;
    case Verb::DriveTo: {
      GameObject* ridden = Ridden();
      if (!ridden) {
        // Thrown off (or out for another reason): back in first; into the nearest car when
        // that one is gone (wrecked).
        if (!onFoot) return false;
        GameObject* v = vehicle_.get();
        if (!v || !v->activeInHierarchy()) vehicle_ = v = NearestCar();
        if (!v) return false;
        GetIn(*v);
        return true;
      }
      // A level that ends in the saddle is ridden to where the player is to stand instead.
      const bool exitAfter =
          step_ + 1 < route->steps.size() && route->steps[step_ + 1].verb == Verb::Exit;
      if (standAt_ && !exitAfter)
        DriveTo(*ridden, *standAt_, true);
      else
        DriveTo(*ridden, step->at->transform().position(), false);
      return true;
    }
    case Verb::Exit:
      if (GameObject* ridden = Ridden()) {
        GetOut(*ridden);
        return true;
      }
      return false;
    case Verb::WaitAt:
      if (!onFoot) return false;
      WaitBeside(*step);
      return true;
  }
  return false;
}

bool LevelPilot::StepDone(const LevelStep& step) {
  using Verb = LevelStep::Verb;
  GameObject* at = step.at.get();
  const bool onFoot = player_->activeInHierarchy();
  switch (step.verb) {
    case Verb::WalkTo: {
      if (!at || Done(*at)) return true;
      if (!onFoot) return false;
      const Vector3 pos = player_->transform().position();
      // Into a zone (a trigger box, which may move with its van), or up to a thing.
      for (const Collider* c : at->GetComponents<Collider>())
        if (c->isTrigger && c->registered()) {
          const Bounds b = c->bounds();
          return pos.x >= b.min().x && pos.x <= b.max().x && pos.z >= b.min().z &&
                 pos.z <= b.max().z;
        }
      Vector3 to = at->transform().position() - pos;
      to.y = 0;
      return to.magnitude() < kStopReach;
    }
    case Verb::Fight: {
      const LevelRules* rules = route_ ? route_->gameObject().GetComponent<LevelRules>() : nullptr;
      return !rules || rules->GroupDone(step.group);
    }
    case Verb::Enter:
      if (!at || !VehicleOf(*at)) return true;  // nothing to get into (no vehicle chosen)
      if (GameObject* ridden = Ridden()) {
        // Maybe another car than the one meant (a street car's door was nearer): that one
        // is driven on.
        vehicle_ = ridden;
        rode_ = true;
        return true;
      }
      return false;
    case Verb::DriveTo: {
      if (!at || Done(*at)) return true;
      const GameObject* ridden = Ridden();
      const auto* body = ridden ? ridden->GetComponent<Rigidbody>() : nullptr;
      return body && body->isKinematic;  // frozen where it was driven to
    }
    case Verb::Exit:
      return onFoot;
    case Verb::WaitAt: {
      // Pressed, and what the button brings is out (a press that missed is made again).
      const GameObject* press = step.press.get();
      if (press && press->activeInHierarchy()) return false;
      if (pressed_ && at && !at->activeInHierarchy()) pressed_ = false;
      return pressed_;
    }
  }
  return true;
}

GameObject* LevelPilot::Ridden() {
  if (player_->activeInHierarchy()) return nullptr;
  const auto in = [](const GameObject& go) {
    const auto* car = go.GetComponent<VehicleExit>();
    const auto* bike = go.GetComponent<BikeExit>();
    return (car && car->opened) || (bike && bike->opened);
  };
  if (GameObject* r = ridden_.get(); r && r->activeInHierarchy() && in(*r)) return r;
  ridden_.reset();
  // Only while getting in, or dead: the vehicle found is kept while it is driven.
  for (const auto& go : world_.objects())
    if (go->activeInHierarchy() && in(*go)) {
      ridden_ = go.get();
      break;
    }
  return ridden_.get();
}

GameObject* LevelPilot::NearestCar() {
  const Vector3 pos = player_->transform().position();
  GameObject* best = nullptr;
  float nearest = kCarSearch;
  for (const auto& go : world_.objects())
    if (go->GetComponent<VehicleExit>() && go->activeInHierarchy())
      if (const float d = (go->transform().position() - pos).magnitude(); d < nearest) {
        nearest = d;
        best = go.get();
      }
  return best;
}

GameObject* LevelPilot::VehicleOf(GameObject& at) {
  if (const VehicleStand* stand = at.GetComponent<VehicleStand>()) {
    const int n = Preferences::Of(at.world()).CurrentPlayer();  // as the stand reads it
    if (n < 1 || n > static_cast<int>(stand->vehicles.size())) return nullptr;
    return stand->vehicles[static_cast<std::size_t>(n - 1)].get();
  }
  return at.GetComponent<VehicleExit>() || at.GetComponent<BikeExit>() ? &at : nullptr;
}

bool LevelPilot::IsBike(const GameObject& vehicle) {
  return vehicle.GetComponent<BikeExit>() != nullptr;
}

void LevelPilot::Face(const Vector3& to) {
  const Vector3 view = camera_->transform().forward();
  Look(Wrap(Heading(to) - Heading(view)), -Pitch(view));
}

void LevelPilot::GetIn(GameObject& vehicle) {
  const bool bike = IsBike(vehicle);
  const Vector3 pos = player_->transform().position();
  const Vector3 centre = vehicle.transform().position();
  const Vector3 right = vehicle.transform().right();
  const Vector3 side = right * (Vector3::Dot(pos - centre, right) >= 0 ? 1.0f : -1.0f);
  const Vector3 door = centre + side * (bike ? kSaddleReach : kDoorReach);
  const auto* enter = player_->GetComponent<VehicleEnter>();
  const GameObject* button =
      enter ? (bike ? enter->BikeEnter.get() : enter->CarDoor.get()) : nullptr;
  const bool shown = button && button->activeSelf();
  // A car's door only when at it: a walk from the gun shop passes the doors of other cars.
  const bool there = bike || (door - pos).magnitude() < 2 * kDoorReach;
  if (shown && there && frame_ >= tapAt_) {
    static const InputButton kEnter = Input::Button("Enter");
    static const InputButton kBEnter = Input::Button("BEnter");
    Move({});
    stick_.Tap(bike ? kBEnter : kEnter);
    tapAt_ = frame_ + kTapFrames;
    stepOut_ = false;
    return;
  }
  if (bike) {
    // Thrown off beside the bike, the button comes only on walking up to it again: step
    // out of its reach first, then back to the saddle.
    Vector3 away = pos - centre;
    away.y = 0;
    if (!shown && rode_ && away.magnitude() < kRemountReach) stepOut_ = true;
    if (stepOut_) {
      if (away.magnitude() <= kRemountReach + 2) {
        Move(away.magnitude() > 0.1f ? away : side);
        return;
      }
      stepOut_ = false;
    }
  }
  Vector3 to = door - pos;
  to.y = 0;
  // Far from it (coming from the gun shop): along the navigation mesh, round the blocks
  // between; the last metres straight to the door.
  if (to.magnitude() > kCarWalkPlanned) {
    if (frame_ >= replanAt_ || path_.empty() || (door - goal_).magnitude() > 3) PlanTo(door);
    while (path_.size() > 1) {
      Vector3 d = path_.front() - pos;
      d.y = 0;
      if (d.magnitude() > kReach) break;
      path_.erase(path_.begin());
    }
    if (!path_.empty()) {
      to = path_.front() - pos;
      to.y = 0;
    }
  }
  Face(to);
  Move(to.magnitude() > 0.3f ? to : Vector3{});
}

namespace {
float ForwardSpeed(const GameObject& vehicle) {
  if (const auto* ride = vehicle.GetComponent<BikeController>()) return ride->speed();
  const auto* body = vehicle.GetComponent<Rigidbody>();
  return body ? Vector3::Dot(body->velocity(), vehicle.transform().forward()) : 0.0f;
}
}  // namespace

void LevelPilot::DriveTo(GameObject& vehicle, const Vector3& goal, bool stop) {
  const bool bike = IsBike(vehicle);
  const float speed = ForwardSpeed(vehicle);
  const float cruise = bike ? kRideCruise : kCruise;
  if (!stop) {
    // Pressed against what the navigation mesh does not know (a parked car, a wreck) for
    // seconds: back off with the wheel turned the other way, and try again.
    if (frame_ > drivenAt_ + 1) stalled_ = 0;
    drivenAt_ = frame_;
    if (frame_ < reverseUntil_) {
      stick_.Move(reverseSteer_, -1);
      return;
    }
    stalled_ = std::abs(speed) < kStalledSpeed ? stalled_ + 1 : 0;
    if (stalled_ > kStalledFrames) {
      stalled_ = 0;
      reverseUntil_ = frame_ + kReverseFrames;
      reverseSteer_ = -reverseSteer_;
      path_.clear();
    }
    Steer(vehicle.transform(), speed, goal, cruise, bike);
    return;
  }
  Vector3 left = goal - vehicle.transform().position();
  left.y = 0;
  if (left.magnitude() < kStopReach || (left.magnitude() < 3 * kStopReach && speed < 1)) {
    // There: brake to a stop and wait.
    stick_.Move(0, speed > 0.3f ? -1.0f : 0.0f);
    return;
  }
  Steer(vehicle.transform(), speed, goal, cruise * 0.6f, true);
}

void LevelPilot::GetOut(GameObject& vehicle) {
  const float speed = ForwardSpeed(vehicle);
  if (std::abs(speed) > 1) {
    stick_.Move(0, speed > 0 ? -1.0f : 1.0f);
    return;
  }
  stick_.Move(0, 0);
  const auto* car = vehicle.GetComponent<VehicleExit>();
  const auto* bike = vehicle.GetComponent<BikeExit>();
  // Not while the get-in guard still runs: the vehicle would not take the button.
  if ((car && car->temp) || (bike && bike->temp) || frame_ < tapAt_) return;
  static const InputButton kExit = Input::Button("Exit");
  static const InputButton kBExit = Input::Button("BExit");
  stick_.Tap(bike ? kBExit : kExit);
  tapAt_ = frame_ + kTapFrames;
}

void LevelPilot::WaitBeside(const LevelStep& step) {
  if (GameObject* button = step.press.get();
      button && button->activeInHierarchy() && frame_ >= tapAt_) {
    Move({});
    UI::Click(world_, button->name());
    pressed_ = true;
    tapAt_ = frame_ + kTapFrames;
    return;
  }
  const Transform& t = step.at->transform();
  const Vector3 wait = t.position() + t.TransformDirection(step.offset);
  Vector3 to = wait - player_->transform().position();
  to.y = 0;
  Face(to);
  Move(to.magnitude() > 0.5f ? to : Vector3{});
}

bool LevelPilot::LevelObjectsOut() const {
  const LevelManager* lm = LevelManager::Instance.get();
  const std::size_t i = static_cast<std::size_t>(level_ - 1);
  return lm && i < lm->Levels.size() && lm->Levels[i].Level_Object &&
         lm->Levels[i].Level_Object->activeInHierarchy();
}

void LevelPilot::Steer(const Transform& vehicle, float speed, const Vector3& goal, float cruise,
                       bool holdBack) {
  const Vector3 pos = vehicle.position();
  if (frame_ >= replanAt_ || path_.empty() || (goal - goal_).magnitude() > 3) {
    goal_ = goal;
    replanAt_ = frame_ + kReplanFrames;
    NavMeshPath path;
    if (NavMesh::CalculatePath(pos, goal, path) && path.status == NavMeshPathStatus::PathComplete)
      path_ = path.corners;
    else
      path_ = {goal};
  }
  while (path_.size() > 1) {
    Vector3 d = path_.front() - pos;
    d.y = 0;
    if (d.magnitude() > kLookAhead) break;
    path_.erase(path_.begin());
  }
  Vector3 to = (path_.empty() ? goal : path_.front()) - pos;
  to.y = 0;
  const float error = Wrap(Heading(to) - Heading(vehicle.forward()));
  const float wanted = std::clamp(cruise - std::abs(error) * 0.2f, 4.0f, cruise);
  float pedal = speed < wanted ? 1.0f : (speed > wanted + 3 ? -1.0f : 0.0f);
  // A moving body just ahead (a street car crossing, a queue): hold back as a driver would.
  if (holdBack && BodyAhead(vehicle, speed)) pedal = speed > 1 ? -1.0f : 0.0f;
  stick_.Move(std::clamp(error / 25.0f, -1.0f, 1.0f), pedal);
}

bool LevelPilot::BodyAhead(const Transform& vehicle, float speed) const {
  const Vector3 forward = vehicle.forward();
  const Vector3 from = vehicle.position() + forward * 2.6f + Vector3{0, 0.6f, 0};
  RaycastHit hit;
  if (!Physics::SphereCast(from, 0.8f, forward, &hit, 4 + speed * 1.2f,
                           Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
    return false;
  const Rigidbody* body = hit.rigidbody.get();
  return body && !body->isKinematic && &body->transform() != &vehicle;
}

}  // namespace dt
