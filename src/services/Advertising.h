#pragma once
// The advertising service as the game uses it. The local implementation shows a
// placeholder panel for a rewarded video and reports it watched after its length.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Text.h"

class IAdvertising {
 public:
  virtual ~IAdvertising() = default;
  virtual void Initialise(bool consent) = 0;
  virtual void HideBanner() = 0;
  virtual void HideBigBanner() = 0;
  virtual void ShowBigBannerRight() = 0;
  virtual void ShowInterstitial(int sequenceNumber) = 0;
  virtual void ShowRewardedVideo(int slot) = 0;
  virtual const std::string& AppName() const = 0;
  virtual const std::string& SupportEmail() const = 0;
  virtual void OpenRatingPage() = 0;
  virtual void ComposeFeedbackMail(const std::string& address) = 0;
  // Fetches the rewarded video of `slot` ahead of showing it.
  virtual void LoadRewardedVideo(int /*slot*/) {}
  // The big banner asks for consent on its own.
  virtual void SetBigBannerConsent(bool /*consent*/) {}

  // Raised once a rewarded video has been watched to the end.
  dt::Event<> RewardedVideoWatched;
  // Raised when Initialise has succeeded.
  dt::Event<> InitialisationSucceeded;
};

class Advertising {
 public:
  static IAdvertising& Service();
  // Replaces the service (tests); nullptr restores the local one.
  static void SetService(std::unique_ptr<IAdvertising> service);
};

class LocalAdvertising final : public IAdvertising {
 public:
  LocalAdvertising();
  void Initialise(bool consent) override;
  void HideBanner() override { bannerVisible = false; }
  void HideBigBanner() override { bigBannerVisible = false; }
  void ShowBigBannerRight() override { bigBannerVisible = true; }
  void ShowInterstitial(int sequenceNumber) override;
  void ShowRewardedVideo(int slot) override;
  const std::string& AppName() const override { return appName_; }
  const std::string& SupportEmail() const override { return supportEmail_; }
  void OpenRatingPage() override;
  void ComposeFeedbackMail(const std::string& address) override;
  void LoadRewardedVideo(int slot) override;
  void SetBigBannerConsent(bool consent) override { bigBannerConsent = consent; }

  // Seconds of real time a rewarded video lasts.
  float rewardedLength = 3.0f;
  bool initialised = false;
  bool consent = false;
  bool bannerVisible = true;
  bool bigBannerVisible = false;
  int interstitialsShown = 0;
  bool videoShowing = false;
  bool bigBannerConsent = false;
  int rewardedLoadedSlot = -1;  // the slot fetched last, -1 before any

 private:
  std::string appName_, supportEmail_, ratingUrl_, feedbackPage_;
};

// The full-screen stand-in for a rewarded video (templates/frontend/ad_placeholder): it
// counts down the service's length in real time, then reports the video watched and removes
// itself. Destroyed before that (a scene change cuts the video short), it pays nothing and
// ends the service's showing state, so the next video can play.
class AdPlaceholder : public dt::Behaviour {
 public:
  dt::Ref<dt::Text> countdown;
  // "{0}" stands for the whole seconds left.
  std::string countdownFormat = "{0}";

  void Start() override;
  void OnDestroy() override;
  dt::Sequence Play();
  static void Describe(dt::Meta<AdPlaceholder>& m);

 private:
  void ShowSecondsLeft(int seconds);
  bool finished_ = false;
};
