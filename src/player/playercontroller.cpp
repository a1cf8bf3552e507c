/*
 * Drives the player's body: each frame reads input, works out a move for walking or for a ladder,
 * and passes it to the character controller. Comparing ground contact before and after that move
 * gives the jump and landing sounds and the fall damage. Health is changed by hits, falls, pickups
 * and respawning, but death is handled at one point in Update, before the move. Climb and Walk
 * share moveDirection, airTime and the step sound source, and tell the weapon selector and the
 * rotate script which of the two modes is on.
 */
#include "player/playercontroller.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Slider.h"
#include "player/playerrotate.h"
#include "player/weaponselector.h"
#include "state/GameManager.h"
#include "state/Preferences.h"

using dt::Vector3;

namespace {
// Length of the upward ray that must be clear before the stance may change.
constexpr float kCrouchRay = 2.2f;
constexpr float kHurtTimerLimit = 2.5f;
constexpr float kHeavyHit = 100;
constexpr float kDeadBodyLift = 0.14f;
// Seconds after a touchdown during which another one makes no landing sound.
constexpr float kLandSoundGap = 0.8f;

struct AnimIds {
  int jump = dt::Animator::StringToHash("jump");
  int grounded = dt::Animator::StringToHash("grounded");
  int speed = dt::Animator::StringToHash("speed");
};
// The names are hashed once, on the first call, and the ids are reused every frame after that.
const AnimIds& Ids() {
  static const AnimIds ids;
  return ids;
}

// |velocity| / speed >= 0.1, without dividing by a zero speed.
bool Moving(float velocity, float speed) {
  return speed > 0 ? velocity >= 0.1f * speed : velocity > 0;
}
}  // namespace

void playercontroller::Describe(dt::Meta<playercontroller>& m) {
  m.field("respondstoInput", &playercontroller::respondstoInput);
  m.field("mycamera", &playercontroller::mycamera);
  m.field("jumpHeight", &playercontroller::jumpHeight);
  m.field("jumpinterval", &playercontroller::jumpinterval);
  m.field("nextjump", &playercontroller::nextjump);
  m.field("maxhitpoints", &playercontroller::maxhitpoints);
  m.field("hitpoints", &playercontroller::hitpoints);
  m.field("testing", &playercontroller::testing);
  m.field("regen", &playercontroller::regen);
  m.field("deathSound", &playercontroller::deathSound);
  m.field("hurtsounds", &playercontroller::hurtsounds);
  m.field("recoilCamera", &playercontroller::recoilCamera);
  m.field("gravity", &playercontroller::gravity);
  m.field("speed", &playercontroller::speed);
  m.field("normalspeed", &playercontroller::normalspeed);
  m.field("runspeed", &playercontroller::runspeed);
  m.field("crouchspeed", &playercontroller::crouchspeed);
  m.field("crouchHeight", &playercontroller::crouchHeight);
  m.field("crouching", &playercontroller::crouching);
  m.field("normalHeight", &playercontroller::normalHeight);
  m.field("camerahighposition", &playercontroller::camerahighposition);
  m.field("cameralowposition", &playercontroller::cameralowposition);
  m.field("cameranewpositionY", &playercontroller::cameranewpositionY);
  m.field("cameranewposition", &playercontroller::cameranewposition);
  m.field("cameranextposition", &playercontroller::cameranextposition);
  m.field("dampTime", &playercontroller::dampTime);
  m.field("forward", &playercontroller::forward);
  m.field("moveDirection", &playercontroller::moveDirection);
  m.field("right", &playercontroller::right);
  m.field("localvelocity", &playercontroller::localvelocity);
  m.field("climbladder", &playercontroller::climbladder);
  m.field("ladderposition", &playercontroller::ladderposition);
  m.field("ladderforward", &playercontroller::ladderforward);
  m.field("climbdirection", &playercontroller::climbdirection);
  m.field("climbspeed", &playercontroller::climbspeed);
  m.field("canclimb", &playercontroller::canclimb);
  m.field("addVector", &playercontroller::addVector);
  m.field("running", &playercontroller::running);
  m.field("canrun", &playercontroller::canrun);
  m.field("myAudioSource", &playercontroller::myAudioSource);
  m.field("myAudioSource2", &playercontroller::myAudioSource2);
  m.field("walkloop", &playercontroller::walkloop);
  m.field("runloop", &playercontroller::runloop);
  m.field("crouchloop", &playercontroller::crouchloop);
  m.field("climbloop", &playercontroller::climbloop);
  m.field("jumpclip", &playercontroller::jumpclip);
  m.field("landclip", &playercontroller::landclip);
  m.field("targetDirection", &playercontroller::targetDirection);
  m.field("canrun2", &playercontroller::canrun2);
  m.field("targetVelocity", &playercontroller::targetVelocity);
  m.field("falldamage", &playercontroller::falldamage);
  m.field("airTime", &playercontroller::airTime);
  m.field("falltreshold", &playercontroller::falltreshold);
  m.field("prevGrounded", &playercontroller::prevGrounded);
  m.field("Deadplayer", &playercontroller::Deadplayer);
  m.field("weaponroot", &playercontroller::weaponroot);
  m.field("head", &playercontroller::head);
  m.field("mask", &playercontroller::mask);
  m.field("nextcheck", &playercontroller::nextcheck);
  m.field("once", &playercontroller::once);
  m.field("hurtDuration", &playercontroller::hurtDuration);
  m.field("healthSlider", &playercontroller::healthSlider);
  m.field("reviveGrace", &playercontroller::reviveGrace);
  m.field("graceCue", &playercontroller::graceCue);
  m.message("Damage", &playercontroller::Damage);
  m.message("Respawned", &playercontroller::Respawned);
  m.method("AddHealth", &playercontroller::AddHealth);
  m.method("crouchcheck", &playercontroller::crouchcheck);
}

