#include "vehicles/BikeExit.h"

#include "level/LevelRules.h"
#include "level/Objective.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kits/Minimap.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenFader.h"
#include "platform/vehicle/BikeCamera.h"
#include "platform/vehicle/BikeController.h"
#include "player/playercontroller.h"
#include "state/GameManager.h"
#include "state/Preferences.h"
#include "vehicles/Impact.h"
#include "vehicles/StepOut.h"

namespace {
// The hand-over's delays (seconds of game time) and fades (seconds).
constexpr float kSwitchDelay = 0.3f;
constexpr float kShutDownDelay = 0.5f;
constexpr float kDarken = 0.2f;
constexpr float kClearIn = 0.3f;
constexpr float kClearOut = 5;
// The level whose bike camera follows the bike itself.
}  // namespace

void BikeExit::Describe(dt::Meta<BikeExit>& m) {
  m.field("Crosshire", &BikeExit::Crosshire);
  m.field("BikeCamera", &BikeExit::BikeCamera);
  m.field("cardoor", &BikeExit::cardoor);
  m.field("bikeenter", &BikeExit::bikeenter);
  m.field("waitTime", &BikeExit::waitTime);
  m.field("PlayerCamera", &BikeExit::PlayerCamera);
  m.field("VehcileControls", &BikeExit::VehcileControls);
  m.field("HumanControls", &BikeExit::HumanControls);
  m.field("Vehicle", &BikeExit::Vehicle);
  m.field("characters", &BikeExit::characters);
  m.field("BikeCharacters", &BikeExit::BikeCharacters);
  m.field("TrafficSpawn", &BikeExit::TrafficSpawn);
  m.field("map", &BikeExit::map);
  m.field("Carsound", &BikeExit::Carsound);
  m.field("walksound", &BikeExit::walksound);
  m.field("SpriteObject", &BikeExit::SpriteObject);
  m.field("exitSide", &BikeExit::exitSide);
  m.message("Act", &BikeExit::Act);
  m.message("RiderThrown", &BikeExit::RiderThrown);
  m.method("GetIn", &BikeExit::GetIn);
  m.method("GetOut", &BikeExit::GetOut);
}

void BikeExit::SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}

void BikeExit::SetListener(bool on) {
  if (dt::GameObject* cam = BikeCamera.get())
    if (auto* l = cam->GetComponent<dt::AudioListener>()) l->SetEnabled(on);
}

void BikeExit::SetMarkerShown(bool shown) {
  dt::MinimapMarker* marker = gameObject().GetComponentInChildren<dt::MinimapMarker>(true);
  if (!marker) return;
  if (shown)
    marker->Show();
  else
    marker->Hide();
}

void BikeExit::SetController(bool riding) {
  // The controller sits on the rider's bike: the rider model or one of its parents.
  dt::GameObject* from = BikeRider ? BikeRider.get() : &gameObject();
  auto* bike = from->GetComponentInParent<dt::BikeController>();
  if (!bike) bike = gameObject().GetComponent<dt::BikeController>();
  if (bike) {
    bike->SetEnabled(riding);
    bike->controllable = riding;
    bike->engineRunning = riding;
    if (auto* rb = bike->gameObject().GetComponent<dt::Rigidbody>()) rb->isKinematic = !riding;
  }
  if (auto* engine = gameObject().GetComponent<dt::AudioSource>()) {
    engine->SetEnabled(riding);
    if (riding && !engine->isPlaying()) engine->Play();
  }
}

void BikeExit::CarrySpawner(dt::GameObject* parent) {
  dt::GameObject* spawner = TrafficSpawn.get();
  if (!spawner || !parent) return;
  spawner->transform().SetParent(&parent->transform(), false);
  spawner->transform().SetLocalPosition({});
}

