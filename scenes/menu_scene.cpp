#include "scenes/menu_scene.h"

#include <algorithm>

#include <SDL.h>

#include "game/foundation/back_key.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/foundation/sprite_names.h"
#include "game/foundation/volume.h"
#include "game/level/menu_backdrop.h"
#include "game/level/menus.h"
#include "game/level/scene_names.h"
#include "platform/core/screen.h"
#include "platform/device/device.h"
#include "platform/ui/focus.h"
#include "scenes/common.h"

namespace gb {
namespace {

constexpr Captions kTagline{"Place a bomb and run!", "Поставь бомбу и беги!", "Bombayı koy ve kaç!"};
constexpr Captions kStory{"STORY", "СЮЖЕТ", "HİKÂYE"};
constexpr Captions kArena{"ARENA", "АРЕНА", "ARENA"};
constexpr Captions kLevels{"LEVELS", "УРОВНИ", "SEVİYELER"};
constexpr Captions kContinue{"CONTINUE", "ПРОДОЛЖИТЬ", "DEVAM ET"};
constexpr Captions kTwoPlayers{"2 PLAYERS", "2 ИГРОКА", "2 OYUNCU"};
constexpr Captions kThreePlayers{"3 PLAYERS", "3 ИГРОКА", "3 OYUNCU"};
constexpr Captions kShop{"SHOP", "МАГАЗИН", "MAĞAZA"};
constexpr Captions kWheel{"WHEEL", "КОЛЕСО", "ÇARK"};
constexpr Captions kSettings{"SETTINGS", "НАСТРОЙКИ", "AYARLAR"};
constexpr Captions kVolume{"VOLUME", "ГРОМКОСТЬ", "SES"};
constexpr Captions kClose{"CLOSE", "ЗАКРЫТЬ", "KAPAT"};
constexpr Captions kTapToSkip{"Tap to start", "Нажми, чтобы начать", "Başlamak için dokun"};
constexpr Captions kReduceMotionOn{"REDUCE MOTION: ON", "МЕНЬШЕ ДВИЖЕНИЯ: ВКЛ", "AZ HAREKET: AÇIK"};
constexpr Captions kReduceMotionOff{"REDUCE MOTION: OFF", "МЕНЬШЕ ДВИЖЕНИЯ: ВЫКЛ", "AZ HAREKET: KAPALI"};
constexpr Captions kFullscreenOn{"FULL SCREEN: ON", "ВО ВЕСЬ ЭКРАН: ВКЛ", "TAM EKRAN: AÇIK"};
constexpr Captions kFullscreenOff{"FULL SCREEN: OFF", "ВО ВЕСЬ ЭКРАН: ВЫКЛ", "TAM EKRAN: KAPALI"};
constexpr Captions kVibrationOn{"VIBRATION: ON", "ВИБРАЦИЯ: ВКЛ", "TİTREŞİM: AÇIK"};
constexpr Captions kVibrationOff{"VIBRATION: OFF", "ВИБРАЦИЯ: ВЫКЛ", "TİTREŞİM: KAPALI"};
constexpr Captions kLeaveQuestion{"LEAVE THE GAME?", "ВЫЙТИ ИЗ ИГРЫ?", "OYUNDAN ÇIKILSIN MI?"};
constexpr Captions kStay{"STAY", "ОСТАТЬСЯ", "KAL"};
constexpr Captions kLeave{"LEAVE", "ВЫЙТИ", "ÇIK"};

// The first level not yet won, in the order of the seasons.
std::string NextLevelToPlay() {
  for (const std::string& key : prefs::AllLevelKeys()) {
    if (PlayerPrefs::GetInt(key) != 3) return key;
  }
  return prefs::AllLevelKeys().back();
}

// The living maze behind the menu: the first season's maze, dim, over the
// whole screen, with a character walking its lanes and a ghost after it.
void AddLivingMaze(GameObject* canvas) {
  GameObject* field = ui::MakeRect(canvas, "Maze");
  field->GetComponent<RectTransform>()->Stretch();
  auto* maze = field->AddComponent<BackdropMaze>();
  maze->raycastTarget = false;
  maze->color = {0.3f, 0.33f, 0.42f, 1.0f};  // dim, so the menu reads over it
  maze->floor = Sprite::Named("season1/floor");
  maze->floorAlt = Sprite::Named("season1/floor2");
  maze->wall = Sprite::Named("season1/wall");
  maze->block = Sprite::Named("season1/block");
  // A loop round two open rows and two open columns.
  std::vector<Vector2Int> loop;
  for (int c = 6; c < 18; ++c) loop.push_back({c, 4});
  for (int r = 4; r < 8; ++r) loop.push_back({18, r});
  for (int c = 18; c > 6; --c) loop.push_back({c, 8});
  for (int r = 8; r > 4; --r) loop.push_back({6, r});
  const std::pair<const char*, std::string> walkers[] = {{"Runner", CharacterBase(13)}, {"Ghost", GhostBase("red")}};
  for (size_t i = 0; i < 2; ++i) {
    GameObject* walker = ui::MakePinned(field, walkers[i].first, {0, 0}, maze->CellCentre(6, 4), {maze->cellSize, maze->cellSize});
    Image* image = ui::MakeImage(walker, "", {0.85f, 0.87f, 0.95f, 1.0f});
    image->raycastTarget = false;
    image->preserveAspect = true;
    auto* walk = walker->AddComponent<BackdropWalker>();
    walk->maze = maze;
    walk->loop = loop;
    walk->look = walkers[i].second;
    walk->lag = i == 0 ? 0.0f : 3.0f;  // the ghost three cells behind
  }
}

// A switch of the settings, pinned at its row of the card.
SettingSwitch* AddSwitch(GameObject* card, const std::string& name, float y, const char* key, bool fallback,
                         const Captions& on, const Captions& off) {
  GameObject* row = ui::MakePinned(card, name, {0.5f, 0}, {0, y}, {520, 80});
  Button* button = ui::MakeButton(row, "", "ui/button_blue", 26);
  auto* setting = row->AddComponent<SettingSwitch>();
  setting->key = key;
  setting->fallback = fallback;
  setting->whenOn = on;
  setting->whenOff = off;
  setting->caption = ui::CaptionOf(button);
  const Ref<SettingSwitch> owner(setting);
  button->AddListener([owner] {
    if (SettingSwitch* s = owner.get()) s->Toggle();
  });
  return setting;
}

void BuildSettings(GameObject* canvas, PanelActionsSale* side) {
  GameObject* card = ui::MakeModal(canvas, "Settings", {600, 630});
  GameObject* layer = card->parent();
  side->panelActions = layer;
  layer->SetActive(false);
  ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 46}, {540, 52}), kSettings, 38, ui::kGold, true)->outline = 3;
  ui::MakeLabel(ui::MakePinned(card, "Caption", {0.5f, 0}, {0, 108}, {540, 36}), kVolume, 26, ui::kInk, true);
  GameObject* sliderObject = ui::MakePinned(card, "Volume", {0.5f, 0}, {-40, 158}, {340, 30});
  Slider* slider = ui::MakeSlider(sliderObject);
  sliderObject->AddComponent<FocusFirst>();
  // The slider's value starts at 0, so a saved 0 tells no listener.
  Text* percent = ui::MakeLabel(ui::MakePinned(card, "Percent", {0.5f, 0}, {196, 158}, {96, 40}), "0%", 26);

  // The menu's theme plays here; the slider sets it and saves the volume. The
  // remembered position lives beside it, outside the card, so it wakes with
  // the menu and sets the theme and the saved volume before the first frame
  // whether or not the settings are ever opened.
  GameObject* theme = Engine::Current().CreateObject("MainTheme");
  AudioSource* music = theme->AddComponent<AudioSource>();
  music->clip = AudioClip::Named("music_theme");
  music->loop = true;
  music->playOnAwake = true;
  music->SetVolume(0.0f);  // silent until the saved volume is applied
  theme->AddComponent<SliderMusic>()->slider = slider;
  const Ref<VolumeValue> saver(theme->AddComponent<VolumeValue>());
  slider->AddListener([saver, percent](float v) {
    if (VolumeValue* s = saver.get()) s->SetVolume(v);
    percent->SetText(std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + "%");
  });

  // No shake and no flash of the screen, for a player who wants less motion;
  // the whole screen for the game; a buzz on a death and a near blast.
  AddSwitch(card, "ReduceMotion", 250, prefs::kReduceMotion, false, kReduceMotionOn, kReduceMotionOff);
  AddSwitch(card, "Fullscreen", 340, prefs::kFullscreen, device::FullscreenByDefault(), kFullscreenOn, kFullscreenOff)
      ->onChange = [](bool on) { device::SetFullscreen(on); };
  AddSwitch(card, "Vibration", 430, prefs::kVibration, true, kVibrationOn, kVibrationOff)->onChange = [](bool on) {
    if (on) device::Buzz(0.5f, 0.08f);  // what it feels like
  };

  // Hold the version for a while and the developer panel opens.
  GameObject* version = ui::MakePinned(card, "Version", {0.5f, 1}, {0, -116}, {300, 28});
  Text* label = ui::MakeLabel(version, "Gridblast 0.1.0", 18, {0.55f, 0.58f, 0.7f, 1});
  label->raycastTarget = true;
  auto* hold = version->AddComponent<LongPress>();
  hold->holdSeconds = 2.0f;
  hold->onHold = [] { SceneManager::LoadScene(scenes::kDeveloper); };

  GameObject* close = ui::MakePinned(card, "Close", {0.5f, 1}, {0, -56}, {260, 88});
  ui::MakeButton(close, kClose, "ui/button_green");
  const Ref<PanelActionsSale> panel(side);
  close->GetComponent<Button>()->AddListener([panel] {
    if (PanelActionsSale* p = panel.get()) p->ClosePanel();
  });
}