void playercontroller::Awake() {
  // A separate object that takes only the camera's yaw, so that walking directions stay level
  // whatever the pitch of the view.
  dt::GameObject& ref = gameObject().world().CreateObject("playerReference");
  reference = &ref;
  if (dt::GameObject* w = weaponroot.get()) weaponanimator = w->GetComponent<dt::Animator>();
  if (dt::GameObject* h = head.get()) headanimator = h->GetComponent<dt::Animator>();
  controller = gameObject().GetComponent<dt::CharacterController>();
  rotatescript = gameObject().GetComponent<playerrotate>();
  inventory = gameObject().GetComponent<weaponselector>();
  if (!controller)
    dt::Log::Error("playercontroller on '" + gameObject().Path() +
                   "': no CharacterController on the object; the player cannot move");
  // Said at once rather than at the first hit, so a scene fault shows when the level starts.
  if (hurtsounds.size() < 2) ReportHurtSounds();
}

void playercontroller::Start() {
  speed = normalspeed;
  cameranextposition = camerahighposition;
  if (dt::Slider* s = healthSlider.get()) {
    s->maxValue = hitpoints;
    s->SetValue(hitpoints);
  }
}

void playercontroller::OnDestroy() {
  // The yaw reference is the player's own helper, not part of the scene.
  if (dt::GameObject* ref = reference.get()) gameObject().world().Destroy(ref);
}

// Caches the camera's transform and searches by tag again whenever the cached one is gone. The
// error is logged once, although Update asks every frame.
dt::Transform* playercontroller::MainCamera() {
  if (dt::Transform* t = mainCamera_.get()) return t;
  if (dt::GameObject* cam = gameObject().world().FindWithTag("MainCamera")) {
    mainCamera_ = &cam->transform();
    return mainCamera_.get();
  }
  if (!reportedCamera_) {
    reportedCamera_ = true;
    dt::Log::Error("playercontroller on '" + gameObject().Path() +
                   "': no object tagged MainCamera; the camera height is not moved");
  }
  return nullptr;
}

