#include "vehicles/VehicleExit.h"

#include "level/Objective.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarCamera.h"
#include "platform/vehicle/CarCameraSettings.h"
#include "platform/vehicle/CarCameraSwitch.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDashboard.h"
#include "state/GameManager.h"
#include "vehicles/Impact.h"
#include "vehicles/StepOut.h"

namespace {
// The car's own hand-over delays (seconds of game time).
constexpr float kSwitchDelay = 0.3f;
constexpr float kShutDownDelay = 0.5f;
// The view counter past every view: changing view from it selects the first view.
constexpr int kPastLastView = 10;
}  // namespace

void VehicleExit::Describe(dt::Meta<VehicleExit>& m) {
  m.field("Crosshire", &VehicleExit::Crosshire);
  m.field("carCamera", &VehicleExit::carCamera);
  m.field("cardoor", &VehicleExit::cardoor);
  m.field("bikeenter", &VehicleExit::bikeenter);
  m.field("waitTime", &VehicleExit::waitTime);
  m.field("PlayerCamera", &VehicleExit::PlayerCamera);
  m.field("MainCamera", &VehicleExit::MainCamera);
  m.field("VehcileControls", &VehicleExit::VehcileControls);
  m.field("HumanControls", &VehicleExit::HumanControls);
  m.field("Vehicle", &VehicleExit::Vehicle);
  m.field("characters", &VehicleExit::characters);
  m.field("TrafficSpawn", &VehicleExit::TrafficSpawn);
  m.field("map", &VehicleExit::map);
  m.field("SpriteObject", &VehicleExit::SpriteObject);
  m.field("Objective", &VehicleExit::Objective);
  m.field("Carsound", &VehicleExit::Carsound);
  m.field("walksound", &VehicleExit::walksound);
  m.field("exitSide", &VehicleExit::exitSide);
  m.message("Act", &VehicleExit::Act);
  m.method("GetIn", &VehicleExit::GetIn);
  m.method("GetOut", &VehicleExit::GetOut);
}

void VehicleExit::SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}

void VehicleExit::SetCarCameraOn(bool on) {
  dt::GameObject* cam = carCamera.get();
  if (!cam) return;
  if (auto* c = cam->GetComponent<dt::Camera>()) c->SetEnabled(on);
  if (auto* l = cam->GetComponent<dt::AudioListener>()) l->SetEnabled(on);
  if (auto* settings = gameObject().GetComponent<dt::CarCameraSettings>()) settings->SetEnabled(on);
}

void VehicleExit::SetMarkerShown(bool shown) {
  dt::MinimapMarker* marker = gameObject().GetComponentInChildren<dt::MinimapMarker>(true);
  if (!marker) return;
  if (shown)
    marker->Show();
  else
    marker->Hide();
}

