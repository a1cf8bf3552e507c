#pragma once
// A test player that plays through the virtual joystick only: each frame it writes the
// axes and buttons a person would (move stick, look drag, aim, fire) into the scripted
// input, from what it sees of the world (its own pose, the enemies, lines of sight).
// It walks a path of points to a goal, turns the view towards a target and fires while
// the target is in the crosshair and in sight.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace dt::test {

class Autopilot {
 public:
  // Plans a walkable path from `from` to `to` (empty when there is none).
  using Planner = std::function<std::vector<Vector3>(const Vector3& from, const Vector3& to)>;
  // Whether an enemy still needs shooting.
  using Alive = std::function<bool(const GameObject&)>;

  // `player` is the on-foot player's object (playerController); `camera` the view whose
  // forward axis the shots follow.
  Autopilot(World& world, GameObject& player, GameObject& camera);

  void SetPlanner(Planner p) { planner_ = std::move(p); }
  void SetAlive(Alive a) { alive_ = std::move(a); }

  // Walks to `goal` along the planner's path (or straight when there is no planner).
  // Returns false when the planner finds no path (or the player is gone).
  bool WalkTo(const Vector3& goal);
  // Walks these points in order.
  void FollowPath(std::vector<Vector3> points);
  // Stops walking (the look and fire part goes on).
  void StopWalking();
  // Enemies to engage, nearest in sight first. Engaging one within `standRange` stops the
  // walk while `standToShoot` is set; one farther away is shot at on the move.
  void SetEnemies(const std::vector<GameObject*>& enemies) {
    enemies_.assign(enemies.begin(), enemies.end());
  }
  bool standToShoot = true;
  float standRange = 25;
  // Farthest distance at which an enemy is engaged.
  float engageRange = 50;
  // Height above an enemy's feet to aim at when it has no collider to aim at.
  float aimHeight = 1.3f;
  // Seconds of firing at one enemy without hurting him before the autopilot leaves him be
  // for as long again and goes on (as a player would step out of a bad angle).
  float patience = 6;

  // Writes the joystick state for the next frame. Call once before each frame; once the
  // player is gone it only lets go of everything.
  void Drive();
  // Releases everything: the player stands still.
  void Release();

  bool arrived() const { return path_.empty(); }
  const GameObject* target() const { return target_; }
  int shotsFired() const { return firing_; }
  // The point that still has to be reached, or the goal, for messages.
  Vector3 nextPoint() const { return path_.empty() ? Vector3{} : path_.front(); }

 private:
  void SetAxis(const char* axis, float value);
  void Hold(const char* button, bool down);
  GameObject* PickTarget(const Vector3& eye);
  bool InSight(const Vector3& eye, const GameObject& enemy, Vector3* aimPoint) const;
  // The joystick values that turn the view by (yaw, pitch) degrees this frame.
  void Look(float yawError, float pitchError);
  void Move(const Vector3& towards);

  World& world_;
  // Held weakly: the player's object is destroyed when he dies.
  Ref<GameObject> player_;
  Ref<GameObject> camera_;
  Planner planner_;
  Alive alive_;
  std::vector<Vector3> path_;
  std::vector<Ref<GameObject>> enemies_;
  GameObject* target_ = nullptr;
  // The target's health when the autopilot last saw it drop, and since when it has not.
  float targetHealth_ = 0, unhurtSince_ = 0;
  std::map<const GameObject*, float> ignoredUntil_;
  bool fireHeld_ = false, aimHeld_ = false;
  int firing_ = 0;
  float yawSign_ = 1;
};

}  // namespace dt::test
