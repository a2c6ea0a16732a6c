#include "app/session.h"

#include <SDL.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/dump.h"
#include "game/bot/bot.h"
#include "game/foundation/pref_keys.h"
#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/level/replay_shelf.h"
#include "game/multiplayer/online_card.h"
#include "game/multiplayer/online_road.h"
#include "game/player/animated_sprites.h"
#include "game/player/player_inputs.h"
#include "platform/core/field_json.h"
#include "platform/core/files.h"
#include "platform/core/screen.h"
#include "platform/device/device.h"
#include "platform/input/joystick.h"
#include "platform/locale/locale.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/ui/widgets.h"
#include "scenes/build_order.h"
#include "scenes/project_settings.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/saves.h"
#endif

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

Json DumpAudio(const Engine& engine) {
  Json sources = Json::array();
  for (AudioSource* source : engine.FindObjectsOfType<AudioSource>(true)) {
    sources.push_back({{"path", source->gameObject().path()},
                       {"clip", source->clip ? Json(source->clip.name()) : Json(nullptr)},
                       {"plays", source->plays()},
                       {"playing", source->isPlaying()},
                       {"volume", FloatJson(source->volume())}});
  }
  return sources;
}

// The store in the frame: its writer's log lines reach the debug log once a
// frame, and a checkpoint is asked for whenever a scene has loaded. In a
// browser page the files it changed are then copied to the browser's storage.
class StoreService : public EngineService {
 public:
  explicit StoreService(PreferenceStore& store) : store_(store), changes_(store.fileChanges()) {}
  void LateUpdate() override { Save(); }
  void OnSceneLoaded() override { store_.Checkpoint(); }
  // Also when the game goes out of sight, where no frame follows for a while.
  void Save() {
#ifdef __EMSCRIPTEN__
    // The files hold still while the browser copies them; the writes wait
    // in the store, and the end of the copy calls again.
    if (web::Copying()) return;
#endif
    store_.Poll();
#ifdef __EMSCRIPTEN__
    if (const uint64_t changes = store_.fileChanges(); changes != changes_) {
      changes_ = changes;
      web::KeepSaves();
    }
#endif
  }

 private:
  PreferenceStore& store_;
  uint64_t changes_;
};

}  // namespace

// The menu's online road, answered from the run's room.
class Session::Road : public OnlineRoad {
 public:
  explicit Road(Session& session) : session_(session) {}
  void Make(const std::string& arena) override { session_.OpenOnline(arena, ""); }
  void Join(const std::string& code) override { session_.OpenOnline("", code); }
  void SetReady(bool ready) override {
    if (session_.online_) session_.online_->SetReady(ready);
  }
  void Leave() override {
    if (!session_.onlineLevel_) session_.online_.reset();
  }
  bool CanRejoin() const override {
    return !session_.lastSeat_.empty() && (!session_.online_ || session_.online_->stage() == OnlineMatch::Stage::kOver);
  }
  void Rejoin() override { session_.RejoinOnline(); }
  Status status() const override {
    Status status;
    const OnlineMatch* match = session_.online_.get();
    if (!match) return status;
    using S = OnlineMatch::Stage;
    switch (match->stage()) {
      case S::kConnecting:
      case S::kMeasuring:
      case S::kSeating:
        status.stage = Stage::kConnecting;
        break;
      case S::kLobby:
      case S::kCatchingUp:
        status.stage = Stage::kLobby;
        break;
      case S::kPlaying:
        status.stage = Stage::kPlaying;
        break;
      case S::kOver:
        status.stage = Stage::kFailed;
        if (match->endedAt() == S::kConnecting) {
          status.problem = Problem::kUnreachable;
        } else if (match->refusal().rfind("no room has that code", 0) == 0) {
          status.problem = Problem::kNoRoom;
        } else if (!match->refusal().empty()) {
          status.problem = Problem::kFull;
        } else {
          status.problem = Problem::kLost;
        }
        break;
    }
    status.code = match->code();
    status.seat = match->seat();
    for (const OnlineMatch::LobbySeat& seat : match->lobby()) status.seats.push_back({seat.taken, seat.ready});
    status.roundTrip = match->roundTrip();
    status.delay = match->delay();
    return status;
  }

