#pragma once
// Plays the running level of the gameplay scene on its own, through the virtual joystick
// only, for `downtown --bench`: presses the briefing's Go, hunts the nearest living enemy
// along the navigation mesh, turns the view onto him and fires while he is in the
// crosshair and in sight, and walks to the finish point once everyone is down. It reads
// the world as a player sees it (poses, lines of sight) and writes only input.
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace dt {

class World;

class LevelPilot {
 public:
  explicit LevelPilot(World& world) : world_(world) {}

  // Call after the gameplay scene (re)loaded with `level`: the player, the camera and the
  // level's enemies are looked up afresh on the next Drive().
  void Begin(int level);
  // Writes the joystick state for the next frame. Call once before each frame.
  void Drive();

  // Frames spent firing at an enemy in the crosshair.
  int firingFrames() const { return firing_; }
  // The level was won or lost (its outcome panel is up).
  static bool LevelOver();

 private:
  bool FindPlayer();
  void FindEnemies();
  void SetAxis(InputAxis axis, float value);
  void Hold(bool& held, InputButton button, bool down);
  GameObject* PickTarget(const Vector3& eye);
  bool InSight(const Vector3& eye, const GameObject& enemy, Vector3* aim) const;
  bool Clear(const Vector3& from, const Vector3& to, const GameObject& enemy) const;
  // Where the drawn weapon's shots start; the eye while no weapon is drawn.
  Vector3 Muzzle(const Vector3& eye);
  bool Alive(const GameObject& enemy) const;
  void Look(float yawError, float pitchError);
  void Move(const Vector3& towards);
  void PlanTo(const Vector3& goal);
  void Release();

  // Resolved once: the pilot writes these every frame.
  struct Ids {
    InputAxis horizontal = Input::Axis("Horizontal"), vertical = Input::Axis("Vertical");
    InputAxis mouseX = Input::Axis("Mouse X"), mouseY = Input::Axis("Mouse Y");
    InputButton fire = Input::Button("Fire1"), aim = Input::Button("Aim");
  };

  World& world_;
  Ids ids_;
  std::string goButton_;
  // Weak references: objects may be destroyed while the level runs.
  Ref<GameObject> player_, camera_, target_, finish_;
  // The drawn weapon's hit-scan object, looked up again when the weapon changes.
  Ref<GameObject> gunRay_;
  // An enemy the gun could not reach from the aimed pose (a corner in the way): shot at
  // from the hip, where shots leave from the eye.
  Ref<GameObject> hipOnly_;
  std::vector<Ref<GameObject>> enemies_;
  std::vector<Vector3> path_;
  Vector3 goal_;
  long frame_ = 0, replanAt_ = 0;
  bool fireHeld_ = false, aimHeld_ = false, released_ = true;
  int firing_ = 0;
};

}  // namespace dt
