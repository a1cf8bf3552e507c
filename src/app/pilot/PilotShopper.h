#pragma once
// The level pilot's errand at the gun shop: a level that starts at the shop (a locked weapon
// is affordable) is played only after a purchase. Walks in through the door, opens the
// store with the shop button, buys the cheapest weapon the coins allow and closes the store,
// all through the same buttons a player taps.
#include <string>

#include "app/pilot/PilotStick.h"

namespace dt {

class World;

class PilotShopper {
 public:
  explicit PilotShopper(World& world) : world_(world) {}

  // True while the errand holds the stick; call before the level is played.
  bool Shop(PilotStick& stick);
  void Reset() {
    open_ = false;
    bought_.clear();
  }
  // The store item bought on the last errand (its name), empty when none.
  const std::string& bought() const { return bought_; }

 private:
  // Opens the cheapest affordable locked item's page and taps its buy button.
  void Buy();

  World& world_;
  bool open_ = false;
  std::string bought_;
};

}  // namespace dt