 private:
  Session& session_;
};

Session::Session(Options options) : options_(std::move(options)) {
  std::optional<Replay> replay;
  if (!options_.replay.empty()) {
    std::string problem;
    replay = ReadReplay(options_.replay, problem);
    if (!replay) {
      Fail("gridblast: --replay: " + problem);
    } else {
      // The run the replay came from: its level, its seed, its bot.
      options_.scene = replay->scene;
      options_.level = replay->level;
      options_.seed = replay->seed;
      options_.bot = replay->bot.has_value();
      options_.botReaction = replay->bot.value_or(0.0);
    }
  }
  if (options_.headless) {
    // No display and no sound device; the software renderer draws the same
    // picture every run.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Headless runs read no pads (a test that plays one starts their system itself).
  SDL_Init(options_.headless ? SDL_INIT_EVENTS : SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);

  // A replay watched without --prefs keeps its saves in memory: the player's
  // own coins and tallies are not the replay's to change.
  std::string path = !options_.prefs.empty() ? options_.prefs : options_.replay.empty() ? PreferenceStore::DefaultPath() : "";
  if (!options_.prefs.empty() && PreferenceStore::Probe(path) == PreferenceStore::Kind::kForeign) {
    // A file named on the command line that is not a store of ours is the
    // player's own: it is refused, and not touched at all.
    Fail("gridblast: --prefs: " + path + " is not a Gridblast preference store; name a new file or one the game made");
    path.clear();
  }
  store_ = path.empty() ? std::make_unique<PreferenceStore>() : std::make_unique<PreferenceStore>(path);
#ifndef __EMSCRIPTEN__
  if (!path.empty()) savesFolder_ = std::filesystem::path(path).parent_path().string();
  if (!path.empty() && savesFolder_.empty()) savesFolder_ = ".";
#endif
  if (store_->opened() == PreferenceStore::Opened::kInUse) {
    // Two games on one store would overwrite each other's coins and
    // purchases: the second one leaves before anything is written.
    Fail("gridblast: the saves in " + path + " are in use by another Gridblast that is running; close it first");
  }
  // The crash trials watch every write and its commit.
  if (const char* trace = std::getenv("GRIDBLAST_PREFS_TRACE"); trace && std::string(trace) == "1") store_->TraceTo(stdout);
  PlayerPrefs::Use(store_.get());
  engine_ = std::make_unique<Engine>();
  // The services, each put in its slot as it is made (the renderer before
  // the interface, which draws over it).
  physics_ = std::make_unique<PhysicsWorld>();
  engine_->SetService(ServiceSlot::kPhysics, physics_.get());
  Renderer::Options view;
  view.headless = options_.headless;
  view.drawHeadless = options_.draw;
  if (options_.width > 0) {
    view.width = options_.width;
    view.height = options_.height;
  }
  renderer_ = std::make_unique<Renderer>(view);
  engine_->SetService(ServiceSlot::kRenderer, renderer_.get());
  ui_ = std::make_unique<UiSystem>();
  engine_->SetService(ServiceSlot::kUi, ui_.get());
  input_ = std::make_unique<Input>();
  engine_->SetService(ServiceSlot::kInput, input_.get());
  audio_ = std::make_unique<AudioSystem>(options_.headless, /*silent=*/options_.headless);
  engine_->SetService(ServiceSlot::kAudio, audio_.get());
  std::string problem;
  std::optional<ads::SimulatedAdSettings> adSettings = ads::SimulatedAdSettings::Load(AssetPath("ads.json"), problem);
  if (!adSettings) {
    Fail("gridblast: " + problem);
  } else if (!options_.ads.empty() && !adSettings->Override(options_.ads, problem)) {
    Fail("gridblast: --ads: " + problem);
  } else {
    ads_ = std::make_unique<ads::SimulatedAdService>(std::move(*adSettings));
    engine_->SetService(ServiceSlot::kAds, ads_.get());
  }
  auto storeService = std::make_unique<StoreService>(*store_);
#ifdef __EMSCRIPTEN__
  web::WhenCopied([service = storeService.get()] { service->Save(); });
#endif
  storeService_ = std::move(storeService);
  engine_->SetService(ServiceSlot::kStore, storeService_.get());
  Locale::SetOverride(options_.lang);
  Screen::SetInSight(true);  // a run starts in front of the player
  // Headless runs repeat exactly; a played game draws new numbers each time.
  seed_ = options_.seed.value_or(
      options_.headless ? 0 : static_cast<uint64_t>(SDL_GetTicks64()) ^ static_cast<uint64_t>(std::time(nullptr)));
  Random::InitState(seed_);
  if (replay) {
    Random::Skip(replay->draws);  // where the generator stood as the level began
    replay_ = std::make_unique<ReplayPlayer>(std::move(*replay));
  }
}

Session::~Session() {
  if (OnlineRoad::current() == road_.get()) OnlineRoad::Use(nullptr);
  // The window goes at once: a player closing the game does not watch it
  // wait for the sound to stop.
  if (renderer_ && renderer_->window()) SDL_HideWindow(renderer_->window());
  // The scene ends first, while the services its objects talk to still exist.
  engine_.reset();
#ifdef __EMSCRIPTEN__
  web::WhenCopied(nullptr);
#endif
  // Then the store closes, its last writes on disk, before anything whose
  // teardown could fail (a sound device, a driver) takes them down with it.
  storeService_.reset();
  PlayerPrefs::Use(nullptr);
  store_.reset();
  ads_.reset();
  audio_.reset();
  input_.reset();
  ui_.reset();
  renderer_.reset();
  physics_.reset();
  PlayerPrefs::Use(nullptr);
  Locale::SetOverride("");
}

void Session::Fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
}

