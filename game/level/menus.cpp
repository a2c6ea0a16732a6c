/*
 * Runs the panels, switches and buttons of the menus, with many of their actions registered by
 * name in Operations. In MenuExit the panel and the time scale go together: opening it stops game
 * time, and closing it or leaving starts time again. Whether a panel or switch is on is read back
 * from the object or the saved preferences, not from a separate flag, so a change made elsewhere
 * is seen at the next press.
 */
#include "game/level/menus.h"

#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/level/resume_card.h"
#include "game/multiplayer/online_card.h"
#include "game/player/player_inputs.h"
#include "platform/core/field_json.h"
#include "platform/core/singleton.h"
#include "platform/device/device.h"
#include "platform/prefs/preference_store.h"

namespace gb {

// ---- MenuExit ------------------------------------------------------------------------

void MenuExit::Awake() { RegisterNewest(instance, this); }

void MenuExit::Start() { SetShown(panelExit, false); }

void MenuExit::Update() {
  // Tested in each Update, not once in Start, so the button also goes when the match becomes
  // shared later or something shows it again.
  if (pauseButton && PlayerInputs::SharedMatch() && Shown(pauseButton)) SetShown(pauseButton, false);
}

void MenuExit::OpenPanelExit() {
  const GameManager* manager = GameManager::instance.get();
  if (!manager) return;
  // A match shared with players elsewhere does not stop for one of them.
  if (PlayerInputs::SharedMatch()) return;
  if (manager->Decided() || Shown(manager->panelStart)) return;
  // Only the music's current volume goes to zero. The saved preference is left alone, and
  // ClosePanelExit restores the volume from it.
  if (HistoryFonSound* music = HistoryFonSound::Instance.get()) music->valueVol = 0.0f;
  SetShown(panelExit, true);
  GameManager::instance->ShowAdv();
  Time::SetTimeScale(0.0f);
}

void MenuExit::ClosePanelExit() {
  Time::SetTimeScale(1.0f);
  if (HistoryFonSound* music = HistoryFonSound::Instance.get()) music->valueVol = PlayerPrefs::GetFloat(prefs::kVolume);
  SetShown(panelExit, false);
}

void MenuExit::LevelName(const std::string& name) {
  // Has to come before the wait: Invoke counts game time, so with the scale still at 0 from the
  // open panel the half second would never pass and the scene would not load.
  Time::SetTimeScale(1.0f);
  Play<SoundVziks>();
  nameScene = name;
  // From here on Leave and Back do nothing, so pressing again during the half second does not
  // schedule another load through them.
  leaving_ = true;
  Invoke(&MenuExit::LevelNameInvoke, 0.5f);
}

void MenuExit::LevelNameInvoke() { SceneManager::LoadScene(nameScene); }

void MenuExit::Restart() { LevelName(SceneManager::GetActiveScene().name); }

void MenuExit::Leave(const std::string& name) {
  if (!leaving_) LevelName(name);
}

void MenuExit::Back(const std::string& fromStart) {
  if (leaving_) return;
  const GameManager* manager = GameManager::instance.get();
  if (PlayerInputs::SharedMatch()) {
    // Nothing stops for one player: the back key asks before leaving, until the match is decided.
    OnlineCard* online = OnlineCard::instance.get();
    if (online && manager && !manager->Decided()) online->ToggleLeaveQuestion();
    return;
  }
  if (ResumeCard* resume = ResumeCard::instance.get(); resume && ResumeCard::Showing()) {
    // The card is dealt with first, then the exit panel opens in the same press. OpenPanelExit
    // still makes its own checks, so a decided level or a visible start panel keeps it shut.
    resume->GoOn();
    OpenPanelExit();
  } else if (manager && Shown(manager->panelStart)) {
    LevelName(fromStart);
  } else if (Shown(panelExit)) {
    ClosePanelExit();
  } else {
    OpenPanelExit();
  }
}

void MenuExit::Operations(OperationVisitor& v) {
  v.Operation("OpenPanelExit", [this] { OpenPanelExit(); });
  v.Operation("ClosePanelExit", [this] { ClosePanelExit(); });
  v.Operation("Restart", [this] { Restart(); });
  v.Operation("LevelName", [this](const std::string& name) { LevelName(name); });
  v.Operation("Leave", [this](const std::string& name) { Leave(name); });
  v.Operation("Back", [this](const std::string& name) { Back(name); });
}

// ---- MenuHistory -----------------------------------------------------------------------

void MenuHistory::Start() {
  for (const ObjectRef* o : {&knopka1, &knopka2, &knopka3, &knopka4}) SetShown(*o, false);
  // These calls are not cancelled when ShowNow brings the menu up early. They still fire, but only
  // show what is already shown and hide what is already hidden.
  Invoke(&MenuHistory::OpenCanvas1, 2.5f);
  Invoke(&MenuHistory::OpenCanvas2, 3.0f);
  Invoke([this] { SetShown(skip, false); }, 3.0f);
}

void MenuHistory::ShowNow() {
  OpenCanvas1();
  OpenCanvas2();
  SetShown(skip, false);
}

void MenuHistory::Operations(OperationVisitor& v) {
  v.Operation("Pokaz", [this] { Pokaz(); });
  v.Operation("PokazArena", [this] { PokazArena(); });
  v.Operation("ShowNow", [this] { ShowNow(); });
}

void MenuHistory::OpenCanvas1() {
  SetShown(canvas1, true);
  SetShown(canvas2, true);
}

void MenuHistory::OpenCanvas2() {
  SetShown(canvas3, true);
  SetShown(canvas4, true);
  SetShown(canvas5, true);
}

void MenuHistory::Pokaz() {
  Play<SoundVzik>();
  // One visible button is enough to count as open, so a half-shown pair is hidden by the next
  // press, not completed.
  const bool shown = Shown(knopka1) || Shown(knopka2);
  SetShown(knopka1, !shown);
  SetShown(knopka2, !shown);
}

void MenuHistory::PokazArena() {
  Play<SoundVzik>();
  // Nothing in this class shows knopka4, but testing and hiding it here lets one press put both
  // away.
  if (Shown(knopka3) || Shown(knopka4)) {
    SetShown(knopka3, false);
    SetShown(knopka4, false);
  } else {
    SetShown(knopka3, true);
  }
}

void MenuHistory::Describe(FieldVisitor& v) {
  v.Field("knopka1", knopka1);
  v.Field("knopka2", knopka2);
  v.Field("knopka3", knopka3);
  v.Field("knopka4", knopka4);
  v.Field("canvas1", canvas1);
  v.Field("canvas2", canvas2);
  v.Field("canvas3", canvas3);
  v.Field("canvas4", canvas4);
  v.Field("canvas5", canvas5);
  v.Field("skip", skip);
}

// ---- The small ones -------------------------------------------------------------------------

void PanelActionsSale::ClosePanel() { SetShown(panelActions, false); }

void LeaveQuestion::Back() {
  // Each press deals with one layer, the first that applies: the lobby, then the settings, then
  // the question. With the lobby and the settings both open, the first press goes to the lobby and
  // the settings stay.
  if (OnlineLobby* lobby = online.get(); lobby && lobby->Showing()) {
    lobby->Back();
  } else if (PanelActionsSale* s = settings.get(); s && Shown(s->panelActions)) {
    s->ClosePanel();
  } else {
    SetShown(question, !Shown(question));
  }
}

void LeaveQuestion::Leave() { device::Quit(); }

void LeaveQuestion::Operations(OperationVisitor& v) {
  v.Operation("Back", [this] { Back(); });
  v.Operation("Stay", [this] { Stay(); });
  v.Operation("Leave", [this] { Leave(); });
}

// Gives each effect the name it goes by as a field value. A new Effect value needs its own entry
// in kNames.
template <>
struct FieldCodec<SettingSwitch::Effect> : EnumCodec<SettingSwitch::Effect> {
  static constexpr const char* kWhat = "a switch's effect";
  static constexpr EnumName kNames[] = {{static_cast<int>(SettingSwitch::Effect::kNone), "none"},
                                        {static_cast<int>(SettingSwitch::Effect::kFullscreen), "fullscreen"},
                                        {static_cast<int>(SettingSwitch::Effect::kBuzz), "buzz"}};
};

void SettingSwitch::Awake() {
  // Replaces whatever fallback the field held. Done in Awake, so that the caption set in Start
  // already reflects it.
  if (effect == Effect::kFullscreen) fallback = device::FullscreenByDefault();
}

bool SettingSwitch::On() const { return prefs::SwitchOn(key, fallback); }

void SettingSwitch::Toggle() {
  // Taken before the store changes, because On() answers from the store and would give the new
  // state afterwards. With nothing stored and a fallback of true, the first tap stores 0.
  const bool on = !On();
  PlayerPrefs::SetInt(key, on ? 1 : 0);
  Play<SoundVzik>();
  // Has to follow SetInt, since Show asks On() again to choose the caption.
  Show();
  if (effect == Effect::kFullscreen) device::SetFullscreen(on);
  if (effect == Effect::kBuzz && on) device::Buzz(0.5f, 0.08f);  // what it feels like
}

void SettingSwitch::Show() {
  if (Text* t = caption.get()) t->SetText(Pick((On() ? whenOn : whenOff).view()));
}

void SettingSwitch::Describe(FieldVisitor& v) {
  v.Field("key", key);
  v.Field("fallback", fallback);
  v.Field("effect", effect);
  v.Field("whenOn", whenOn);
  v.Field("whenOff", whenOff);
  v.Field("caption", caption);
  v.Computed("on", [this] { return On(); });
}

void Delete::Awake() {
  // With no balance saved, coins keeps the value its field already had.
  if (PlayerPrefs::HasKey(prefs::kCoin)) coins = PlayerPrefs::GetInt(prefs::kCoin);
}

void Delete::DeleteAll() { PlayerPrefs::DeleteAll(); }

void Delete::Operations(OperationVisitor& v) {
  static constexpr Captions kErased{"Everything erased.", "Всё стёрто.", "Her şey silindi."};
  static constexpr Captions kCoinsSaved{"Saved coins: ", "Сохранено монет: ", "Kayıtlı altın: "};
  static constexpr Captions kUnlocked{"All 66 levels hold three stars.", "У всех 66 уровней три звезды.",
                                      "66 seviyenin hepsinde üç yıldız var."};
  // The operations capture this helper by value, because they can run after this function has
  // returned and its locals are gone. The captions are static, so they need no capture.
  auto say = [this](const std::string& line) {
    if (Text* t = status.get()) t->SetText(line);
  };
  v.Operation("Erase", [this, say] {
    DeleteAll();
    say(Pick(kErased));
  });
  v.Operation("AddCoins", [this, say] {
    Dobavka();
    // Read back from the store, so the line reports what was saved and not the panel's own copy.
    say(Pick(kCoinsSaved) + std::to_string(PlayerPrefs::GetInt(prefs::kCoin)));
  });
  v.Operation("UnlockAll", [this, say] {
    OpenLevel();
    say(Pick(kUnlocked));
  });
}

void Delete::Dobavka() {
  // A plain int sum could overflow here: 2147483000 + 1000 lies past the int maximum of
  // 2147483647.
  coins = SaturatingAdd(coins, 1000);
  PlayerPrefs::SetInt(prefs::kCoin, coins);
}

void Delete::OpenLevel() {
  // LevelEntry and ContinueStory both test for exactly 3, so this value makes them treat each
  // level as won.
  for (const std::string& key : prefs::AllLevelKeys()) PlayerPrefs::SetInt(key, 3);
}

}  // namespace gb