// The way out asks first: a back key pressed once too often keeps the player
// in the game. Returns the card's layer, hidden.
GameObject* BuildLeaveCard(GameObject* canvas) {
  GameObject* card = ui::MakeModal(canvas, "Leave", {560, 270});
  GameObject* layer = card->parent();
  ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 64}, {500, 56}), kLeaveQuestion, 36, ui::kGold, true)->outline = 3;
  const ObjectRef shown(layer);
  const std::vector<Button*> buttons = ui::Buttons(card, ui::Row({0.5f, 1}, {-240, -80}, {230, 88}, 20),
                                                   {{"Stay", "", "ui/button_green", [shown] { SetShown(shown, false); }},
                                                    {"Leave", "", "ui/button", [] {
                                                       SDL_Event quit{};
                                                       quit.type = SDL_QUIT;
                                                       SDL_PushEvent(&quit);
                                                     }}},
                                                   30);
  buttons[0]->gameObject().AddComponent<FocusFirst>();
  ui::Translate(ui::CaptionOf(buttons[0]), kStay);
  ui::Translate(ui::CaptionOf(buttons[1]), kLeave);
  layer->SetActive(false);
  return layer;
}

}  // namespace

std::optional<SceneBuild> PrepareMenuScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    MenuScript* menu = screens::AddMenuBasics();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    screens::AddBackdrop(canvas);
    AddLivingMaze(canvas);

    // A screen taller than 16:9 (4:3) spreads the menu over the height it adds.
    const float extra = std::max(0.0f, Screen::rect().h - static_cast<float>(kLogicalHeight));
    GameObject* title = ui::MakePinned(canvas, "Title", {0.5f, 0}, {0, 84 + extra * 0.2f}, {900, 110});
    ui::MakeLabel(title, "GRIDBLAST", 92, ui::kGold, true)->outline = 5;
    auto* drop = title->AddComponent<Animator>();
    drop->AddClip("Hello", {AnimationClip::Kind::kSlide, 0.8f, 0, 1, {0, -140}});
    drop->SetTrigger("Hello");
    ui::MakeLabel(ui::MakePinned(canvas, "Tagline", {0.5f, 0}, {0, 150 + extra * 0.2f}, {900, 34}), kTagline, 26, {0.85f, 0.87f, 0.95f, 1});

    auto* history = engine.CreateObject("MenuHistory")->AddComponent<MenuHistory>();
    engine.CreateObject("RateTheGame")->AddComponent<RateTheGame>();
    auto* side = engine.CreateObject("PanelActionsSale")->AddComponent<PanelActionsSale>();
    const Ref<MenuScript> go(menu);
    auto load = [go](std::string scene) {
      return [go, scene] {
        if (MenuScript* m = go.get()) m->LevelName(scene);
      };
    };

    // Shown 2.5 s in: the two roads, and the coins.
    GameObject* roads = ui::MakePinned(canvas, "Roads", {0.5f, 0}, {0, 222 + extra * 0.4f}, {760, 320}, {0.5f, 0});
    roads->SetActive(false);
    history->canvas1 = roads;
    const ui::Cells column = ui::Column({0, 0}, {180, 0}, {340, 84}, 20, {0.5f, 0});
    const Ref<MenuHistory> reveal(history);
    auto buttons = ui::Buttons(roads, column, {{"Story", "", "ui/button_green", [reveal] {
                                                  if (MenuHistory* h = reveal.get()) h->Pokaz();
                                                }},
                                               {"Arena", "", "ui/button", [reveal] {
                                                  if (MenuHistory* h = reveal.get()) h->PokazArena();
                                                }}},
                               36);
    ui::Translate(ui::CaptionOf(buttons[0]), kStory);
    buttons[0]->gameObject().AddComponent<FocusFirst>();
    ui::Translate(ui::CaptionOf(buttons[1]), kArena);

    GameObject* story = ui::MakePinned(roads, "StoryChoices", {0, 0}, {380, 0}, {416, 84}, {0, 0});
    const ui::Cells pair = ui::Row({0, 0.5f}, {0, 0}, {204, 84}, 8, {0, 0.5f});
    GameObject* levels = ui::MakeCell(story, "Levels", pair, 0);
    ui::MakeButton(levels, kLevels, "ui/button_blue", 26)->AddListener(load(scenes::kLevelSelection));
    GameObject* next = ui::MakeCell(story, "Continue", pair, 1);
    ui::MakeButton(next, kContinue, "ui/button_blue", 24)->AddListener([go] {
      if (MenuScript* m = go.get()) m->LevelName(NextLevelToPlay());
    });
    history->knopka1 = levels;
    history->knopka2 = next;

    GameObject* arena = ui::MakePinned(roads, "ArenaChoices", {0, 0}, {380, 104}, {416, 84}, {0, 0});
    GameObject* two = ui::MakeCell(arena, "TwoPlayers", pair, 0);
    ui::MakeButton(two, kTwoPlayers, "ui/button_blue", 24)->AddListener(load(scenes::kTwoPlayerSelection));
    GameObject* three = ui::MakeCell(arena, "ThreePlayers", pair, 1);
    ui::MakeButton(three, kThreePlayers, "ui/button_blue", 24)->AddListener(load(scenes::kThreePlayerSelection));
    history->knopka3 = arena;
    // The fourth choice stays hidden: the four-player selection opens from the shop.
    GameObject* four = ui::MakePinned(roads, "FourPlayers", {0, 0}, {380, 208}, {204, 84}, {0, 0});
    history->knopka4 = four;

    GameObject* coins = ui::MakeSafeArea(canvas, "Wallet");
    coins->SetActive(false);
    screens::AddCoinCounter(coins, {0, 0}, {24, 24});
    history->canvas2 = coins;

    // Shown 3 s in: the shop, the wheel and the settings.
    const std::pair<const char*, const char*> corner[] = {
        {"ShopButton", "ui/icon/shop"}, {"WheelButton", "ui/icon/wheel"}, {"SettingsButton", "ui/icon/gear"}};
    const Captions captions[] = {kShop, kWheel, kSettings};
    ObjectRef* reveals[] = {&history->canvas3, &history->canvas4, &history->canvas5};
    for (int i = 0; i < 3; ++i) {
      GameObject* group = ui::MakePinned(canvas, corner[i].first, {1, 1}, {-24.0f - 150.0f * static_cast<float>(2 - i), -24}, {136, 124}, {1, 1});
      Button* button = screens::AddIconButton(group, "Button", corner[i].second, {0.5f, 0}, {0, 0}, 84);
      ui::MakeLabel(ui::MakePinned(group, "Caption", {0.5f, 1}, {0, 0}, {136, 32}, {0.5f, 1}), captions[i], 20, ui::kInk, true);
      group->SetActive(false);
      *reveals[i] = group;
      if (i == 0) button->AddListener(load(scenes::kShop));
      if (i == 1) button->AddListener(load(scenes::kWheel));
      if (i == 2) {
        const Ref<PanelActionsSale> panel(side);
        button->AddListener([panel] {
          if (PanelActionsSale* p = panel.get()) SetShown(p->panelActions, true);
        });
      }
    }

    // Until the menu shows, a tap anywhere shows it at once.
    GameObject* skip = ui::MakeRect(canvas, "Skip");
    skip->GetComponent<RectTransform>()->Stretch();
    ui::MakeImage(skip, "", {0, 0, 0, 0.001f});
    ui::MakeLabel(ui::MakePinned(skip, "Hint", {0.5f, 1}, {0, -150}, {600, 36}), kTapToSkip, 24, {0.75f, 0.78f, 0.88f, 1});
    Button* skipButton = skip->AddComponent<Button>();
    const ObjectRef skipLayer(skip);
    skipButton->AddListener([reveal, skipLayer] {
      if (MenuHistory* h = reveal.get()) {
        h->OpenCanvas1();
        h->OpenCanvas2();
      }
      if (GameObject* s = skipLayer.get()) s->SetActive(false);
    });
    // Gone by itself once the menu shows.
    skipButton->Invoke([skipLayer] {
      if (GameObject* s = skipLayer.get()) s->SetActive(false);
    }, 3.0f);

    BuildSettings(canvas, side);

    // The way back: closes the settings, or asks before leaving the game
    // (and, asked, stays).
    const ObjectRef leave(BuildLeaveCard(canvas));
    const Ref<PanelActionsSale> panel(side);
    AddBackKey([panel, leave] {
      if (PanelActionsSale* p = panel.get(); p && Shown(p->panelActions)) {
        p->ClosePanel();
      } else {
        SetShown(leave, !Shown(leave));
      }
    });
  });
}

}  // namespace gb
