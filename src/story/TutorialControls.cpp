/*
 * Samples five player actions each frame and sends ShowInstruction to the tutorial object on the
 * frame one of them begins. held_ keeps the last sampled state, which is what tells a new press
 * from one that goes on.
 */
#include "story/TutorialControls.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"

void TutorialControls::Describe(dt::Meta<TutorialControls>& m) {
  m.field("tutorial", &TutorialControls::tutorial);
}

void TutorialControls::Update() {
  dt::GameObject* t = tutorial.get();
  // Returning here leaves held_ untouched, so the next sample is compared with the last frame on
  // which the tutorial was active.
  if (!t || !t->activeInHierarchy()) return;
  static const dt::InputAxis kHorizontal = dt::Input::Axis("Horizontal");
  static const dt::InputAxis kVertical = dt::Input::Axis("Vertical");
  static const dt::InputAxis kMouseX = dt::Input::Axis("Mouse X");
  static const dt::InputAxis kMouseY = dt::Input::Axis("Mouse Y");
  static const dt::InputButton kAim = dt::Input::Button("Aim");
  static const dt::InputButton kFire = dt::Input::Button("Fire1");
  static const dt::InputButton kReload = dt::Input::Button("Reload");
  static const dt::MethodId kShow = dt::MethodId::Of("ShowInstruction");
  // The order is the step order, since the index plus one is the number sent. Fire, at index 3,
  // goes out as step 4, once however long it is held.
  const std::array<bool, kSteps> now = {
      std::abs(dt::Input::GetAxisRaw(kHorizontal)) + std::abs(dt::Input::GetAxisRaw(kVertical)) >
          0.1f,
      std::abs(dt::Input::GetAxisRaw(kMouseX)) + std::abs(dt::Input::GetAxisRaw(kMouseY)) > 0.1f,
      dt::Input::GetButton(kAim),
      dt::Input::GetButton(kFire),
      dt::Input::GetButton(kReload),
  };
  // One call as each action starts; the tutorial takes only the step it shows.
  for (int i = 0; i < kSteps; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (now[k] && !held_[k])
      t->SendMessage(kShow, dt::Value(i + 1), dt::SendMessageOptions::DontRequireReceiver);
    held_[k] = now[k];
  }
}

REGISTER_COMPONENT(TutorialControls);