bool Session::Start() {
  if (failed()) return false;
  if (!renderer_->ok()) {
    Fail("gridblast: " + renderer_->error());
    return false;
  }
  ApplyProjectSettings(*engine_);
  RegisterBuildOrder(engine_->scenes());

  if (!options_.script.empty()) {
    std::string text, problem;
    if (!ReadFile(options_.script, text, problem, 1u << 20)) {
      Fail("gridblast: --script: " + problem);
      return false;
    }
    script_ = ParseScript(text, options_.script, problem);
    if (!script_) {
      Fail(problem);
      return false;
    }
  }

  std::string first;  // empty: the first of the build order
  road_ = std::make_unique<Road>(*this);
  OnlineRoad::Use(road_.get());
  if (!options_.make.empty() || !options_.join.empty() || !options_.rejoin.empty()) {
    // A room from the command line; its arena plays with the room's seed.
    std::string problem;
    OnlineOptions online{options_.relay, options_.make, options_.join, options_.rejoin, options_.delay, true,
                         PlayerPrefs::GetInt(prefs::KeysPers(1))};
    onlineAsked_ = true;
#ifdef __EMSCRIPTEN__
    // Nothing in a page (or under Node) may wait: the talk goes on a step a frame.
    online_ = OnlineMatch::Open(online, problem);
#else
    online_ = OnlineMatch::Begin(online, problem);
    onlineTold_ = true;
#endif
    if (!online_) {
      Fail("gridblast: " + problem);
      return false;
    }
  } else if (!options_.level.empty()) {
    std::string problem;
    std::optional<std::string> name = RegisterLevelFile(engine_->scenes(), options_.level, problem);
    if (!name) {
      Fail(problem);
      return false;
    }
    first = *name;
  } else if (!options_.scene.empty()) {
    if (!engine_->scenes().Find(options_.scene)) {
      Fail("gridblast: --scene: no scene is named \"" + options_.scene + "\" (scenes: " + engine_->scenes().Names() + ")");
      return false;
    }
    first = options_.scene;
  }
  if (engine_->scenes().count() == 0) {
    Fail("gridblast: the build order holds no scene");
    return false;
  }
#ifndef __EMSCRIPTEN__
  // The player's choice of the whole screen (a page asks on the first tap).
  if (!options_.headless && prefs::SwitchOn(prefs::kFullscreen, device::FullscreenByDefault())) device::SetFullscreen(true);
#endif
  if (online_ && online_->stage() == OnlineMatch::Stage::kPlaying) {
    // The room's match has begun (the command line waited for it): its arena.
    if (!BeginOnlineLevel()) return false;
  } else {
    // The first scene; a room still on its way begins its arena later.
    std::string problem;
    if (!(first.empty() ? engine_->LoadSceneNow(0, &problem) : engine_->LoadSceneNow(first, &problem))) {
      Fail(problem);
      return false;
    }
  }
  firstLevel_ = engine_->activeScene().name;
  if (!options_.record.empty() && !PlayerInputs::instance) {
    Fail("gridblast: --record: " + QuotedText(engine_->activeScene().name) + " is no level: it has no players to record");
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
    case ScriptCommand::Kind::kStick: {
      const std::vector<Joystick*> sticks = engine_->FindObjectsOfType<Joystick>(true);
      if (command.stick > static_cast<int>(sticks.size())) {
        Fail(where + "stick " + std::to_string(command.stick) + ": the scene has " + std::to_string(sticks.size()) +
             " joystick(s)");
        return false;
      }
      sticks[static_cast<size_t>(command.stick - 1)]->SetScriptedValue({command.h, command.v});
      return true;
    }
    case ScriptCommand::Kind::kKey:
      input_->PressKey(command.key);
      return true;
    case ScriptCommand::Kind::kClick: {
      std::string fault;
      GameObject* target = ScriptTarget(command.path, fault);
      if (!target) {
        Fail(where + fault);
        return false;
      }
      Button* button = target->GetComponent<Button>();
      if (!button) {
        Fail(where + QuotedText(command.path) + " has no button");
        return false;
      }
      button->Tap();  // a finger on a greyed or hidden button does nothing
      return true;
    }
    case ScriptCommand::Kind::kSlide: {
      GameObject* target = engine_->FindByPath(command.path);
      Slider* slider = target ? target->GetComponent<Slider>() : nullptr;
      if (!slider) {
        Fail(where + (target ? QuotedText(command.path) + " has no slider" : "no object at " + QuotedText(command.path)));
        return false;
      }
      if (slider->isActiveAndEnabled()) slider->SetValue(command.value);  // a hidden slider takes no finger
      return true;
    }
  }
  return true;
}

