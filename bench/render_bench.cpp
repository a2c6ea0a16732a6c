// 1,000 sprites and 20 labels at 1280 x 720 through our renderer and, in the
// same run, the same sprites drawn with bare SDL_RenderCopy calls. Prints
// both and their ratio.

#include <cstdio>
#include <map>
#include <string>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace {

// Times a frame of sprites and labels through gb::Renderer against the same sprites copied
// straight with SDL. SpriteName gives both sides the same eight images in the same order, and both
// lay them out on a grid of 40 by 22 cells. The engine side builds a scene and then times
// RenderFrame alone; the bare side borrows a Renderer for its SDL handle and makes its own atlas
// textures before timing.
constexpr int kSprites = 1000;
constexpr int kLabels = 20;

const char* SpriteName(int i) {
  static const char* kNames[] = {"season1/wall", "season1/block", "bomb/0", "blast/middle/2", "character/set07/down/1",
                                 "ghost/red/left/2", "powerup/speed/2", "exit/1"};
  return kNames[i % 8];
}

void BM_OurRenderer(benchmark::State& state) {
  gb::Debug::SetEcho(false);
  // SDL reads this hint when video starts, so it is set before the Renderer is made; the dummy
  // driver needs no display.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  gb::Engine engine;
  gb::Renderer renderer(gb::Renderer::Options{});
  gb::UiSystem ui;
  engine.SetService(gb::ServiceSlot::kRenderer, &renderer);
  engine.SetService(gb::ServiceSlot::kUi, &ui);
  engine.scenes().Register("Bench", [](std::string&) {
    return std::optional<gb::SceneBuild>([] {
      gb::Engine& e = gb::Engine::Current();
      e.CreateObject("Camera")->AddComponent<gb::Camera2D>()->FitGrid(40, 22, {0, 0, 1280, 720});  // 32 px a cell
      for (int i = 0; i < kSprites; ++i) {
        gb::GameObject* o = e.CreateObject("Sprite");
        // The grid has 880 cells, so the last 120 sprites wrap round and overlap the first rows:
        // sprite 900 lands at column 20, row 0.
        o->transform.SetPosition({static_cast<float>(i % 40), static_cast<float>((i / 40) % 22)});
        o->AddComponent<gb::SpriteRenderer>()->sprite = gb::Sprite::Named(SpriteName(i));
      }
      gb::GameObject* canvas = e.CreateObject("Canvas");
      canvas->AddComponent<gb::RectTransform>()->Stretch();
      canvas->AddComponent<gb::Canvas>();
      for (int i = 0; i < kLabels; ++i) {
        gb::GameObject* label = e.CreateObject("Label", canvas);
        // Four columns 300 apart and five rows 40 apart: label 6 sits at 620, 60.
        label->AddComponent<gb::RectTransform>()->Pin({0, 0}, {20.0f + (i % 4) * 300, 20.0f + (i / 4) * 40}, {280, 36}, {0, 0});
        label->AddComponent<gb::Text>()->SetText("Label " + std::to_string(i) + ": Поставь бомбу");
      }
    });
  });
  engine.LoadSceneNow(0);
  // A full frame runs once untimed; the loop then draws without updating the scene, so only
  // rendering is measured.
  engine.RunFrame(1.0 / 60.0);
  for (auto _ : state) renderer.RenderFrame();
}
BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMicrosecond);

void BM_BareSdl(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  gb::Debug::SetEcho(false);
  gb::Renderer renderer(gb::Renderer::Options{});  // for the same target and atlas textures
  SDL_Renderer* sdl = renderer.sdl();
  // One texture per atlas, as the renderer keeps them.
  std::vector<SDL_Texture*> textures;
  // Textures are pushed in atlas order, because def->atlas is used below as an index into this
  // list.
  for (size_t i = 0; i < gb::SpriteLibrary::atlases().size(); ++i) {
    textures.push_back(SDL_CreateTextureFromSurface(sdl, gb::SpriteLibrary::Pixels(static_cast<int>(i))));
  }
  std::vector<std::pair<SDL_Texture*, SDL_Rect>> sources;
  for (int i = 0; i < 8; ++i) {
    const gb::SpriteDef* def = gb::SpriteLibrary::Find(SpriteName(i));
    if (!def) {
      // Returns before the timed loop, since without a definition there is no source rectangle to
      // copy.
      state.SkipWithError("the art is missing: build the gridblast_assets target");
      return;
    }
    sources.push_back({textures[static_cast<size_t>(def->atlas)], {def->x, def->y, def->w, def->h}});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (int i = 0; i < kSprites; ++i) {
      // 22 rows of 32 pixels fill 704 of the 720, and the 8 centres them. Sprite 100 goes to 640,
      // 72.
      const SDL_Rect dst{(i % 40) * 32, 8 + ((i / 40) % 22) * 32, 32, 32};
      const auto& [texture, source] = sources[static_cast<size_t>(i % 8)];
      SDL_RenderCopy(sdl, texture, &source, &dst);
    }
  }
  // The textures belong to the borrowed renderer's SDL handle, so they go first, while it is still
  // alive.
  for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
}
BENCHMARK(BM_BareSdl)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gb::bench::RatioReporter reporter;
  // Both benchmarks are registered in microseconds, so the times are printed as they are. If
  // either unit changed alone, the ratio would be wrong.
  if (const double ratio = reporter.RunAndCompare("BM_OurRenderer", "BM_BareSdl")) {
    std::printf("frame of %d sprites: our renderer %.0f us (with %d labels), bare SDL_RenderCopy %.0f us, ratio %.2f\n",
                kSprites, reporter.times["BM_OurRenderer"], kLabels, reporter.times["BM_BareSdl"], ratio);
  }
  benchmark::Shutdown();
  return 0;
}
