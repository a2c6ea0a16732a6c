#include "game/level/pause_start.h"

#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/level/resume_card.h"
#include "game/multiplayer/online_card.h"
#include "game/player/feedback.h"

namespace gb {

void PauseStart::Update() {
  // A death's still moment holds the clock, whatever else would run it.
  if (Feedback::Holding()) {
    Time::SetTimeScale(0.0f);
    return;
  }
  // The exit panel pauses the level itself, and its own closing resumes it;
  // once a scene is chosen (from the start panel too) time runs so it loads.
  if (const MenuExit* menu = MenuExit::instance.get(); menu && (Shown(menu->panelExit) || menu->leaving())) return;
  HistoryFonSound* music = HistoryFonSound::Instance.get();
  if (Shown(panelStart) || ResumeCard::Showing() || OnlineCard::Showing()) {
    if (music) music->valueVol = 0.0f;
    Time::SetTimeScale(0.0f);
  } else {
    if (music) music->valueVol = PlayerPrefs::GetFloat(prefs::kVolume);
    Time::SetTimeScale(1.0f);
  }
}

}  // namespace gb
