/*
 * Drives a gunman through timed sequences and one movement flag. Once the game has started, Update
 * either starts the attack loop at once or has doCommand pick a route and raise moveFlag, then
 * runs him to a route point where the loop starts. AttackPlayer turns him to the target, starts
 * shooting cycles while he is in range and, at enemyLevel 2 and up, sends him running again after
 * several of them. Hits and death choose their reaction by animName, the last dominant clip. Start
 * has to come first, as it fills the target, controller and animation.
 */
#include "ai/TerrorBehaviour1.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

using dt::Vector3;

namespace {
constexpr float kArrivalDistance = 2;
constexpr float kRunDisplacement = 2;  // units per second, whatever moveSpeed says
constexpr float kRunSpeed = 3;
constexpr float kInjuredSpeed = 2;

bool InList(std::string_view name, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}
bool Seated(std::string_view n) {
  return InList(n, {"SitdownLookAround", "Fishing", "IdleFishing", "IdleSitdownOnce", "Standup",
                    "StandupSlowly"});
}
// The hit and death lists differ in one name: a hit matches ShootPos, a death matches
// HittedShootPos.
bool ShootingForHit(std::string_view n) {
  return InList(n, {"ShootStand", "ShootPos", "ShootForward"});
}
bool ShootingForDeath(std::string_view n) {
  return InList(n, {"ShootStand", "HittedShootPos", "ShootForward"});
}
bool MovingForHit(std::string_view n) {
  return InList(n, {"Run", "Run2", "Walking", "Walking2", "InjuryRun"});
}
bool MovingForDeath(std::string_view n) {
  return InList(n, {"Run", "Run2", "InjuryRun", "Walking", "Walking2"});
}
}  // namespace

void TerrorBehaviour1::Describe(dt::Meta<TerrorBehaviour1>& m) {
  m.field("enemyLevel", &TerrorBehaviour1::enemyLevel);
  m.field("attackwaypoints1", &TerrorBehaviour1::attackwaypoints1);
  m.field("attackwaypoints2", &TerrorBehaviour1::attackwaypoints2);
  m.field("attackwaypoints3", &TerrorBehaviour1::attackwaypoints3);
  m.field("moveSpeed", &TerrorBehaviour1::moveSpeed);
  m.field("autoattackplayerflag", &TerrorBehaviour1::autoattackplayerflag);
  m.field("rotInterpolation", &TerrorBehaviour1::rotInterpolation);
  m.field("shotRange", &TerrorBehaviour1::shotRange);
  m.field("shotDelay", &TerrorBehaviour1::shotDelay);
  m.field("targets", &TerrorBehaviour1::targets);
  m.field("target", &TerrorBehaviour1::target);
  m.field("blood", &TerrorBehaviour1::blood);
  m.field("isfire", &TerrorBehaviour1::isfire);
  m.field("shootStyle", &TerrorBehaviour1::shootStyle);
  m.field("IdleactName", &TerrorBehaviour1::IdleactName);
  m.field("rotationSpeed", &TerrorBehaviour1::rotationSpeed);
  m.field("bullet", &TerrorBehaviour1::bullet);
  m.field("shotPos", &TerrorBehaviour1::shotPos);
  m.field("shotAudio", &TerrorBehaviour1::shotAudio);
  m.field("shootAccuracy", &TerrorBehaviour1::shootAccuracy);
  m.method("setAttack", &TerrorBehaviour1::setAttack);
  m.method("SetPauseAnimation", &TerrorBehaviour1::SetPauseAnimation);
  m.method("doCommand", &TerrorBehaviour1::doCommand);
  m.method("SetWaypoints", &TerrorBehaviour1::SetWaypoints);
  m.message("HittedAction", &TerrorBehaviour1::HittedAction);
  m.message("DeadAction", &TerrorBehaviour1::DeadAction);
  m.method("IdleAction", &TerrorBehaviour1::IdleAction);
  m.method("showBlood", &TerrorBehaviour1::StartShowBlood);
}

// The caller passes the flag for one kind of error, so a repeated fault is logged once for each
// gunman. Both route point errors in Update share reportedPoint_, so the first one silences the
// other.
void TerrorBehaviour1::ReportOnce(bool& flag, const std::string& what) {
  if (flag) return;
  flag = true;
  dt::Log::Error("TerrorBehaviour1 on '" + gameObject().Path() + "': " + what);
}

