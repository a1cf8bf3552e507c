/*
 * Switches the player between walking and riding with two sequences, In and Out. GetIn and GetOut
 * start them through the screen fader when the world has one, and directly when it has none; the
 * sounds swap at once in both cases. Awake has to choose the rider first, because both sequences
 * show or hide that model and SetController searches upwards from it for the bike's controller. A
 * crash or the rider's death leaves through ThrowOff, which clears `opened` and so runs once per
 * ride.
 */
#include "vehicles/BikeExit.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/Minimap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "player/playercontroller.h"
#include "state/GameManager.h"
#include "state/LevelRules.h"
#include "state/Objective.h"
#include "state/Preferences.h"

namespace {
// The hand-over's delays (seconds of game time) and fades (seconds).
constexpr float kSwitchDelay = 0.3f;
constexpr float kShutDownDelay = 0.5f;
constexpr float kDarken = 0.2f;
constexpr float kClearIn = 0.3f;
constexpr float kClearOut = 5;
}  // namespace

void BikeExit::Describe(dt::Meta<BikeExit>& m) {
  DescribeShared(m);
  m.field("BikeCamera", &BikeExit::BikeCamera);
  m.field("BikeCharacters", &BikeExit::BikeCharacters);
  m.message("RiderThrown", &BikeExit::RiderThrown);
}

void BikeExit::SetListener(bool on) {
  if (dt::GameObject* cam = BikeCamera.get())
    if (auto* l = cam->GetComponent<dt::AudioListener>()) l->SetEnabled(on);
}

// Switches the controller, the physics body and the engine sound together, so that a parked bike
// neither steers nor sounds.
void BikeExit::SetController(bool riding) {
  // The controller sits on the rider's bike: the rider model or one of its parents.
  dt::GameObject* from = BikeRider ? BikeRider.get() : &gameObject();
  auto* bike = from->GetComponentInParent<dt::BikeController>();
  // Nothing on the rider or above him: a controller on this object is taken instead.
  if (!bike) bike = gameObject().GetComponent<dt::BikeController>();
  if (bike) {
    bike->SetEnabled(riding);
    bike->controllable = riding;
    bike->engineRunning = riding;
    // Kinematic while parked, so forces and knocks don't move the bike; physics takes it back for
    // the ride.
    if (auto* rb = bike->gameObject().GetComponent<dt::Rigidbody>()) rb->isKinematic = !riding;
  }
  if (auto* engine = gameObject().GetComponent<dt::AudioSource>()) {
    engine->SetEnabled(riding);
    if (riding && !engine->isPlaying()) engine->Play();
  }
}

void BikeExit::Awake() {
  // The rider of the chosen character (counted from 1), one per character in the scene.
  const int n = Preferences::Of(world()).CurrentPlayer();
  // With three riders, choice 2 takes index 1, while 0 or 4 is reported and falls back to the
  // first. An empty list leaves BikeRider as it was, and SetController then starts its search from
  // this object if that is null.
  if (n >= 1 && n <= static_cast<int>(BikeCharacters.size())) {
    BikeRider = BikeCharacters[static_cast<std::size_t>(n - 1)];
  } else if (!reportedRider_) {
    reportedRider_ = true;
    dt::Log::Error("BikeExit on '" + gameObject().Path() + "': BikeCharacters has no rider " +
                   std::to_string(n) + " (" + std::to_string(BikeCharacters.size()) + " entries)");
    if (!BikeCharacters.empty()) BikeRider = BikeCharacters.front();
  }
  SetListener(false);
  SetActive(VehcileControls, false);
}

bool BikeExit::ExitReleased() const {
  // Static, so the button is looked up by name on the first call and reused after that.
  static const dt::InputButton kExit = dt::Input::Button("BExit");
  return dt::Input::GetButtonUp(kExit);
}

void BikeExit::GetIn() {
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) {
    fader->Darken(kDarken);
    // The callback holds a Ref and checks it when it runs, since the bike may be gone by then; a
    // raw `this` would dangle.
    dt::Ref<BikeExit> self = this;
    fader->Then([self] {
      if (BikeExit* b = self.get()) b->StartSequence("In", b->In());
    });
    fader->Clear(kClearIn);
  } else {
    StartSequence("In", In());
  }
  SwapSounds(true);
}

void BikeExit::GetOut() {
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) {
    fader->Darken(kDarken);
    dt::Ref<BikeExit> self = this;
    fader->Then([self] {
      if (BikeExit* b = self.get()) b->StartSequence("Out", b->Out());
    });
    fader->Clear(kClearOut);
  } else {
    StartSequence("Out", Out());
  }
  SwapSounds(false);
}

// After the wait everything changes in one step without another pause, so no frame falls between
// the two cameras or the two sets of controls.
dt::Sequence BikeExit::In() {
  co_await Wait(kSwitchDelay);
  SetActive(SpriteObject, false);
  SetActive(BikeRider, true);
  SetController(true);
  SetActive(BikeCamera, true);
  GameManager& gm = GameManager::Of(world());
  auto* cam = BikeCamera ? BikeCamera->GetComponent<dt::BikeCamera>() : nullptr;
  if (cam) {
    // An unset name counts as "Bike"; that and any name other than "Bike2" or "Bike3" select entry
    // 0.
    const std::string name = gm.bikeName.value_or("Bike");
    if (name == "Bike2")
      cam->Select(1);
    else if (name == "Bike3")
      cam->Select(2);
    else {
      cam->Select(0);
      dt::Log::Info("baike name...........");
    }
  }
  CarrySpawner(BikeCamera.get());
  HandControlsTo(true);
  SetActive(PlayerCamera, false);
  gm.bike = true;
  TakePlayerIn();
  SetActive(HumanControls, false);
  SetListener(true);
  // A chase level keeps the camera on the bike itself.
  const LevelRules* rules = LevelRules::Of(gameObject());
  if (cam && rules && rules->bikeCameraFollowsBike) cam->Follow(&transform());
}

// Gives things back in two stages: the player, his camera and the parked bike first, then after a
// further 0.5 s the walking controls, while the bike's camera, listener and rider go off.
dt::Sequence BikeExit::Out() {
  co_await Wait(kSwitchDelay);
  PlayerCameraBack();
  SetController(false);
  // A Pursuit that hunts this bike by the tag "Player" stops at its next physics step, as its tag
  // test now fails.
  gameObject().SetTag("Vehicle");
  HandControlsTo(false);
  GameManager::Of(world()).bike = false;
  LetPlayerOut();
  SetActive(SpriteObject, true);
  co_await Wait(kShutDownDelay);
  SetActive(HumanControls, true);
  SetActive(BikeCamera, false);
  SetListener(false);
  SetActive(BikeRider, false);
  ClearExitButtons();
}

void BikeExit::ThrowOff() {
  if (!opened) return;
  // Cleared before GetOut, so a crash and a fatal hit that come together start the Out sequence
  // only once.
  opened = false;
  temp = false;
  StopSequence("Act");
  GetOut();
}

void BikeExit::RiderThrown() {
  ThrowOff();
}

// Hits count only while `opened` is set, so once a fatal one has thrown the rider off, later hits
// on the bike no longer reach him through here.
void BikeExit::HurtRider(float amount) {
  if (!opened) return;
  dt::GameObject* p = player.get();
  auto* pc = p ? p->GetComponent<playercontroller>() : nullptr;
  if (!pc) return;
  pc->Damage(amount);
  // The rider dies on foot, where his death is played out.
  if (pc->hitpoints <= 0) ThrowOff();
}

REGISTER_COMPONENT(BikeExit);