GameObject* Session::ScriptTarget(const std::string& target, std::string& fault) const {
  if (target.empty() || target[0] != '@') {
    GameObject* object = engine_->FindByPath(target);
    if (!object) fault = "no object at " + QuotedText(target);
    return object;
  }
  // "@TYPE.FIELD" or "@TYPE[N].FIELD": the reference the Nth component of
  // that type in the scene holds (the first when no N is given).
  const size_t dot = target.find('.');
  std::string type = target.substr(1, dot == std::string::npos ? std::string::npos : dot - 1);
  const std::string field = dot == std::string::npos ? "" : target.substr(dot + 1);
  size_t nth = 1;
  bool counted = true;
  if (const size_t open = type.find('['); open != std::string::npos) {
    const std::string index = type.substr(open + 1, type.size() - open - 2);
    const auto [end, problem] = std::from_chars(index.data(), index.data() + index.size(), nth);
    counted = type.back() == ']' && problem == std::errc() && end == index.data() + index.size() && nth >= 1;
    type = type.substr(0, open);
  }
  if (type.empty() || field.empty() || !counted) {
    fault = QuotedText(target) + " is not a reference (@Type.field, such as @GameManager.startButton)";
    return nullptr;
  }
  size_t seen = 0;
  for (GameObject* object : engine_->AllObjects()) {
    for (const auto& component : object->components()) {
      if (component->TypeName() != type || ++seen != nth) continue;
      JsonFieldWriter fields;
      component->Describe(fields);
      if (!fields.result.contains(field)) {
        fault = "a " + type + " has no field " + QuotedText(field);
        return nullptr;
      }
      const Json& value = fields.result[field];
      GameObject* found = nullptr;
      if (value.is_string() && value.get<std::string>().find('#') != std::string::npos) {
        Component* held = nullptr;
        if (ComponentRefFromJson(value, held).empty() && held) found = &held->gameObject();
      } else if (value.is_string()) {
        ObjectRefFromJson(value, found);
      }
      if (!found) fault = QuotedText(target) + " holds no object now";
      return found;
    }
  }
  fault = "the scene has " + std::to_string(seen) + " " + type + (seen == 1 ? "" : "s") + ", not " + std::to_string(nth);
  return nullptr;
}

