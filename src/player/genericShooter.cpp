/*
 * Runs a firearm from pose to shot to reload. Update settles the pose and the flags canfire and
 * canaim, then decides whether to shoot or reload, so the checks after PoseStep rely on what it
 * just set. Timed work such as reloads, flashes, cases, throws and strikes runs in named sequences
 * that share those flags with Update. Rounds are split between currentammo in the magazine and
 * ammo in reserve, and the inventory is told of both after each change. Subclasses replace fire,
 * StartReload and RoundsLoaded and reuse the helpers.
 */
#include "player/genericShooter.h"

#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "player/camerarotate.h"
#include "player/playercontroller.h"
#include "player/raycastfire.h"
#include "player/weaponselector.h"
#include "state/Preferences.h"

using dt::Vector3;

namespace {
// Below this time scale the game counts as paused and ReadyToShoot refuses the shot.
constexpr float kPausedScale = 0.1f;
constexpr float kAxisPressed = 0.1f;
constexpr float kGrenadeGap = 1;
constexpr float kMuzzleFlash = 0.05f;
// Applied in the case's own axes, so the throw follows the rotation of the port it was spawned at.
const Vector3 kShellForce{60, 70, 0};
const Vector3 kShellTorque{500, 20, 800};

struct Buttons {
  dt::InputButton fire = dt::Input::Button("Fire1");
  dt::InputButton aim = dt::Input::Button("Aim");
  dt::InputButton reload = dt::Input::Button("Reload");
  dt::InputButton grenade = dt::Input::Button("ThrowGrenade");
  dt::InputButton melee = dt::Input::Button("Melee");
};
const Buttons& Keys() {
  // Built on the first call, so the button names are looked up once and not during static
  // initialisation.
  static const Buttons b;
  return b;
}
// Held, or pressed far enough on an analogue control.
bool Pressed(dt::InputButton b) {
  return dt::Input::GetButton(b) || dt::Input::GetAxisRaw(b.axis()) > kAxisPressed;
}

// Gives 0 without an animation or a default clip, which makes a throw or strike that waits on it
// end without delay.
float DefaultClipLength(const dt::GameObject& go) {
  const dt::Animation* a = go.GetComponent<dt::Animation>();
  return a && a->clip ? a->clip->length() : 0.0f;
}
}  // namespace

void genericShooter::Describe(dt::Meta<genericShooter>& m) {
  m.field("normalposition", &genericShooter::normalposition);
  m.field("aimposition", &genericShooter::aimposition);
  m.field("retractPos", &genericShooter::retractPos);
  m.field("aimFOV", &genericShooter::aimFOV);
  m.field("normalFOV", &genericShooter::normalFOV);
  m.field("weaponnormalFOV", &genericShooter::weaponnormalFOV);
  m.field("weaponaimFOV", &genericShooter::weaponaimFOV);
  m.field("speed", &genericShooter::speed);
  m.field("myAudioSource", &genericShooter::myAudioSource);
  m.field("fireAudioSource", &genericShooter::fireAudioSource);
  m.field("emptySound", &genericShooter::emptySound);
  m.field("readySound", &genericShooter::readySound);
  m.field("reloadSound", &genericShooter::reloadSound);
  m.field("projectilecount", &genericShooter::projectilecount);
  m.field("inaccuracy", &genericShooter::inaccuracy);
  m.field("spreadNormal", &genericShooter::spreadNormal);
  m.field("spreadAim", &genericShooter::spreadAim);
  m.field("force", &genericShooter::force);
  m.field("damage", &genericShooter::damage);
  m.field("range", &genericShooter::range);
  m.field("fireAnim", &genericShooter::fireAnim);
  m.field("fireAnimSpeed", &genericShooter::fireAnimSpeed);
  m.field("reloadAnim", &genericShooter::reloadAnim);
  m.field("readyAnim", &genericShooter::readyAnim);
  m.field("hideAnim", &genericShooter::hideAnim);
  m.field("shell", &genericShooter::shell);
  m.field("shellPos", &genericShooter::shellPos);
  m.field("shellejectdelay", &genericShooter::shellejectdelay);
  m.field("ammo", &genericShooter::ammo);
  m.field("currentammo", &genericShooter::currentammo);
  m.field("clipSize", &genericShooter::clipSize);
  m.field("muzzle", &genericShooter::muzzle);
  m.field("muzzlesmoke", &genericShooter::muzzlesmoke);
  m.field("clipShell", &genericShooter::clipShell);
  m.field("weaponcamera", &genericShooter::weaponcamera);
  m.field("recoilCamera", &genericShooter::recoilCamera);
  m.field("runXrotation", &genericShooter::runXrotation);
  m.field("runYrotation", &genericShooter::runYrotation);
  m.field("runposition", &genericShooter::runposition);
  m.field("nextField", &genericShooter::nextField);
  m.field("weaponnextfield", &genericShooter::weaponnextfield);
  m.field("wantedrotation", &genericShooter::wantedrotation);
  m.field("canaim", &genericShooter::canaim);
  m.field("canfire", &genericShooter::canfire);
  m.field("canreload", &genericShooter::canreload);
  m.field("retract", &genericShooter::retract);
  m.field("isreloading", &genericShooter::isreloading);
  m.field("autoReload", &genericShooter::autoReload);
  m.field("grenadethrower", &genericShooter::grenadethrower);
  m.field("meleeweapon", &genericShooter::meleeweapon);
  m.field("rayfirer", &genericShooter::rayfirer);
  m.field("player", &genericShooter::player);
  m.message("doRetract", &genericShooter::doRetract);
  m.message("doNormal", &genericShooter::doNormal);
  m.method("pickAmmo", &genericShooter::pickAmmo);
  m.method("fire", &genericShooter::fire);
  m.method("reload", &genericShooter::reload);
}