void BikeExit::Awake() {
  // The rider of the chosen character (counted from 1), one per character in the scene.
  const int n = Preferences::Instance().CurrentPlayer();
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

void BikeExit::Update() {
  if (GameManager::Instance().GameStatus) {
    SetActive(Carsound, false);
    SetActive(walksound, false);
  }
  static const dt::InputButton kExit = dt::Input::Button("BExit");
  if (dt::Input::GetButtonUp(kExit) && opened && !temp) {
    GetOut();
    temp = false;
    opened = false;
  }
}

void BikeExit::Act(dt::GameObject* fpsplayer) {
  player = fpsplayer;
  if (opened || temp) return;
  StartSequence("Act", ActSequence());
}

dt::Sequence BikeExit::ActSequence() {
  GetIn();
  temp = true;
  opened = true;
  co_await Wait(waitTime);
  temp = false;
}

void BikeExit::GetIn() {
  if (auto* fader = gameObject().world().FindObjectOfType<dt::ScreenFader>()) {
    fader->Darken(kDarken);
    dt::Ref<BikeExit> self = this;
    fader->Then([self] {
      if (BikeExit* b = self.get()) b->StartSequence("In", b->In());
    });
    fader->Clear(kClearIn);
  } else {
    StartSequence("In", In());
  }
  SetActive(walksound, false);
  SetActive(Carsound, true);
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
  SetActive(walksound, true);
  SetActive(Carsound, false);
}

dt::Sequence BikeExit::In() {
  co_await Wait(kSwitchDelay);
  SetActive(SpriteObject, false);
  SetActive(BikeRider, true);
  SetController(true);
  SetActive(BikeCamera, true);
  GameManager& gm = GameManager::Instance();
  auto* cam = BikeCamera ? BikeCamera->GetComponent<dt::BikeCamera>() : nullptr;
  if (cam) {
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
  SetActive(VehcileControls, true);
  SetActive(HumanControls, false);
  SetActive(PlayerCamera, false);
  gm.bike = true;
  if (dt::Minimap* m = map.get(); m && Vehicle) m->SetTarget(&Vehicle->transform());
  SetMarkerShown(false);
  if (dt::GameObject* p = player.get()) {
    // A player with no rig above him rides on the bike himself.
    dt::Transform* rig = p->transform().parent() ? p->transform().parent() : &p->transform();
    // On the saddle, wherever he stood when he pressed the button.
    vehicles::SitIn(transform(), *rig);
    carried_ = rig;
    p->SetActive(false);
  }
  SetActive(HumanControls, false);
  SetListener(true);
  // A chase level keeps the camera on the bike itself.
  const LevelRules* rules = LevelRules::Of(gameObject());
  if (cam && rules && rules->bikeCameraFollowsBike) cam->Follow(&transform());
}

dt::Sequence BikeExit::Out() {
  co_await Wait(kSwitchDelay);
  SetActive(PlayerCamera, true);
  if (dt::GameObject* pc = PlayerCamera.get(); pc && pc->transform().childCount() > 0)
    CarrySpawner(&pc->transform().GetChild(0)->gameObject());
  SetController(false);
  gameObject().SetTag("Vehicle");
  SetActive(VehcileControls, false);
  SetActive(HumanControls, true);
  GameManager::Instance().bike = false;
  if (!characters.empty())
    if (dt::GameObject* first = characters.front().get()) {
      if (dt::Minimap* m = map.get()) m->SetTarget(&first->transform());
      first->SetTag("Player");
    }
  SetMarkerShown(true);
  if (dt::Transform* rig = carried_.get(); rig && rig->parent() == &transform()) {
    rig->SetParent(nullptr, true);
    // Beside the bike, upright, however the bike stands.
    vehicles::StepOut(transform(), *rig, exitSide);
  }
  carried_.reset();
  if (dt::GameObject* p = player.get()) p->SetActive(true);
  SetActive(SpriteObject, true);
  co_await Wait(kShutDownDelay);
  SetActive(HumanControls, true);
  SetActive(BikeCamera, false);
  SetListener(false);
  SetActive(BikeRider, false);
  SetActive(cardoor, false);
  SetActive(bikeenter, false);
  if (dt::Image* cross = Crosshire.get()) cross->SetEnabled(true);
}

void BikeExit::ThrowOff() {
  if (!opened) return;
  opened = false;
  temp = false;
  StopSequence("Act");
  GetOut();
}

void BikeExit::RiderThrown() {
  ThrowOff();
}

void BikeExit::HurtRider(float amount) {
  if (!opened) return;
  dt::GameObject* p = player.get();
  auto* pc = p ? p->GetComponent<playercontroller>() : nullptr;
  if (!pc) return;
  pc->Damage(amount);
  // The rider dies on foot, where his death is played out.
  if (pc->hitpoints <= 0) ThrowOff();
}

void BikeExit::OnCollisionEnter(const dt::Collision& c) {
  // Whatever collider of a civilian the vehicle strikes runs him over; a lamp post it
  // strikes at speed goes down. Neither stops it dead.
  vehicles::Strike(gameObject(), c);
}

void BikeExit::OnTriggerEnter(dt::Collider& other) {
  if (!other.gameObject().CompareTag("FinishPoint")) return;
  // The bike's body and its reach both meet the finish point: it counts once.
  if (finishedAt_ == &other.gameObject()) return;
  finishedAt_ = &other.gameObject();
  Objective* objective = Objective::Of(other.gameObject());
  // Frozen where it counted; a finish point already done, or one that wants another way
  // of reaching it, lets the vehicle pass.
  if (!objective || !objective->Complete(Objective::Way::Bike)) return;
  if (auto* rb = gameObject().GetComponent<dt::Rigidbody>()) rb->isKinematic = true;
}

REGISTER_COMPONENT(BikeExit);
