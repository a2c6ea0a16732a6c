/*
 * Gathers SDL events as they arrive and settles them into one frame's state in PollInput.
 * HandleEvent queues keys, pointers and wheel turns, but opens and closes gamepads at once.
 * PollInput then works in a fixed order: keys, joining pads, pad buttons, the interface's
 * pointers, navigation, and last the on-screen joysticks. The static getters read that state and
 * give a neutral answer when there is no current Input. Being covered silences the game's getters
 * but leaves the navigation ones working.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/input/joystick.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

namespace gb {
namespace {


// The three ranges map by offset, so KeyCode must keep its letters, digits and function keys in
// unbroken runs in SDL's order: SDLK_c is 2 past SDLK_a and becomes A + 2. A key with no match
// gives None, which HandleEvent drops.
KeyCode FromSdl(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key acts as Escape
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    default: return KeyCode::None;
  }
}

SDL_GameControllerButton ToSdl(GamepadButton button) {
  switch (button) {
    case GamepadButton::kA: return SDL_CONTROLLER_BUTTON_A;
    case GamepadButton::kB: return SDL_CONTROLLER_BUTTON_B;
    case GamepadButton::kX: return SDL_CONTROLLER_BUTTON_X;
    case GamepadButton::kY: return SDL_CONTROLLER_BUTTON_Y;
    case GamepadButton::kStart: return SDL_CONTROLLER_BUTTON_START;
    case GamepadButton::kBack: return SDL_CONTROLLER_BUTTON_BACK;
    default: return SDL_CONTROLLER_BUTTON_A;
  }
}

}  // namespace

Input::Input() {
  // A phone or tablet starts as a touch screen, a desktop on its keyboard.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0) device_ = Device::kTouch;
}

Input::~Input() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kInput, this);
  // A player slot may be empty, so it is tested first; a waiting pad is stored only once its
  // controller has opened.
  for (Pad& pad : pads_) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  }
  for (Pad& pad : waiting_) SDL_GameControllerClose(pad.controller);
}

Input* Input::Current() { return Engine::ServiceIn<Input>(ServiceSlot::kInput); }

// Both motors get the same level: strength 0.5 gives 32767 of 65535. Pads still waiting to join
// are left out.
void Input::Rumble(float strength, int milliseconds) {
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  for (Pad& pad : pads_) {
    if (pad.controller) SDL_GameControllerRumble(pad.controller, level, level, static_cast<Uint32>(milliseconds));
  }
}

void Input::AddJoystick(Joystick* joystick) { joysticks_.emplace_back(joystick); }

// Also sweeps out references whose joystick has already gone.
void Input::RemoveJoystick(Joystick* joystick) {
  joysticks_.erase(std::remove_if(joysticks_.begin(), joysticks_.end(),
                                  [joystick](const Ref<Component>& j) { return !j || j.get() == joystick; }),
                   joysticks_.end());
}

// Mouse events come in window units, while the viewport counts output pixels, and the two differ
// on a high-density screen. With a window 800 wide and an output 1600 wide, x = 100 becomes 200
// before the viewport maps it to logical units. The floor of 1 avoids dividing by a zero size.
// Without a renderer the point passes through unchanged.
Vector2 Input::WindowToLogical(float x, float y) const {
  Renderer* renderer = Renderer::Current();
  if (!renderer) return {x, y};
  float px = x, py = y;
  if (SDL_Window* window = renderer->window()) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    px = x * static_cast<float>(renderer->viewport().outputWidth) / static_cast<float>(std::max(ww, 1));
    py = y * static_cast<float>(renderer->viewport().outputHeight) / static_cast<float>(std::max(wh, 1));
  }
  return renderer->viewport().ToLogical({px, py});
}

// Gives each touch a small number that holds from its first event to its lift. HandleEvent then
// forgets the finger, so the next touch gets a new number even if SDL reuses the finger id.
int Input::PointerIdOf(int64_t finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  const int id = nextFinger_++;
  fingers_[finger] = id;
  return id;
}

void Input::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // The system's own key repeats are dropped; a hold is known from held_, and navigation times
      // its repeats itself.
      if (event.key.repeat) break;
      const KeyCode key = FromSdl(event.key.keysym.sym);
      if (key != KeyCode::None) keyEvents_.emplace_back(key, event.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      mousePosition_ = WindowToLogical(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      mouseDown_ = event.type == SDL_MOUSEBUTTONDOWN;
      QueuePointer(kMousePointer, mouseDown_ ? kDown : kUp, mousePosition_);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mousePosition_ = WindowToLogical(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      // Without the button down a motion only updates the remembered position, which the wheel
      // uses as its place; the interface hears nothing of it.
      if (mouseDown_) QueuePointer(kMousePointer, kMove, mousePosition_);
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      wheelEvents_.emplace_back(mousePosition_, event.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Renderer* renderer = Renderer::Current();
      const float w = renderer ? static_cast<float>(renderer->viewport().outputWidth) : kLogicalWidth;
      const float h = renderer ? static_cast<float>(renderer->viewport().outputHeight) : kLogicalHeight;
      // SDL gives finger positions as fractions of the window, so they scale straight to output
      // pixels without the window size: 0.5 across a 1600 pixel output is 800.
      const Vector2 pixels{event.tfinger.x * w, event.tfinger.y * h};
      const Vector2 logical = renderer ? renderer->viewport().ToLogical(pixels) : pixels;
      const int id = PointerIdOf(static_cast<int64_t>(event.tfinger.fingerId));
      const int phase = event.type == SDL_FINGERDOWN ? kDown : event.type == SDL_FINGERUP ? kUp : kMove;
      QueuePointer(id, phase, logical);
      if (phase == kUp) fingers_.erase(static_cast<int64_t>(event.tfinger.fingerId));
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // The same field means two things: a device index when a pad is added, an instance id when
      // it is removed. The two are not interchangeable.
      OpenGamepad(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      CloseGamepad(event.cdevice.which);
      break;
    default:
      break;
  }
}

void Input::OpenGamepad(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  // Device indices shift as pads come and go, so the instance id is what identifies a pad from
  // here on.
  const int32_t instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  auto known = [instance](const Pad& pad) { return pad.controller && pad.instance == instance; };
  if (std::any_of(pads_.begin(), pads_.end(), known) || std::any_of(waiting_.begin(), waiting_.end(), known)) {
    // SDL counts the opens of a controller, so this close undoes only the one above and the stored
    // pad keeps working.
    SDL_GameControllerClose(controller);  // already open
    return;
  }
  Pad pad;
  pad.controller = controller;
  pad.instance = instance;
  waiting_.push_back(pad);
}

void Input::CloseGamepad(int32_t instanceId) {
  for (Pad& pad : pads_) {
    if (pad.controller && pad.instance == instanceId) {
      SDL_GameControllerClose(pad.controller);
      // Clearing the whole slot frees that player number and its button state. The other players
      // keep their numbers, and the next pad to join takes the lowest free one.
      pad = Pad{};
    }
  }
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->instance == instanceId) {
      SDL_GameControllerClose(it->controller);
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
}

int Input::joinedPads() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.controller != nullptr; }));
}

// Any button SDL knows joins a pad, the d-pad included, but moving a stick or trigger does not.
// With all four slots taken a pad stays in waiting_ and is tried again next frame. This must run
// before PollInput samples the buttons, so that the held state copied here keeps the joining press
// from counting as new.
void Input::JoinWaitingPads() {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    bool pressed = false;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
      pressed = pressed || SDL_GameControllerGetButton(it->controller, static_cast<SDL_GameControllerButton>(b));
    }
    auto free = std::find_if(pads_.begin(), pads_.end(), [](const Pad& pad) { return !pad.controller; });
    if (!pressed || free == pads_.end()) {
      ++it;
      continue;
    }
    *free = *it;
    // The joining press is held already: it fires nothing.
    for (size_t b = 0; b < free->held.size(); ++b) {
      free->held[b] = SDL_GameControllerGetButton(free->controller, ToSdl(static_cast<GamepadButton>(b)));
    }
    it = waiting_.erase(it);
  }
}

// Both events fall in the same poll, so for that frame GetKeyDown is true while GetKey is false.
void Input::PressKey(KeyCode key) {
  keyEvents_.emplace_back(key, true);
  keyEvents_.emplace_back(key, false);
}

void Input::QueuePointer(int pointer, int phase, Vector2 logicalPosition) {
  pointerEvents_.push_back({pointer, phase, logicalPosition});
}

void Input::PollInput() {
  down_.fill(false);
  for (auto [key, pressed] : keyEvents_) {
    const auto i = static_cast<size_t>(key);
    if (pressed) {
      // Replaying the events in order keeps a quick tap: a press and lift within one frame leave
      // down_ true and held_ false. A second press of a key already held does not count as going
      // down again.
      if (!held_[i]) down_[i] = true;
      held_[i] = true;
    } else {
      held_[i] = false;
    }
  }
  keyEvents_.clear();

  JoinWaitingPads();
  for (Pad& pad : pads_) {
    for (size_t b = 0; b < pad.held.size(); ++b) {
      // An empty slot reads as not pressed, so its flags stay false.
      const bool now = pad.controller && SDL_GameControllerGetButton(pad.controller, ToSdl(static_cast<GamepadButton>(b)));
      pad.down[b] = now && !pad.held[b];
      pad.held[b] = now;
    }
  }

  if (UiSystem* ui = UiSystem::Current()) {
    // The queue is moved out first, so an interface handler that queues a pointer cannot disturb
    // this loop.
    const std::vector<PointerEvent> events = std::move(pointerEvents_);
    pointerEvents_.clear();
    for (const PointerEvent& e : events) {
      if (e.phase == kDown) {
        usingKeys_ = false;  // a finger or the mouse: no focus ring
        device_ = Device::kTouch;
      }
      switch (e.phase) {
        case kDown: ui->PointerDown(e.pointer, e.position); break;
        case kMove: ui->PointerMove(e.pointer, e.position); break;
        default: ui->PointerUp(e.pointer, e.position); break;
      }
    }
    for (auto [position, notches] : wheelEvents_) ui->Wheel(position, notches);
  }
  // Cleared outside the branch too, so that without an interface the events do not pile up and
  // arrive late.
  pointerEvents_.clear();
  wheelEvents_.clear();

  // Runs after the pointers, so when a tap and a key fall in the same frame the key decides
  // device_ and usingKeys_.
  ReadNavigation();

  // Loops over a copy, so a Refresh that adds or removes a joystick cannot invalidate the
  // iteration.
  for (Ref<Component>& ref : std::vector<Ref<Component>>(joysticks_)) {
    if (auto* joystick = static_cast<Joystick*>(ref.get())) joystick->Refresh();
  }
}

namespace {

constexpr double kRepeatAfter = 0.4;   // seconds a way is held before it repeats
constexpr double kRepeatEvery = 0.12;  // seconds between repeats

// The d-pad wins over the stick. The stick needs its larger axis at 0.6 or more, and that axis
// picks the way: (0.7, 0.5) reads right, while an exact tie goes to the vertical. SDL's y grows
// downwards, so a positive y is down.
Input::Nav PadWay(SDL_GameController* c) {
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) return Input::Nav::kUp;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) return Input::Nav::kDown;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) return Input::Nav::kLeft;
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) return Input::Nav::kRight;
  const float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
  const float y = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
  if (std::max(std::fabs(x), std::fabs(y)) < 0.6f) return Input::Nav::kNone;
  if (std::fabs(x) > std::fabs(y)) return x > 0 ? Input::Nav::kRight : Input::Nav::kLeft;
  return y > 0 ? Input::Nav::kDown : Input::Nav::kUp;
}

}  // namespace

void Input::ReadNavigation() {
  const Engine* engine = Engine::TryCurrent();
  // Unscaled time keeps a held way repeating in menus while the time scale is 0.
  const double now = engine ? engine->clock().unscaledTime : 0.0;
  navStep_ = Nav::kNone;
  navPress_ = navBack_ = false;
  auto held = [this](std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) {
      if (held_[static_cast<size_t>(k)]) return true;
    }
    return false;
  };
  auto down = [this](std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) {
      if (down_[static_cast<size_t>(k)]) return true;
    }
    return false;
  };
  // One device's way this frame: a new way steps at once, a held one repeats.
  auto step = [&](int32_t id, Nav way, bool pressedNow, bool pressHeld, bool backHeld, bool newWay) {
    // Each device has its own hold, so a pad at rest does not reset the keyboard's. If several
    // step in one frame, the last one read sets navStep_.
    NavHold& hold = navHolds_[id];
    if (way == Nav::kNone) {
      hold.way = Nav::kNone;
    } else if (way != hold.way || newWay) {
      hold.way = way;
      hold.nextRepeat = now + kRepeatAfter;
      navStep_ = way;
    } else if (now >= hold.nextRepeat) {
      // Counted from now, not from the missed moment, so a slow frame gives one step and no burst.
      // A way held from 0 s steps at 0, then at about 0.4, 0.52 and 0.64 s.
      hold.nextRepeat = now + kRepeatEvery;
      navStep_ = way;
    }
    // Pads report whether a button is held and the change since last frame is found here; the
    // keyboard passes its fresh press directly as pressedNow.
    if ((pressHeld && !hold.press) || pressedNow) navPress_ = true;
    if (backHeld && !hold.back) navBack_ = true;
    hold.press = pressHeld;
    hold.back = backHeld;
  };
  // The keyboard: a way pressed this frame steps even if it was held before
  // (a script's press and lift within one frame).
  Nav keys = Nav::kNone;
  // A way key pressed this frame beats those merely held: with Up held, pressing Right steps
  // right. When none is fresh, the first held in the order up, down, left, right counts.
  const bool freshKey = down({KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S, KeyCode::LeftArrow, KeyCode::A,
                              KeyCode::RightArrow, KeyCode::D});
  if (down({KeyCode::UpArrow, KeyCode::W}) || (!freshKey && held({KeyCode::UpArrow, KeyCode::W}))) keys = Nav::kUp;
  else if (down({KeyCode::DownArrow, KeyCode::S}) || (!freshKey && held({KeyCode::DownArrow, KeyCode::S}))) keys = Nav::kDown;
  else if (down({KeyCode::LeftArrow, KeyCode::A}) || (!freshKey && held({KeyCode::LeftArrow, KeyCode::A}))) keys = Nav::kLeft;
  else if (down({KeyCode::RightArrow, KeyCode::D}) || (!freshKey && held({KeyCode::RightArrow, KeyCode::D}))) keys = Nav::kRight;
  step(-1, keys, down({KeyCode::Return, KeyCode::Space}), false, false, freshKey);
  // The way back alone says nothing of the device: a phone's back key (and
  // a page's) is pressed by players of the touch screen too.
  if (keys != Nav::kNone || down({KeyCode::Return, KeyCode::Space})) usingKeys_ = true;
  // Any other key marks the keyboard as the device, while usingKeys_ above needs a way, Return or
  // Space.
  for (size_t k = 0; k < down_.size(); ++k) {
    if (down_[k] && static_cast<KeyCode>(k) != KeyCode::Escape) device_ = Device::kKeys;
  }
  // Every pad, joined or waiting to join.
  auto pad = [&](const Pad& p) {
    if (!p.controller) return;
    const Nav way = PadWay(p.controller);
    const bool a = SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_A);
    const bool b = SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_B);
    // The hold is keyed by instance id, so it survives the move from waiting_ to pads_. The A
    // press that joins a pad therefore still counts as a navigation press, though
    // GamepadButtonDown ignores it.
    step(p.instance, way, false, a, b, false);
    if (way != Nav::kNone || a || b) {
      usingKeys_ = true;
      device_ = Device::kPad;
    }
  };
  for (const Pad& p : pads_) pad(p);
  for (const Pad& p : waiting_) pad(p);
}

Input::Nav Input::NavigationStep() {
  const Input* input = Current();
  return input ? input->navStep_ : Nav::kNone;
}

bool Input::NavigationPress() {
  const Input* input = Current();
  return input && input->navPress_;
}

bool Input::NavigationBack() {
  const Input* input = Current();
  return input && input->navBack_;
}

Input::Device Input::device() {
  const Input* input = Current();
  return input ? input->device_ : Device::kKeys;
}

bool Input::usingKeys() {
  const Input* input = Current();
  return input && input->usingKeys_;
}

bool Input::covered() {
  const Input* input = Current();
  return input && input->covered_;
}

bool Input::GetKeyDown(KeyCode key) {
  const Input* input = Current();
  return input && !input->covered_ && key != KeyCode::None && input->down_[static_cast<size_t>(key)];
}

// Held keys are still tracked while the game is covered, so one kept down throughout reads as held
// again once the cover goes.
bool Input::GetKey(KeyCode key) {
  const Input* input = Current();
  return input && !input->covered_ && key != KeyCode::None && input->held_[static_cast<size_t>(key)];
}

// A d-pad press gives a full unit vector and wins over the stick. Unlike PadWay this applies no
// dead zone, so a stick slightly off centre gives small values.
Vector2 Input::GamepadStick(int player) {
  const Input* input = Current();
  if (!input || input->covered_ || player < 1 || player > kMaxPlayers) return {};
  SDL_GameController* c = input->pads_[static_cast<size_t>(player - 1)].controller;
  if (!c) return {};
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP)) return Vector2::up();
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) return Vector2::down();
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) return Vector2::left();
  if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) return Vector2::right();
  const float x = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
  // Negated because SDL's y grows downwards. An axis can reach -32768, a hair past 1 in size after
  // the division, hence the clamp below.
  const float y = -SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
  return {std::clamp(x, -1.0f, 1.0f), std::clamp(y, -1.0f, 1.0f)};
}

// True only for the frame in which PollInput saw the button change from up to down; an empty
// player slot gives false.
bool Input::GamepadButtonDown(int player, GamepadButton button) {
  const Input* input = Current();
  if (!input || input->covered_ || player < 1 || player > kMaxPlayers) return false;
  return input->pads_[static_cast<size_t>(player - 1)].down[static_cast<size_t>(button)];
}

}  // namespace gb
