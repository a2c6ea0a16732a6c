#pragma once
// A headless run of the whole game from a scene of the build order, on a
// store of its own (or the one given), with taps as a finger makes them.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/session.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {

class GameRun {
 public:
  // options: anything beyond headless, the scene and the store (a language,
  // a seed, ad settings).
  explicit GameRun(const std::string& scene, const std::string& store = "", const std::string& level = "",
                   Options options = {}) {
    Debug::SetEcho(false);
    options.headless = true;
    (level.empty() ? options.scene : options.level) = level.empty() ? scene : level;
    options.prefs = store.empty() ? dir_.File("prefs.db") : store;
    session_ = std::make_unique<Session>(options);
    started_ = session_->Start();
    EXPECT_TRUE(started_) << session_->error();
  }
  bool started() const { return started_; }
  Session& session() { return *session_; }
  Engine& engine() { return session_->engine(); }
  void RunFor(double seconds) { session_->RunFor(seconds); }
  std::string Scene() const { return SceneManager::GetActiveScene().name; }
  GameObject* Find(const std::string& path) { return engine().FindByPath(path); }
  template <class T>
  T* Get(const std::string& path) {
    GameObject* object = Find(path);
    return object ? object->GetComponent<T>() : nullptr;
  }
  Button* ButtonAt(const std::string& path) { return Get<Button>(path); }
  void Tap(const std::string& path) {
    Button* b = ButtonAt(path);
    ASSERT_NE(b, nullptr) << path;
    b->Tap();
  }
  bool Usable(const std::string& path) {
    Button* b = ButtonAt(path);
    return b && b->interactable();
  }
  TempDir& dir() { return dir_; }
  // With GRIDBLAST_TEST_PICTURES set to a folder, the screen as it is now, as
  // name.png there (for a person to look at; no test reads it).
  void Picture(const std::string& name) {
    if (const char* folder = std::getenv("GRIDBLAST_TEST_PICTURES")) {
      EXPECT_TRUE(session_->SaveScreenshot(std::string(folder) + "/" + name + ".png")) << name;
    }
  }

 private:
  TempDir dir_;
  std::unique_ptr<Session> session_;
  bool started_ = false;
};

}  // namespace gb::testing