// The order matters: the walking axes come first because Walk uses them, the death check comes
// before the move, and ground contact is read again after it. Without a character controller
// nothing here runs, the slider and the death check included.
void playercontroller::Update() {
  static const dt::InputAxis kHorizontal = dt::Input::Axis("Horizontal");
  static const dt::InputAxis kVertical = dt::Input::Axis("Vertical");

  dt::CharacterController* cc = controller.get();
  if (!cc) return;
  const float frame = worldTime().deltaTime;

  // Counts down the time after a respawn in which Damage does nothing, and hides the cue in the
  // frame it ends.
  if (graceLeft_ > 0) {
    graceLeft_ -= frame;
    if (graceLeft_ <= 0) {
      graceLeft_ = 0;
      if (dt::GameObject* cue = graceCue.get()) cue->SetActive(false);
    }
  }
  if (dt::Slider* s = healthSlider.get()) s->SetValue(hitpoints);

  if (dt::GameObject* ref = reference.get()) {
    if (dt::GameObject* cam = mycamera.get())
      ref->transform().SetRotation(dt::Quaternion::Euler(0, cam->transform().eulerAngles().y, 0));
    forward = ref->transform().forward();
  }
  // This is forward turned a quarter to the right on the level plane: forward (0, 0, 1) gives
  // right (1, 0, 0).
  right = {forward.z, 0, -forward.x};

  const float h = dt::Input::GetAxisRaw(kHorizontal);
  const float v = dt::Input::GetAxisRaw(kVertical);
  // Read before this frame's Move, so it describes the motion of the previous one. The step
  // sounds, the run test and the animators all work with that value.
  localvelocity = transform().InverseTransformDirection(cc->velocity());

  const bool grounded = cc->isGrounded();
  // A ladder takes over only once the player is off the ground; at its foot Walk still runs, so he
  // can step away. canclimb keeps the value from the last grounded frame, which is false after
  // crouching.
  if (climbladder && !grounded && canclimb)
    Climb(v);
  else
    Walk(h, v, grounded);

  // Catches health lost since the last check, whatever took it. Fall damage is dealt further down,
  // after the move, so a deadly landing ends the player in the next Update.
  if (hitpoints <= 0) {
    Die();
    return;
  }

  const AnimIds& ids = Ids();
  if (dt::Transform* cam = MainCamera()) {
    Vector3 p = cam->localPosition();
    // Moves the camera a share of the remaining way to the standing or crouching height, so a
    // change of stance glides: at 0.02 s a frame covers 8 percent of the gap.
    cameranewpositionY = dt::Mathf::Lerp(p.y, cameranextposition, 4 * frame);
    p.y = cameranewpositionY;
    cam->SetLocalPosition(p);
    cameranewposition = p;
  }
  const float moving = localvelocity.magnitude();
  for (dt::Animator* a : {weaponanimator.get(), headanimator.get()}) {
    if (!a) continue;
    a->SetBool(ids.grounded, grounded);
    a->SetFloat(ids.speed, moving, dampTime, 0.1f);
  }

  cc->Move(moveDirection * frame);
  const bool groundedNow = cc->isGrounded();
  // Leaving the ground in any way counts here, stepping off an edge included.
  if (prevGrounded && !groundedNow) {
    if (dt::AudioSource* s2 = myAudioSource2.get()) s2->PlayOneShot(jumpclip);
  } else if (!prevGrounded && groundedNow) {
    // airTime still holds the whole fall, because Walk clears it only in the next grounded frame.
    // With a falldamage of 10, a fall of 1.5 s costs 30, provided 1.5 is above falltreshold.
    if (airTime > falltreshold) Damage(airTime * falldamage * 2);
    const dt::AudioSource* loop = myAudioSource.get();
    if ((!loop || !loop->isPlaying()) && worldTime().time > nextcheck)
      if (dt::AudioSource* s2 = myAudioSource2.get()) s2->PlayOneShot(landclip);
    // Moved on at every touchdown, even a silent one, so a run of small bumps stays quiet until
    // 0.8 s pass without a landing.
    nextcheck = worldTime().time + kLandSoundGap;
  }
  prevGrounded = groundedNow;

  // Health comes back over time only while testing is set, at regen points per second.
  if (testing && hitpoints < maxhitpoints) hitpoints += regen * frame;
}

