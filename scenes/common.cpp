/*
 * Turns screen files into scenes and makes the objects that menu scenes share. ReadScreen makes
 * the component types known and only then reads a file; the result is held by shared pointer and
 * built later, whole by BuildScreen or one template at a time by BuildFromTemplate. Both pass
 * SetTexts as the hook, so captions from either path are set in the same way. PrepareFileScene
 * keeps the two stages apart: a fault in reading is returned before the scene is built, a fault in
 * building is only logged.
 */
#include "scenes/common.h"

#include "game/foundation/back_key.h"
#include "game/foundation/language.h"
#include "game/foundation/sound_players.h"
#include "game/economy/ad_scripts.h"
#include "game/economy/fortune_wheel.h"
#include "game/level/game.h"
#include "game/level/level_selection.h"
#include "game/economy/shop.h"
#include "game/level/menu_backdrop.h"
#include "game/multiplayer/played_by.h"
#include "game/level/game_manager.h"
#include "game/level/menu_exit.h"
#include "game/level/menus.h"
#include "game/level/pause_start.h"
#include "game/level/player_stats.h"
#include "game/level/replay_shelf.h"
#include "game/level/resume_card.h"
#include "game/multiplayer/competition.h"
#include "game/multiplayer/online_card.h"
#include "game/multiplayer/online_lobby.h"
#include "game/multiplayer/player_badges.h"
#include "game/player/feedback.h"
#include "game/player/player_keys.h"
#include "game/foundation/volume.h"
#include "platform/wheel/picker_wheel.h"
#include "platform/core/component_types.h"
#include "platform/core/files.h"
#include "platform/log/log.h"

