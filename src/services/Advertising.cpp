#include "services/Advertising.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace {
std::unique_ptr<IAdvertising>& Slot() {
  static std::unique_ptr<IAdvertising> s;
  return s;
}
}  // namespace

IAdvertising& Advertising::Service() {
  if (!Slot()) Slot() = std::make_unique<LocalAdvertising>();
  return *Slot();
}

void Advertising::SetService(std::unique_ptr<IAdvertising> service) {
  Slot() = std::move(service);
}

LocalAdvertising::LocalAdvertising() {
  const dt::Application::Settings& s = dt::Application::settings();
  appName_ = s.appName;
  supportEmail_ = s.supportEmail;
  ratingUrl_ = s.storePage;
}

void LocalAdvertising::Initialise(bool consentGiven) {
  initialised = true;
  consent = consentGiven;
  dt::Log::Info(std::string("ads: initialised, consent ") + (consentGiven ? "given" : "refused"));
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
  if (!w || videoShowing) return;
  videoShowing = true;
  dt::Log::Info("ads: rewarded video in slot " + std::to_string(slot));
  dt::GameObject& panel = w->CreateObject("AdPlaceholder");
  panel.AddComponent<AdPlaceholder>();
}

void LocalAdvertising::OpenRatingPage() {
  dt::Application::OpenURL(ratingUrl_);
}

void LocalAdvertising::ComposeFeedbackMail(const std::string& address) {
  dt::Application::OpenURL("mailto:" + address + "?subject=" + appName_ + "%20feedback");
}

void AdPlaceholder::Start() {
  StartSequence("Play", Play());
}

dt::Sequence AdPlaceholder::Play() {
  auto* local = dynamic_cast<LocalAdvertising*>(&Advertising::Service());
  float length = local ? local->rewardedLength : 0.0f;
  co_await WaitRealtime(length);
  if (local) local->videoShowing = false;
  Advertising::Service().RewardedVideoWatched.Raise();
  gameObject().world().Destroy(&gameObject());
}

REGISTER_COMPONENT(AdPlaceholder);
