// The whole frame of the heaviest scene the game has (the last story level:
// its ghosts, bombers, players' controls and panels, with bombs and blasts
// going off): two physics steps, the frame's steps, drawing and present.
// Beside it, in the same run, bare SDL draws the very same pictures: the SDL
// calls of the same frames (the same seed), recorded and replayed without the
// engine. The maze's still layers are kept as pictures, so this is the
// limit: one copy of the maze and the draws of what moves and of the panels.
// Prints both and their ratio.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(c.texture, c.a);
        // The game's own call: the plain copy for what is not turned or flipped.
        if (c.degrees == 0 && c.flip == 0) {
          SDL_RenderCopyF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst);
        } else {
          SDL_RenderCopyExF(r, c.texture, c.src.w > 0 ? &c.src : nullptr, &c.dst, c.degrees, nullptr,
                            static_cast<SDL_RendererFlip>(c.flip));
        }
        break;
    }
  }
}

// One frame each way, by name, so an instruction count can take just them
// (bench/instructions.sh).
__attribute__((noinline)) void OurFrame(gb::Session& session) {
  session.Frame(kTwoSteps);
  session.renderer().RenderFrame();
  SDL_RenderPresent(session.renderer().sdl());
}

__attribute__((noinline)) void BareFrame(SDL_Renderer* renderer, const std::vector<gb::Renderer::DrawCall>& calls) {
  Replay(renderer, calls);
  SDL_RenderPresent(renderer);
}

// The very frames a session plays, each frame's SDL calls recorded (the
// session stays: the calls name its textures).
struct Recording {
  std::unique_ptr<gb::Session> session;
  std::vector<std::vector<gb::Renderer::DrawCall>> frames;
};

Recording RecordFrames(int count) {
  Recording r{StartSession(), {}};
  if (!r.session) return r;
  for (int i = 0; i < 2; ++i) {  // the first frames, as each way's warm-up
    r.session->Frame(kTwoSteps);
    r.session->renderer().RenderFrame();
  }
  for (int i = 0; i < count; ++i) {
    r.session->Frame(kTwoSteps);
    r.frames.emplace_back();
    r.session->renderer().RecordTo(&r.frames.back());
    r.session->renderer().RenderFrame();
    r.session->renderer().RecordTo(nullptr);
  }
  return r;
}

std::unique_ptr<gb::Session> WarmSession() {
  auto session = StartSession();
  if (!session) return nullptr;
  // The sheets decoded, the maze drawn straight, then its pictures made.
  for (int i = 0; i < 2; ++i) {
    session->Frame(kTwoSteps);
    session->renderer().RenderFrame();
  }
  return session;
}

constexpr int kRecorded = 240;

void BM_OurFrame(benchmark::State& state) {
  auto session = WarmSession();
  if (!session) return state.SkipWithError("no session");
  int frames = 0;
  int redraws = -session->renderer().stillRedraws();
  for (auto _ : state) {
    // The same frames the bare side replays, again from the start.
    if (frames++ == kRecorded) {
      state.PauseTiming();
      redraws += session->renderer().stillRedraws();
      session.reset();  // one game on the store at a time
      session = WarmSession();
      redraws -= session->renderer().stillRedraws();
      frames = 1;
      state.ResumeTiming();
    }
    OurFrame(*session);
  }
  redraws += session->renderer().stillRedraws();
  state.counters["maze redraws"] = static_cast<double>(redraws) / static_cast<double>(state.iterations());
}

void BM_BareSdlSamePicture(benchmark::State& state) {
  const Recording recording = RecordFrames(kRecorded);
  if (!recording.session) return state.SkipWithError("no session");
  size_t calls = 0;
  for (const auto& frame : recording.frames) calls += frame.size();
  state.counters["calls"] = static_cast<double>(calls) / kRecorded;
  size_t i = 0;
  for (auto _ : state) BareFrame(recording.session->renderer().sdl(), recording.frames[i++ % recording.frames.size()]);
}

BENCHMARK(BM_OurFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSdlSamePicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // frame_bench --frames N: N frames each way and nothing else, for an
  // instruction count of OurFrame and BareFrame (bench/instructions.sh).
  if (argc == 3 && std::string(argv[1]) == "--frames") {
    const int frames = std::max(1, std::atoi(argv[2]));
    {
      auto ours = WarmSession();
      if (!ours) return 1;
      for (int i = 0; i < frames; ++i) OurFrame(*ours);
    }
    const Recording bare = RecordFrames(frames);
    if (!bare.session) return 1;
    for (const auto& frame : bare.frames) BareFrame(bare.session->renderer().sdl(), frame);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  gb::bench::RatioReporter reporter;
  const double ratio = reporter.RunAndCompare("BM_OurFrame", "BM_BareSdlSamePicture");
  std::printf("frame: ours / bare SDL drawing the same picture = %.2f (goal 1.30 or less)\n", ratio);
  return 0;
}