void playercontroller::Climb(float v) {
  if (weaponselector* inv = inventory.get()) inv->hideweapons = true;
  crouching = false;
  // Time on the ladder is not a fall: without this, letting go near the ground would cost the
  // damage of the whole climb.
  airTime = 0;
  if (dt::AudioSource* loop = myAudioSource.get()) {
    if (Moving(localvelocity.magnitude(), speed)) {
      loop->clip = climbloop;
      if (!loop->isPlaying()) {
        loop->loop = true;
        loop->Play();
      }
    } else {
      loop->Stop();
    }
  }
  const Vector3 d = ladderposition - transform().position();
  // Pulls the player onto the ladder's line. Within 0.05 units the pull stops, as a full-length
  // pull would otherwise throw him from one side of the line to the other.
  addVector = d.magnitude() > 0.05f ? d.normalized() : Vector3::zero();
  if (playerrotate* rot = rotatescript.get()) {
    rot->climbing = true;
    rot->ladderforward = ladderforward;
  }
  // Normalizing keeps only the sign of v, so a half-pushed stick climbs as fast as a full one. The
  // pull is added afterwards and works even with no input.
  targetDirection = (climbdirection * v).normalized() + addVector;
  moveDirection = targetDirection * climbspeed;
}

void playercontroller::Walk(float h, float v, bool grounded) {
  static const dt::InputButton kCrouch = dt::Input::Button("Crouch");
  static const dt::InputButton kJump = dt::Input::Button("Jump");
  static const dt::InputButton kRun = dt::Input::Button("Fire2");
  const AnimIds& ids = Ids();
  // Update has already returned if there is no controller, so Walk must not be called from a place
  // without that check.
  dt::CharacterController& cc = *controller.get();

  if (weaponselector* inv = inventory.get()) inv->hideweapons = false;
  if (playerrotate* rot = rotatescript.get()) rot->climbing = false;
  // Normalized so that walking diagonally is no faster than walking straight: h and v of 1 would
  // otherwise give a length of about 1.41.
  targetDirection = (right * h + forward * v).normalized();
  targetVelocity = targetDirection;

  if (grounded) {
    airTime = 0;
    if (dt::Input::GetButtonDown(kCrouch)) crouchcheck();

    const float height = crouching ? crouchHeight : normalHeight;
    // Half the height as centre keeps the capsule's lower end at the object's origin in both
    // stances. A height of 1.8 puts the centre at 0.9, and the feet stay where they are.
    const Vector3 center{0, height * 0.5f, 0};
    // Compared first, so the physics sync below runs only when the stance has changed the capsule.
    if (cc.height != height || !(cc.center == center)) {
      cc.center = center;
      cc.height = height;
      // The physics takes new capsule sizes at its next sync; this frame's move needs them.
      dt::Physics::SyncTransforms();
    }
    cameranextposition = crouching ? cameralowposition : camerahighposition;
    // Crouching rules out both running and climbing. These flags are written only on the ground
    // and keep their last value in the air.
    canrun = canrun2 = canclimb = !crouching;

    // Tests for a held button, so keeping it down jumps again after each landing once nextjump has
    // passed.
    if (dt::Input::GetButton(kJump) && worldTime().time > nextjump) {
      moveDirection.y = jumpHeight;
      nextjump = worldTime().time + jumpinterval;
      if (dt::AudioSource* loop = myAudioSource.get()) loop->PlayOneShot(jumpclip);
      for (dt::Animator* a : {weaponanimator.get(), headanimator.get()})
        if (a) a->SetBool(ids.jump, true);
      // A jump out of a crouch also tries to stand up. Under a low ceiling the check fails and the
      // player stays crouched; the capsule itself changes in the next grounded frame.
      if (crouching) crouchcheck();
    } else {
      for (dt::Animator* a : {weaponanimator.get(), headanimator.get()})
        if (a) a->SetBool(ids.jump, false);
    }
    StepSounds();
  } else {
    airTime += worldTime().deltaTime;
    moveDirection.y -= gravity * worldTime().deltaTime;
    // Pushed ahead in every airborne frame, so the wait of jumpinterval counts from the landing,
    // not from the take-off.
    nextjump = worldTime().time + jumpinterval;
    if (dt::AudioSource* loop = myAudioSource.get()) loop->Pause();
  }

  // Needs real forward motion above 0.5, so holding the button while standing, walking backwards
  // or pushing against a wall does not count as running.
  running = dt::Input::GetButton(kRun) && canrun && canrun2 && localvelocity.z > 0.5f;
  speed = running ? runspeed : (crouching ? crouchspeed : normalspeed);

  // Without input only the level part is stopped; y is left alone, so the player still falls.
  if (respondstoInput) {
    targetVelocity *= speed;
    moveDirection.x = targetVelocity.x;
    moveDirection.z = targetVelocity.z;
  } else {
    moveDirection.x = 0;
    moveDirection.z = 0;
  }
}

