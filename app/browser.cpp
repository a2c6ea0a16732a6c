#include "app/browser.h"

#include <emscripten.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/session.h"
#include "game/foundation/pref_keys.h"
#include "platform/core/field_json.h"
#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/ui/rect_transform.h"
#include "platform/web/saves.h"

namespace gb {
namespace {

std::unique_ptr<Session> gSession;
// What the page has said before the game runs, kept for its start.
bool gCovered = false;
Insets gCutouts;  // CSS pixels
bool gStopped = false;  // handed over, quit or failed: the page's game has ended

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

// Tells the page the game has ended here and its saves are in the
// browser's storage: "quit", "failed" or "handed-over".
EM_JS(void, TellEnded, (const char* how), {
  if (Module['gridblastEnded']) Module['gridblastEnded'](UTF8ToString(how));
});

EM_JS(void, TellStarted, (), {
  if (Module['gridblastStarted']) Module['gridblastStarted']();
});

// Ends the game in this page: the session closes (its store writes its last
// changes), the saves reach the browser's storage, then the page is told.
void End(const char* how) {
  if (gStopped) return;
  gStopped = true;
  emscripten_cancel_main_loop();
  if (gSession && gSession->failed()) {
    std::fprintf(stderr, "%s\n", gSession->error().c_str());
    ShowFailure(gSession->error().c_str());
  }
  gSession.reset();
  SDL_Quit();
  static std::string ended;
  ended = how;
  web::Settle([] { TellEnded(ended.c_str()); });
}

void ApplyCutouts() {
  if (!gSession || !gSession->renderer().window()) return;
  int windowW = 1, outputW = 1, h = 0;
  SDL_GetWindowSize(gSession->renderer().window(), &windowW, &h);
  SDL_GetRendererOutputSize(gSession->renderer().sdl(), &outputW, &h);
  const float toOutput = static_cast<float>(outputW) / static_cast<float>(std::max(windowW, 1));
  gSession->renderer().SetCutouts(
      {gCutouts.left * toOutput, gCutouts.top * toOutput, gCutouts.right * toOutput, gCutouts.bottom * toOutput});
}

void Step(void*) {
  if (!gSession || gStopped) return;
  ApplyCutouts();  // the output may have changed its size since
  if (gSession->WindowStep()) return;
  End(gSession->failed() ? "failed" : "quit");
}

void Begin(Options options) {
  if (gStopped) return;
  gSession = std::make_unique<Session>(std::move(options));
  if (!gSession->Start()) {
    End("failed");
    return;
  }
  // An upright phone's page covers the game from its very first frame.
  gSession->Cover(gCovered);
  ApplyCutouts();
  // The browser calls once a frame, at the display's rate; nothing here waits.
  emscripten_set_main_loop_arg(Step, nullptr, 0, 0);
  TellStarted();
}

std::string& Answer() {
  static std::string answer;
  return answer;
}

void OnlineStep(void*) {
  if (gSession->OnlineStep()) return;
  const int code = gSession->Finish();
  if (gSession->failed()) std::fprintf(stderr, "%s\n", gSession->error().c_str());
  gSession.reset();
  SDL_Quit();
  emscripten_force_exit(code);
}

}  // namespace

void RunOnlineHeadless(Options options) {
  gSession = std::make_unique<Session>(std::move(options));
  if (!gSession->Start()) {
    std::fprintf(stderr, "%s\n", gSession->error().c_str());
    gSession.reset();
    SDL_Quit();
    emscripten_force_exit(1);
  }
  // Every few milliseconds; each step runs the frames that are due.
  emscripten_set_main_loop_arg(OnlineStep, nullptr, 250, 1);
}

void RunInPage(Options options) {
  web::LoadSaves([options = std::move(options)]() mutable { Begin(std::move(options)); });
}

extern "C" {

// ---- What the page tells the game ------------------------------------------------------------

// The page covers the game (a phone held upright): it holds still as when
// the tab is hidden, and goes on when uncovered. Said before the game runs,
// it holds from the first frame.
EMSCRIPTEN_KEEPALIVE void gridblast_cover(int covered) {
  gCovered = covered != 0;
  if (gSession) gSession->Cover(gCovered);
}

// The phone's back key (the page keeps a history entry of its own): the
// game's own way back, as Escape.
EMSCRIPTEN_KEEPALIVE void gridblast_back() {
  if (gSession && !gStopped) gSession->input().PressKey(KeyCode::Escape);
}

// The screen's cut-outs, in CSS pixels from each edge (the page reads the
// safe-area insets).
EMSCRIPTEN_KEEPALIVE void gridblast_cutouts(float left, float top, float right, float bottom) {
  gCutouts = {std::max(0.0f, left), std::max(0.0f, top), std::max(0.0f, right), std::max(0.0f, bottom)};
  ApplyCutouts();
}

// Whether the player wants the game to fill the screen: the page asks the
// browser on a tap, where it is allowed to.
EMSCRIPTEN_KEEPALIVE int gridblast_fullscreen_wanted() {
  return gSession && prefs::SwitchOn(prefs::kFullscreen, device::FullscreenByDefault()) ? 1 : 0;
}

// Another tab of the game takes the saves over: this one stops writing, its
// saves reach the browser's storage, and then the page hands over.
EMSCRIPTEN_KEEPALIVE void gridblast_hand_over() { End("handed-over"); }

// ---- What the page's own tests ask of the running game (the player never sees it) -------------

// The dump of the running scene, as `--dump` writes it; "" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* gridblast_dump() {
  Answer() = gSession ? gSession->Dump().dump() : "";
  return Answer().c_str();
}

// Where an interface object is drawn, in the page's CSS pixels ({"x","y","w","h"},
// and "touch": the rect a finger's press counts in), so a test can put a finger
// on it; "" when there is no such object.
EMSCRIPTEN_KEEPALIVE const char* gridblast_locate(const char* path) {
  Answer().clear();
  GameObject* object = gSession ? gSession->engine().FindByPath(path) : nullptr;
  const RectTransform* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect || !gSession->renderer().window()) return Answer().c_str();
  int windowW = 1, outputW = 1, h = 0;
  SDL_GetWindowSize(gSession->renderer().window(), &windowW, &h);
  SDL_GetRendererOutputSize(gSession->renderer().sdl(), &outputW, &h);
  const float toCss = static_cast<float>(windowW) / static_cast<float>(std::max(outputW, 1));
  const auto css = [&](const Rect& logical) {
    const Rect pixels = gSession->renderer().viewport().ToPixels(logical);
    return Json{{"x", pixels.x * toCss}, {"y", pixels.y * toCss}, {"w", pixels.w * toCss}, {"h", pixels.h * toCss}};
  };
  Json answer = css(rect->ScreenRect());
  answer["touch"] = css(TouchRect(rect->ScreenRect()));
  Answer() = answer.dump();
  return Answer().c_str();
}

// How many frames the game has run (0 before its first is drawn).
EMSCRIPTEN_KEEPALIVE int gridblast_frames() { return gSession ? static_cast<int>(gSession->engine().clock().frameCount) : 0; }

// How many copies of the saves have reached the browser's storage.
EMSCRIPTEN_KEEPALIVE int gridblast_saves_copied() { return web::savesKept(); }

// How many buzzes the game asked of the phone.
EMSCRIPTEN_KEEPALIVE int gridblast_buzzes() { return device::buzzes(); }

}  // extern "C"

}  // namespace gb