// Each fault has its own flag; callers such as MainCamera run every frame and would otherwise
// flood the log.
void genericShooter::ReportOnce(bool& flag, const std::string& what) {
  if (flag) return;
  flag = true;
  dt::Log::Error("genericShooter on '" + gameObject().Path() + "': " + what);
}

void genericShooter::Awake() {
  if (dt::GameObject* r = rayfirer.get()) weaponfirer = r->GetComponent<raycastfire>();
  if (dt::GameObject* p = player.get()) playercontrol = p->GetComponent<playercontroller>();
  myanimation = gameObject().GetComponent<dt::Animation>();
  // PlayClip finds clips by state name, so they have to be added before anything plays.
  AddClips({fireAnim, reloadAnim, readyAnim, hideAnim});
  if (dt::GameObject* rc = recoilCamera.get()) cameracontroller = rc->GetComponent<camerarotate>();
}

void genericShooter::Start() {
  // The rounds loaded at the start define a full magazine, replacing any clipSize from the scene.
  // A weapon that starts with 30 reloads to at most 30.
  clipSize = currentammo;
  nextField = normalFOV;
  weaponnextfield = weaponnormalFOV;
  if (dt::Animation* a = myanimation.get()) a->Stop();
  // Comes last because it resolves the inventory and may begin playing the ready clip, which the
  // Stop above would cut.
  doNormal();
}

void genericShooter::OnDisable() {
  // A throw or a strike cut short by a switch or by putting the weapon away ends here: its
  // sequence dies with the weapon, and would leave the weapon retracted and the shared
  // thrower or melee object out for good.
  if (retract) {
    StopSequence("ThrowSequence");
    StopSequence("MeleeSequence");
    EndThrowOrStrike(grenadethrower);
    EndThrowOrStrike(meleeweapon);
  }
  // A reload cut short by putting the weapon away restarts when it is drawn again; until
  // then the player may switch and climb.
  if (!isreloading) return;
  // isreloading stays true here; that is what tells doNormal to start the reload over.
  if (weaponselector* inv = inventory.get()) inv->canswitch = true;
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = true;
}

void genericShooter::AddClips(std::initializer_list<const dt::AnimationClip*> clips) {
  if (dt::Animation* a = myanimation.get())
    for (const dt::AnimationClip* c : clips)
      if (c) a->AddClip(c);
}

bool genericShooter::AnimationPlaying() const {
  const dt::Animation* a = myanimation.get();
  return a && a->isPlaying();
}

// The animation test also sets the rate of fire: a 0.2 s fire clip played at speed 2 allows a shot
// about every 0.1 s while the trigger is held.
bool genericShooter::ReadyToShoot() const {
  return worldTime().timeScale >= kPausedScale && !AnimationPlaying() && currentammo >= 1;
}

bool genericShooter::PlayClip(const dt::AnimationClip* clip, float playSpeed) {
  dt::Animation* a = myanimation.get();
  if (!a || !clip) return false;
  dt::AnimationState* state = a->GetState(clip->name());
  if (!state) return false;
  // Set on each play, because the state would otherwise keep the speed of an earlier call.
  state->speed = playSpeed;
  return a->Play(state->name());
}

