#pragma once
// A run of the game: the engine with its services, the scenes of the build
// order, an optional input script, and the dump at the end. The binary and
// the scenario tests both drive the game through a Session.

#include <memory>
#include <optional>
#include <string>

#include "platform/core/fields.h"

#include "app/command_line.h"
#include "app/script.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"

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
  // Runs what the options ask (headless or windowed) and writes the dump and
  // screenshot; returns the exit code.
  int Run();

  Json Dump() const;
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  Engine& engine() { return *engine_; }
  PreferenceStore& prefs() { return *store_; }
  double runTime() const { return engine_->clock().unscaledTime; }

  static constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
  static constexpr double kDefaultHeadlessSeconds = 10.0;

 private:
  void ApplyDueCommands(double until);
  bool ApplyCommand(const ScriptCommand& command);
  bool WriteOutputs();
  void Fail(std::string message);

  Options options_;
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<EngineService> checkpoints_;
  std::optional<Script> script_;
  size_t nextCommand_ = 0;
  std::string error_;
};

}  // namespace gb
