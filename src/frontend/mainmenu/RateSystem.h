#pragma once
// The rating dialog: five stars, then four or five open the store's rating page and fewer
// compose a feedback mail.
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

class RateSystem : public dt::Behaviour {
 public:
  const dt::Sprite* ClickedStar = nullptr;
  const dt::Sprite* UnclickedStar = nullptr;
  dt::Ref<dt::Text> contentText;
  int starsRated = 0;
  dt::Ref<dt::GameObject> Stars;
  dt::Ref<dt::GameObject> RateUsBox;
  dt::Ref<dt::GameObject> ThanksBox;
  dt::Ref<dt::GameObject> SubmitButton;

  void OnEnable() override;

  // Star number `index` (1 to 5) chosen; 0 or less clears all.
  void starCliked(int index);
  void RateUsSubmit();

  static void Describe(dt::Meta<RateSystem>& m);

 private:
  void ShowStars(int chosen);
};