void playercontroller::StepSounds() {
  dt::AudioSource* loop = myAudioSource.get();
  if (!loop) return;
  // Less than a tenth of the current speed counts as standing: at a speed of 5 the steps fall
  // silent below 0.5. Pausing keeps the position in the loop for the next step.
  if (!Moving(localvelocity.magnitude(), speed)) {
    loop->Pause();
    return;
  }
  // The choice follows the previous frame's speed.
  if (speed == runspeed) {
    if (loop->clip == walkloop || loop->clip == crouchloop) loop->clip = runloop;
  } else if (speed == crouchspeed) {
    if (loop->clip == walkloop || loop->clip == runloop) loop->clip = crouchloop;
  } else {
    loop->clip = walkloop;
  }
  if (!loop->isPlaying()) {
    loop->loop = true;
    loop->Play();
  }
}

// Toggles the stance in either direction, but only if nothing in mask lies above the player;
// otherwise the stance stays as it is. This keeps him from standing up into a ceiling.
void playercontroller::crouchcheck() {
  if (!dt::Physics::Raycast(transform().position(), Vector3::up(), nullptr, kCrouchRay, mask))
    crouching = !crouching;
}

void playercontroller::Die() {
  // The player's object goes at the end of this frame, and its sources with it: the cry
  // is played from a helper of its own so that it is heard in full.
  if (dt::AudioSource* s2 = myAudioSource2.get()) s2->PlayOneShotDetached(deathSound);
  const int character = Preferences::Of(world()).CurrentPlayer();
  // Characters count from 1 and the list from 0, so character 2 takes slot 1. A number outside the
  // list or an empty slot logs an error, and the rest of the death still runs.
  const int index = character - 1;
  if (index >= 0 && index < static_cast<int>(Deadplayer.size()) &&
      Deadplayer[static_cast<std::size_t>(index)]) {
    dt::Transform& t = transform();
    deadBody_ =
        gameObject().world().Instantiate(*Deadplayer[static_cast<std::size_t>(index)],
                                         t.position() + Vector3{0, kDeadBodyLift, 0}, t.rotation());
  } else {
    dt::Log::Error("playercontroller on '" + gameObject().Path() +
                   "': Deadplayer has no body for character " + std::to_string(character) + " (" +
                   std::to_string(Deadplayer.size()) + " entries); no body is left");
  }
  GameManager& gm = GameManager::Of(world());
  gm.GameStatus = "Loose";
  gm.LevelCheck(world());
  // A player who holds a revive potion may be brought back (the level's revive offer): he
  // is only taken out of play, so the respawner can return him.
  if (Preferences::Of(world()).RevivePotion() > 0)
    gameObject().SetActive(false);
  else
    gameObject().world().Destroy(&gameObject());
}

