#pragma once
// Base of the widgets a player can use (button, toggle, slider): the interactable switch,
// the colour tint per state and the pointer state the input layer reports.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace dt {

class Graphic;
class CanvasGroup;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  static void Describe(Meta<ColorBlock>& m);
};

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // tinted by the state; empty: the graphic on this object

  // The switch, the component, its object and every canvas group above all allow use.
  bool IsInteractable() const;
  // Why IsInteractable() is false, for error lines; empty when it is true.
  std::string RefusalReason() const;
  SelectionState state() const;
  Color TintColor() const;

  // Pointer state from the input layer (hover, held down); tints only.
  void SetHighlighted(bool on) { highlighted_ = on; }
  void SetPressed(bool on) { pressed_ = on; }

  // What a full tap does (a button clicks, a toggle flips). False, doing nothing, when the
  // widget is not interactable or has no tap action. Use UI::Click to get an error line.
  virtual bool Click() { return false; }

  void Awake() override;
  static void Describe(Meta<Selectable>& m);

 protected:
  Selectable() = default;
  // Tells UI's click observer (the input recorder) that this widget was used.
  void NotifyClicked();
  // "'Canvas/Panel/Play' onClick": the prefix of binding error lines.
  std::string EventName(const char* event) const;

 private:
  bool highlighted_ = false;
  bool pressed_ = false;
};

}  // namespace dt