dt::Animation* TerrorBehaviour1::Anim() const {
  return anim_.get();
}

void TerrorBehaviour1::Play(const char* clip) {
  if (dt::Animation* a = Anim()) a->Play(clip);
}

void TerrorBehaviour1::CrossFade(std::string_view clip) {
  if (dt::Animation* a = Anim()) a->CrossFade(clip);
}

void TerrorBehaviour1::Start() {
  currentState = State::Idlle;
  const int character = Preferences::Of(world()).CurrentPlayer();
  // Player characters count from 1: character 2 takes targets[1], while 0 or a number past the
  // list leaves target as it was.
  if (character >= 1 && character <= static_cast<int>(targets.size()))
    target = targets[static_cast<std::size_t>(character - 1)];
  else
    ReportOnce(reportedTargets_, "targets has no entry for player character " +
                                     std::to_string(character) + " (" +
                                     std::to_string(targets.size()) + " entries); no target");
  autoattackplayerflag = false;
  characterCtrl = gameObject().GetComponent<dt::CharacterController>();
  myTransform = &transform();
  anim_ = gameObject().GetComponentInChildren<dt::Animation>(true);
  isFirstTime = true;
  shotFirstTime = false;
}

void TerrorBehaviour1::Update() {
  if (GameManager::Of(world()).isGameStart && isFirstTime) {
    if (enemyLevel < 2)
      StartAttackLoop();
    else
      doCommand(0);
    isFirstTime = false;
  }

  if (pauseFlag && worldTime().time - setPauseTime > pauseT) {
    pauseFlag = false;
    if (dt::Animation* a = Anim()) a->SetEnabled(true);
    moveSpeed = tmpMoveSpeed;
  }

  if (!moveFlag) return;
  CrossFade("Run2");
  moveSpeed = kRunSpeed;
  // waypointId can pass the end, since arrival adds one and SetWaypoints may bring in a shorter
  // route.
  if (waypointId < 0 || waypointId >= static_cast<int>(waypoints.size())) {
    ReportOnce(reportedPoint_, "the route has no point " + std::to_string(waypointId) + " (" +
                                   std::to_string(waypoints.size()) + " points); running stops");
    moveFlag = false;
    return;
  }
  dt::GameObject* point = waypoints[static_cast<std::size_t>(waypointId)].get();
  if (!point) {
    ReportOnce(reportedPoint_,
               "route point " + std::to_string(waypointId) + " is missing; running stops");
    moveFlag = false;
    return;
  }
  dt::Transform& me = transform();
  const Vector3 goal = point->transform().position();
  if ((goal - me.position()).sqrMagnitude() > 0) me.LookAt(goal);
  // After LookAt his own forward axis points at the goal, so at 2 units per second a frame of 1/60
  // s brings him about 0.033 closer.
  me.Translate(Vector3::forward() * (kRunDisplacement * worldTime().deltaTime), dt::Space::Self);
  if (Vector3::Distance(goal, me.position()) < kArrivalDistance) {
    // A run ends after one point. Clearing shotFirstTime makes the new attack loop start the
    // shooting clip afresh, since Run2 has replaced it.
    shotFirstTime = false;
    waypointId += 1;
    StartAttackLoop();
    moveFlag = false;
  }
}

void TerrorBehaviour1::StartAttackLoop() {
  StartSequence("AttackPlayer", AttackPlayer());
}

// Each command resets waypointId and stops the current clip before the number is looked at, so
// this happens even when the chosen route turns out to be empty.
void TerrorBehaviour1::doCommand(int command) {
  waypointId = 0;
  if (dt::Animation* a = Anim()) a->Stop();
  if (command == 5) {
    if (dt::Animation* a = Anim()) a->SetEnabled(false);
    dt::Log::Info("2");
    moveFlag = false;
    SetEnabled(false);
    return;
  }
  if (command == 4) {
    dt::Log::Info("1");
    StartSequence(LookingAround());
    return;
  }
  const int r = dt::Random::Range(0, 3);
  const auto& route = r == 0 ? attackwaypoints1 : r == 1 ? attackwaypoints2 : attackwaypoints3;
  if (route.empty()) {
    // A scene error: running to a point that does not exist would read past the route.
    ReportOnce(reportedRoute_, "attackwaypoints" + std::to_string(r + 1) +
                                   " is empty; the gunman stays where he is");
    return;
  }
  waypoints = route;
  dt::Log::Info("3");
  isfire = false;
  CrossFade("Run2");
  moveFlag = true;
  moveSpeed = kRunSpeed;
}

