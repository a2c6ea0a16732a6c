/*
 * Changes scene in two stages: a method plays the click and schedules its Invoke partner, which
 * loads the scene 0.5 seconds later. LevelName hands its target over through nameScene, so a
 * second call before the load replaces the name for both.
 */
#include "game/level/menu_script.h"

#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "platform/prefs/preference_store.h"

namespace gb {

void PlaySceneChangeClick() {
  Play<SoundVziks>();
}

void MenuScript::RestartGame() {
  PlaySceneChangeClick();
  Invoke(&MenuScript::RestartGameInvoke, 0.5f);
}

void MenuScript::RestartGameInvoke() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void MenuScript::NextLevel() {
  if (storyEnd) {
    Play<VguhSound>();
    SetShown(storyEnd, true);
    return;
  }
  PlaySceneChangeClick();
  Invoke(&MenuScript::NextLevelInvoke, 0.5f);
}

void MenuScript::NextLevelInvoke() { SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex + 1); }

void MenuScript::LevelName(const std::string& name) {
  PlaySceneChangeClick();
  nameScene = name;
  Invoke(&MenuScript::LevelNameInvoke, 0.5f);
}

void MenuScript::LevelNameInvoke() { SceneManager::LoadScene(nameScene); }

void MenuScript::ContinueStory() {
  for (const std::string& key : prefs::AllLevelKeys()) {
    // Any value other than 3 counts as unfinished. The level keys double as scene names, so the
    // key goes straight to LevelName.
    if (PlayerPrefs::GetInt(key) != 3) {
      LevelName(key);
      return;
    }
  }
  // Reached only when every key holds 3; back() needs the list not to be empty.
  LevelName(prefs::AllLevelKeys().back());
}

void MenuScript::Operations(OperationVisitor& v) {
  v.Operation("LevelName", [this](const std::string& scene) { LevelName(scene); });
  v.Operation("ContinueStory", [this] { ContinueStory(); });
  v.Operation("RestartGame", [this] { RestartGame(); });
  v.Operation("NextLevel", [this] { NextLevel(); });
}

}  // namespace gb
