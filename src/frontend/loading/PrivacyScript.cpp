/*
 * The link is settled in two steps: the constructor takes the app settings' policy as the spare,
 * and Start uses it only when the scene set no link.
 */
#include "frontend/loading/PrivacyScript.h"

#include "platform/core/Application.h"

PrivacyScript::PrivacyScript() : TempPrivacyPolicyLink(dt::Application::settings().privacyPolicy) {}

void PrivacyScript::Start() {
  if (PrivacyPolicyLink.empty()) PrivacyPolicyLink = TempPrivacyPolicyLink;
}

void PrivacyScript::PrivacyPolicy() {
  dt::Application::OpenURL(PrivacyPolicyLink);
}

void PrivacyScript::Describe(dt::Meta<PrivacyScript>& m) {
  m.field("PrivacyPolicyLink", &PrivacyScript::PrivacyPolicyLink);
  m.method("PrivacyPolicy", &PrivacyScript::PrivacyPolicy);
}

REGISTER_COMPONENT(PrivacyScript);
