#include "vehicles/VehicleEnter.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameCurrency.h"
#include "state/GameManager.h"
#include "state/Objective.h"
#include "vehicles/FriendPoint.h"
#include "vehicles/driveCar.h"

namespace {
// The match is exact: a vehicle with another name falls to the last branch of OnTriggerEnter,
// which records it but shows no button.
bool IsBikeName(std::string_view n) {
  return n == "Bike" || n == "Bike2" || n == "Bike3";
}
bool IsCarName(std::string_view n) {
  return n == "Car" || n == "Car2" || n == "Car3";
}
}  // namespace

void VehicleEnter::Describe(dt::Meta<VehicleEnter>& m) {
  m.field("levels", &VehicleEnter::levels);
  m.field("Crosshire", &VehicleEnter::Crosshire);
  m.field("CarDoor", &VehicleEnter::CarDoor);
  m.field("BikeEnter", &VehicleEnter::BikeEnter);
  m.field("FireBackgroundSound", &VehicleEnter::FireBackgroundSound);
  m.field("WalkBackgroundSound", &VehicleEnter::WalkBackgroundSound);
  m.field("btnShop", &VehicleEnter::btnShop);
  m.field("myDialogSystem", &VehicleEnter::myDialogSystem);
  m.field("currentpart", &VehicleEnter::currentpart);
  m.field("nextpart", &VehicleEnter::nextpart);
  m.field("TotalBucks", &VehicleEnter::TotalBucks);
}

void VehicleEnter::SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}

// Each kind of error has its own flag, so a repeated press or contact logs it once per component
// and does not hide the other kinds.
void VehicleEnter::ReportOnce(bool& flag, const std::string& what) {
  if (flag) return;
  flag = true;
  dt::Log::Error("VehicleEnter on '" + gameObject().Path() + "': " + what);
}

void VehicleEnter::RemoveMarker(dt::GameObject& o) {
  if (dt::MinimapMarker* marker = o.GetComponentInChildren<dt::MinimapMarker>(true))
    marker->DestroyMarker();
}

void VehicleEnter::Awake() {
  SetActive(CarDoor, false);
  SetActive(BikeEnter, false);
}

// Brings back, from the saved flag, the state that the "part1" contact leaves behind, so a
// finished friend step stays finished after a reload.
void VehicleEnter::OnEnable() {
  if (dt::SettingsStore::Instance().GetInt(kFriendKey, 0) != kFriendDone) return;
  SetActive(currentpart, false);
  SetActive(nextpart, true);
}

void VehicleEnter::HideButtons() {
  SetActive(CarDoor, false);
  SetActive(BikeEnter, false);
  if (dt::Image* cross = Crosshire.get()) cross->SetEnabled(false);
}

// Needs a non-null Vehicle; both callers run it only after HandOver has returned true. With the
// "Player" tag on the vehicle, triggers that look for that tag answer to it while it is driven.
void VehicleEnter::Retag() {
  Vehicle->gameObject().SetTag("Player");
  gameObject().SetTag("Untagged");
}

// The search starts at the recorded object and climbs, so Vehicle may be a child of the object
// that holds the get-in component. True means that the message was sent.
bool VehicleEnter::HandOver(const char* exitClass) {
  static const dt::MethodId kAct = dt::MethodId::Of("Act");
  dt::Transform* v = Vehicle.get();
  if (!v) return false;  // no vehicle recorded: the press does nothing
  dt::Component* exit = driveCar::FindInParents(v->gameObject(), exitClass);
  if (!exit) {
    // The other kind's button beside a car or a bike (a key or pad button is always
    // there): a wrong press, not a scene error.
    const char* other = std::string_view(exitClass) == "VehicleExit" ? "BikeExit" : "VehicleExit";
    if (driveCar::FindInParents(v->gameObject(), other)) return false;
    ReportOnce(reportedNoExit_, "'" + v->gameObject().Path() + "' has no " + exitClass +
                                    " on itself or a parent; it cannot be entered");
    return false;
  }
  exit->gameObject().SendMessage(kAct, dt::Value(&gameObject()),
                                 dt::SendMessageOptions::DontRequireReceiver);
  return true;
}

void VehicleEnter::Update() {
  static const dt::InputButton kEnter = dt::Input::Button("Enter");
  static const dt::InputButton kBEnter = dt::Input::Button("BEnter");
  GameManager& gm = GameManager::Of(world());
  // A fight started by a shot rather than by the zone sounds like one all the same.
  if (gm.isGameStart != fightHeard_) {
    fightHeard_ = gm.isGameStart;
    if (fightHeard_) {
      SetActive(WalkBackgroundSound, false);
      SetActive(FireBackgroundSound, true);
    }
  }
  if (gm.GameStatus) {
    SetActive(WalkBackgroundSound, false);
    SetActive(FireBackgroundSound, false);
  }
  if (dt::Input::GetButtonUp(kEnter) && HandOver("VehicleExit")) {
    Retag();
    dt::Transform* car = Vehicle.get();
    dt::GameObject* traffic = tempCar.get();
    if (car && traffic && traffic->activeSelf()) {
      // Leaving the street car's reach as it goes clears the record: the pose first.
      car->SetPosition(traffic->transform().position());
      car->SetRotation(traffic->transform().rotation());
      traffic->SetActive(false);
    }
    HideButtons();
  }
  if (dt::Input::GetButtonUp(kBEnter) && Vehicle && HandOver("BikeExit")) {
    Retag();
    HideButtons();
  }
}

