// The whole frame of the heaviest scene the game has (the last story level:
// its ghosts, bombers, players' controls and panels, with bombs and blasts
// going off): two physics steps, the frame's steps, drawing and present.
// Beside it, in the same run, bare SDL draws the very same picture: the SDL
// calls one frame made, recorded and replayed without the engine. Prints
// both and their ratio.

#include <cstdio>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "app/session.h"
#include "bench/ratio_reporter.h"
#include "game/level/game_manager.h"
#include "platform/log/log.h"

namespace {

constexpr double kTwoSteps = 0.04;  // a frame that holds two physics steps of 0.02 s
constexpr const char* kScene = "Season3.2.11";

std::unique_ptr<gb::Session> StartSession() {
  gb::Debug::SetEcho(false);
  gb::Options options;
  options.headless = true;
  options.scene = kScene;
  // A store of its own, never the player's.
  static const std::string store = (std::filesystem::temp_directory_path() / "gridblast_frame_bench.db").string();
  std::filesystem::remove(store);
  options.prefs = store;
  options.seed = 7;
  auto session = std::make_unique<gb::Session>(options);
  if (!session->Start()) {
    std::fprintf(stderr, "frame_bench: %s\n", session->error().c_str());
    return nullptr;
  }
  if (gb::GameManager* manager = gb::GameManager::instance.get()) manager->ClosePanelStart();
  session->RunFor(3.0);  // ghosts on their ways, the first bombs down
  return session;
}

void BM_OurFrame(benchmark::State& state) {
  auto session = StartSession();
  if (!session) return state.SkipWithError("no session");
  for (auto _ : state) {
    session->Frame(kTwoSteps);
    session->renderer().RenderFrame();
    SDL_RenderPresent(session->renderer().sdl());
  }
}

void Replay(SDL_Renderer* r, const std::vector<gb::Renderer::DrawCall>& calls) {
  using Kind = gb::Renderer::DrawCall::Kind;
  for (const auto& c : calls) {
    switch (c.kind) {
      case Kind::kClear:
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        break;
      case Kind::kClip:
        SDL_RenderSetClipRect(r, &c.clip);
        break;
      case Kind::kUnclip:
        SDL_RenderSetClipRect(r, nullptr);
        break;
      case Kind::kFill:
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
        SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRectF(r, &c.dst);
        break;
      case Kind::kCopy:
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.degrees, nullptr,
                          static_cast<SDL_RendererFlip>(c.flip));
        break;
    }
  }
}

void BM_BareSdlSamePicture(benchmark::State& state) {
  auto session = StartSession();
  if (!session) return state.SkipWithError("no session");
  std::vector<gb::Renderer::DrawCall> calls;
  session->renderer().RecordTo(&calls);
  session->renderer().RenderFrame();
  session->renderer().RecordTo(nullptr);
  state.counters["calls"] = static_cast<double>(calls.size());
  for (auto _ : state) {
    Replay(session->renderer().sdl(), calls);
    SDL_RenderPresent(session->renderer().sdl());
  }
}

BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gb::bench::RatioReporter reporter;
  const double ratio = reporter.RunAndCompare("BM_OurFrame", "BM_BareSdlSamePicture");
  std::printf("frame: ours / bare SDL drawing the same picture = %.2f (goal 1.30 or less)\n", ratio);
  return 0;
}