namespace gb::screens {

// One flag sets both looping and playing on awake, so with music false the source stays silent
// until something plays it.
GameObject* AddSound(GameObject* parent, const std::string& name, const std::string& clip, bool music) {
  GameObject* object = Engine::Current().CreateObject(name, parent);
  AudioSource* source = object->AddComponent<AudioSource>();
  source->clip = AudioClip::Named(clip);
  source->loop = music;
  source->playOnAwake = music;
  return object;
}

// Makes new objects on each call and looks for no earlier ones, so a scene that calls it twice
// gets two sets of click sounds and two MenuScripts.
MenuScript* AddMenuBasics() {
  Engine& engine = Engine::Current();
  AddLanguage();
  GameObject* sounds = engine.CreateObject("Sounds");
  AddSound(sounds, "Click", "click")->AddComponent<SoundVzik>();
  AddSound(sounds, "SceneChange", "scene_change")->AddComponent<SoundVziks>();
  return engine.CreateObject("MenuScript")->AddComponent<MenuScript>();
}

namespace {

// The game's texts in a file: a Text's text in three languages, shown in the
// run's language from the first frame and kept for the others; with
// "once": true shown alone, for a caption the game changes later (a shop
// card's BUY that becomes PURCHASED).
std::string SetTexts(Component& component, const std::string& field, const Json& texts) {
  // Only the "text" field of a Text is translated here; any other component or field goes through
  // the setter below, which reports its own fault.
  auto* text = dynamic_cast<Text*>(&component);
  if (!text || field != "text") {
    // A field that keeps its three texts (CaptionTexts) reads them itself.
    JsonFieldSetter setter(field, texts);
    component.Describe(setter);
    return setter.error;
  }
  // All three are checked before the Text is touched, so a bad entry leaves it as it was. With
  // "en" and "tr" as strings and "ru" as the number 5, the result is: the text for "ru" is not a
  // text.
  for (const char* code : {"en", "ru", "tr"}) {
    if (!texts[code].is_string()) return std::string("the text for \"") + code + "\" is not a text";
  }
  // Captions holds bare pointers into these strings, so they must stay alive until SetText or
  // Translate has returned.
  const std::string en = texts["en"], ru = texts["ru"], tr = texts["tr"];
  const Captions captions{en.c_str(), ru.c_str(), tr.c_str()};
  if (texts.contains("once")) {
    if (!texts["once"].is_boolean()) return "\"once\": expected true or false";
    if (texts["once"].get<bool>()) {
      text->SetText(Pick(captions));
      return {};
    }
  }
  // Reached when "once" is absent or false, so writing "once": false is the same as leaving it
  // out.
  ui::Translate(text, captions);
  return {};
}

}  // namespace

std::shared_ptr<const ScreenFile> ReadScreen(const std::string& name, std::string& error) {
  // The types the game's screen files name, known once for the run.
  static const bool known = [] {
    // The initialiser of a local static runs once, on the first call, and C++ makes any other
    // thread wait for it, so no read below starts before the types are added. A new component that
    // screen files are to name needs a line here, unless AddPlatformComponentTypes adds it.
    AddPlatformComponentTypes();
    ComponentTypes::Add<PickerWheel>();
    ComponentTypes::Add<Delete>();
    ComponentTypes::Add<Game>();
    ComponentTypes::Add<LockMark>();
    ComponentTypes::Add<Demo>();
    ComponentTypes::Add<RewardedAdScript>();
    ComponentTypes::Add<RewardButton>();
    ComponentTypes::Add<MusicAfterAd>();
    ComponentTypes::Add<AudioSource>();
    ComponentTypes::Add<BackKey>();
    ComponentTypes::Add<BackdropMaze>();
    ComponentTypes::Add<BackdropWalker>();
    ComponentTypes::Add<MenuScript>();
    ComponentTypes::Add<MenuHistory>();
    ComponentTypes::Add<RateTheGame>();
    ComponentTypes::Add<PanelActionsSale>();
    ComponentTypes::Add<LeaveQuestion>();
    ComponentTypes::Add<SettingSwitch>();
    ComponentTypes::Add<SliderMusic>();
    ComponentTypes::Add<VolumeValue>();
    ComponentTypes::Add<Shop>();
    ComponentTypes::Add<PlayedBy>();
    ComponentTypes::Add<OnlineLobby>();
    // A level's screen.
    ComponentTypes::Add<GameManager>();
    ComponentTypes::Add<MenuExit>();
    ComponentTypes::Add<PauseStart>();
    ComponentTypes::Add<ResumeCard>();
    ComponentTypes::Add<Feedback>();
    ComponentTypes::Add<CountUp>();
    ComponentTypes::Add<PlayerStats>();
    ComponentTypes::Add<Player2Podmoga>();
    ComponentTypes::Add<Player3Podmoga>();
    ComponentTypes::Add<KeysLabel>();
    ComponentTypes::Add<InterstitialAdScript>();
    ComponentTypes::Add<Competition>();
    ComponentTypes::Add<Competition3>();
    ComponentTypes::Add<ReplayShelf>();
    ComponentTypes::Add<OnlineCard>();
    return true;
  }();
  (void)known;
  return ScreenFile::ReadKept(AssetPath("screens/" + name + ".json"), error);
}

// Returns null after logging the fault, so a caller must check the result before using it.
GameObject* BuildFromTemplate(const ScreenFile& screen, const std::string& templateName, GameObject* parent,
                              const std::string& name, const std::string& variant) {
  std::string error;
  GameObject* made = screen.BuildTemplate(templateName, parent, name, ScreenHooks{SetTexts}, error, variant);
  if (!made) Debug::Log(error);
  return made;
}

// The returned build shares ownership of the screen, which therefore lives until the scene is
// built, even when nothing else holds it. BuildScreen's result is dropped there, so a node that
// fails leaves a partial scene and a line in the log.
std::optional<SceneBuild> PrepareFileScene(const std::string& name, std::string& error) {
  std::shared_ptr<const ScreenFile> screen = ReadScreen(name, error);
  if (!screen) return std::nullopt;
  return SceneBuild([screen] {
    AddMenuBasics();
    BuildScreen(*screen);
  });
}

// Appends on each call without checking for an earlier suffix: adding " 2" twice to "PLAYER" gives
// "PLAYER 2 2". The kept languages and the shown string are changed separately, because a Text
// without an InternationalText has only the shown one. A null text is ignored.
void AppendToText(Text* text, const std::string& suffix) {
  if (!text) return;
  if (auto* kept = text->GetComponent<InternationalText>()) {
    for (std::string* each : {&kept->_en, &kept->_ru, &kept->_tr}) *each += suffix;
  }
  text->SetText(text->text() + suffix);
}

// The prefab's function owns its copies of the names and a share of the screen, so it can be used
// after the caller's own pointer is gone. Each copy is made with no parent, and is null when the
// template cannot be built.
Prefab TemplatePrefab(std::shared_ptr<const ScreenFile> screen, const std::string& templateName, const std::string& name,
                      const std::string& variant) {
  return Prefab(templateName, [screen = std::move(screen), templateName, name, variant] {
    return BuildFromTemplate(*screen, templateName, nullptr, name, variant);
  });
}

// error is written only on failure; on success it keeps whatever it held, so the return value is
// what tells the two apart.
bool BuildScreen(const ScreenFile& screen, GameObject* parent, std::string* error, const std::string& variant) {
  std::string fault;
  if (screen.Build(parent, ScreenHooks{SetTexts}, fault, variant)) return true;
  Debug::Log(fault);
  if (error) *error = fault;
  return false;
}

}  // namespace gb::screens
