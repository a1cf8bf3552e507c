#pragma once
// A button that opens the privacy policy; an empty link falls back to the game's own.
#include <string>

#include "platform/core/GameObject.h"

class PrivacyScript : public dt::Behaviour {
 public:
  PrivacyScript();

  std::string PrivacyPolicyLink;
  std::string TempPrivacyPolicyLink;

  void Start() override;
  void PrivacyPolicy();

  static void Describe(dt::Meta<PrivacyScript>& m);
};
