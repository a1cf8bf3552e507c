#pragma once
// Plays the running level of the gameplay scene on its own, through the virtual joystick
// only: presses the briefing's Go, follows the level's route (its LevelRoute: walk to, get
// in, drive to, get out, wait at, fight), hunts the nearest living enemy along the
// navigation mesh, turns the view onto him and fires while he is in the crosshair and in
// sight, and walks to the finish point (or a mission zone, or the bag) once everyone is down. It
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
#include "level/LevelRoute.h"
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
  // who never fights would do (the level's gunmen should end it). The route's leading
  // vehicle steps are still taken; a level that ends in the saddle rides to `goal` instead.
  // Until the next Begin().
  void StandAt(const Vector3& goal) { standAt_ = goal; }
  // What the pilot does when the level starts at the gun shop (buying by default). Until
  // the next Begin().
  void SetShopErrand(PilotShopper::Errand errand) { shopper_.SetErrand(errand); }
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
  // The level of `world` was won or lost (its outcome panel is up).
  static bool LevelOver(const World& world);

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
  // Walks the navigation mesh's path to `goal` (without one, the path planned last); with
  // `unstuck`, sidestepping what blocks it.
  void WalkAlong(const std::optional<Vector3>& goal, bool unstuck);
  // The level's route (its LevelRoute), looked up once the level's objects are out. The
  // steps done in a vehicle, or waited for, take the frame here (true); the walks and fights
  // are the hunt's, which reads the current step.
  bool FollowRoute();
  const LevelStep* CurrentStep() const;
  bool StepDone(const LevelStep& step);
  // Walks to the door (car) or the saddle (bike) of `vehicle` and gets in.
  void GetIn(GameObject& vehicle);
  // Drives or rides the vehicle the player is in towards `goal`; with `stop`, brakes there
  // and waits.
  void DriveTo(GameObject& vehicle, const Vector3& goal, bool stop);
  // Brakes and gets out once the vehicle lets the player go.
  void GetOut(GameObject& vehicle);
  // Stands beside the step's object until its button shows, and presses it.
  void WaitBeside(const LevelStep& step);
  // The vehicle the player is in now, looked for now and then; nullptr on foot.
  GameObject* Ridden();
  // The vehicle a step names: the object itself, or the player's own that a stand holds.
  static GameObject* VehicleOf(GameObject& at);
  // The nearest car the player can get into, or nullptr.
  GameObject* NearestCar();
  static bool IsBike(const GameObject& vehicle);
  // Throttle and steer towards `goal` along the navigation mesh, at `cruise` m/s; when
  // `holdBack`, braking for a body just ahead.
  void Steer(const Transform& vehicle, float speed, const Vector3& goal, float cruise,
             bool holdBack);
  // Whether a loose body (a car, a bike) stands in the vehicle's way just ahead.
  bool BodyAhead(const Transform& vehicle, float speed) const;
  void Face(const Vector3& to);
  // Whether the level's own objects are out (legs look for their vehicle only then).
  bool LevelObjectsOut() const;

  World& world_;
  PilotStick stick_;
  PilotStoryReader story_;
  PilotShopper shopper_;
  Ref<GameObject> go_;  // the briefing's Go button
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
  // The route: its steps, the one played now, the vehicle its last Enter took (got into
  // again by a rider thrown off), and whether a WaitAt's button was pressed.
  Ref<LevelRoute> route_;
  std::size_t step_ = 0;
  bool routeLooked_ = false, pressed_ = false;
  Ref<GameObject> vehicle_, ridden_;
  // The walk's way round what blocks it (see Unstuck).
  Vector3 Unstuck(const Vector3& pos, const Vector3& ahead);
  Vector3 stuckFrom_;
  long walkedAt_ = 0, stuckCheckAt_ = 0, detourUntil_ = 0, progressCheckAt_ = 0;
  float progressFrom_ = 0;
  float detourSide_ = 1;
  // The drive's way out of what it is pressed against (see DriveTo).
  long drivenAt_ = 0, stalled_ = 0, reverseUntil_ = 0;
  float reverseSteer_ = 1;
  bool huntingEnemy_ = false;  // the walk's goal is a living enemy
  // The place a roof gunman is watched from, and the gunman it was found for.
  Ref<GameObject> watchFor_;
  std::optional<Vector3> watchFrom_;
  bool rode_ = false;     // has been in the route's vehicle this level
  bool stepOut_ = false;  // thrown off: walking out of the bike's reach to mount again
  int level_ = 0;
  long tapAt_ = 0;  // no second tap of a vehicle button before this frame
  long frame_ = 0, replanAt_ = 0;
  int firing_ = 0;
};

}  // namespace dt
