#include "platform/window/DeviceInput.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIPointer.h"
#include "platform/window/DeviceBindings.h"
#include "platform/window/DeviceSettings.h"

namespace dt {

namespace {
constexpr SDL_FingerID kNoFinger = -1;
constexpr SDL_FingerID kMouse = -2;           // the mouse, as a pointer id next to fingers
constexpr float kStickAreaFraction = 0.4f;    // left part of the screen that grabs the stick
constexpr float kStickRadiusFraction = 0.1f;  // of the screen height
constexpr int kHoverRefreshFrames = 10;       // hover looks follow moving UI this often
constexpr int kPlayerLookupFrames = 10;       // how often a missing player is looked for
constexpr float kTouchButtonSlack = 1.2f;     // fingers are wider than the drawn circle

struct KeyButton {
  SDL_Scancode key;
  InputButton button;
};
struct KeyAxis {
  SDL_Scancode negative, positive;
  InputAxis axis;
};
struct MouseButtonMap {
  std::uint8_t sdlButton;
  InputButton button;
};
struct PadButtonMap {
  SDL_GameControllerButton padButton;
  InputButton button;
};
struct PadAxisMap {
  SDL_GameControllerAxis padAxis;
  InputAxis axis;
  float scale;
  InputButton button;
};
struct TouchButton {
  InputButton button, second;
  const TouchButtonBinding* binding;
  SDL_FingerID finger;
};
struct SpecialKey {
  SDL_Scancode key;
  KeyCode code;
};
// The system back key of phones reads as Escape, as the game expects.
constexpr SpecialKey kSpecialKeys[] = {
    {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
    {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_KP_ENTER, KeyCode::Return},
    {SDL_SCANCODE_SPACE, KeyCode::Space},   {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
    {SDL_SCANCODE_TAB, KeyCode::Tab}};

// A stick or trigger past this counts as pressed while a binding is being captured.
constexpr float kCaptureThreshold = 0.5f;

float DeadZone(float v, float dz) {
  dz = dz < 0 ? 0 : dz > 0.95f ? 0.95f : dz;
  if (v > -dz && v < dz) return 0;
  return (v - (v > 0 ? dz : -dz)) / (1 - dz);
}

enum class PointerPhase : std::uint8_t { Down, Move, Up };
struct PointerEvent {
  PointerPhase phase;
  SDL_FingerID pointer;  // kMouse for the mouse
  std::uint8_t mouseButton;
  Vector2 position;  // pixels, origin bottom left
};
}  // namespace

struct DeviceInput::Impl {
  explicit Impl(World& w) : world(w) {}
  World& world;
  std::vector<KeyButton> keys;
  std::vector<KeyAxis> keyAxes;
  std::vector<MouseButtonMap> mouseButtons;
  std::vector<PadButtonMap> padButtons;
  std::vector<PadAxisMap> padAxes;
  InputAxis mouseX, mouseY, horizontal, vertical;
  InputButton aim;
  int bindingsRevision = -1;  // of the DeviceSettings bindings the maps were built from

  std::array<bool, SDL_NUM_SCANCODES> keyHeld{}, keyTapped{};
  std::array<bool, 8> mouseHeld{}, mouseTapped{};
  // Pixels since the last poll, y up: the look finger's and the mouse's, scaled apart.
  float lookDx = 0, lookDy = 0;
  float mouseDx = 0, mouseDy = 0;
  std::vector<SDL_GameController*> pads;
  std::vector<PointerEvent> pointerEvents;
  int width = 1, height = 1;

  Vector2 mouse;  // pixels, origin bottom left
  bool hoverDirty = true;
  int framesSinceHover = 0;
  Ref<Selectable> hovered;
  UIPointer ui{world};  // presses, taps, slider and scroll drags
  SDL_FingerID pressPointer = kNoFinger;

  SDL_FingerID stickFinger = kNoFinger, lookFinger = kNoFinger;
  Vector2 lookLast;
  TouchStickView stick;

  std::vector<TouchButton> touchButtons;
  std::vector<TouchButtonView> touchViews;  // laid out for the current size
  bool touchLast = false;                   // the last device used was a finger
  bool touchButtonsShown = false;
  // A click into the game view while a player is in play takes the mouse for looking (the
  // window holds the pointer in relative mode, hidden, so turning never meets a screen
  // edge); Escape, a paused game, leaving play or losing focus give it back.
  bool mouseCaptured = false;
  Ref<GameObject> player;
  int framesSincePlayerLookup = kPlayerLookupFrames;

  // The key, mouse and pad maps from the player's bindings.
  void BuildMaps() {
    DeviceSettings& settings = DeviceSettings::Instance();
    bindingsRevision = settings.bindingsRevision();
    keys.clear();
    keyAxes.clear();
    mouseButtons.clear();
    padButtons.clear();
    padAxes.clear();
    auto key = [](int code) { return static_cast<SDL_Scancode>(code); };
    for (const BindingTable::Row& r : settings.bindings().rows()) {
      for (const std::string& target : r.targets) {
        const InputAxis axis = Input::Axis(target);
        const InputButton button = r.axis ? InputButton{} : Input::Button(target);
        for (const BindingTable::Slot& k : r.keys) {
          if (!k.bound()) continue;
          if (r.axis)
            keyAxes.push_back({key(k.code), key(k.positive), axis});
          else
            keys.push_back({key(k.code), button});
        }
        for (const BindingTable::Slot& m : r.mouse)
          if (m.bound() && !r.axis)
            mouseButtons.push_back({static_cast<std::uint8_t>(m.code), button});
        for (const BindingTable::Slot& p : r.pad) {
          if (!p.bound()) continue;
          if (p.code >= BindingTable::kPadAxisBase) {
            const auto a = static_cast<SDL_GameControllerAxis>(p.code - BindingTable::kPadAxisBase);
            padAxes.push_back({a, axis, r.axis ? r.padScale : 1.0f, button});
          } else if (!r.axis) {
            padButtons.push_back({static_cast<SDL_GameControllerButton>(p.code), button});
          }
        }
      }
    }
  }
  // While a binding is being captured, the first pad control pressed is taken.
  void CapturePad() {
    DeviceSettings& settings = DeviceSettings::Instance();
    for (SDL_GameController* pad : pads) {
      for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)) &&
            settings.OfferCapture(BindDevice::Pad, b))
          return;
      for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const float v = static_cast<float>(SDL_GameControllerGetAxis(
                            pad, static_cast<SDL_GameControllerAxis>(a))) /
                        32767.0f;
        if ((v > kCaptureThreshold || v < -kCaptureThreshold) &&
            settings.OfferCapture(BindDevice::Pad, BindingTable::kPadAxisBase + a))
          return;
      }
    }
  }

  bool ButtonsShown() const { return touchLast && touchButtonsShown; }
  // The on-screen button under a finger put down at `p`, or nullptr.
  TouchButton* TouchButtonAt(Vector2 p) {
    if (!ButtonsShown()) return nullptr;
    for (std::size_t i = 0; i < touchButtons.size(); ++i) {
      const TouchButtonView& v = touchViews[i];
      if (touchButtons[i].finger == kNoFinger &&
          (p - v.centre).magnitude() <= v.radius * kTouchButtonSlack)
        return &touchButtons[i];
    }
    return nullptr;
  }
  void ReleaseTouchButtons() {
    for (TouchButton& b : touchButtons) b.finger = kNoFinger;
  }
  // The on-screen buttons show only while someone is playing: the on-foot player or the
  // vehicle he drives carries the tag.
  void FollowPlayer() {
    GameObject* p = player.get();
    if (!p || !p->activeInHierarchy() || p->tag() != "Player") {
      p = nullptr;
      if (++framesSincePlayerLookup >= kPlayerLookupFrames) {
        framesSincePlayerLookup = 0;
        p = world.FindWithTag("Player");
        player = p;
      }
    }
    touchButtonsShown = p != nullptr;
    if (!touchButtonsShown) ReleaseTouchButtons();
    if (!p || world.time().timeScale <= 0) mouseCaptured = false;
  }
  void LayOutTouchButtons() {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (std::size_t i = 0; i < touchButtons.size(); ++i) {
      const TouchButtonBinding& b = *touchButtons[i].binding;
      touchViews[i] = {b.label,
                       {w - b.fromRight * h, b.fromBottom * h},
                       b.radius * h,
                       touchButtons[i].finger != kNoFinger};
    }
  }

  // A pointer went down at `p`: a widget or scroll view under it takes the press.
  bool PressUi(Vector2 p, SDL_FingerID pointer) {
    if (!ui.Down(p)) return false;
    pressPointer = pointer;
    return true;
  }
  void Drag(Vector2 p) { ui.Move(p); }
  // The press ends at `p`: a tap when it ends over the widget it began on, undragged.
  void ReleaseUi(Vector2 p) {
    pressPointer = kNoFinger;
    ui.Up(p);
  }
  void SetHover(Selectable* s) {
    Selectable* old = hovered.get();
    if (old == s) return;
    if (old) old->SetHighlighted(false);
    if (s) s->SetHighlighted(true);
    hovered = s;
  }

  void Apply(const PointerEvent& e) {
    const Vector2 p = e.position;
    if (e.pointer == kMouse) {
      mouse = p;
      hoverDirty = true;
      switch (e.phase) {
        case PointerPhase::Down:
          touchLast = false;
          if (DeviceSettings::Instance().OfferCapture(BindDevice::Mouse, e.mouseButton)) return;
          if (mouseCaptured) {
            mouseHeld[e.mouseButton] = true;
            mouseTapped[e.mouseButton] = true;
            return;
          }
          if (e.mouseButton == SDL_BUTTON_LEFT && PressUi(p, kMouse)) return;
          // The click that takes the mouse does nothing else: no stray shot.
          if (touchButtonsShown && world.time().timeScale > 0) {
            mouseCaptured = true;
            return;
          }
          mouseHeld[e.mouseButton] = true;
          mouseTapped[e.mouseButton] = true;
          return;
        case PointerPhase::Move:
          if (pressPointer == kMouse && !mouseCaptured) Drag(p);
          return;
        case PointerPhase::Up:
          mouseHeld[e.mouseButton] = false;
          if (e.mouseButton == SDL_BUTTON_LEFT && pressPointer == kMouse) ReleaseUi(p);
          return;
      }
    }
    switch (e.phase) {
      case PointerPhase::Down:
        touchLast = true;
        if (pressPointer == kNoFinger && PressUi(p, e.pointer)) return;
        if (TouchButton* b = TouchButtonAt(p)) {
          b->finger = e.pointer;
          return;
        }
        if (stickFinger == kNoFinger && p.x < kStickAreaFraction * static_cast<float>(width)) {
          stickFinger = e.pointer;
          stick = {true, p, p, kStickRadiusFraction * static_cast<float>(height)};
        } else if (lookFinger == kNoFinger) {
          lookFinger = e.pointer;
          lookLast = p;
        }
        return;
      case PointerPhase::Move:
        if (e.pointer == pressPointer) {
          Drag(p);
        } else if (e.pointer == stickFinger) {
          Vector2 d = p - stick.centre;
          if (d.magnitude() > stick.radius) d = d.normalized() * stick.radius;
          stick.knob = stick.centre + d;
        } else if (e.pointer == lookFinger) {
          lookDx += p.x - lookLast.x;
          lookDy += p.y - lookLast.y;
          lookLast = p;
        }
        return;
      case PointerPhase::Up:
        for (TouchButton& b : touchButtons)
          if (b.finger == e.pointer) {
            b.finger = kNoFinger;
            return;
          }
        if (e.pointer == pressPointer) {
          ReleaseUi(p);
        } else if (e.pointer == stickFinger) {
          stickFinger = kNoFinger;
          stick.visible = false;
        } else if (e.pointer == lookFinger) {
          lookFinger = kNoFinger;
        }
        return;
    }
  }
};