// The ready, reload and empty sounds share this source, so starting one replaces the one before
// it.
void genericShooter::PlayOnce(const dt::AudioClip* clip) {
  dt::AudioSource* s = myAudioSource.get();
  if (!s) return;
  s->clip = clip;
  s->loop = false;
  s->volume = 1;
  s->Play();
}

dt::Camera* genericShooter::MainCamera() {
  // The cached camera is used while it lives; once the reference is empty the search runs again.
  if (dt::Camera* c = mainCamera_.get()) return c;
  mainCamera_ = dt::Camera::main(world());
  if (!mainCamera_) ReportOnce(reportedCamera_, "no main camera; the view does not zoom");
  return mainCamera_.get();
}

void genericShooter::HandToHitScan() {
  // Tried again here in case the component was not there to be found in Awake.
  if (!weaponfirer)
    if (dt::GameObject* r = rayfirer.get()) weaponfirer = r->GetComponent<raycastfire>();
  raycastfire* rf = weaponfirer.get();
  if (!rf) {
    ReportOnce(reportedHitScan_, "no raycastfire on rayfirer; the weapon cannot shoot");
    return;
  }
  // Copied on each doNormal, so a hit-scan component shared between weapons takes on the values of
  // the one just drawn.
  rf->inaccuracy = inaccuracy;
  rf->damage = damage;
  rf->range = range;
  rf->force = force;
  rf->projectilecount = projectilecount;
}

void genericShooter::doRetract() {
  PlayClip(hideAnim);
}

// Brings the weapon to its ready state, at Start and again on each "doNormal" message. It silences
// leftover sounds, hands over the shot values, then either restarts an interrupted reload or plays
// the ready clip and opens aiming and firing.
void genericShooter::doNormal() {
  if (dt::AudioSource* s = myAudioSource.get()) s->Stop();
  if (dt::AudioSource* s = fireAudioSource.get()) s->Stop();
  HandToHitScan();
  // Runs until the inventory is found, then never again while the reference holds; repeating it
  // would offer the starting reserve to the inventory a second time.
  if (!inventory) {
    if (dt::GameObject* p = player.get()) inventory = p->GetComponent<weaponselector>();
    if (weaponselector* inv = inventory.get()) {
      inv->InitCurrentWeaponAmmo(ammo);
      // The entry now holds the rounds saved for this weapon besides the starting reserve:
      // the weapon carries them all, or saved rounds would only ever be shown.
      if (inv->HasAmmoEntry()) ammo = inv->CurrentReserve();
    } else
      ReportOnce(reportedInventory_, "no weaponselector on player");
  }
  weaponselector* inv = inventory.get();
  // The crosshair stays hidden if the reload branch below returns early.
  if (inv) inv->showAIM(0);
  if (dt::Animation* a = myanimation.get()) a->Stop();
  if (isreloading) {
    StartReload();
    return;
  }
  if (dt::GameObject* c = clipShell.get()) c->SetActive(true);
  PlayOnce(readySound);
  PlayClip(readyAnim);
  canaim = true;
  canfire = true;
  if (inv) inv->showAIM(1);
}

