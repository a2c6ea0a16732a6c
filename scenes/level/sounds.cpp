// The level music and the sound players of a level.

#include "game/foundation/sound_players.h"
#include "scenes/level/build_context.h"

namespace gb::level {
namespace {

GameObject* SoundPlayerObject(GameObject* parent, const std::string& name, const std::string& clip) {
  GameObject* object = Engine::Current().CreateObject(name, parent);
  AudioSource* source = object->AddComponent<AudioSource>();
  source->clip = AudioClip::Named(clip);
  return object;
}

}  // namespace

void BuildSounds(LevelBuild& build) {
  GameObject* sounds = Engine::Current().CreateObject("Sounds");
  GameObject* music = SoundPlayerObject(sounds, "LevelMusic", "music_level");
  music->GetComponent<AudioSource>()->loop = true;
  music->GetComponent<AudioSource>()->playOnAwake = true;
  // Full volume until a saved volume says otherwise; the music plays at half of it.
  music->AddComponent<HistoryFonSound>()->valueVol = 1.0f;
  SoundPlayerObject(sounds, "Death", "death")->AddComponent<SoundSteps>();
  SoundPlayerObject(sounds, "BombPlaced", "bomb_placed")->AddComponent<SoundBylk>();
  SoundPlayerObject(sounds, "PowerUp", "powerup")->AddComponent<SoundBonys>();
  SoundPlayerObject(sounds, "LevelLost", "level_lost")->AddComponent<SoundLose>();
  SoundPlayerObject(sounds, "LevelWon", "level_won")->AddComponent<SounFinal>();
  SoundPlayerObject(sounds, "Panel", "panel_swish")->AddComponent<VguhSound>();
  SoundPlayerObject(sounds, "SceneChange", "scene_change")->AddComponent<SoundVziks>();
  // The blasts: one of three, picked per explosion, each at the saved volume.
  SoundPlayerObject(sounds, "Blast1", "blast1")->AddComponent<SoundFire1>();
  SoundPlayerObject(sounds, "Blast2", "blast2")->AddComponent<SoundFire2>();
  SoundPlayerObject(sounds, "Blast3", "blast3")->AddComponent<SoundFire3>();
  for (int i = 1; i <= 3; ++i) build.blastSounds.emplace_back(sounds->Find("Blast" + std::to_string(i))->GetComponent<AudioSource>());
}

}  // namespace gb::level
