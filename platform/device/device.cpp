/*
 * Passes fullscreen, buzz and quit requests to the browser page in a web build and to SDL
 * elsewhere. The fullscreen flag and the buzz count live here for the whole run and record what
 * was asked, not whether the device obeyed.
 */
#include "platform/device/device.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/input.h"
#include "platform/render/renderer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace gb::device {
namespace {

bool gFullscreen = false;
int gBuzzes = 0;

}  // namespace

#ifdef __EMSCRIPTEN__
// The page keeps the browser's fullscreen (and the landscape lock with it).
EM_JS(void, PageFullscreen, (int on), {
  if (Module['gridblastFullscreen']) Module['gridblastFullscreen'](on !== 0);
});

EM_JS(int, CoarsePointer, (), {
  var page = typeof window !== 'undefined' ? window : null;  // none under Node
  return page && page.matchMedia && page.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});

EM_JS(void, PageVibrate, (int milliseconds), {
  if (typeof navigator !== 'undefined' && navigator.vibrate) {
    // A throwing vibrate call ends here, so a missed buzz cannot stop the game.
    try {
      navigator.vibrate(milliseconds);
    } catch (e) {
    }
  }
});
#endif

void SetFullscreen(bool on) {
  gFullscreen = on;
#ifdef __EMSCRIPTEN__
  PageFullscreen(on ? 1 : 0);
#else
  const Renderer* renderer = Renderer::Current();
  if (renderer && renderer->window()) SDL_SetWindowFullscreen(renderer->window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
}

bool fullscreen() { return gFullscreen; }

bool FullscreenByDefault() {
#ifdef __EMSCRIPTEN__
  return CoarsePointer() != 0;
#else
  return false;
#endif
}

void Buzz(float strength, float seconds) {
  ++gBuzzes;
  strength = std::clamp(strength, 0.0f, 1.0f);
  // Rounded to the nearest millisecond and kept in 1..1000: 0.15 s gives 150, zero still gives 1.
  const int milliseconds = std::clamp(static_cast<int>(seconds * 1000.0f + 0.5f), 1, 1000);
#ifdef __EMSCRIPTEN__
  PageVibrate(milliseconds);  // a phone's motor has one strength
#endif
  if (Input* input = Input::Current()) input->Rumble(strength, milliseconds);
}

int buzzes() { return gBuzzes; }

void Quit() {
  // Only queues the event; the game ends when its event loop reads it.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace gb::device