void genericShooter::Update() {
  const Buttons& keys = Keys();
  const float frame = worldTime().deltaTime;
  weaponselector* inv = inventory.get();
  playercontroller* pc = playercontrol.get();
  dt::Transform& t = transform();

  // A held button is harmless: reload() turns down repeats while a reload is running.
  if (ReloadButtonWorks() && dt::Input::GetButton(keys.reload) && currentammo < clipSize &&
      ammo > 0)
    reload();

  const float d = speed * frame;
  // PoseStep picks the spread further down, so a change between aimed and normal spread reaches
  // the hit-scan on the next frame.
  if (raycastfire* rf = weaponfirer.get()) rf->inaccuracy = inaccuracy;

  // Closes a share of the remaining gap each frame, about 4% at 0.02 s, so the zoom starts fast
  // and settles gently.
  if (dt::Camera* cam = MainCamera())
    cam->fieldOfView = dt::Mathf::Lerp(cam->fieldOfView, nextField, 2 * frame);
  if (dt::Camera* wc = weaponcamera.get())
    wc->fieldOfView = dt::Mathf::Lerp(wc->fieldOfView, weaponnextfield, 2 * frame);
  if (inv) inv->currentammo = currentammo;

  // lastGrenade lives in the inventory, not in the weapon, so switching weapons does not shorten
  // the one-second gap. The time is recorded before the sequence starts, so the held button cannot
  // start another at once.
  if (inv && dt::Input::GetButton(keys.grenade) && !AnimationPlaying() && inv->grenade > 0 &&
      CanThrowOrStrike() && worldTime().timeSinceLevelLoad - inv->lastGrenade > kGrenadeGap) {
    inv->lastGrenade = worldTime().timeSinceLevelLoad;
    StartSequence("ThrowSequence", ThrowSequence());
  }
  if (dt::Input::GetButton(keys.melee) && !AnimationPlaying() && CanThrowOrStrike())
    StartSequence("MeleeSequence", MeleeSequence());

  // Must run before the ammunition and firing checks: it sets canfire, which an empty weapon then
  // has to clear again.
  PoseStep(pc && pc->running, d);
  AfterPose();
  t.SetLocalRotation(
      dt::Quaternion::Lerp(t.localRotation(), dt::Quaternion::Euler(wantedrotation), 3 * d));

  // The last shot also asks for a reload, but reload() refuses while the fire clip plays. Asking
  // again each frame starts it as soon as the clip ends.
  if (currentammo < 1) {
    if (ammo < 1) {
      canfire = false;
      // Stays false until pickAmmo brings rounds, so a dry weapon stops trying to reload.
      canreload = false;
      const dt::AudioSource* s = myAudioSource.get();
      // Waiting for the source to fall silent makes a held trigger click once per sound length and
      // lets other sounds finish.
      if (Pressed(keys.fire) && s && !s->isPlaying()) PlayOnce(emptySound);
    } else {
      reload();
    }
  }

  // Both are needed: PoseStep sets canfire even during a reload, so isreloading is what blocks the
  // shot then.
  if (!isreloading && canfire) {
    // Aimed too: the crosshair is the sight the shots go through.
    if (inv) inv->showAIM(1);
    if (Pressed(keys.fire)) fire();
  } else if (inv) {
    inv->showAIM(0);
  }
}

// Moves the weapon towards one of four places and sets the matching zoom targets. Retracting
// outranks running, and running outranks aiming. `d` is the distance allowed this frame.
void genericShooter::PoseStep(bool running, float d) {
  dt::Transform& t = transform();
  if (retract) {
    // Cleared on each frame of a throw or strike; EndThrowOrStrike opens both again.
    canaim = false;
    canfire = false;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), retractPos, 2 * d));
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
  } else if (running) {
    canfire = false;
    t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), runposition, d));
    wantedrotation = {runXrotation, runYrotation, 0};
    nextField = normalFOV;
    weaponnextfield = weaponnormalFOV;
  } else {
    canfire = true;
    wantedrotation = Vector3::zero();
    // canaim is false during a reload, so holding the aim button then still brings the weapon to
    // its normal position and zoom.
    if (Pressed(Keys().aim) && canaim) {
      inaccuracy = spreadAim;
      t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), aimposition, d));
      nextField = aimFOV;
      weaponnextfield = weaponaimFOV;
    } else {
      inaccuracy = spreadNormal;
      t.SetLocalPosition(Vector3::MoveTowards(t.localPosition(), normalposition, d));
      nextField = normalFOV;
      weaponnextfield = weaponnormalFOV;
    }
  }
}

// The plain firearm's shot has a null sound, so PlayFireSound does nothing here.
void genericShooter::fire() {
  if (!ReadyToShoot()) return;
  Shoot(-0.05f, -0.01f, nullptr, 0);
}

// Pushes the weapon along its local z by a random amount between the two bounds. Nothing undoes it
// here: PoseStep moves the weapon back over the next frames.
void genericShooter::Kick(float kickMin, float kickMax) {
  dt::Transform& t = transform();
  Vector3 p = t.localPosition();
  p.z += dt::Random::Range(kickMin, kickMax);
  t.SetLocalPosition(p);
}

void genericShooter::HitScanShot(const dt::Ref<dt::GameObject>& from) {
  if (raycastfire* rf = weaponfirer.get()) {
    // Set before firing, since a weapon with two guns changes the muzzle from shot to shot.
    rf->currentmuzzle = from;
    rf->fire();
  } else {
    ReportOnce(reportedHitScan_, "no raycastfire on rayfirer; the weapon cannot shoot");
  }
}

