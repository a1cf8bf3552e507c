/*
 * Two events drive a zone: the player's entry, sorted by the zone's tag in OnTriggerEnter, and the
 * end of a dialog, which reaches ActiveObject through a listener held from OnEnable to OnDisable.
 * Cutscenes finish later through Invoke, which is given the method names that Describe registers.
 * The scene fills in the object references a zone needs, and unset ones are passed over.
 */
#include "story/CheckTriggers.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "story/myDialogSystem.h"

void CheckTriggers::Describe(dt::Meta<CheckTriggers>& m) {
  m.field("DrugsBagPlayer", &CheckTriggers::DrugsBagPlayer);
  m.field("DrugsBag", &CheckTriggers::DrugsBag);
  m.field("Dilaogsystem", &CheckTriggers::Dilaogsystem);
  m.field("dropPos", &CheckTriggers::dropPos);
  m.field("ATMCutScene", &CheckTriggers::ATMCutScene);
  m.field("GangstersCutscene", &CheckTriggers::GangstersCutscene);
  m.field("Gangsters", &CheckTriggers::Gangsters);
  m.field("CarParkingPoint", &CheckTriggers::CarParkingPoint);
  m.method("ActiveObject", &CheckTriggers::ActiveObject);
  m.method("EndCutscene", &CheckTriggers::EndCutscene);
  m.method("CutsceneEnded", &CheckTriggers::CutsceneEnded);
}

namespace {
void SetActive(const dt::Ref<dt::GameObject>& go, bool on) {
  if (dt::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

void CheckTriggers::OnEnable() {
  // The callback captures this zone, so the id is kept for OnDisable to remove it; otherwise a
  // disabled zone would still react to dialogs.
  listener_ = world().System<DialogEnded>().Add(this, [this] { ActiveObject(); });
}

void CheckTriggers::OnDisable() {
  world().System<DialogEnded>().Remove(listener_);
  listener_ = 0;
}

void CheckTriggers::CompleteObjective(Objective::Way way) {
  if (Objective* objective = Objective::Of(gameObject())) {
    objective->Complete(way);
    return;
  }
  // Logged once per zone, however often the player comes back.
  if (!reportedObjective_)
    dt::Log::Error("CheckTriggers on '" + gameObject().Path() +
                   "': the zone carries no Objective; the level stays open");
  reportedObjective_ = true;
}

void CheckTriggers::HideMarker() {
  if (dt::MinimapMarker* marker = gameObject().GetComponentInChildren<dt::MinimapMarker>(true))
    marker->Hide();
}

void CheckTriggers::OpenStory(int story) {
  dt::GameObject* holder = Dilaogsystem.get();
  myDialogSystem* dialog = holder ? holder->GetComponentInChildren<myDialogSystem>(true) : nullptr;
  if (!dialog) {
    if (!reportedDialog_)
      dt::Log::Error("CheckTriggers on '" + gameObject().Path() +
                     "': Dilaogsystem holds no dialog; story " + std::to_string(story) +
                     " is not shown");
    reportedDialog_ = true;
    return;
  }
  // Activate first, then ask. Enabling the dialog may queue its opening story, and StoryToShow in
  // the same frame sets the flag that makes OpenUnasked drop it.
  holder->SetActive(true);
  dialog->StoryToShow(story);
  HideMarker();
}

void CheckTriggers::ShowCarDoor() {
  // The parked car's get-in names its enter button "cardoor".
  dt::Component* exit = gameObject().GetComponentByName("VehicleExit");
  if (!exit) return;
  // The button is reached by component and field name, so renaming either one ends this without an
  // error.
  const dt::FieldInfo* f = exit->classInfo().FindField("cardoor");
  // The type test guards the cast below, which would otherwise read some other type as an object
  // reference.
  if (!f || f->type != dt::TypeOf<dt::Ref<dt::GameObject>>()) return;
  SetActive(*static_cast<dt::Ref<dt::GameObject>*>(f->address(exit)), true);
}

void CheckTriggers::OnTriggerEnter(dt::Collider& other) {
  dt::GameObject& o = other.gameObject();
  if (!o.CompareTag("Player")) return;
  const std::string& role = gameObject().tag();
  if (role == "Boss") {
    OpenStory(1);
  } else if (role == "drop" || role == "carParked") {
    CompleteObjective(Objective::CurrentWay(world()));
  } else if (role == "atm") {
    SetActive(ATMCutScene, true);
    // Switches off the object that entered while the cutscene shows; CutsceneEnded completes the
    // objective after kAtmDelay.
    o.SetActive(false);
    if (dt::ParticleSystem* p = gameObject().GetComponentInChildren<dt::ParticleSystem>(true))
      p->Stop();
    Invoke("CutsceneEnded", kAtmDelay);
  } else if (role == "gangsters") {
    OpenStory(2);
  } else if (role == "Vehicle") {
    ShowCarDoor();
    SetActive(CarParkingPoint, true);
  }
}

// Runs at the end of whichever dialog raised the event. The references that are set decide what
// happens, not the tag, and the blocks are independent: a zone with both DrugsBag and dropPos does
// both handovers.
void CheckTriggers::ActiveObject() {
  if (DrugsBag) {
    SetActive(DrugsBag, false);
    SetActive(DrugsBagPlayer, true);
    gameObject().SetActive(false);
  }
  if (dropPos) {
    SetActive(dropPos, true);
    gameObject().SetActive(false);
  }
  if (GangstersCutscene) {
    SetActive(GangstersCutscene, true);
    Invoke("EndCutscene", kGangstersDelay);
  }
}

void CheckTriggers::EndCutscene() {
  SetActive(GangstersCutscene, false);
  SetActive(Gangsters, true);
  // The parent goes, not just the zone, so whatever else sits under it goes too; a zone without a
  // parent stays on.
  if (dt::Transform* parent = transform().parent()) parent->gameObject().SetActive(false);
}

void CheckTriggers::CutsceneEnded() {
  // No current way is asked for here, unlike at the drop and parking zones: the entry is already
  // past and the player's object was switched off.
  CompleteObjective(Objective::Way::Any);
}

REGISTER_COMPONENT(CheckTriggers);
