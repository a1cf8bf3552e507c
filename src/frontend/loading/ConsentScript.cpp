/*
 * Asks for consent and starts the advertising service with the answer. Start looks up the saved
 * answer: a stored yes initialises the service at once and hides the dialog, anything stored as 0
 * shows it. Yes and No both go through Answer, which saves, initialises and then hides the dialog.
 */
#include "frontend/loading/ConsentScript.h"

#include "platform/core/Application.h"
#include "platform/store/SettingsStore.h"
#include "services/Advertising.h"

namespace {
// AssetsLoadingScript reads the same key to decide whether to start by itself, so the two
// spellings must match.
constexpr const char* kConsentKey = "ConsentAccepted";
constexpr int kFreeCoinsSlot = 6;
}  // namespace

ConsentScript::ConsentScript()
    : TempPrivacyPolicyLink(dt::Application::settings().privacyPolicy),
      TermConditionsLink(dt::Application::settings().termsConditions) {}

void ConsentScript::Start() {
  dt::Transform& t = transform();
  // The dialog is the first child; without children the reference is null, and each use checks for
  // that.
  dilog = t.childCount() > 0 ? &t.GetChild(0)->gameObject() : nullptr;
  if (dt::SettingsStore::Instance().GetInt(kConsentKey, 0) == 0) {
    // A link set on the component wins; the one from the application settings only fills a gap.
    if (PrivacyPolicyLink.empty()) PrivacyPolicyLink = TempPrivacyPolicyLink;
    if (dt::GameObject* d = dilog.get()) d->SetActive(true);
  } else {
    Initialise(true);
    if (dt::GameObject* d = dilog.get()) d->SetActive(false);
  }
}

void ConsentScript::Initialise(bool consent) {
  IAdvertising& ads = Advertising::Service();
  // The earlier handler goes first, otherwise a second call would leave two and request the
  // rewarded video twice.
  if (successToken_) ads.InitialisationSucceeded.Remove(successToken_);
  successToken_ = ads.InitialisationSucceeded.Add(
      this, [] { Advertising::Service().LoadRewardedVideo(kFreeCoinsSlot); });
  // Comes after the subscription, so a success reported during this very call is still heard.
  ads.Initialise(consent);
  ads.SetBigBannerConsent(consent);
}

void ConsentScript::Answer(bool accepted) {
  auto& store = dt::SettingsStore::Instance();
  // A refusal is stored as 0, the same value as no answer, so the dialog shows again on the next
  // start.
  store.SetInt(kConsentKey, accepted ? 1 : 0);
  store.Save();  // the answer must survive a crash during the loading run
  Initialise(accepted);
  if (dt::GameObject* d = dilog.get()) d->SetActive(false);
}

void ConsentScript::Yes() {
  Answer(true);
}
void ConsentScript::No() {
  Answer(false);
}
void ConsentScript::openPrivacyPolicy() {
  dt::Application::OpenURL(PrivacyPolicyLink);
}
void ConsentScript::openTermPolicy() {
  dt::Application::OpenURL(TermConditionsLink);
}

void ConsentScript::Describe(dt::Meta<ConsentScript>& m) {
  m.field("PrivacyPolicyLink", &ConsentScript::PrivacyPolicyLink);
  m.field("TermConditionsLink", &ConsentScript::TermConditionsLink);
  m.method("Yes", &ConsentScript::Yes);
  m.method("No", &ConsentScript::No);
  m.method("openPrivacyPolicy", &ConsentScript::openPrivacyPolicy);
  m.method("openTermPolicy", &ConsentScript::openTermPolicy);
}

REGISTER_COMPONENT(ConsentScript);
