#include "scenes/wheel_scene.h"

#include "game/foundation/sound_players.h"
#include "scenes/common.h"

namespace gb {

std::optional<SceneBuild> PrepareWheelScene(std::string& error) {
  std::shared_ptr<const ScreenFile> file = screens::ReadScreen("wheel", error);
  if (!file) return std::nullopt;
  return SceneBuild([file] {
    const ScreenFile& screen = *file;
    Engine& engine = Engine::Current();
    screens::AddMenuBasics();

    GameObject* sounds = engine.FindByPath("Sounds");
    GameObject* music = screens::AddSound(sounds, "Music", "music_wheel", true);
    // The menu's slider starts at half volume; a saved volume replaces it.
    music->AddComponent<FortuneSound>()->valueVol = 0.5f;
    screens::AddSound(sounds, "SpinStart", "panel_swish")->AddComponent<VguhSound>();
    screens::AddSound(sounds, "Prize", "coins_won")->AddComponent<SoundCoinPlus>();

    // The way home, the wheel and its pieces, the ad and the spin it pays for.
    screens::BuildScreen(screen);
  });
}

}  // namespace gb
