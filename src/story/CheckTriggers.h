#pragma once
// A mission zone. The zone's own tag decides what the player's entry (on foot, or in the
// vehicle he drives) does: open a story dialog, complete the zone's objective, play the
// cash-machine cutscene, offer a parked car. While enabled, every zone also hands over its mission
// objects at the end of any dialog.
#include "platform/core/Reflection.h"
#include "state/Objective.h"

namespace dt {
class Collider;
}

class CheckTriggers : public dt::Behaviour {
 public:
  static constexpr float kAtmDelay = 2, kGangstersDelay = 3;

  dt::Ref<dt::GameObject> DrugsBagPlayer, DrugsBag, Dilaogsystem, dropPos, ATMCutScene;
  dt::Ref<dt::GameObject> GangstersCutscene, Gangsters, CarParkingPoint;

  static void Describe(dt::Meta<CheckTriggers>& m);

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(dt::Collider& other) override;
  void ActiveObject();
  void EndCutscene();
  void CutsceneEnded();

 private:
  void OpenStory(int story);
  // Completes the zone's own objective, if reached in a way that counts there.
  void CompleteObjective(Objective::Way way);
  void ShowCarDoor();
  void HideMarker();

  int listener_ = 0;
  bool reportedDialog_ = false;
  bool reportedObjective_ = false;
};