void VehicleEnter::OnTriggerEnter(dt::Collider& other) {
  dt::GameObject& o = other.gameObject();
  GameManager& gm = GameManager::Of(world());
  if (o.CompareTag("shop")) {
    RemoveMarker(o);
    SetActive(btnShop, true);
  }
  if (o.GetComponent<FriendPoint>()) {
    RemoveMarker(o);
    SetActive(myDialogSystem, true);
    SetActive(currentpart, false);
    SetActive(nextpart, true);
    // Marco pays once per saved game, not on every visit: the reward and the flag that
    // retires it are committed together, so a crash keeps both or neither.
    dt::SettingsStore& store = dt::SettingsStore::Instance();
    if (store.GetInt(kFriendKey, 0) != kFriendDone) {
      dt::SettingsStore::Batch batch;
      GameCurrency::Of(world()).SetCurrency(kFriendReward);
      store.SetInt(kFriendKey, kFriendDone);
      store.Save();
    }
    if (dt::Text* t = TotalBucks.get())
      t->text = "$ " + std::to_string(GameCurrency::Of(world()).Currency());
  }
  if (o.CompareTag("points")) {
    RemoveMarker(o);
    dt::Log::Info("Trigger working incrementssssssss");
    const int step = ++GameManager::Of(world()).gameGrades;
    if (step >= 0 && step < static_cast<int>(levels.size())) {
      if (dt::GameObject* next = levels[static_cast<std::size_t>(step)].get())
        next->SetActive(true);
    } else {
      ReportOnce(reportedLevels_, "levels has no step object " + std::to_string(step) + " (" +
                                      std::to_string(levels.size()) + " entries)");
    }
    SetActive(myDialogSystem, true);
    o.world().Destroy(&o);
  }
  if (o.CompareTag("KorbTrafic")) {
    dt::Transform* parent = o.transform().parent();
    auto* sensor = static_cast<driveCar*>(driveCar::FindInParents(o, "driveCar"));
    dt::GameObject* car = sensor ? sensor->DrivableCar() : nullptr;
    if (parent && car) {
      tempCar = &parent->gameObject();
      Vehicle = &car->transform();
      SetActive(CarDoor, true);
    } else {
      ReportOnce(reportedSensor_, "traffic sensor '" + o.Path() +
                                      "' needs a parent car and a driveCar naming a drivable car");
    }
  }
  if (o.CompareTag("Vehicle")) {
    if (IsBikeName(o.name())) {
      Vehicle = &o.transform();
      gm.bikeName = o.name();
      SetActive(BikeEnter, true);
      SetActive(CarDoor, false);
    } else if (IsCarName(o.name())) {
      Vehicle = &o.transform();
      SetActive(CarDoor, true);
      SetActive(BikeEnter, false);
      tempCar.reset();
    } else {
      dt::Log::Info("in else");
      Vehicle = &o.transform();
    }
  } else if (o.CompareTag("FinishPoint")) {
    // The finish point's objective counts once, by whichever way reaches it first that
    // counts there (the car before the walk that follows it, say).
    Objective* objective = Objective::Of(o);
    if (objective && objective->Complete(Objective::Way::Foot)) {
      RemoveMarker(o);
      if (dt::Rigidbody* body = gameObject().GetComponent<dt::Rigidbody>())
        body->isKinematic = true;
    }
  }
  if (o.CompareTag("FiringStart")) {
    RemoveMarker(o);
    gm.isGameStart = true;
    fightHeard_ = true;
    SetActive(WalkBackgroundSound, false);
    SetActive(FireBackgroundSound, true);
  }
}

void VehicleEnter::OnTriggerExit(dt::Collider& other) {
  dt::GameObject& o = other.gameObject();
  // Out of a vehicle's reach its button goes; the reach of another one, met meanwhile,
  // keeps its own.
  if (o.CompareTag("Vehicle") && Vehicle.get() == &o.transform()) {
    if (IsBikeName(o.name())) {
      Vehicle.reset();
      SetActive(BikeEnter, false);
    } else if (IsCarName(o.name())) {
      Vehicle.reset();
      SetActive(CarDoor, false);
    }
  }
  if (o.CompareTag("KorbTrafic")) {
    // A traffic car that drove off (or was walked away from) is out of reach: no button,
    // and nothing left to take over.
    dt::Transform* parent = o.transform().parent();
    if (parent && tempCar.get() == &parent->gameObject()) {
      tempCar.reset();
      Vehicle.reset();
      SetActive(CarDoor, false);
    }
  }
  if (o.CompareTag("shop")) SetActive(btnShop, false);
  if (o.CompareTag("FiringStart")) {
    SetActive(WalkBackgroundSound, true);
    SetActive(FireBackgroundSound, false);
  }
}

REGISTER_COMPONENT(VehicleEnter);
