#include "game/level/game.h"

#include "game/foundation/pref_keys.h"
#include "platform/core/singleton.h"
#include "platform/prefs/preference_store.h"

namespace gb {

void Game::Awake() {
  RegisterFirstLive(Instance, this);
  if (PlayerPrefs::HasKey(prefs::kCoin)) Coins = PlayerPrefs::GetInt(prefs::kCoin);
}

// Every change of the balance saturates within the 32-bit range.
void Game::UseCoins(int amount) {
  Coins = SaturatingAdd(Coins, -int64_t{amount});
  PlayerPrefs::SetInt(prefs::kCoin, Coins);
}

void Game::UpdateAllCoinsUIText() {
  for (const Ref<Text>& label : allCoinsUIText) {
    Text* text = label.get();
    if (!text) return;  // a missing label stops the refresh there
    text->SetText(std::to_string(Coins));
  }
}

void Game::KonecMissii(int value) {
  Coins = SaturatingAdd(Coins, value);
  PlayerPrefs::SetInt(prefs::kCoin, Coins);
  UpdateAllCoinsUIText();
}

void Game::KonecLose(int value) {
  Coins = SaturatingAdd(Coins, -int64_t{value});
  PlayerPrefs::SetInt(prefs::kCoin, Coins);
  UpdateAllCoinsUIText();
}

}  // namespace gb
