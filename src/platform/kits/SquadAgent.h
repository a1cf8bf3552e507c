#pragma once
// The brain of a squad agent of the tactical AI kit. Once the target (the object tagged
// "Player") comes within `sightRange` he fights: he picks a cover point near his place in
// the squad's arc round the target (members spread out to the flanks of their captain, see
// SquadCaptain), one that hides him crouched and lets him see the target standing; runs
// there, crouches, and rises every `peekInterval` to fire a burst of AgentBullets. When the
// target gets round his cover, or he has seen nothing for a while, he moves on. Without a
// free cover point he fights from the open. Decisions are taken a few times a second.
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Reflection.h"

namespace dt {

class CoverPoint;
class NavMeshAgent;
class AgentBody;

class SquadAgent : public Behaviour {
 public:
  enum class Mode { Hold, Moving, InCover, InOpen, Dead };

  float sightRange = 40;
  float fireRange = 30;
  float minRange = 5;      // closer cover is not taken
  float coverSearch = 14;  // how far from his place in the arc he looks for cover
  float flankDistance = 16;
  const Template* bullet = nullptr;
  Ref<Transform> muzzle;
  float eyeHeight = 1.6f;
  float crouchEyeHeight = 0.9f;
  int burstShots = 3;
  float shotInterval = 0.2f;
  float peekInterval = 1.8f;
  float spreadDegrees = 2.5f;
  float runSpeed = 4.5f;
  // Where in the squad's arc round the target he stands: degrees from his leader's bearing
  // (0 for the captain; set by SquadCaptain).
  float flankAngle = 0;
  // His side: 0 is the player's.
  int team = 1;
  Ref<SquadAgent> leader;

  static void Describe(Meta<SquadAgent>& m);

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Stops for good (his health says he died).
  void Die();

  Mode mode() const { return mode_; }
  CoverPoint* cover() const;
  GameObject* target() const { return target_.get(); }
  int shotsFired() const { return shotsFired_; }
  // Whether the target's chest is in plain sight from `eye`.
  bool Sees(const Vector3& eye) const;

 private:
  void Think();
  void ChoosePosition();
  Vector3 ArcPlace() const;
  bool GoodCover(const CoverPoint& cp, const Vector3& place) const;
  void TakeCover(CoverPoint* cp);
  void FireShot();
  Vector3 Chest() const;
  Vector3 Eye(bool crouched) const;

  Ref<GameObject> target_;
  Ref<NavMeshAgent> agent_;
  Ref<AgentBody> body_;
  Ref<CoverPoint> cover_;
  std::vector<Ref<CoverPoint>> covers_;  // of the scene, gathered at start
  Mode mode_ = Mode::Hold;
  float thinkAt_ = 0, lookupAt_ = 0, peekAt_ = 0, shotAt_ = 0, movedAt_ = 0;
  int burstLeft_ = 0;
  int blindPeeks_ = 0;
  int shotsFired_ = 0;
};

}  // namespace dt
