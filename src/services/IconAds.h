#pragma once
// The icon-ad strip: once a level has been played in this run it swaps its small icons for
// its own first child.
#include <string>

#include "platform/core/GameObject.h"

class IconAds : public dt::Behaviour {
 public:
  void Start() override;
  dt::Sequence ShowIcons();
  // Opens the advertised link.
  void ClickOnAd(const std::string& path);

  dt::Ref<dt::GameObject> smalIconAds;

  static void Describe(dt::Meta<IconAds>& m);
};
