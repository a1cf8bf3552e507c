/*
 * A sequence started with the component swaps the small icons for the strip's first child after a
 * short delay; a click opens the path it is given.
 */
#include "services/IconAds.h"

#include "platform/core/Application.h"
#include "state/GameManager.h"

void IconAds::Start() {
  StartSequence("ShowIcons", ShowIcons());
}

dt::Sequence IconAds::ShowIcons() {
  co_await Wait(1.7f);
  // Read after the wait, so a change during those 1.7 seconds still counts.
  if (!GameManager::Of(world()).playAgain) co_return;
  if (dt::GameObject* small = smalIconAds.get()) small->SetActive(false);
  if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(true);
}

void IconAds::ClickOnAd(const std::string& path) {
  dt::Application::OpenURL(path);
}

void IconAds::Describe(dt::Meta<IconAds>& m) {
  m.field("smalIconAds", &IconAds::smalIconAds);
  m.method("ClickOnAd", &IconAds::ClickOnAd);
}

REGISTER_COMPONENT(IconAds);
