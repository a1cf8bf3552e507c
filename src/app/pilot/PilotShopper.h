#pragma once
// The level pilot's errand at the gun shop, when a level starts there (a locked weapon is
// affordable): by default it walks in through the door, opens the store with the shop
// button, buys the cheapest weapon the coins allow and closes the store, all through the
// same buttons a player taps. The shop is an offer, so it may instead open the store and
// close it without buying, or walk away from the shop; either starts the level.
#include <string>

#include "app/pilot/PilotStick.h"

namespace dt {

class World;

class PilotShopper {
 public:
  enum class Errand { Buy, CloseStore, WalkAway };

  explicit PilotShopper(World& world) : world_(world) {}
  void SetErrand(Errand errand) { errand_ = errand; }

  // True while the errand holds the stick; call before the level is played.
  bool Shop(PilotStick& stick);
  void Reset() {
    open_ = false;
    bought_.clear();
    errand_ = Errand::Buy;
    browsed_ = 0;
  }
  // The store item bought on the last errand (its name), empty when none.
  const std::string& bought() const { return bought_; }

 private:
  // Opens the cheapest affordable locked item's page and taps its buy button.
  void Buy();

  World& world_;
  bool open_ = false;
  std::string bought_;
  Errand errand_ = Errand::Buy;
  int browsed_ = 0;  // frames the store has been looked at
};

}  // namespace dt