void VehicleExit::CarrySpawner(dt::GameObject* parent) {
  dt::GameObject* spawner = TrafficSpawn.get();
  if (!spawner || !parent) return;
  spawner->transform().SetParent(&parent->transform(), false);
  spawner->transform().SetLocalPosition({});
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

void VehicleExit::Update() {
  if (GameManager::Instance().GameStatus) {
    SetActive(Carsound, false);
    SetActive(walksound, false);
  }
  static const dt::InputButton kExit = dt::Input::Button("Exit");
  if (dt::Input::GetButtonUp(kExit) && opened && !temp) {
    GetOut();
    temp = false;
    opened = false;
  }
}

void VehicleExit::Act(dt::GameObject* fpsplayer) {
  player = fpsplayer;
  if (opened || temp) return;
  StartSequence("Act", ActSequence());
}

dt::Sequence VehicleExit::ActSequence() {
  GetIn();
  temp = true;
  opened = true;
  co_await Wait(waitTime);
  temp = false;
}

void VehicleExit::GetIn() {
  StartSequence("In", In());
  SetActive(walksound, false);
  SetActive(Carsound, true);
}

void VehicleExit::GetOut() {
  dt::Log::Info("get out");
  StartSequence("Out", Out());
  SetActive(walksound, true);
  SetActive(Carsound, false);
}

dt::Sequence VehicleExit::In() {
  co_await Wait(kSwitchDelay);
  SetActive(MainCamera, true);
  CarrySpawner(MainCamera.get());
  SetActive(VehcileControls, true);
  SetActive(HumanControls, false);
  if (Objective) SetActive(SpriteObject, false);
  SetActive(PlayerCamera, false);
  GameManager::Instance().car = true;
  dt::GameObject* cam = carCamera.get();
  if (auto* chase = cam ? cam->GetComponent<dt::CarCamera>() : nullptr)
    chase->SetTarget(&transform());
  if (auto* views = cam ? cam->GetComponent<dt::CarCameraSwitch>() : nullptr) {
    views->view = kPastLastView;
    views->ChangeView();
  }
  if (dt::Minimap* m = map.get(); m && Vehicle) m->SetTarget(&Vehicle->transform());
  SetMarkerShown(false);
  if (dt::GameObject* p = player.get()) {
    // A player with no rig above him rides in the car himself.
    dt::Transform* rig = p->transform().parent() ? p->transform().parent() : &p->transform();
    // In the driver's seat, wherever he stood when he pressed the button.
    vehicles::SitIn(transform(), *rig);
    carried_ = rig;
    p->SetActive(false);
  }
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
  SetActive(PlayerCamera, true);
  if (dt::GameObject* pc = PlayerCamera.get(); pc && pc->transform().childCount() > 0)
    CarrySpawner(&pc->transform().GetChild(0)->gameObject());
  gameObject().SetTag("Vehicle");
  SetActive(VehcileControls, false);
  SetActive(HumanControls, true);
  if (Objective) SetActive(SpriteObject, true);
  GameManager::Instance().car = false;
  if (!characters.empty())
    if (dt::GameObject* first = characters.front().get()) {
      if (dt::Minimap* m = map.get()) m->SetTarget(&first->transform());
      first->SetTag("Player");
    }
  SetMarkerShown(true);
  if (dt::Transform* rig = carried_.get(); rig && rig->parent() == &transform()) {
    rig->SetParent(nullptr, true);
    // Beside the door, upright, whatever slope the car stopped on.
    vehicles::StepOut(transform(), *rig, exitSide);
  }
  carried_.reset();
  if (dt::GameObject* p = player.get()) p->SetActive(true);
  co_await Wait(kShutDownDelay);
  SetCarCameraOn(false);
  if (auto* car = gameObject().GetComponent<dt::CarController>()) {
    car->controllable = false;
    car->engineRunning = false;
  }
  SetActive(dashboard, false);
  SetActive(cardoor, false);
  SetActive(bikeenter, false);
  if (dt::Image* cross = Crosshire.get()) cross->SetEnabled(true);
}

void VehicleExit::OnCollisionEnter(const dt::Collision& c) {
  // Whatever collider of a civilian the vehicle strikes runs him over; a lamp post it
  // strikes at speed goes down. Neither stops it dead.
  vehicles::Strike(gameObject(), c);
}

void VehicleExit::OnTriggerEnter(dt::Collider& other) {
  if (!other.gameObject().CompareTag("FinishPoint")) return;
  // The car's body and its reach both meet the finish point: it counts once.
  if (finishedAt_ == &other.gameObject()) return;
  finishedAt_ = &other.gameObject();
  // (The class's own `Objective` flag is its sprite's; the level's objective is ::Objective.)
  ::Objective* objective = ::Objective::Of(other.gameObject());
  // Frozen where it counted; a finish point already done, or one that wants another way
  // of reaching it, lets the vehicle pass.
  if (!objective || !objective->Complete(::Objective::Way::Car)) return;
  if (auto* rb = gameObject().GetComponent<dt::Rigidbody>()) rb->isKinematic = true;
}

REGISTER_COMPONENT(VehicleExit);
