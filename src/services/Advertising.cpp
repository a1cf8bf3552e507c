/*
 * Gives the game its advertising service and a local implementation that shows a countdown panel
 * in place of a real video. Callers go through Advertising::Service(), which creates the local one
 * if none has been set. ShowRewardedVideo() opens a panel whose AdPlaceholder counts down, clears
 * videoShowing, raises RewardedVideoWatched and removes itself. A panel destroyed earlier clears
 * the flag too, but raises no reward.
 */
#include "services/Advertising.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace {
constexpr const char* kPlaceholderTemplate = "templates/frontend/ad_placeholder";

// A static inside a function is built on first use, so the service can be asked for during
// start-up in whatever order.
std::unique_ptr<IAdvertising>& Slot() {
  static std::unique_ptr<IAdvertising> s;
  return s;
}
}  // namespace

IAdvertising& Advertising::Service() {
  if (!Slot()) Slot() = std::make_unique<LocalAdvertising>();
  return *Slot();
}

// Destroys the previous service, so a reference from Service() must not be kept across this call.
// Passing null brings back a LocalAdvertising on the next Service().
void Advertising::SetService(std::unique_ptr<IAdvertising> service) {
  Slot() = std::move(service);
}

LocalAdvertising::LocalAdvertising() {
  const dt::Application::Settings& s = dt::Application::settings();
  appName_ = s.appName;
  supportEmail_ = s.supportEmail;
  ratingUrl_ = s.storePage;
  feedbackPage_ = s.feedbackPage;
}

void LocalAdvertising::Initialise(bool consentGiven) {
  initialised = true;
  consent = consentGiven;
  dt::Log::Info(std::string("ads: initialised, consent ") + (consentGiven ? "given" : "refused"));
  // Raised last, so listeners already find the flags and the consent set.
  InitialisationSucceeded.Raise();
}

void LocalAdvertising::LoadRewardedVideo(int slot) {
  rewardedLoadedSlot = slot;
  dt::Log::Info("ads: rewarded video loaded for slot " + std::to_string(slot));
}

void LocalAdvertising::ShowInterstitial(int sequenceNumber) {
  ++interstitialsShown;
  dt::Log::Info("ads: interstitial " + std::to_string(sequenceNumber));
}

void LocalAdvertising::ShowRewardedVideo(int slot) {
  dt::World* w = dt::World::Current();
  // One video at a time: a second request is dropped until AdPlaceholder clears videoShowing.
  if (!w || videoShowing) return;
  videoShowing = true;
  dt::Log::Info("ads: rewarded video in slot " + std::to_string(slot));
  const auto* tpl = dt::AssetRegistry::Get().Find<dt::Template>(kPlaceholderTemplate);
  dt::GameObject* panel = tpl ? w->Instantiate(*tpl) : nullptr;
  if (!panel) {
    dt::Log::Error(std::string("ads: no placeholder template '") + kPlaceholderTemplate +
                   "'; the video plays unseen");
    // A bare object still carries the countdown, so the flag is cleared and the reward comes even
    // without the template.
    panel = &w->CreateObject("AdPlaceholder");
  }
  // The template may bring its own AdPlaceholder; a second one would run a second countdown and
  // raise the reward twice.
  if (!panel->GetComponent<AdPlaceholder>()) panel->AddComponent<AdPlaceholder>();
}

void LocalAdvertising::OpenRatingPage() {
  dt::Application::OpenURL(ratingUrl_);
}

void LocalAdvertising::ComposeFeedbackMail(const std::string& address) {
  // No address to write to: the page that says where feedback goes.
  if (address.empty()) {
    dt::Application::OpenURL(feedbackPage_);
    return;
  }
  dt::Application::OpenURL("mailto:" + address + "?subject=" + appName_ + "%20feedback");
}

void AdPlaceholder::Start() {
  StartSequence("Play", Play());
}

// Fills in the first "{0}" of the format; a format without one is shown unchanged.
void AdPlaceholder::ShowSecondsLeft(int seconds) {
  dt::Text* t = countdown.get();
  if (!t) return;
  std::string line = countdownFormat;
  if (const auto at = line.find("{0}"); at != std::string::npos)
    line.replace(at, 3, std::to_string(seconds));
  t->text = std::move(line);
}

dt::Sequence AdPlaceholder::Play() {
  auto* local = dynamic_cast<LocalAdvertising*>(&Advertising::Service());
  // With another service installed the length is 0: the loop is skipped and the panel finishes at
  // once.
  const float length = local ? local->rewardedLength : 0.0f;
  // Each wait runs to the next whole second left, measured from the start so the waits
  // add up to the length exactly.
  const float end = worldTime().realtimeSinceStartup + length;
  // A length of 4.5 shows 5, 4, 3, 2, 1: the first number stays for 0.5 s and the others for 1 s
  // each.
  for (int shown = static_cast<int>(std::ceil(length)); shown > 0; --shown) {
    ShowSecondsLeft(shown);
    co_await WaitRealtime(end - static_cast<float>(shown - 1) - worldTime().realtimeSinceStartup);
  }
  // Set before the panel is destroyed, so OnDestroy() doesn't take it for a video cut short.
  finished_ = true;
  // Cleared before the event, so a listener can ask for the next video straight away.
  if (local) local->videoShowing = false;
  Advertising::Service().RewardedVideoWatched.Raise();
  gameObject().world().Destroy(&gameObject());
}

void AdPlaceholder::OnDestroy() {
  if (finished_) return;
  if (auto* local = dynamic_cast<LocalAdvertising*>(&Advertising::Service())) {
    local->videoShowing = false;
    dt::Log::Info("ads: rewarded video cut short, no reward");
  }
}

void AdPlaceholder::Describe(dt::Meta<AdPlaceholder>& m) {
  m.field("countdown", &AdPlaceholder::countdown);
  m.field("countdownFormat", &AdPlaceholder::countdownFormat);
}

REGISTER_COMPONENT(AdPlaceholder);