void genericShooter::PlayFireSound(dt::AudioSource* source, const dt::AudioClip* clip,
                                   float pitchSpread) {
  if (!source || !clip) return;
  source->clip = clip;
  // A spread of 0.1 gives a pitch from 0.9 to 1.0; a spread of 0 holds it at 0.9.
  source->pitch = 0.9f + pitchSpread * dt::Random::value();
  source->Play();
}

// The common shot, in a fixed order: the effects and the hit come first, then the round is spent
// and stored, and only then is the empty magazine tested. Callers check ReadyToShoot first, as
// nothing here guards against an empty magazine.
void genericShooter::Shoot(float kickMin, float kickMax, const dt::AudioClip* sound,
                           float pitchSpread) {
  Kick(kickMin, kickMax);
  StartSequence("MuzzleFlash", MuzzleFlash(muzzle, muzzlesmoke));
  HitScanShot(muzzle);
  PlayFireSound(fireAudioSource.get(), sound, pitchSpread);
  PlayClip(fireAnim, fireAnimSpeed);
  currentammo -= 1;
  // The stored figure covers magazine and reserve together: 7 loaded and 30 spare are saved as 37.
  if (weaponselector* inv = inventory.get()) inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  StartSequence("ShellSequence", ShellSequence(shellejectdelay, shellPos));
  if (currentammo <= 0) reload();
}

void genericShooter::reload() {
  // These guards come before the charge is spent, so a refused request costs nothing.
  if (AnimationPlaying() || !canreload || isreloading) return;
  // Every reload started while the auto-reload assist is on for this gun uses up a charge.
  if (autoReload) {
    Preferences& prefs = Preferences::Of(world());
    // Having no charges left does not stop the reload; it only leaves the counter at zero.
    if (prefs.AutoReload() > 0) prefs.SetAutoReload(prefs.AutoReload() - 1);
  }
  StartReload();
}

void genericShooter::StartReload() {
  BeginReload(reloadAnim, reloadSound, 0.5f);
}

// Times both sequences from the clip's length, so a longer clip means a longer reload. Without a
// clip the length is 0 and the waits shrink to nothing. The magazine object returns at half the
// clip whatever `firstPart` is.
void genericShooter::BeginReload(const dt::AnimationClip* anim, const dt::AudioClip* sound,
                                 float firstPart) {
  const float w = anim ? anim->length() : 0.0f;
  StartSequence("ReloadSequence", ReloadSequence(w, firstPart));
  StartSequence("MagazineSequence", MagazineSequence(w * 0.5f));
  PlayOnce(sound);
  PlayClip(anim);
}

void genericShooter::pickAmmo(int inventoryAmmo) {
  ammo += inventoryAmmo;
  // A weapon that ran fully dry had given up reloading; rounds in reserve bring it back.
  if (ammo > 0) canreload = true;
  if (weaponselector* inv = inventory.get()) {
    inv->UpdateCurrentWeaponAmmo(ammo);
    inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  }
}

// Moves rounds from reserve to magazine without changing their sum. The caller must not ask for
// more than `ammo` holds, or the reserve would go negative.
void genericShooter::MoveRounds(int rounds) {
  currentammo += rounds;
  ammo -= rounds;
  if (weaponselector* inv = inventory.get()) {
    inv->UpdateCurrentWeaponAmmo(ammo);
    inv->StoreCurrentWeaponAmmo(currentammo + ammo);
  }
}

// Releases what ReloadSequence locked at its start. A lock added there needs its release here and
// in OnDisable, which covers a reload that never gets this far.
void genericShooter::ReopenAfterReload() {
  canaim = true;
  isreloading = false;
  if (weaponselector* inv = inventory.get()) inv->canswitch = true;
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = true;
}

// With w 2 and firstPart 0.5 the rounds move after 1 s and the weapon reopens after another. The
// locks keep the player from switching or climbing in between.
dt::Sequence genericShooter::ReloadSequence(float w, float firstPart) {
  if (playercontroller* pc = playercontrol.get()) pc->canclimb = false;
  if (weaponselector* inv = inventory.get()) inv->canswitch = false;
  canaim = false;
  isreloading = true;
  co_await Wait(w * firstPart);
  // Rounds still in the magazine are dropped with it.
  currentammo = 0;
  // A magazine of 30 with 4 left and 50 spare ends at 30 and 20, the 4 being lost. With only 12
  // spare it ends at 12 and 0.
  MoveRounds(std::min(clipSize, ammo));
  RoundsLoaded();
  co_await Wait(w * (1 - firstPart));
  ReopenAfterReload();
}

