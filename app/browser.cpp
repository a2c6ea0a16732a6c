#include "app/browser.h"

#include <emscripten.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/session.h"
#include "platform/core/field_json.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/web/saves.h"

namespace gb {
namespace {

std::unique_ptr<Session> gSession;

// The page's card for a game that cannot start, with what went wrong.
EM_JS(void, ShowFailure, (const char* problem), {
  var card = document.getElementById('failed');
  if (!card) return;
  var detail = document.createElement('div');
  detail.style.cssText = 'font-size: 14px; font-weight: normal; max-width: 80vw; opacity: 0.8';
  detail.textContent = UTF8ToString(problem);
  card.appendChild(detail);
  card.hidden = false;
});

void Step(void*) {
  if (!gSession || gSession->WindowStep()) return;
  emscripten_cancel_main_loop();
  if (gSession->failed()) {
    std::fprintf(stderr, "%s\n", gSession->error().c_str());
    ShowFailure(gSession->error().c_str());
  }
  gSession.reset();
  SDL_Quit();
}

void Begin(Options options) {
  gSession = std::make_unique<Session>(std::move(options));
  if (!gSession->Start()) {
    std::fprintf(stderr, "%s\n", gSession->error().c_str());
    ShowFailure(gSession->error().c_str());
    gSession.reset();
    return;
  }
  // The browser calls once a frame, at the display's rate; nothing here waits.
  emscripten_set_main_loop_arg(Step, nullptr, 0, 0);
}

std::string& Answer() {
  static std::string answer;
  return answer;
}

}  // namespace

void RunInPage(Options options) {
  web::LoadSaves([options = std::move(options)]() mutable { Begin(std::move(options)); });
}

// What the page's own tests ask of the running game (the player never sees it).
extern "C" {

// The dump of the running scene, as `--dump` writes it; "" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* gridblast_dump() {
  Answer() = gSession ? gSession->Dump().dump() : "";
  return Answer().c_str();
}

// Where an interface object is drawn, in the page's CSS pixels ({"x","y","w","h"}),
// so a test can put a finger on it; "" when there is no such object.
EMSCRIPTEN_KEEPALIVE const char* gridblast_locate(const char* path) {
  Answer().clear();
  GameObject* object = gSession ? gSession->engine().FindByPath(path) : nullptr;
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect || !gSession->renderer().window()) return Answer().c_str();
  int windowW = 1, outputW = 1, h = 0;
  SDL_GetWindowSize(gSession->renderer().window(), &windowW, &h);
  SDL_GetRendererOutputSize(gSession->renderer().sdl(), &outputW, &h);
  const float toCss = static_cast<float>(windowW) / static_cast<float>(std::max(outputW, 1));
  const Rect pixels = gSession->renderer().viewport().ToPixels(rect->ScreenRect());
  Answer() = Json{{"x", pixels.x * toCss}, {"y", pixels.y * toCss}, {"w", pixels.w * toCss}, {"h", pixels.h * toCss}}.dump();
  return Answer().c_str();
}

// The page covers the game (a phone held upright): it holds still as when
// the tab is hidden, and goes on when uncovered.
EMSCRIPTEN_KEEPALIVE void gridblast_cover(int covered) {
  if (!gSession || !gSession->renderer().window()) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = covered ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN;
  event.window.windowID = SDL_GetWindowID(gSession->renderer().window());
  SDL_PushEvent(&event);
}

// How many copies of the saves have reached the browser's storage.
EMSCRIPTEN_KEEPALIVE int gridblast_saves_copied() { return web::savesKept(); }

}  // extern "C"

}  // namespace gb