// Swaps the route only: waypointId and moveFlag stay, so a gunman already running heads for the
// same index on the new route. Numbers outside 0 to 2 change nothing.
void TerrorBehaviour1::SetWaypoints(int pathNo) {
  switch (pathNo) {
    case 0:
      waypoints = attackwaypoints1;
      break;
    case 1:
      waypoints = attackwaypoints2;
      break;
    case 2:
      waypoints = attackwaypoints3;
      break;
    default:
      break;
  }
}

void TerrorBehaviour1::SetPauseAnimation(float pauseTime) {
  pauseFlag = true;
  pauseT = pauseTime;
  setPauseTime = worldTime().time;
  if (dt::Animation* a = Anim()) a->SetEnabled(false);
  tmpMoveSpeed = moveSpeed;
  moveSpeed = 0;
}

void TerrorBehaviour1::HittedAction() {
  StartSequence(HittedAction1());
}

void TerrorBehaviour1::DeadAction() {
  dt::Log::Info("death action");
  // The name sets this sequence apart from the plain ones and the attack loop, which DeathAction
  // stops partway through.
  StartSequence("DeathAction", DeathAction());
}

void TerrorBehaviour1::IdleAction(const std::string& clip) {
  CrossFade(clip);
  waypointId = 0;
  dt::Log::Info(std::to_string(currentPathNo) + ":" + std::to_string(currentPathType));
  // After eight seconds CheckingAction raises moveFlag, and Update takes up running along the
  // route held in waypoints.
  StartSequence(CheckingAction());
}

void TerrorBehaviour1::StartShowBlood() {
  StartSequence(showBlood());
}

void TerrorBehaviour1::RecordDominantClip() {
  dt::Animation* a = Anim();
  if (!a) return;
  for (const dt::AnimationState& s : a->states())
    if (s.enabled && s.weight > 0.6f) animName = s.name();
}

dt::Sequence TerrorBehaviour1::CheckingAction() {
  co_await Wait(8);
  moveFlag = true;
  currentPathType += 1;
}

dt::Sequence TerrorBehaviour1::ShotAnimChange() {
  dt::Log::Info("shoot");
  Play("ShootForward");
  co_await Wait(0.5f);
}

dt::Sequence TerrorBehaviour1::IdleAnimChange() {
  CrossFade("LookAround2");
  co_await EndOfFrame();
}

// One cycle lasts from shotDelay to shotDelay + 2 seconds, 0.5 to 2.5 by default; shotFlag, set by
// AttackPlayer, holds back the next cycle until then. isfire stays raised afterwards.
dt::Sequence TerrorBehaviour1::ShotAction() {
  isfire = true;
  co_await Wait(dt::Random::Range(shotDelay, shotDelay + 2));
  shotFlag = false;
}

