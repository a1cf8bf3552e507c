#pragma once
// The brain of a scripted gunman: waits for the firing zone, then either holds his ground
// (enemyLevel below 2) or runs one of three routes (2 and up), turns to the player, picks
// his clips and raises `isfire`, the permission his gun turret fires by. Hits and death
// play reactions chosen by the clip that dominated when they came.
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {
class Animation;
class AudioSource;
class CharacterController;
}  // namespace dt

class TerrorBehaviour1 : public dt::Behaviour {
 public:
  enum class State { Idlle = 0, Runawayable = 1, Hidable = 2, Agressive = 3 };

  int enemyLevel = 0;
  std::vector<dt::Ref<dt::GameObject>> attackwaypoints1, attackwaypoints2, attackwaypoints3;
  float moveSpeed = 2;
  bool autoattackplayerflag = false;
  float rotInterpolation = 10;
  float shotRange = 100;
  float shotDelay = 0.5f;
  std::vector<dt::Ref<dt::GameObject>> targets;
  dt::Ref<dt::GameObject> target;
  dt::Ref<dt::GameObject> blood;
  bool isfire = false;
  // Scene fields that no behaviour consults.
  std::string shootStyle = "ShootForward";
  std::string IdleactName;
  float rotationSpeed = 5;
  const dt::Template* bullet = nullptr;
  dt::Ref<dt::GameObject> shotPos;
  dt::Ref<dt::AudioSource> shotAudio;
  float shootAccuracy = 1.5f;

  static void Describe(dt::Meta<TerrorBehaviour1>& m);

  void Start() override;
  void Update() override;

  void setAttack() { autoattackplayerflag = true; }
  int getCurcommandNO() const { return currentcommandno; }
  int getCurpathNO() const { return currentPathNo; }
  int getcurPathtype() const { return currentPathType; }
  void SetPauseAnimation(float pauseTime);
  // 5 freezes for good, 4 looks around, anything else runs a random route.
  void doCommand(int command);
  void SetWaypoints(int pathNo);
  void HittedAction();
  void DeadAction();

  // Read-only views for the gun and for tests.
  State state() const { return currentState; }
  bool running() const { return moveFlag; }
  int currentWaypoint() const { return waypointId; }
  const std::vector<dt::Ref<dt::GameObject>>& currentRoute() const { return waypoints; }
  int shotCycles() const { return shootcount; }
  bool inShotRange() const { return inRange; }
  const std::string& dominantClip() const { return animName; }

 private:
  void IdleAction(const std::string& IdleactName);
  dt::Sequence CheckingAction();
  dt::Sequence ShotAnimChange();
  dt::Sequence IdleAnimChange();
  dt::Sequence ShotAction();
  dt::Sequence AttackPlayer();
  dt::Sequence DeathAction();
  dt::Sequence HittedAction1();
  dt::Sequence LookingAround();
  dt::Sequence showBlood();
  void StartShowBlood();
  void StartAttackLoop();
  void RecordDominantClip();
  void Play(const char* clip);
  void CrossFade(std::string_view clip);
  void ReportOnce(bool& flag, const std::string& what);
  dt::Animation* Anim() const;

  bool isFirstTime = false;
  State currentState = State::Idlle;
  int currentPathType = 0;
  int currentPathNo = 0;
  int currentcommandno = 0;
  std::vector<dt::Ref<dt::GameObject>> waypoints;
  int waypointId = 0;
  bool moveFlag = false;
  float tmpMoveSpeed = 0;
  float pauseT = 0;
  bool pauseFlag = false;
  float setPauseTime = 0;
  bool shotFlag = false;
  bool inRange = false;
  bool shotFirstTime = false;
  bool idleFirstTime = false;
  dt::Ref<dt::CharacterController> characterCtrl;
  dt::Ref<dt::Transform> myTransform;
  float distance = 0;
  int shootcount = 0;
  std::string animName;
  float moveSpd = 0;

  dt::Ref<dt::Animation> anim_;
  dt::Ref<dt::GameObject> loggedTarget_;
  std::string targetLine_;  // "target: " and the target, rebuilt when the target changes
  bool reportedTargets_ = false, reportedRoute_ = false, reportedPoint_ = false;
};

template <>
struct dt::EnumNames<TerrorBehaviour1::State> {
  static std::vector<std::string> Get() { return {"Idlle", "Runawayable", "Hidable", "Agressive"}; }
};