DeviceInput::DeviceInput(World& world) : impl_(std::make_unique<Impl>(world)) {
  impl_->pointerEvents.reserve(64);
}

DeviceInput::~DeviceInput() {
  for (SDL_GameController* p : impl_->pads) SDL_GameControllerClose(p);
}

void DeviceInput::Start() {
  Impl& m = *impl_;
  m.BuildMaps();
  for (const TouchButtonBinding& b : DeviceBindings::TouchButtons())
    m.touchButtons.push_back({Input::Button(b.button),
                              b.second ? Input::Button(b.second) : InputButton{}, &b, kNoFinger});
  m.touchViews.resize(m.touchButtons.size());
  m.mouseX = Input::Axis("Mouse X");
  m.mouseY = Input::Axis("Mouse Y");
  m.horizontal = Input::Axis("Horizontal");
  m.vertical = Input::Axis("Vertical");
  m.aim = Input::Button("Aim");
  // Touches are handled as touches, not also as mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

void DeviceInput::HandleEvent(const SDL_Event& e, int width, int height) {
  Impl& m = *impl_;
  m.width = width;
  m.height = height;
  // Mouse coordinates come in window points; the UI works in drawable pixels.
  auto mousePixels = [&](Uint32 windowId, int x, int y) {
    int ww = width, wh = height;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(width) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(height) / static_cast<float>(wh) : 1;
    return Vector2{static_cast<float>(x) * sx,
                   static_cast<float>(height) - static_cast<float>(y) * sy};
  };
  auto fingerPixels = [&](float x, float y) {
    return Vector2{x * static_cast<float>(width), (1 - y) * static_cast<float>(height)};
  };
  switch (e.type) {
    case SDL_KEYDOWN: {
      m.touchLast = false;
      // A key being bound goes no further; Escape gives up the binding instead.
      DeviceSettings& settings = DeviceSettings::Instance();
      if (settings.capturing()) {
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
          settings.CancelCapture();
          break;
        }
        if (!e.key.repeat &&
            settings.OfferCapture(BindDevice::Keyboard, static_cast<int>(e.key.keysym.scancode)))
          break;
      }
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) m.mouseCaptured = false;
      if (e.key.keysym.scancode < SDL_NUM_SCANCODES) {
        m.keyHeld[e.key.keysym.scancode] = true;
        m.keyTapped[e.key.keysym.scancode] = true;
      }
      break;
    }
    case SDL_KEYUP:
      if (e.key.keysym.scancode < SDL_NUM_SCANCODES) m.keyHeld[e.key.keysym.scancode] = false;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      m.mouseDx += static_cast<float>(e.motion.xrel);
      m.mouseDy -= static_cast<float>(e.motion.yrel);
      m.pointerEvents.push_back(
          {PointerPhase::Move, kMouse, 0, mousePixels(e.motion.windowID, e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button >= m.mouseHeld.size()) break;
      m.pointerEvents.push_back(
          {e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, kMouse,
           e.button.button, mousePixels(e.button.windowID, e.button.x, e.button.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      m.pointerEvents.push_back({e.type == SDL_FINGERDOWN     ? PointerPhase::Down
                                 : e.type == SDL_FINGERMOTION ? PointerPhase::Move
                                                              : PointerPhase::Up,
                                 e.tfinger.fingerId, 0, fingerPixels(e.tfinger.x, e.tfinger.y)});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        m.pads.push_back(pad);
        Log::Info(std::string("game pad connected: ") +
                  (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = m.pads.begin(); it != m.pads.end(); ++it)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          SDL_GameControllerClose(*it);
          m.pads.erase(it);
          break;
        }
      break;
    default:
      break;
  }
}

void DeviceInput::Poll(JoystickState& s) {
  Impl& m = *impl_;
  DeviceSettings& settings = DeviceSettings::Instance();
  if (m.bindingsRevision != settings.bindingsRevision()) m.BuildMaps();
  m.FollowPlayer();
  // Laid out at the size the events came with, then again for the held looks.
  m.LayOutTouchButtons();
  for (const PointerEvent& e : m.pointerEvents) m.Apply(e);
  m.pointerEvents.clear();
  m.LayOutTouchButtons();
  for (const TouchButton& b : m.touchButtons)
    if (b.finger != kNoFinger) {
      s.Press(b.button);
      s.Press(b.second);
    }
  if (++m.framesSinceHover >= kHoverRefreshFrames) m.hoverDirty = true;
  if (m.hoverDirty) {
    m.hoverDirty = false;
    m.framesSinceHover = 0;
    // A press keeps its widget lit; otherwise the widget under the mouse is (none while
    // the pointer is held for looking).
    m.SetHover(m.mouseCaptured            ? nullptr
               : m.pressPointer == kMouse ? m.ui.pressed()
                                          : UI::Raycast(m.world, m.mouse));
  }

  for (const KeyButton& k : m.keys)
    if (m.keyHeld[k.key] || m.keyTapped[k.key]) s.Press(k.button);
  for (const KeyAxis& k : m.keyAxes) {
    const bool neg = m.keyHeld[k.negative] || m.keyTapped[k.negative];
    const bool pos = m.keyHeld[k.positive] || m.keyTapped[k.positive];
    s.SetAxis(k.axis, (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f));
  }
  for (const SpecialKey& k : kSpecialKeys)
    if (m.keyHeld[k.key] || m.keyTapped[k.key]) s.PressKey(k.code);
  for (const MouseButtonMap& b : m.mouseButtons)
    if (m.mouseHeld[b.sdlButton] || m.mouseTapped[b.sdlButton]) s.Press(b.button);
  const DeviceSettings::Look& tuning = settings.look;
  const float invertY = tuning.invertY ? -1.0f : 1.0f;
  // A pad control being bound goes no further.
  const bool padCaptured = settings.capturing(BindDevice::Pad);
  if (padCaptured) {
    m.CapturePad();
  } else {
    for (SDL_GameController* pad : m.pads) {
      for (const PadButtonMap& b : m.padButtons)
        if (SDL_GameControllerGetButton(pad, b.padButton)) s.Press(b.button);
      for (const PadAxisMap& a : m.padAxes) {
        float v = DeadZone(static_cast<float>(SDL_GameControllerGetAxis(pad, a.padAxis)) / 32767.0f,
                           tuning.padDeadZone);
        float scale = a.scale;
        if (a.axis == m.mouseX) scale *= tuning.padLook;
        if (a.axis == m.mouseY) scale *= tuning.padLook * invertY;
        s.SetAxis(a.axis, v * scale);
        if (a.button.valid() && v > DeviceBindings::kPadButtonThreshold) s.Press(a.button);
      }
    }
  }
  if (m.stick.visible && m.stick.radius > 0) {
    Vector2 d = (m.stick.knob - m.stick.centre) / m.stick.radius;
    s.SetAxis(m.horizontal, d.x);
    s.SetAxis(m.vertical, d.y);
  }
  // The player's mouse sensitivity, aimed or from the hip, on top of the game's own scale;
  // touch looks as it always did.
  const Application::Settings& look = Application::settings();
  const bool aiming = m.aim.valid() && s.buttons[static_cast<std::size_t>(m.aim.index())];
  const float mouse = look.mouseLookPerPixel * (aiming ? tuning.mouseAimed : tuning.mouseHip);
  s.SetAxis(m.mouseX, m.lookDx * look.touchLookPerPixel + m.mouseDx * mouse);
  s.SetAxis(m.mouseY, m.lookDy * look.touchLookPerPixel + m.mouseDy * mouse * invertY);
  m.lookDx = m.lookDy = m.mouseDx = m.mouseDy = 0;
  m.keyTapped.fill(false);
  m.mouseTapped.fill(false);
}

void DeviceInput::ReleaseAll() {
  Impl& m = *impl_;
  m.pointerEvents.clear();
  m.keyHeld.fill(false);
  m.keyTapped.fill(false);
  m.mouseHeld.fill(false);
  m.mouseTapped.fill(false);
  m.lookDx = m.lookDy = m.mouseDx = m.mouseDy = 0;
  m.ui.Cancel();
  m.mouseCaptured = false;
  m.pressPointer = kNoFinger;
  m.SetHover(nullptr);
  m.stickFinger = m.lookFinger = kNoFinger;
  m.stick.visible = false;
  m.ReleaseTouchButtons();
}

bool DeviceInput::mouseCaptured() const {
  return impl_->mouseCaptured;
}

const TouchStickView& DeviceInput::stick() const {
  return impl_->stick;
}

std::span<const TouchButtonView> DeviceInput::touchButtons() const {
  if (!impl_->ButtonsShown()) return {};
  return impl_->touchViews;
}

}  // namespace dt