namespace {

// The start panel's PLAY, as a player presses it (its click heard).
void PressPlay(GameManager& manager) {
  if (Button* play = manager.startButton.get()) {
    play->Tap();
  } else {
    manager.ClosePanelStart();
  }
}

}  // namespace

void Session::KeepLevel() {
  // Every level is kept as it is played, from its first frame: for --record,
  // and for a match's SAVE REPLAY.
  PlayerInputs* inputs = PlayerInputs::instance.get();
  if (inputs != recordedLevel_.get()) {
    if (recorder_ && !firstReplay_ && !options_.record.empty()) firstReplay_ = recorder_->Played();
    recorder_.reset();
    recordedLevel_ = inputs;
    if (inputs) {
      Replay header;
      header.version = kGameVersion;
      const std::string scene = engine_->activeScene().name;
      if (!options_.level.empty() && scene == firstLevel_) {
        header.level = options_.level;
      } else {
        header.scene = scene;
      }
      header.seed = seed_;
      header.draws = inputs->drawsBefore;
      if (options_.bot) header.bot = options_.botReaction;
      recorder_ = std::make_unique<ReplayRecorder>(std::move(header));
    }
  }
  // The win card's button writes the match beside the saves.
  ReplayShelf* shelf = ReplayShelf::instance.get();
  if (shelf && !shelf->keep && recorder_ && !savesFolder_.empty()) {
    shelf->keep = [this]() -> std::string {
      if (!recorder_) return {};
      const Replay replay = recorder_->Played();
      std::error_code failed;
      const std::filesystem::path folder = std::filesystem::path(savesFolder_) / "replays";
      std::filesystem::create_directories(folder, failed);
      char stamp[32];
      const std::time_t now = std::time(nullptr);
      std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
      const std::string name = (replay.scene.empty() ? std::string("level") : replay.scene) + "-" + stamp + ".txt";
      std::string problem;
      if (failed || !WriteReplay(replay, (folder / name).string(), problem)) {
        Debug::Log("replay not saved: " + (problem.empty() ? failed.message() : problem));
        return {};
      }
      return (folder / name).string();
    };
  }
}

void Session::OpenOnline(const std::string& make, const std::string& join) {
  if (onlineLevel_) return;  // a match is under way
  OnlineOptions online;
  online.relay = options_.relay.empty() ? kDefaultRelay : options_.relay;
  online.make = make;
  online.join = join;
  online.delay = options_.delay;
  online.ready = false;  // the lobby's READY says it
  online.pick = PlayerPrefs::GetInt(prefs::KeysPers(1));
  std::string problem;
  online_ = OnlineMatch::Open(online, problem);
  onlineTold_ = false;
  if (!online_) Debug::Log(problem);
}

void Session::RejoinOnline() {
  if (lastSeat_.empty()) return;
  OnlineOptions online;
  online.relay = lastRelay_;
  online.rejoin = lastSeat_;
  online.delay = options_.delay;
  std::string problem;
  online_ = OnlineMatch::Open(online, problem);
  if (!online_) {
    Debug::Log(problem);
    return;
  }
  // The match stands under its card until the seat is back: then it is
  // built again and the match so far played through.
  onlineLevel_ = Ref<Component>();
  onlinePlayed_ = false;
  onlineTold_ = true;
  onlineEnded_.clear();
}

void Session::StepOnline() {
  // Before the match: the talk with the relay goes on while the lobby shows.
  const OnlineMatch::Stage stage = online_->Poll(std::chrono::milliseconds(0));
  if (!onlineTold_ && !online_->code().empty()) {
    onlineTold_ = true;
    online_->Announce();
  }
  if (stage == OnlineMatch::Stage::kPlaying) {
    BeginOnlineLevel();
  } else if (stage == OnlineMatch::Stage::kOver && onlineAsked_) {
    Fail("gridblast: " + online_->problem());
  }
}

