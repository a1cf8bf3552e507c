#pragma once
// On the on-foot player: trigger contacts with vehicles, the shop, the friend point, story
// points, finish points and the firing zone, and the enter buttons that hand the player
// over to a car or a bike (the message "Act" to its get-in).
#include <vector>

#include "platform/core/Reflection.h"

namespace dt {
class Collider;
class Image;
class Text;
}  // namespace dt

class VehicleEnter : public dt::Behaviour {
 public:
  static constexpr const char* kFriendKey = "isFriendDone";
  static constexpr int kFriendDone = 100;
  static constexpr int kFriendReward = 1000;

  std::vector<dt::Ref<dt::GameObject>> levels;
  dt::Ref<dt::Image> Crosshire;
  dt::Ref<dt::GameObject> CarDoor;
  dt::Ref<dt::GameObject> BikeEnter;
  dt::Ref<dt::Transform> Vehicle;
  dt::Ref<dt::GameObject> FireBackgroundSound;
  dt::Ref<dt::GameObject> WalkBackgroundSound;
  dt::Ref<dt::GameObject> tempCar;
  dt::Ref<dt::GameObject> btnShop;
  dt::Ref<dt::GameObject> myDialogSystem;
  dt::Ref<dt::GameObject> currentpart, nextpart;
  dt::Ref<dt::Text> TotalBucks;

  static void Describe(dt::Meta<VehicleEnter>& m);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(dt::Collider& other) override;
  void OnTriggerExit(dt::Collider& other) override;

 private:
  // Delivers "Act" to the get-in of class `exitClass` on Vehicle or its nearest parent;
  // false (reported) when there is none, and then nothing else changes.
  bool HandOver(const char* exitClass);
  void Retag();
  void HideButtons();
  static void RemoveMarker(dt::GameObject& o);
  static void SetActive(const dt::Ref<dt::GameObject>& go, bool on);
  void ReportOnce(bool& flag, const std::string& what);

  bool fightHeard_ = false;  // the fight's loop is on
  bool reportedNoExit_ = false, reportedLevels_ = false, reportedSensor_ = false;
};