// Undoes a death that only switched the player off. Health must be back above 0 before the next
// Update, or the death check there would end him again at once.
void playercontroller::Respawned() {
  if (dt::GameObject* body = deadBody_.get()) gameObject().world().Destroy(body);
  deadBody_.reset();
  hitpoints = maxhitpoints;
  airTime = 0;
  if (dt::Slider* s = healthSlider.get()) s->SetValue(hitpoints);
  world().System<PlayerHealthChanged>().Raise(hitpoints / 100);
  graceLeft_ = reviveGrace;
  // A reviveGrace of 0 gives no protection, and the cue then stays hidden.
  if (dt::GameObject* cue = graceCue.get()) cue->SetActive(graceLeft_ > 0);
}

void playercontroller::Damage(float damage) {
  // Leaves before the recoil, so a hit during the grace time has no effect at all, neither on the
  // view nor on health.
  if (graceLeft_ > 0) return;
  static const dt::MethodId kDorecoil = dt::MethodId::Of("dorecoil");
  // The camera kicks by a third of the damage: a hit of 30 sends 10. A camera object without a
  // receiver is accepted.
  if (dt::GameObject* cam = recoilCamera.get())
    cam->SendMessage(kDorecoil, damage / 3, dt::SendMessageOptions::DontRequireReceiver);

  const dt::AudioSource* loop = myAudioSource.get();
  // Health is tested before the loss is taken off, so the deadly hit can still be heard. While the
  // step loop plays, both the hurt sound and the heavy-hit timer are skipped.
  if ((!loop || !loop->isPlaying()) && hitpoints >= 0) {
    if (damage >= kHeavyHit) {
      hurtDuration = 0;
      // The timer sequence never ends by itself, so it is started once; a second copy would make
      // hurtDuration run twice as fast. Later heavy hits only set it back to 0.
      if (!once) {
        once = true;
        StartSequence("HurtTimer", HurtTimer());
      }
    }
    PlayHurtSound();
  }
  // Not clamped, so health may drop below 0; Update then picks up the death.
  hitpoints -= damage;
  world().System<PlayerHealthChanged>().Raise(hitpoints / 100);
}

void playercontroller::PlayHurtSound() {
  dt::AudioSource* s2 = myAudioSource2.get();
  if (!s2) return;
  const int n = static_cast<int>(hurtsounds.size());
  if (n < 2) {
    ReportHurtSounds();
    return;
  }
  // Draws from slot 1 to n - 1 and leaves out slot 0. With two clips that is always slot 1, so
  // they alternate.
  const auto i = static_cast<std::size_t>(dt::Random::Range(1, n));
  const dt::AudioClip* clip = hurtsounds[i];
  s2->clip = clip;
  s2->pitch = 0.9f + 0.1f * dt::Random::value();
  s2->Play();
  // Slot 0 keeps the clip played last, so it is never drawn twice in a row.
  hurtsounds[i] = hurtsounds[0];
  // Completes the swap: from A, B, C a draw of slot 2 plays C and leaves C, B, A, so no clip is
  // lost.
  hurtsounds[0] = clip;
}

void playercontroller::ReportHurtSounds() {
  if (reportedHurtSounds_) return;
  reportedHurtSounds_ = true;
  dt::Log::Error("playercontroller on '" + gameObject().Path() +
                 "': hurtsounds needs at least two clips, has " +
                 std::to_string(hurtsounds.size()) + "; hits play no hurt sound");
}

dt::Sequence playercontroller::HurtTimer() {
  for (;;) {
    // Counts up frame by frame and stops adding once 2.5 s are reached, then idles until a heavy
    // hit resets it.
    if (hurtDuration < kHurtTimerLimit) hurtDuration += worldTime().deltaTime;
    co_await NextFrame();
  }
}

// Raises the same event as Damage, with health in hundredths (50 points give 0.5). The slider
// follows in the next Update.
void playercontroller::AddHealth(int amount) {
  hitpoints += static_cast<float>(amount);
  world().System<PlayerHealthChanged>().Raise(hitpoints / 100);
}

REGISTER_COMPONENT(playercontroller);