bool Session::BeginOnlineLevel() {
  if (!engine_->scenes().Find(online_->level())) {
    Fail("gridblast: online: the room's level \"" + online_->level() + "\" is no scene of this game");
    return false;
  }
  seed_ = online_->seed();
  AnimatedSpriteRenderer::picksShared = true;
  for (size_t k = 0; k < AnimatedSpriteRenderer::sharedPicks.size(); ++k) {
    AnimatedSpriteRenderer::sharedPicks[k] = k < online_->picks().size() ? online_->picks()[k] : 0;
  }
  // Every player's game begins the match from the same state: the seed,
  // and a clock at 0 (the physics' steps fall on the same frames).
  Random::InitState(seed_);
  engine_->RestartClock();
  Time::SetTimeScale(1.0f);  // a comeback's match stood still under its card
  lastSeat_.clear();
  std::string problem;
  const bool loaded = engine_->LoadSceneNow(online_->level(), &problem);
  AnimatedSpriteRenderer::sharedPicks = {};
  AnimatedSpriteRenderer::picksShared = false;
  if (!loaded) {
    Fail(problem);
    return false;
  }
  onlineLevel_ = PlayerInputs::instance.get();
  onlinePlayed_ = true;
  onlineHeard_ = std::chrono::steady_clock::now();
  return true;
}

bool Session::OnlineStep() {
  if (failed()) return false;
  if (online_ && !onlineLevel_) {
    StepOnline();
    return !failed();
  }
  // The frames due by now (the match so far, after a comeback, at once), a
  // slice of time at most, so the connection's news comes between.
  const double end = options_.seconds.value_or(kDefaultHeadlessSeconds);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
  while (!failed() && online_ && runTime() + kHeadlessFrameSeconds * 0.5 < end && std::chrono::steady_clock::now() < until) {
    const auto before = engine_->clock().frameCount;
    Frame(kHeadlessFrameSeconds);
    if (engine_->clock().frameCount == before) break;  // not due yet, or its commands are still on the way
  }
  return !failed() && online_ && runTime() + kHeadlessFrameSeconds * 0.5 < end;
}

void Session::Frame(double seconds) {
  CommandFeed* feed = nullptr;
  if (replay_) {
    // The frame as it was: the panels that came or went before it, its
    // length and its time scale.
    const ReplayFrame* frame = replay_->NextFrame();
    if (!frame) return;
    GameManager* manager = GameManager::instance.get();
    if (manager && (frame->events & ReplayFrame::kStart)) PressPlay(*manager);
    if (MenuExit* menu = MenuExit::instance.get()) {
      if (frame->events & ReplayFrame::kPause) menu->OpenPanelExit();
      if (frame->events & ReplayFrame::kResume) menu->ClosePanelExit();
    }
    seconds = frame->seconds;
    Time::SetTimeScale(frame->timeScale);
    feed = replay_.get();
  }
  if (online_ && onlinePlayed_ && !onlineLevel_) {
    online_.reset();  // the match is over: its scene has gone
    onlinePlayed_ = false;
  }
  if (online_ && !onlineLevel_) StepOnline();
#ifndef __EMSCRIPTEN__
  // Headless, a run that has met other players keeps to the clock outside
  // the match too (its lobby, its card): the others go on in real time.
  if (options_.headless && (online_ || !lastSeat_.empty()) && !(online_ && onlineLevel_)) {
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 60));
  }