dt::Sequence TerrorBehaviour1::AttackPlayer() {
  shootcount = 0;
  for (;;) {
    dt::GameObject* t = target.get();
    if (!t) co_return;
    dt::Transform& me = transform();
    const Vector3 tp = t->transform().position();
    const Vector3 mine = me.position();
    // The target's height is replaced by his own, so he turns without tilting up or down. With
    // rotInterpolation 10 and a deltaTime of 0.02, each step closes a fifth of the remaining turn.
    const Vector3 flat = Vector3{tp.x, mine.y, tp.z} - mine;
    if (flat.sqrMagnitude() > 0) {
      const dt::Quaternion wanted = dt::Quaternion::LookRotation(flat);
      me.SetRotation(
          dt::Quaternion::Slerp(me.rotation(), wanted, rotInterpolation * worldTime().deltaTime));
    }
    if (loggedTarget_.get() != t) {
      loggedTarget_ = t;
      targetLine_ = "target: " + t->name();
    }
    dt::Log::Info(targetLine_);
    distance = Vector3::Distance(tp, mine);
    if (distance < shotRange) {
      // shotFirstTime and idleFirstTime start each clip once per crossing of the range limit; each
      // branch clears the other's flag.
      if (!shotFirstTime) {
        StartSequence(ShotAnimChange());
        shotFirstTime = true;
      }
      idleFirstTime = false;
      inRange = true;
      if (!shotFlag && target) {
        shootcount += 1;
        const int limit = dt::Random::Range(4, 6);
        // The limit is drawn anew each cycle: with 4, the fifth cycle ends the stand. The loop is
        // stopped because Update starts a new one, with shootcount back at 0, when he arrives.
        if (shootcount > limit && enemyLevel > 1) {
          StopSequence("AttackPlayer");
          dt::Log::Info("shoot");
          CrossFade("ShootForward");
          dt::Log::Info("Bullets limit reached !");
          doCommand(0);
        }
        StartSequence(ShotAction());
        shotFlag = true;
      }
    } else {
      if (!idleFirstTime) {
        StartSequence(IdleAnimChange());
        idleFirstTime = true;
      }
      inRange = false;
      shotFirstTime = false;
    }
    co_await NextFixedStep();
  }
}

dt::Sequence TerrorBehaviour1::DeathAction() {
  dt::Log::Info("death action");
  moveFlag = false;
  if (dt::CharacterController* cc = characterCtrl.get()) cc->SetEnabled(false);
  for (dt::Collider* c : gameObject().GetComponentsInChildren<dt::Collider>(true))
    c->SetEnabled(false);
  RecordDominantClip();
  co_await Wait(0.5f);
  // Every other sequence of this gunman: plain ones and the attack loops.
  StopSequence("");
  StopSequence("AttackPlayer");
  // The first match wins: InjuryRun gives SlowmotionDieWalking, HittedShootPos gives
  // SlowmotionDieShooting, and an unlisted or empty name gives SlowmotionDieStanding.
  const char* clip = Seated(animName)             ? "SlowmotionDieSitting"
                     : MovingForDeath(animName)   ? "SlowmotionDieWalking"
                     : ShootingForDeath(animName) ? "SlowmotionDieShooting"
                                                  : "SlowmotionDieStanding";
  CrossFade(clip);
  // The standing clip's length serves for all four. With a length of 2 s the animation is switched
  // off after 1.7 s, which holds the body in its pose.
  const float length = Anim() ? Anim()->GetClipLength("SlowmotionDieStanding") : 0.0f;
  co_await Wait(length - 0.3f);
  if (dt::Animation* a = Anim()) a->SetEnabled(false);
  SetEnabled(false);
}

dt::Sequence TerrorBehaviour1::HittedAction1() {
  RecordDominantClip();
  moveSpd = moveSpeed;
  if (Seated(animName))
    CrossFade("HittedSitdown");
  else if (ShootingForHit(animName))
    CrossFade("HittedShootPos");
  else
    CrossFade("HittedStand");
  moveSpeed = 0;
  const float length = Anim() ? Anim()->GetClipLength("HittedShootPos") : 0.0f;
  co_await Wait(length - 0.1f);
  // A speed other than zero before the hit is enough for InjuryRun, whatever the clip; with zero
  // and a clip such as ShootStand he goes back to that clip.
  if (MovingForHit(animName) || moveSpd != 0) {
    CrossFade("InjuryRun");
    moveSpeed = kInjuredSpeed;
  } else if (!animName.empty()) {
    CrossFade(animName);
  }
}

dt::Sequence TerrorBehaviour1::LookingAround() {
  co_await Wait(0.2f);
  moveFlag = false;
  const int r = dt::Random::Range(0, 4);
  CrossFade(r == 0 ? "LookAround2" : r == 3 ? "IdleSitdownOnce" : "SitdownLookAround");
  co_await Wait(dt::Random::Range(2.0f, 3.0f));
}

dt::Sequence TerrorBehaviour1::showBlood() {
  if (dt::GameObject* b = blood.get()) b->SetActive(true);
  co_await Wait(0.5f);
  // The reference is read again, as the object may have gone during the wait.
  if (dt::GameObject* b = blood.get()) b->SetActive(false);
  dt::Log::Info("Show Blood false");
  co_await Wait(0.5f);
}

REGISTER_COMPONENT(TerrorBehaviour1);
