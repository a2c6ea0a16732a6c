// The level music and the sound players of a level.

#include "game/foundation/sound_players.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"

namespace gb::level {

void BuildSounds(LevelBuild& build) {
  GameObject* sounds = Engine::Current().CreateObject("Sounds");
  GameObject* music = screens::AddSound(sounds, "LevelMusic", "music_level", true);
  // Full volume until a saved volume says otherwise; the music plays at half of it.
  music->AddComponent<HistoryFonSound>()->valueVol = 1.0f;
  screens::AddSound(sounds, "Death", "death")->AddComponent<SoundSteps>();
  screens::AddSound(sounds, "BombPlaced", "bomb_placed")->AddComponent<SoundBylk>();
  screens::AddSound(sounds, "PowerUp", "powerup")->AddComponent<SoundBonys>();
  screens::AddSound(sounds, "BonusBomb", "bonus_bomb")->AddComponent<SoundBonusBomb>();
  screens::AddSound(sounds, "BonusFire", "bonus_fire")->AddComponent<SoundBonusFire>();
  screens::AddSound(sounds, "BonusSpeed", "bonus_speed")->AddComponent<SoundBonusSpeed>();
  screens::AddSound(sounds, "GhostPop", "ghost_pop")->AddComponent<SoundGhostPop>();
  screens::AddSound(sounds, "ExitOpen", "exit_open")->AddComponent<SoundExitOpen>();
  screens::AddSound(sounds, "LevelLost", "level_lost")->AddComponent<SoundLose>();
  screens::AddSound(sounds, "LevelWon", "level_won")->AddComponent<SounFinal>();
  screens::AddSound(sounds, "Panel", "panel_swish")->AddComponent<VguhSound>();
  screens::AddSound(sounds, "SceneChange", "scene_change")->AddComponent<SoundVziks>();
  // The blasts: one of three, picked per explosion, each at the saved volume.
  screens::AddSound(sounds, "Blast1", "blast1")->AddComponent<SoundFire1>();
  screens::AddSound(sounds, "Blast2", "blast2")->AddComponent<SoundFire2>();
  screens::AddSound(sounds, "Blast3", "blast3")->AddComponent<SoundFire3>();
  for (int i = 1; i <= 3; ++i) build.blastSounds.emplace_back(sounds->Find("Blast" + std::to_string(i))->GetComponent<AudioSource>());
}

}  // namespace gb::level
