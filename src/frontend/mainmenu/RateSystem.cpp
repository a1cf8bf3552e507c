/*
 * The dialog turns on starsRated: OnEnable clears it, starCliked sets and draws it, and
 * RateUsSubmit picks the outside page from it. ShowStars does the drawing for both, and scene
 * objects that are not set are skipped.
 */
#include "frontend/mainmenu/RateSystem.h"

#include "platform/ui/Image.h"
#include "services/Advertising.h"

namespace {
constexpr int kStars = 5;
}

void RateSystem::ShowStars(int chosen) {
  dt::GameObject* stars = Stars.get();
  if (!stars) return;
  dt::Transform& t = stars->transform();
  // The child count also bounds the loop, so a scene with fewer stars is not overrun. With 3
  // chosen, children 0 to 2 are lit and the others unlit.
  for (int s = 0; s < kStars && s < t.childCount(); ++s)
    if (auto* img = t.GetChild(s)->gameObject().GetComponent<dt::Image>())
      img->sprite = s < chosen ? ClickedStar : UnclickedStar;
}

void RateSystem::OnEnable() {
  // Each showing starts from no stars, so an earlier choice does not carry over.
  starsRated = 0;
  ShowStars(0);
  if (dt::Text* t = contentText.get())
    t->text = "<b>Enjoying " + Advertising::Service().AppName() + "?</b>";
}

void RateSystem::starCliked(int index) {
  if (dt::GameObject* b = SubmitButton.get()) b->SetActive(true);
  starsRated = index;
  ShowStars(index);
}

void RateSystem::RateUsSubmit() {
  // The boxes swap before the outside page or mail opens.
  if (dt::GameObject* box = RateUsBox.get()) box->SetActive(false);
  if (dt::GameObject* box = ThanksBox.get()) box->SetActive(true);
  IAdvertising& ads = Advertising::Service();
  if (starsRated > 3)
    ads.OpenRatingPage();
  else
    ads.ComposeFeedbackMail(ads.SupportEmail());
}

void RateSystem::Describe(dt::Meta<RateSystem>& m) {
  m.field("ClickedStar", &RateSystem::ClickedStar);
  m.field("UnclickedStar", &RateSystem::UnclickedStar);
  m.field("contentText", &RateSystem::contentText);
  m.field("starsRated", &RateSystem::starsRated);
  m.field("Stars", &RateSystem::Stars);
  m.field("RateUsBox", &RateSystem::RateUsBox);
  m.field("ThanksBox", &RateSystem::ThanksBox);
  m.field("SubmitButton", &RateSystem::SubmitButton);
  m.method("starCliked", &RateSystem::starCliked);
  m.method("RateUsSubmit", &RateSystem::RateUsSubmit);
}

REGISTER_COMPONENT(RateSystem);