#endif
  if (failed()) return;
  if (online_ && onlineLevel_) {
    // Lockstep: the frame runs once the relay has sent its commands, at 60
    // frames a second whatever the screen does.
    std::string problem;
    // Headless on the desktop the run may wait for the relay; nothing in a
    // page or under Node may: the loop comes back for the frame.
#ifdef __EMSCRIPTEN__
    const std::chrono::milliseconds wait(0);
#else
    const std::chrono::milliseconds wait(options_.headless ? 10000 : 0);
#endif
    const OnlineMatch::Ready ready = online_->Await(wait, problem);
    if (ready == OnlineMatch::Ready::kOver) {
      if (online_->parted() && !savesFolder_.empty()) {
        // This player's side of it, for a report beside the other players'.
        const std::string file = (std::filesystem::path(savesFolder_) /
                                  ("desync-" + online_->code() + "-seat" + std::to_string(online_->seat()) + ".json")).string();
        std::ofstream out(file, std::ios::binary);
        out << Dump().dump(2) << "\n";
        problem += out ? " (this game's state is in " + file + ")" : " (its state could not be written to " + file + ")";
      }
      if (!online_->parted()) {
        // The way back to the seat, for the card's REJOIN.
        lastSeat_ = online_->code() + ":" + std::to_string(online_->seat()) + ":" + online_->token();
        lastRelay_ = online_->relay();
      }
      // The match stands still under its card; the run ends with the message
      // unless the seat comes back.
      if (OnlineCard* card = OnlineCard::instance.get()) {
        card->Show(online_->parted() ? OnlineCard::Why::kParted : OnlineCard::Why::kLost);
      }
      onlineEnded_ = "gridblast: " + problem;
      online_.reset();
      if (PlayerInputs* inputs = PlayerInputs::instance.get()) inputs->feed = nullptr;
      return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (ready == OnlineMatch::Ready::kNotYet) {
      if (options_.headless && now - onlineHeard_ > std::chrono::seconds(10)) Fail("gridblast: online: the relay sent no frame for 10 s");
      return;
    }
    onlineHeard_ = now;
    seconds = kHeadlessFrameSeconds;
    // A match keeps to 60 frames a second, headless too (the others play in
    // real time); the match so far, after a comeback, goes through at once.
    const int live = online_->frame() - online_->caughtUpAt();
    if (live == 0) onlineBegun_ = std::chrono::steady_clock::now();
    if (live > 0 && options_.headless) {
      const auto due = onlineBegun_ + std::chrono::microseconds(static_cast<int64_t>(live) * 1000000 / 60);
#ifdef __EMSCRIPTEN__
      if (now < due) return;  // not yet: the loop comes back for it
#else
      std::this_thread::sleep_until(due);
#endif
    }
    if (GameManager* manager = GameManager::instance.get(); manager && online_->frame() == 0) {
      PressPlay(*manager);  // every player's at once
    }
    feed = online_.get();
  }
  if (!replay_ && !online_) KeepLevel();
  if (recorder_ && recordedLevel_) {
    recorder_->BeginFrame(seconds, Time::timeScale());
    feed = recorder_.get();
  }
  if (PlayerInputs* inputs = PlayerInputs::instance.get()) inputs->feed = feed;
  // A new level gets its bot before its first frame.
  if (options_.bot && !bot_) {
    GameManager* manager = GameManager::instance.get();
    if (online_ && manager && online_->seat() <= static_cast<int>(manager->player.size())) {
      // Online, the bot plays this player's seat, as a rival.
      if (Bot* bot = Bot::AttachTo(manager->player[static_cast<size_t>(online_->seat() - 1)].get())) {
        bot->rival = true;
        bot->pressOn = false;
        bot_ = bot;
      }
    } else if (!online_) {
      bot_ = Bot::Attach();
    }
    if (Bot* bot = static_cast<Bot*>(bot_.get())) bot->reaction = static_cast<float>(options_.botReaction);
  }
  ApplyDueCommands(runTime() + seconds);
  engine_->RunFrame(seconds);
  if (online_ && feed == online_.get()) {
    const GameManager* manager = GameManager::instance.get();
    online_->Ran(*engine_, !(manager && manager->Decided()));
  }
}

void Session::RunFor(double seconds) {
  const double end = runTime() + seconds;
  while (!failed() && runTime() + kHeadlessFrameSeconds * 0.5 < end) Frame(kHeadlessFrameSeconds);
}

