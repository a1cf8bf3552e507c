#pragma once
// A coloured rectangle, optionally showing a sprite; a filled image shows only the part
// given by its fill amount (health bars, cooldown rings).
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/ui/Graphic.h"

namespace dt {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<ImageType> {
  static std::vector<std::string> Get() { return {"Simple", "Filled"}; }
};
template <>
struct EnumNames<FillMethod> {
  static std::vector<std::string> Get() { return {"Horizontal", "Vertical", "Radial360"}; }
};

class Image final : public Graphic {
 public:
  const Sprite* sprite = nullptr;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right,
  // 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (NaN reads as 0).
  void SetFillAmount(float amount);

  // The part of `r` a filled horizontal or vertical image covers; the whole of `r` for a
  // simple image. Radial fills are cut by the renderer from fillAmount.
  Rect FilledRect(const Rect& r) const;

  void OnLoad() override { SetFillAmount(fillAmount_); }
  static void Describe(Meta<Image>& m);

 private:
  float fillAmount_ = 1;
};

}  // namespace dt
