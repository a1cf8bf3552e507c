#pragma once
// Plays the running level of the gameplay scene on its own, through the virtual joystick
// only: presses the briefing's Go, hunts the nearest living enemy along the navigation
// mesh, turns the view onto him and fires while he is in the crosshair and in sight, and
// walks to the finish point (or a mission zone, or the bag) once everyone is down. It
// watches the cutscenes, reads the dialogs and does the tutorial's steps as they show. It reads the
// world as a player sees it (poses, lines of sight) and writes only input. The bench, the headless
// demo and the content tests all play with it, so what a new level needs it to learn is taught
// here.
#include <optional>
#include <string>
#include <vector>

#include "app/pilot/PilotShopper.h"
#include "app/pilot/PilotStick.h"
#include "app/pilot/PilotStoryReader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class genericShooter;

namespace dt {

class World;

class LevelPilot {
 public:
  explicit LevelPilot(World& world)
      : world_(world), stick_(world), story_(world), shopper_(world) {}

  // Call after the gameplay scene (re)loaded with `level`: the player, the camera and the
  // level's enemies are looked up afresh on the next Drive(). Hunting is the default.
  void Begin(int level);
  // Instead of hunting, walks to `goal` and stands there without a shot: what a player
  // who never fights would do (the level's gunmen should end it). Until the next Begin().
  void StandAt(const Vector3& goal) { standAt_ = goal; }
  // Writes the joystick state for the next frame. Call once before each frame.
  void Drive();
  // Lets go of the stick and the buttons: the player stands still.
  void Release() { stick_.Release(); }

  // Frames spent firing at an enemy in the crosshair.
  int firingFrames() const { return firing_; }
  // The enemy being fought, if any.
  const GameObject* target() const { return target_.get(); }
  // The weapon bought at the shop before this level, empty when none.
  const std::string& bought() const { return shopper_.bought(); }
  // The path point walked to next (the origin when none), for tracing a run.
  Vector3 nextPoint() const { return path_.empty() ? Vector3{} : path_.front(); }
  // The level was won or lost (its outcome panel is up).
  static bool LevelOver();

 private:
  bool FindPlayer();
  void FindEnemies();
  GameObject* PickTarget(const Vector3& eye);
  bool InSight(const Vector3& eye, const GameObject& enemy, Vector3* aim) const;
  bool Clear(const Vector3& from, const Vector3& to, const GameObject& enemy) const;
  // Where the drawn weapon's shots start; the eye while no weapon is drawn.
  Vector3 Muzzle(const Vector3& eye);
  // Keeps `gun_` on the drawn firearm (its reach decides how close the fight is taken). An
  // empty gun reloads by itself; the pilot never presses "Reload".
  void FindGun();
  bool Alive(const GameObject& enemy) const;
  // Whether a place the level counts (a finish point, a zone) is counted already.
  static bool Done(const GameObject& goal);
  // Fights the target while he is in sight; false when there is nobody to fight.
  bool Fight(const Vector3& eye, const Vector3& view);
  // Where to walk when nobody is in sight: the nearest living enemy or the finish point.
  std::optional<Vector3> NextGoal(const Vector3& pos);
  // Where a gunman standing above the player (on a roof) is seen from; none when no place
  // round him sees him.
  std::optional<Vector3> WatchPoint(const GameObject& enemy, const Vector3& pos) const;
  void Look(float yawError, float pitchError);
  void Move(const Vector3& towards);
  void PlanTo(const Vector3& goal);
  // A level whose finish point is reached by car: walks to the car's door and gets in,
  // drives it into the finish point and gets out there. False once that is done, or when
  // the level has no car to drive.
  bool CarLeg();
  void DriveCar(GameObject& car);
  // A level with a bike to ride (level 7): walks to the bike and mounts it, rides it into
  // the finish point (or to the place given to StandAt, where it stops and waits). A rider
  // thrown off walks back and mounts again. False when the level has no bike.
  bool BikeLeg();
  void RideBike(GameObject& bike);
  // Whether a loose body (a car, a bike) stands in the vehicle's way just ahead.
  bool BodyAhead(const Transform& vehicle, float speed) const;
  // The ambush level (8): walks up to the van until it stops, fights its gunmen (the hunt
  // does), then waits at the take-over place for a traffic car, takes it over and leaves the
  // prepared car to CarLeg, bound for the parking zone. False while there is nothing of it.
  bool VanLeg();
  // Throttle and steer towards `goal` along the navigation mesh, at `cruise` m/s; when
  // `holdBack`, braking for a body just ahead.
  void Steer(const Transform& vehicle, float speed, const Vector3& goal, float cruise,
             bool holdBack);
  // Whether the level's own objects are out (legs look for their vehicle only then).
  bool LevelObjectsOut() const;

  World& world_;
  PilotStick stick_;
  PilotStoryReader story_;
  PilotShopper shopper_;
  std::string goButton_;
  // Weak references: objects may be destroyed while the level runs.
  Ref<GameObject> player_, camera_, target_, finish_;
  // The level's firing zone while the gunmen wait for it.
  Ref<GameObject> firingZone_;
  // The drawn weapon's hit-scan object, looked up again when the weapon changes.
  Ref<GameObject> gunRay_;
  Ref<genericShooter> gun_;
  // An enemy the gun could not reach from the aimed pose (a corner in the way): shot at
  // from the hip, where shots leave from the eye.
  Ref<GameObject> hipOnly_;
  std::vector<Ref<GameObject>> enemies_;
  // Places a level sends the player to once its fighting is done: mission zones, the bag.
  std::vector<Ref<GameObject>> goals_;
  std::vector<Vector3> path_;
  Vector3 goal_;
  std::optional<Vector3> standAt_;
  // The level's car while it is still to be driven to the finish point.
  Ref<GameObject> car_;
  bool drove_ = false, carLooked_ = false;
  // The level's bike, the ambush van and the take-over place, looked up once.
  Ref<GameObject> bike_, van_, takeOver_;
  bool bikeLooked_ = false, vanLooked_ = false;
  // The walk's way round what blocks it (see Unstuck).
  Vector3 Unstuck(const Vector3& pos, const Vector3& ahead);
  Vector3 stuckFrom_;
  long walkedAt_ = 0, stuckCheckAt_ = 0, detourUntil_ = 0;
  float detourSide_ = 1;
  bool huntingEnemy_ = false;  // the walk's goal is a living enemy
  // The place a roof gunman is watched from, and the gunman it was found for.
  Ref<GameObject> watchFor_;
  std::optional<Vector3> watchFrom_;
  bool rode_ = false;     // has been on the bike this level
  bool stepOut_ = false;  // thrown off: walking out of the bike's reach to mount again
  int level_ = 0;
  long tapAt_ = 0;  // no second tap of a vehicle button before this frame
  long frame_ = 0, replanAt_ = 0;
  int firing_ = 0;
};

}  // namespace dt
