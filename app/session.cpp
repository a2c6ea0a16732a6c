#include "app/session.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/dump.h"
#include "platform/core/files.h"
#include "platform/locale/locale.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "scenes/build_order.h"
#include "scenes/project_settings.h"

namespace gb {
namespace {

// Frames of 1/60 s add up with a little floating-point dust; the dump shows
// the time the run meant.
double RoundedSeconds(double seconds) { return std::round(seconds * 1e9) / 1e9; }

Json DumpPrefs(const PreferenceStore& store) {
  Json prefs = Json::object();
  for (const auto& [key, value] : store.entries()) {
    prefs[key] = value.type == PreferenceStore::Value::Type::kInt ? Json{{"int", value.intValue}}
                                                                  : Json{{"float", FloatJson(value.floatValue)}};
  }
  return prefs;
}

// The store's checkpoints run between scenes, never inside a frame.
class CheckpointOnSceneLoad : public EngineService {
 public:
  explicit CheckpointOnSceneLoad(PreferenceStore& store) : store_(store) {}
  void OnSceneLoaded() override { store_.Checkpoint(); }

 private:
  PreferenceStore& store_;
};

}  // namespace

Session::Session(Options options) : options_(std::move(options)) {
  const std::string path = options_.prefs.empty() ? PreferenceStore::DefaultPath() : options_.prefs;
  store_ = path.empty() ? std::make_unique<PreferenceStore>() : std::make_unique<PreferenceStore>(path);
  PlayerPrefs::Use(store_.get());
  engine_ = std::make_unique<Engine>();
  physics_ = std::make_unique<PhysicsWorld>();
  checkpoints_ = std::make_unique<CheckpointOnSceneLoad>(*store_);
  engine_->AddService(checkpoints_.get());
  Locale::SetOverride(options_.lang);
  // Headless runs repeat exactly; a played game draws new numbers each time.
  Random::InitState(options_.seed.value_or(options_.headless ? 0 : static_cast<uint64_t>(SDL_GetTicks64()) ^
                                                                          static_cast<uint64_t>(std::time(nullptr))));
}

Session::~Session() {
  // The scene ends first, so its bodies leave the physics while it exists.
  engine_.reset();
  physics_.reset();
  checkpoints_.reset();
  PlayerPrefs::Use(nullptr);
  Locale::SetOverride("");
}

void Session::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

bool Session::Start() {
  ApplyProjectSettings(*engine_);
  RegisterBuildOrder(engine_->scenes());

  if (!options_.script.empty()) {
    std::string text, problem;
    if (!ReadFile(options_.script, text, problem)) {
      Fail("gridblast: --script: " + problem);
      return false;
    }
    script_ = ParseScript(text, options_.script, problem);
    if (!script_) {
      Fail(problem);
      return false;
    }
  }

  int first = 0;
  if (!options_.scene.empty()) {
    first = engine_->scenes().IndexOf(options_.scene);
    if (first < 0) {
      std::string names;
      for (int i = 0; i < engine_->scenes().count(); ++i) names += (i ? ", " : "") + engine_->scenes().NameAt(i);
      Fail("gridblast: --scene: no scene is named \"" + options_.scene + "\" (scenes: " + names + ")");
      return false;
    }
  }
  if (engine_->scenes().count() == 0) {
    Fail("gridblast: the build order holds no scene");
    return false;
  }
  std::string problem;
  if (!engine_->LoadSceneNow(first, &problem)) {
    Fail(problem);
    return false;
  }
  return true;
}

void Session::ApplyDueCommands(double until) {
  if (!script_) return;
  // A little slack, so "at 0.5" acts in the frame that reaches 0.5 s even
  // though 30 frames of 1/60 s add up to a hair less in floating point.
  while (nextCommand_ < script_->commands.size() && script_->commands[nextCommand_].time <= until + 1e-9) {
    const ScriptCommand& command = script_->commands[nextCommand_++];
    if (!ApplyCommand(command)) return;
  }
}

bool Session::ApplyCommand(const ScriptCommand& command) {
  const std::string where = script_->fileName + ":" + std::to_string(command.line) + ": ";
  switch (command.kind) {
    case ScriptCommand::Kind::kStick:
    case ScriptCommand::Kind::kKey:
      return true;
    case ScriptCommand::Kind::kClick:
      if (!engine_->FindByPath(command.path)) {
        Fail(where + "no object at \"" + command.path + "\"");
        return false;
      }
      return true;
  }
  return true;
}

void Session::Frame(double seconds) {
  ApplyDueCommands(runTime() + seconds);
  engine_->RunFrame(seconds);
}

void Session::RunFor(double seconds) {
  const double end = runTime() + seconds;
  while (!failed() && runTime() + kHeadlessFrameSeconds * 0.5 < end) Frame(kHeadlessFrameSeconds);
}

int Session::Run() {
  if (!Start()) return 1;
  const double seconds = options_.seconds.value_or(kDefaultHeadlessSeconds);
  if (options_.headless) {
    RunFor(seconds);
  } else {
    // Without a window yet the run keeps real time.
    const Uint64 start = SDL_GetTicks64();
    Uint64 last = start;
    while (!failed() && runTime() < seconds) {
      const Uint64 now = SDL_GetTicks64();
      Frame(static_cast<double>(now - last) / 1000.0);
      last = now;
      SDL_Delay(1);
    }
  }
  if (!WriteOutputs()) return 1;
  return failed() ? 1 : 0;
}

Json Session::Dump() const {
  const GameClock& clock = engine_->clock();
  Json log = Json::array();
  for (const std::string& line : Debug::lines()) log.push_back(line);
  return {
      {"scene", {{"name", engine_->activeScene().name}, {"buildIndex", engine_->activeScene().buildIndex}}},
      {"time",
       {{"game", RoundedSeconds(clock.unscaledTime)}, {"scaled", RoundedSeconds(clock.time)}, {"frames", clock.frameCount}, {"timeScale", clock.timeScale}}},
      {"objects", DumpObjects(*engine_)},
      {"prefs", DumpPrefs(*store_)},
      {"log", std::move(log)},
      {"audio", Json::array()},
  };
}

bool Session::WriteOutputs() {
  if (!options_.dump.empty()) {
    const std::string text = Dump().dump(2) + "\n";
    if (options_.dump == "-") {
      std::fwrite(text.data(), 1, text.size(), stdout);
      std::fflush(stdout);
    } else {
      std::ofstream out(options_.dump, std::ios::binary);
      out << text;
      if (!out) {
        Fail("gridblast: --dump: cannot write " + options_.dump);
        return false;
      }
    }
  }
  return true;
}

}  // namespace gb
