#pragma once
// A run of the game: the engine with its services (physics, drawing, the user
// interface, input, sound, the preference store), the scenes of the build
// order, an optional input script, and the dump and screenshot at the end.
// The binary and the scenario tests both drive the game through a Session.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/online.h"
#include "app/replay.h"
#include "app/script.h"
#include "platform/ads/simulated_ads.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

union SDL_Event;

namespace gb {

class Session {
 public:
  explicit Session(Options options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Sets the services up and loads the first scene. On a fault returns false;
  // error() says what and where.
  bool Start();

  // One frame of the given length; script commands due by its end act first.
  void Frame(double seconds);
  // Headless: frames of 1/60 s until `seconds` of run time have passed.
  void RunFor(double seconds);
  // With a window: the events so far and one frame of the time since the
  // last; false once the player has closed the game, the run has failed, or
  // `seconds` (when more than 0) have passed. The desktop loop calls it again
  // and again; a page that draws its own frames would call it once a frame.
  bool WindowStep(double seconds = 0.0);
  // Runs what the options ask (headless or windowed) and writes the dump and
  // screenshot; returns the exit code.
  int Run();
  // Something in front of the game hides it from the player (a page asking
  // to turn the phone): it holds as when the window is out of sight, until
  // uncovered and in sight again.
  void Cover(bool covered);
  // Whether game time stands (out of sight or covered).
  bool holding() const { return paused_; }
  // Headless, where nothing may wait (under Node): what is due now of an
  // online match given on the command line: the talk with the relay until
  // the match begins, then its frames as they come, at 60 a second. False
  // once the run is over.
  bool OnlineStep();
  // The end of a run: the dump and screenshot written; the exit code.
  int Finish();

  Json Dump() const;
  bool SaveScreenshot(const std::string& path);
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

  Engine& engine() { return *engine_; }
  PreferenceStore& prefs() { return *store_; }
  Renderer& renderer() { return *renderer_; }
  UiSystem& ui() { return *ui_; }
  Input& input() { return *input_; }
  // Null when its settings were refused (the run has failed then).
  ads::SimulatedAdService* ads() { return ads_.get(); }
  double runTime() const { return engine_->clock().unscaledTime; }

  static constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
  static constexpr double kDefaultHeadlessSeconds = 10.0;

 private:
  void RunWindow(double seconds);
  void HandleWindowEvent(const SDL_Event& event, bool& running);
  void SetOutOfSight(bool outOfSight);
  void HoldOrGoOn();
  void ApplyDueCommands(double until);
  void KeepLevel();
  bool ApplyCommand(const ScriptCommand& command);
  // What a script's click names: an object by its path, or by a reference a
  // component holds ("@GameManager.startButton"); nullptr and fault when none.
  GameObject* ScriptTarget(const std::string& target, std::string& fault) const;
  bool WriteOutputs();
  void Fail(std::string message);
  // The menu's online road: a room made or joined; the match, once it begins.
  void OpenOnline(const std::string& make, const std::string& join);
  void StepOnline();
  void RejoinOnline();
  bool BeginOnlineLevel();
  class Road;

  Options options_;
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<ads::SimulatedAdService> ads_;
  std::unique_ptr<EngineService> storeService_;
  std::optional<Script> script_;
  std::unique_ptr<ReplayRecorder> recorder_;  // the level being played, frame by frame
  std::optional<Replay> firstReplay_;         // with --record: the first level, once another came
  std::string firstLevel_;                    // the scene the run started in
  std::string savesFolder_;                   // where the saves are (empty: in memory only)
  std::unique_ptr<ReplayPlayer> replay_;      // with --replay
  std::unique_ptr<OnlineMatch> online_;       // a room, and its match while it lasts
  std::unique_ptr<Road> road_;                // the menu's way to it
  bool onlineAsked_ = false;                  // the room came from the command line: its failure ends the run
  bool onlineTold_ = false;                   // its code is on standard output
  bool onlinePlayed_ = false;                 // its match has begun here
  std::string lastSeat_, lastRelay_;          // CODE:SEAT:TOKEN of a match whose connection went, and its relay
  std::chrono::steady_clock::time_point onlineHeard_;  // the last frame the relay sent
  Ref<Component> onlineLevel_;
  std::string onlineEnded_;  // why an online match ended before its end
  std::chrono::steady_clock::time_point onlineBegun_;  // the first live frame's start
  Ref<Component> recordedLevel_;  // the recorded level's inputs, gone with the level
  uint64_t seed_ = 0;
  Ref<Component> bot_;  // with --bot: the one of the current level
  size_t nextCommand_ = 0;
  bool paused_ = false;      // out of sight or covered
  bool outOfSight_ = false;  // a hidden or minimised window, an app in the background
  bool covered_ = false;
  uint64_t windowStart_ = 0, windowLast_ = 0;  // performance counter at the first and the last step
  std::string error_;
};

}  // namespace gb
