#pragma once
// Marks level 1's friend point, where Marco waits: walking into it opens the story dialog
// and pays his reward (VehicleEnter, the player's on-foot triggers, reacts to it by type).
#include "platform/core/Reflection.h"

class FriendPoint : public dt::Component {
 public:
  static void Describe(dt::Meta<FriendPoint>& m);
};
