#pragma once
// Scenario tests on tiny maps: a map drawn in characters becomes a Tiled
// file, and a headless session runs it as the game would.
//
//   '#' wall   '+' block   '1'..'4' player   'E' exit   'G' ghost
//   'A' 'B' a passage pair   '.' floor

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/session.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {

// Tiled JSON for the rows; playerProperties holds the Tiled properties of
// each player ("{...},{...}"), mapProperties the map's list, ghostProperties
// those of every ghost.
std::string TinyMapJson(const std::vector<std::string>& rows, const std::map<int, std::string>& playerProperties = {},
                        const std::string& mapProperties = "[]", const std::string& ghostProperties = "");

class LevelSession {
 public:
  // Writes the map beside a copy of the game's tileset; nothing runs yet. A
  // store path keeps the store beyond the session (a restart of the game); a
  // script file plays its commands.
  explicit LevelSession(const std::string& mapJson, uint64_t seed = 1, const std::string& prefsPath = "",
                        const std::string& lang = "en", const std::string& script = "");
  ~LevelSession();

  PreferenceStore& prefs() { return session_->prefs(); }
  // Loads the level; false (and a test failure) when it cannot. Unless asked
  // to keep it, the start panel is closed as a player would close it first.
  bool Start(bool keepStartPanel = false);
  void RunFor(double seconds) { session_->RunFor(seconds); }
  void Frames(int count);
  Engine& engine() { return session_->engine(); }
  Session& session() { return *session_; }
  GameObject* Find(const std::string& path) { return engine().FindByPath(path); }
  const std::string& mapPath() const { return mapPath_; }

  template <class T>
  T* Get(const std::string& path) {
    GameObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }

 private:
  TempDir dir_;
  std::string mapPath_;
  std::unique_ptr<Session> session_;
};

}  // namespace gb::testing