void Session::HandleWindowEvent(const SDL_Event& event, bool& running) {
  switch (event.type) {
    case SDL_QUIT:
      running = false;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetOutOfSight(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetOutOfSight(false);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          SetOutOfSight(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
          SetOutOfSight(false);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  renderer_->HandleEvent(event);
  input_->HandleEvent(event);
}

void Session::SetOutOfSight(bool outOfSight) {
  outOfSight_ = outOfSight;
  HoldOrGoOn();
}

void Session::Cover(bool covered) {
  covered_ = covered;
  HoldOrGoOn();
}

void Session::HoldOrGoOn() {
  const bool hold = outOfSight_ || covered_;
  if (hold && !paused_) {
    // The player may not come back: what they have done is kept now.
    store_->Checkpoint();
    static_cast<StoreService&>(*storeService_).Save();
  }
  paused_ = hold;  // game time stands while nobody can see the game
  Screen::SetInSight(!hold);
  audio_->SetOutOfSight(hold);  // no sound from a game nobody can see
}

bool Session::WindowStep(double seconds) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  if (windowStart_ == 0) windowStart_ = windowLast_ = now;
  bool running = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleWindowEvent(event, running);
  if (!running || failed() || (replay_ && replay_->ended())) return false;
  if (paused_) {
    windowLast_ = now;  // the time away is no game time
    return true;
  }
  Frame(static_cast<double>(now - windowLast_) / frequency);
  // A seat that came back plays the match so far through at once: frames
  // of it in a row, a slice of the step's time at most.
  const Uint64 until = SDL_GetPerformanceCounter() + static_cast<Uint64>(frequency * 0.05);
  while (!failed() && online_ && onlineLevel_ && online_->frame() < online_->caughtUpAt() && SDL_GetPerformanceCounter() < until) {
    Frame(kHeadlessFrameSeconds);
  }
  windowLast_ = now;
  return !(seconds > 0 && static_cast<double>(now - windowStart_) / frequency >= seconds) && !failed();
}

void Session::RunWindow(double seconds) {
  // One frame a call; here the loop keeps the pace, in a browser the page would.
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  for (;;) {
    const Uint64 begun = SDL_GetPerformanceCounter();
    if (!WindowStep(seconds)) return;
    if (paused_) {
      SDL_WaitEventTimeout(nullptr, 100);
      continue;
    }
    // Without a vertical sync the loop still keeps to about 60 frames a second.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - begun) / frequency;
    if (spent < 1.0 / 120.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0 * 0.8));
  }
}

int Session::Run() {
  if (!Start()) return 1;
  if (options_.headless && replay_) {
    while (!failed() && !replay_->ended()) Frame(kHeadlessFrameSeconds);
  } else if (options_.headless) {
    RunFor(options_.seconds.value_or(kDefaultHeadlessSeconds));
  } else {
    RunWindow(options_.seconds.value_or(0.0));
  }
  return Finish();
}

int Session::Finish() {
  if (!onlineEnded_.empty()) Fail(onlineEnded_);
  if (!WriteOutputs()) return 1;
  return failed() ? 1 : 0;
}

Json Session::Dump() const {
  store_->TakeLines();  // the store's lines for the log; no write on the way
  const GameClock& clock = engine_->clock();
  Json log = Json::array();
  for (const std::string& line : Debug::lines()) log.push_back(line);
  return {
      {"scene", {{"name", engine_->activeScene().name}, {"buildIndex", engine_->activeScene().buildIndex}}},
      {"time",
       {{"game", RoundedSeconds(clock.unscaledTime)},
        {"scaled", RoundedSeconds(clock.time)},
        {"frames", clock.frameCount},
        {"timeScale", clock.timeScale}}},
      {"objects", DumpObjects(*engine_)},
      {"prefs", DumpPrefs(*store_)},
      {"log", std::move(log)},
      {"audio", DumpAudio(*engine_)},
  };
}

bool Session::SaveScreenshot(const std::string& path) {
  std::string problem;
  if (renderer_->SaveScreenshot(path, problem)) return true;
  Fail("gridblast: --screenshot: " + problem);
  return false;
}

bool Session::WriteOutputs() {
  if (!options_.record.empty()) {
    // The level the run started in: kept aside when another level came after it.
    std::optional<Replay> current;
    if (recorder_) current = recorder_->Played();
    const Replay* first = firstReplay_ ? &*firstReplay_ : current ? &*current : nullptr;
    std::string problem;
    if (!first) {
      Fail("gridblast: --record: the level kept no frame");
      return false;
    }
    if (!WriteReplay(*first, options_.record, problem)) {
      Fail("gridblast: --record: " + problem);
      return false;
    }
  }
  if (!options_.screenshot.empty() && !SaveScreenshot(options_.screenshot)) return false;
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
