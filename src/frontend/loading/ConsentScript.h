#pragma once
// The data-consent question of the loading screen: asked until the player accepts, then
// the advertising service starts with the answer.
#include <string>

#include "platform/core/GameObject.h"

class ConsentScript : public dt::Behaviour {
 public:
  ConsentScript();

  std::string PrivacyPolicyLink;
  std::string TempPrivacyPolicyLink;  // the game's own policy, from the app settings
  std::string TermConditionsLink;     // the app settings' terms unless the scene sets one
  dt::Ref<dt::GameObject> dilog;

  void Start() override;

  void Yes();
  void No();
  void openPrivacyPolicy();
  void openTermPolicy();

  static void Describe(dt::Meta<ConsentScript>& m);

 private:
  void Initialise(bool consent);
  void Answer(bool accepted);
  int successToken_ = 0;
};
