/*
 * Runs a car's part of the change between walking and driving as timed sequences on top of
 * VehicleHandover. The base takes the Act message and calls GetIn, then calls GetOut when the exit
 * button is released. Each starts its sequence and swaps the sounds without waiting, while
 * controls, cameras and the player change only after the sequence's first delay. Out gives the
 * controls, the player's camera and the player back first, and later returns the car's camera,
 * controller and dashboard to the off state that Awake sets up.
 */
#include "vehicles/VehicleExit.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/Minimap.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraSettings.h"
#include "platform/vehicle/CarCameraSwitch.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDashboard.h"
#include "state/GameManager.h"
#include "state/Objective.h"

namespace {
// The car's own hand-over delays (seconds of game time).
constexpr float kSwitchDelay = 0.3f;
// Counted from the end of the first wait, so Out shuts the car down about 0.3 + 0.5 = 0.8 s after
// it starts.
constexpr float kShutDownDelay = 0.5f;
// The view counter past every view: changing view from it selects the first view.
constexpr int kPastLastView = 10;
}  // namespace

void VehicleExit::Describe(dt::Meta<VehicleExit>& m) {
  DescribeShared(m);
  m.field("carCamera", &VehicleExit::carCamera);
  m.field("MainCamera", &VehicleExit::MainCamera);
  m.field("Objective", &VehicleExit::Objective);
}

// Switches components and leaves the camera object's own active state alone. CarCameraSettings
// sits on the car itself, yet without a carCamera the early return skips it too.
void VehicleExit::SetCarCameraOn(bool on) {
  dt::GameObject* cam = carCamera.get();
  if (!cam) return;
  if (auto* c = cam->GetComponent<dt::Camera>()) c->SetEnabled(on);
  if (auto* l = cam->GetComponent<dt::AudioListener>()) l->SetEnabled(on);
  if (auto* settings = gameObject().GetComponent<dt::CarCameraSettings>()) settings->SetEnabled(on);
}

void VehicleExit::FindDashboard() {
  // A car made before the HUD finds it at its first get-in.
  if (dashboard) return;
  if (auto* d = gameObject().world().FindObjectOfType<dt::CarDashboard>(true))
    dashboard = &d->gameObject();
}

void VehicleExit::Awake() {
  SetCarCameraOn(false);
  if (auto* car = gameObject().GetComponent<dt::CarController>()) {
    car->engineOnStart = false;
    car->controllable = false;
    car->engineRunning = false;
  }
  if (dt::GameObject* cam = carCamera.get())
    if (auto* chase = cam->GetComponent<dt::CarCamera>()) chase->SetEnabled(true);
  FindDashboard();
  if (dashboard) StartSequence("DisableDashboard", DisableDashboard());
  SetActive(MainCamera, false);
  SetActive(VehcileControls, false);
}

dt::Sequence VehicleExit::DisableDashboard() {
  co_await NextFixedStep();
  SetActive(dashboard, false);
}

bool VehicleExit::ExitReleased() const {
  static const dt::InputButton kExit = dt::Input::Button("Exit");
  return dt::Input::GetButtonUp(kExit);
}

void VehicleExit::GetIn() {
  StartSequence("In", In());
  SwapSounds(true);
}

void VehicleExit::GetOut() {
  dt::Log::Info("get out");
  StartSequence("Out", Out());
  SwapSounds(false);
}

dt::Sequence VehicleExit::In() {
  co_await Wait(kSwitchDelay);
  SetActive(MainCamera, true);
  // The spawner moves out from under the player's camera before PlayerCamera is switched off, so
  // it does not go inactive along with that parent.
  CarrySpawner(MainCamera.get());
  HandControlsTo(true);
  // Objective is the bool field here, not the type of the same name; when set, SpriteObject is
  // hidden for the drive and Out shows it again.
  if (Objective) SetActive(SpriteObject, false);
  SetActive(PlayerCamera, false);
  GameManager::Of(world()).car = true;
  dt::GameObject* cam = carCamera.get();
  if (auto* chase = cam ? cam->GetComponent<dt::CarCamera>() : nullptr)
    chase->SetTarget(&transform());
  if (auto* views = cam ? cam->GetComponent<dt::CarCameraSwitch>() : nullptr) {
    views->view = kPastLastView;
    views->ChangeView();
  }
  TakePlayerIn();
  SetCarCameraOn(true);
  auto* car = gameObject().GetComponent<dt::CarController>();
  if (car) car->controllable = true;
  FindDashboard();
  SetActive(dashboard, true);
  if (dt::GameObject* c = carCamera.get())
    if (auto* l = c->GetComponent<dt::AudioListener>()) l->SetEnabled(true);
  gameObject().SendMessage("StartEngine");
}

dt::Sequence VehicleExit::Out() {
  dt::Log::Info("out co routine");
  co_await Wait(kSwitchDelay);
  PlayerCameraBack();
  // VehicleEnter tags the car Player on get-in, and its trigger looks for the Vehicle tag, so
  // without this line walking up to the car again would not offer its door button.
  gameObject().SetTag("Vehicle");
  HandControlsTo(false);
  if (Objective) SetActive(SpriteObject, true);
  GameManager::Of(world()).car = false;
  LetPlayerOut();
  co_await Wait(kShutDownDelay);
  SetCarCameraOn(false);
  if (auto* car = gameObject().GetComponent<dt::CarController>()) {
    car->controllable = false;
    car->engineRunning = false;
  }
  SetActive(dashboard, false);
  ClearExitButtons();
}

REGISTER_COMPONENT(VehicleExit);