dt::Sequence genericShooter::MagazineSequence(float wait) {
  if (dt::GameObject* c = clipShell.get()) c->SetActive(false);
  co_await Wait(wait);
  if (dt::GameObject* c = clipShell.get()) c->SetActive(true);
}

// The references are taken by value because a coroutine outlives the call; a reference parameter
// could point at something gone after the wait.
dt::Sequence genericShooter::MuzzleFlash(dt::Ref<dt::GameObject> flash,
                                         dt::Ref<dt::GameObject> smoke) {
  // Every emitter of the smoke object fires: the puff, and the bullet that hurts guards.
  // The bullet leaves along the view, where the crosshair points, not along the gun's sway.
  if (dt::GameObject* s = smoke.get()) {
    const dt::Camera* view = MainCamera();
    for (const auto& c : s->components()) {
      auto* ps = dynamic_cast<dt::ParticleSystem*>(c.get());
      if (!ps) continue;
      // Emitters without collision are only for show and keep the gun's direction, as do the
      // others when there is no camera to follow.
      if (!ps->collision.enabled || !view) {
        ps->Emit(1);
        continue;
      }
      dt::Transform& t = s->transform();
      const dt::Quaternion sway = t.localRotation();
      t.SetRotation(view->transform().rotation());
      ps->Emit(1);
      // Puts the local rotation back, or the smoke object would stay turned away from the gun
      // after the shot.
      t.SetLocalRotation(sway);
    }
  }
  dt::GameObject* f = flash.get();
  if (!f) co_return;
  // A random roll keeps successive flashes from looking alike.
  f->transform().SetLocalEulerAngles({0, 0, dt::Random::Range(0.0f, 360.0f)});
  f->SetActive(true);
  co_await Wait(kMuzzleFlash);
  // Resolved again, since the object may have been destroyed during the wait.
  if (dt::GameObject* g = flash.get()) g->SetActive(false);
}

dt::Sequence genericShooter::ShellSequence(float delay, dt::Ref<dt::GameObject> pos) {
  co_await Wait(delay);
  const dt::GameObject* at = pos.get();
  if (!shell || !at) co_return;
  dt::Ref<dt::GameObject> ejected = gameObject().world().Instantiate(
      *shell, at->transform().position(), at->transform().rotation());
  // The case is fetched anew after this frame because it may already have been removed.
  co_await NextFrame();
  dt::GameObject* cs = ejected.get();
  if (!cs) co_return;
  if (dt::Rigidbody* body = cs->GetComponent<dt::Rigidbody>()) {
    body->AddRelativeForce(kShellForce);
    body->AddRelativeTorque(kShellTorque);
  }
  // Turns the case up to 90 degrees either way from the weapon's own local rotation, so cases do
  // not all lie alike.
  cs->transform().SetLocalRotation(
      transform().localRotation() *
      dt::Quaternion::AngleAxis(dt::Random::Range(-90.0f, 90.0f), Vector3::up()));
}

// Lowers the weapon for as long as the thrower's default clip lasts. Setting retract makes
// PoseStep pull the weapon back and lets OnDisable know there is something to clean up.
dt::Sequence genericShooter::ThrowSequence() {
  retract = true;
  canfire = false;
  dt::GameObject* thrower = grenadethrower.get();
  float wait = 0;
  if (thrower) {
    thrower->SetActive(true);
    thrower->BroadcastMessage("throwstuff");
    wait = DefaultClipLength(*thrower);
  }
  co_await Wait(wait);
  EndThrowOrStrike(grenadethrower);
}

dt::Sequence genericShooter::MeleeSequence() {
  dt::GameObject* strike = meleeweapon.get();
  // An active melee object means a strike is already under way; leaving before any flag is touched
  // keeps that strike's state intact.
  if (strike && strike->activeSelf()) co_return;
  canfire = false;
  retract = true;
  float wait = 0;
  if (strike) {
    strike->SetActive(true);
    strike->BroadcastMessage("melee");
    wait = DefaultClipLength(*strike);
  }
  co_await Wait(wait);
  EndThrowOrStrike(meleeweapon);
}

// Ends a throw or strike both when its wait is over and when OnDisable cuts it short. Firing is
// reopened here, but an empty weapon is closed again by the next Update.
void genericShooter::EndThrowOrStrike(dt::Ref<dt::GameObject>& part) {
  retract = false;
  canaim = true;
  canfire = true;
  if (dt::GameObject* g = part.get()) g->SetActive(false);
}

REGISTER_COMPONENT(genericShooter);
