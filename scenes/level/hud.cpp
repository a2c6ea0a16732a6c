// What a level shows over the maze: the level manager with its start,
// objectives, win and loss panels, the wallet and its coin labels, the
// player's badge and each player's heads-up display.

#include "game/economy/ad_scripts.h"
#include "game/foundation/back_key.h"
#include "game/foundation/language.h"
#include "game/foundation/pref_keys.h"
#include "game/foundation/sound_players.h"
#include "game/level/game.h"
#include "game/level/game_manager.h"
#include "game/level/level_hints.h"
#include "game/player/feedback.h"
#include "game/level/menu_exit.h"
#include "game/level/menu_script.h"
#include "game/level/pause_start.h"
#include "game/level/resume_card.h"
#include "game/level/player_stats.h"
#include "game/level/scene_names.h"
#include "game/multiplayer/player_badges.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/focus.h"
#include "scenes/level/build_context.h"
#include "scenes/common.h"
#include "scenes/ui_kit.h"

namespace gb::level {
namespace {

constexpr Captions kLevel{"LEVEL", "УРОВЕНЬ", "SEVİYE"};
constexpr Captions kGoalGhosts{"Blow up every ghost", "Взорви всех призраков", "Tüm hayaletleri patlat"};
constexpr Captions kGoalExit{"Then reach the exit", "Затем дойди до выхода", "Sonra çıkışa ulaş"};
constexpr Captions kPlay{"PLAY", "ИГРАТЬ", "OYNA"};
constexpr Captions kWon{"LEVEL COMPLETE!", "УРОВЕНЬ ПРОЙДЕН!", "SEVİYE TAMAMLANDI!"};
constexpr Captions kLost{"LEVEL FAILED", "УРОВЕНЬ ПРОВАЛЕН", "SEVİYE BAŞARISIZ"};
constexpr Captions kNext{"NEXT", "ДАЛЕЕ", "İLERİ"};
constexpr Captions kRetry{"RETRY", "ЕЩЁ РАЗ", "TEKRAR"};
constexpr Captions kLevels{"LEVELS", "УРОВНИ", "SEVİYELER"};
constexpr Captions kReward{"Reward", "Награда", "Ödül"};
constexpr Captions kPenalty{"Penalty", "Штраф", "Ceza"};
constexpr Captions kStoryDone{"THE STORY IS WON!", "СЮЖЕТ ПРОЙДЕН!", "HİKÂYE TAMAMLANDI!"};
constexpr Captions kStoryDoneText{"All 66 levels hold their stars. The arenas wait for you and your friends.",
                                  "Все 66 уровней со звёздами. Арены ждут тебя и твоих друзей.",
                                  "66 seviyenin hepsi yıldızlı. Arenalar seni ve arkadaşlarını bekliyor."};
// A match's texts.
constexpr Captions kArena{"ARENA", "АРЕНА", "ARENA"};
constexpr Captions kGoalLast{"Be the last one standing", "Останься последним", "Ayakta kalan son ol"};
constexpr Captions kGoalRivals{"Blast your rivals", "Взорви соперников", "Rakiplerini patlat"};
constexpr Captions kWins{"WINS", "ПОБЕДЫ", "GALİBİYETLER"};
constexpr Captions kPlayerWord{"PLAYER", "ИГРОК", "OYUNCU"};
constexpr Captions kWinsWord{"WINS!", "ПОБЕДИЛ!", "KAZANDI!"};
constexpr Captions kDraw{"NOBODY WINS", "НИКТО НЕ ПОБЕДИЛ", "KİMSE KAZANMADI"};
constexpr Captions kAgain{"AGAIN", "ЕЩЁ РАЗ", "TEKRAR"};
constexpr Captions kCharacters{"CHARACTERS", "ПЕРСОНАЖИ", "KARAKTERLER"};
constexpr Captions kClearScore{"CLEAR SCORE", "СБРОСИТЬ СЧЁТ", "SKORU SIFIRLA"};

const Color kDim{0.55f, 0.58f, 0.7f, 1.0f};

// "1.2.3" of "Season1.2.3", "2.1" of "Arena2.1"; another key as it is.
std::string LevelNumberOf(const std::string& key) {
  for (const std::string prefix : {"Season", "Arena"}) {
    if (key.rfind(prefix, 0) == 0) return key.substr(prefix.size());
  }
  return key;
}

// Where a match goes back to choose the characters again.
std::string SelectionOf(const LevelBuild& build) {
  return build.map.PlayerCount() >= 3 ? scenes::kThreePlayerSelection : scenes::kTwoPlayerSelection;
}

}  // namespace

void NumberBadge(GameObject* badge, int player) {
  ui::MakeImage(badge, "ui/avatar_tile", screens::kPlayerColors[(player - 1) % 4], true)->borderScale = 1.5f;
  ui::MakeLabel(ui::MakeRect(badge, "Number"), std::to_string(player), 24, ui::kInk, true)
      ->gameObject().GetComponent<RectTransform>()->Stretch();
}

namespace {

// A row of each player's number, in the player's colour, and a count beside
// it; the counts are returned in player order.
std::vector<Ref<Text>> Tally(GameObject* parent, const std::string& name, int players, float y) {
  GameObject* row = ui::MakePinned(parent, name, {0.5f, 0}, {0, y}, {420, 44});
  const float width = 110.0f;
  const ui::Cells cells = ui::Row({0.5f, 0.5f}, {-width * static_cast<float>(players) * 0.5f, 0}, {width, 44}, 0, {0, 0.5f});
  std::vector<Ref<Text>> counts;
  for (int k = 1; k <= players; ++k) {
    GameObject* cell = ui::MakeCell(row, "Player" + std::to_string(k), cells, k - 1);
    NumberBadge(ui::MakePinned(cell, "Badge", {0, 0.5f}, {8, 0}, {40, 40}, {0, 0.5f}), k);
    Text* count = ui::MakeLabel(ui::MakePinned(cell, "Count", {0, 0.5f}, {56, 0}, {54, 40}, {0, 0.5f}), "0", 30, ui::kGold, true);
    count->horizontal = Text::Align::kStart;
    counts.emplace_back(count);
  }
  return counts;
}

// An icon and a number beside it, as the coin counter and the stats show.
Text* IconCount(GameObject* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 at,
                float width, int fontSize) {
  GameObject* row = ui::MakePinned(parent, name, anchor, at, {width, 36}, {0.5f, 0.5f});
  ui::MakeImage(ui::MakePinned(row, "Icon", {0, 0.5f}, {0, 0}, {32, 32}, {0, 0.5f}), icon)->raycastTarget = false;
  Text* count = ui::MakeLabel(ui::MakePinned(row, "Count", {0, 0.5f}, {40, 0}, {width - 40, 36}, {0, 0.5f}), "0",
                              fontSize, ui::kInk, true);
  count->horizontal = Text::Align::kStart;
  return count;
}

Animator* PopIn(GameObject* object, const std::string& trigger, float delay = 0.0f) {
  auto* animator = object->AddComponent<Animator>();
  AnimationClip clip{AnimationClip::Kind::kPopIn, 0.45f};
  clip.delay = delay;
  animator->AddClip(trigger, clip);
  return animator;
}

// The buttons of a win or loss card: two side by side at its foot.
std::pair<GameObject*, GameObject*> CardButtons(GameObject* card, const std::string& a, const Captions& captionA,
                                                const std::string& spriteA, const std::string& b,
                                                const Captions& captionB, const std::string& spriteB) {
  const ui::Cells row = ui::Row({0.5f, 1}, {-120, -56}, {220, 64}, 20, {0.5f, 0.5f});
  GameObject* first = ui::MakeCell(card, a, row, 0);
  ui::MakeButton(first, captionA, spriteA);
  GameObject* second = ui::MakeCell(card, b, row, 1);
  ui::MakeButton(second, captionB, spriteB);
  return {first, second};
}

void OnClick(GameObject* object, std::function<void()> action) { object->GetComponent<Button>()->AddListener(std::move(action)); }

void BuildStartPanel(LevelBuild& build, MenuScript* menu) {
  GameManager* manager = build.manager;
  GameObject* card = ui::MakeModal(build.canvas, "PanelStart", {600, 430});
  manager->panelStart = card->parent();
  (void)menu;
  const bool match = build.map.match;
  const Captions& kind = match ? kArena : kLevel;
  GameObject* title = ui::MakePinned(card, "Title", {0.5f, 0}, {0, 52}, {540, 56});
  Text* heading = ui::Translate(ui::MakeLabel(title, "", 44, ui::kGold, true), kind, " " + LevelNumberOf(manager->keyName));
  heading->outline = 3;
  if (!manager->title.empty()) {
    // A level of its own idea says it under the heading (in English where
    // the map has no text for the language).
    auto or_en = [manager](const std::string& text) { return text.empty() ? manager->title.c_str() : text.c_str(); };
    ui::Translate(ui::MakeLabel(ui::MakePinned(card, "Idea", {0.5f, 0}, {0, 98}, {540, 30}), "", 22, ui::kGold),
                  {manager->title.c_str(), or_en(manager->titleRu), or_en(manager->titleTr)});
  }
  const ui::Cells goals = ui::Column({0.5f, 0}, {20, 118}, {440, 48}, 10, {0.5f, 0});
  const std::pair<const char*, Captions> lines[] = {{"ghost/red/down/idle", kGoalGhosts}, {"exit/0", kGoalExit}};
  if (match) {
    // One goal, and the wins so far.
    GameObject* line = ui::MakeCell(card, "Goal", goals, 0);
    ui::MakeImage(ui::MakePinned(line, "Icon", {0, 0.5f}, {-34, 0}, {44, 44}, {0.5f, 0.5f}), "bomb/0")->raycastTarget = false;
    ui::MakeLabel(ui::MakePinned(line, "Text", {0, 0}, {12, 0}, {430, 48}, {0, 0}), kGoalLast, 28)->horizontal = Text::Align::kStart;
    ui::MakeLabel(ui::MakePinned(card, "Wins", {0.5f, 0}, {0, 184}, {300, 28}), kWins, 20, kDim, true);
    build.startTally = Tally(card, "Tally", build.map.PlayerCount(), 218);
    // Each player's keys, for a keyboard shared between them.
    std::string keys;
    for (int k = 1; k <= build.map.PlayerCount(); ++k) keys += (k > 1 ? "    " : "") + std::to_string(k) + ": " + PlayerKeys(k);
    ui::MakeLabel(ui::MakePinned(card, "Keys", {0.5f, 0}, {0, 304}, {560, 28}), keys, 18, kDim);
  }
  for (int i = 0; i < (match ? 0 : 2); ++i) {
    GameObject* line = ui::MakeCell(card, i == 0 ? "Ghosts" : "Exit", goals, i);
    ui::MakeImage(ui::MakePinned(line, "Icon", {0, 0.5f}, {-34, 0}, {44, 44}, {0.5f, 0.5f}), lines[i].first)
        ->raycastTarget = false;
    Text* text = ui::MakeLabel(ui::MakePinned(line, "Text", {0, 0}, {12, 0}, {430, 48}, {0, 0}), lines[i].second, 28);
    text->horizontal = Text::Align::kStart;
  }
  GameObject* reward = ui::MakePinned(card, "Reward", {0.5f, 0}, {0, 262}, {300, 40});
  Text* rewardText = ui::MakeLabel(ui::MakePinned(reward, "Text", {0, 0.5f}, {0, 0}, {170, 40}, {0, 0.5f}), kReward, 26,
                                   kDim);
  rewardText->horizontal = Text::Align::kEnd;
  Text* amount = IconCount(reward, "Amount", "ui/coin/0", {1, 0.5f}, {-60, 0}, 120, 28);
  amount->SetText("+" + std::to_string(manager->valueZaKonecMisii));
  amount->color = ui::kGold;
  GameObject* play = ui::MakePinned(card, "Close", {0.5f, 1}, {0, -62}, {300, 76});
  manager->startButton = ui::MakeButton(play, kPlay, "ui/button_green", 34);
  play->AddComponent<FocusFirst>();
  const Ref<GameManager> owner(manager);
  OnClick(play, [owner] {
    if (GameManager* m = owner.get()) m->ClosePanelStart();
  });
  // The wrong level? Back to where it was chosen, as the back key does.
  Button* back = screens::AddIconButton(card, "Back", match ? "ui/icon/home" : "ui/icon/levels", {0, 0}, {16, 16}, 60);
  const std::string where = match ? SelectionOf(build) : std::string(scenes::kLevelSelection);
  back->AddListener([where] {
    if (MenuExit* m = MenuExit::instance.get(); m && !m->leaving()) m->LevelName(where);
  });
  Animator* show = PopIn(card, "Show");
  show->unscaledTime = true;  // the level is paused behind it
  show->SetTrigger("Show");
  // While the start panel shows, the level waits with its music silent.
  Engine::Current().CreateObject("PauseStart")->AddComponent<PauseStart>()->panelStart = manager->panelStart;
}

// A win card's reward and the balance under it; returns the reward's line.
GameObject* WinReward(GameObject* card, GameManager* manager, std::vector<Ref<Text>>& coinLabels, float y, float totalY) {
  GameObject* reward = ui::MakePinned(card, "Reward", {0.5f, 0}, {0, y}, {420, 40});
  Text* rewardText = ui::MakeLabel(ui::MakePinned(reward, "Text", {0, 0.5f}, {0, 0}, {170, 40}, {0, 0.5f}), kReward, 26, kDim);
  rewardText->horizontal = Text::Align::kEnd;
  Text* amount = IconCount(reward, "Amount", "ui/coin/0", {0.5f, 0.5f}, {100, 0}, 120, 28);
  amount->color = ui::kGold;
  manager->valueText = amount;
  Text* total = IconCount(card, "Coins", "ui/coin/0", {0.5f, 0}, {0, totalY}, 140, 24);
  coinLabels.emplace_back(total);
  // The balance counts up to what the win paid.
  auto* count = total->gameObject().AddComponent<CountUp>();
  count->label = total;
  count->target = [] { return Game::Instance ? Game::Instance->Coins : 0; };
  return reward;
}

// A match's win: "PLAYER n WINS!", the tally with its clear button, the
// reward, and the ways on: the match again or the characters again.
void BuildMatchWin(LevelBuild& build, GameObject* card, std::vector<Ref<Text>>& coinLabels, const Ref<MenuScript>& go) {
  GameManager* manager = build.manager;
  GameObject* title = ui::MakePinned(card, "Title", {0.5f, 0}, {0, 52}, {560, 56});
  Text* before = ui::MakeLabel(ui::MakePinned(title, "Player", {0.5f, 0.5f}, {-28, 0}, {228, 56}, {1, 0.5f}), kPlayerWord, 38, ui::kGold, true);
  before->horizontal = Text::Align::kEnd;
  Text* number = ui::MakeLabel(ui::MakePinned(title, "Number", {0.5f, 0.5f}, {0, 0}, {48, 56}), "", 44, ui::kInk, true);
  Text* after = ui::MakeLabel(ui::MakePinned(title, "Wins", {0.5f, 0.5f}, {28, 0}, {228, 56}, {0, 0.5f}), kWinsWord, 38, ui::kGold, true);
  after->horizontal = Text::Align::kStart;
  for (Text* t : {before, number, after}) t->outline = 3;
  build.winner = number;
  ui::MakeLabel(ui::MakePinned(card, "WinsCaption", {0.5f, 0}, {0, 112}, {300, 28}), kWins, 20, kDim, true);
  build.winTally = Tally(card, "Tally", build.map.PlayerCount(), 148);
  GameObject* clear = ui::MakePinned(card, "ClearScore", {0.5f, 0}, {0, 206}, {280, 50});
  ui::MakeButton(clear, kClearScore, "ui/button_red", 22);
  build.clearScore = clear;
  build.rewardLine = WinReward(card, manager, coinLabels, 262, 304);
  auto [again, characters] = CardButtons(card, "Win1", kAgain, "ui/button_green", "Win2", kCharacters, "ui/button");
  again->AddComponent<FocusFirst>();
  manager->win1 = again;
  manager->win2 = characters;
  OnClick(again, [go] {
    if (MenuScript* m = go.get()) m->RestartGame();
  });
  const std::string selection = SelectionOf(build);
  OnClick(characters, [go, selection] {
    if (MenuScript* m = go.get()) m->LevelName(selection);
  });
}

// The card after the last level's win: the story's close, and the way on to
// the level selection.
ObjectRef BuildStoryEnd(LevelBuild& build, const Ref<MenuScript>& go) {
  GameObject* card = ui::MakeModal(build.canvas, "PanelStoryEnd", {640, 430});
  Text* title = ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 56}, {580, 60}), kStoryDone, 44, ui::kGold, true);
  title->outline = 3;
  const ui::Cells stars = ui::Row({0.5f, 0}, {-110, 150}, {96, 96}, 14, {0.5f, 0.5f});
  for (int i = 0; i < 3; ++i) {
    GameObject* star = ui::MakeCell(card, "Star" + std::to_string(i + 1), stars, i);
    ui::MakeImage(star, "ui/star_on")->raycastTarget = false;
  }
  Text* text = ui::MakeLabel(ui::MakePinned(card, "Text", {0.5f, 0}, {0, 252}, {560, 76}), kStoryDoneText, 24);
  text->wrap = true;
  GameObject* levels = ui::MakePinned(card, "Levels", {0.5f, 1}, {0, -56}, {280, 64});
  ui::MakeButton(levels, kLevels, "ui/button_green");
  levels->AddComponent<FocusFirst>();
  OnClick(levels, [go] {
    if (MenuScript* m = go.get()) m->LevelName(scenes::kLevelSelection);
  });
  PopIn(card, "Show")->SetTrigger("Show");
  card->parent()->SetActive(false);
  return card->parent();
}

void BuildWinPanel(LevelBuild& build, MenuScript* menu, std::vector<Ref<Text>>& coinLabels) {
  GameManager* manager = build.manager;
  GameObject* card = ui::MakeModal(build.canvas, "PanelWin", {600, 430});
  manager->panelWin = card->parent();
  manager->konecMissiiAnimator = PopIn(card, "KonecMis");
  const Ref<MenuScript> go(menu);
  if (build.map.match) {
    BuildMatchWin(build, card, coinLabels, go);
    return;
  }
  Text* title = ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 52}, {560, 56}), kWon, 42, ui::kGold, true);
  title->outline = 3;
  const ui::Cells stars = ui::Row({0.5f, 0}, {-110, 150}, {96, 96}, 14, {0.5f, 0.5f});
  Ref<Animator>* animators[] = {&manager->konecMissiiAnimatorStar1, &manager->konecMissiiAnimatorStar2,
                                &manager->konecMissiiAnimatorStar3};
  for (int i = 0; i < 3; ++i) {
    GameObject* star = ui::MakeCell(card, "Star" + std::to_string(i + 1), stars, i);
    ui::MakeImage(star, "ui/star_on")->raycastTarget = false;
    // The stars land one after the other once the card has popped in.
    *animators[i] = PopIn(star, "KonecMisStar" + std::to_string(i + 1), 0.35f + 0.25f * static_cast<float>(i));
  }
  WinReward(card, manager, coinLabels, 242, 290);
  auto [next, levels] = CardButtons(card, "Win1", kNext, "ui/button_green", "Win2", kLevels, "ui/button");
  next->AddComponent<FocusFirst>();
  manager->win1 = next;
  manager->win2 = levels;
  if (manager->keyName == prefs::AllLevelKeys().back()) {
    // The story ends here: what follows in the build order is not a level.
    const ObjectRef end = BuildStoryEnd(build, go);
    OnClick(next, [end] {
      Play<VguhSound>();
      SetShown(end, true);
    });
  } else {
    OnClick(next, [go] {
      if (MenuScript* m = go.get()) m->NextLevel();
    });
  }
  OnClick(levels, [go] {
    if (MenuScript* m = go.get()) m->LevelName(scenes::kLevelSelection);
  });
}

void BuildLosePanel(LevelBuild& build, MenuScript* menu, std::vector<Ref<Text>>& coinLabels) {
  GameManager* manager = build.manager;
  GameObject* card = ui::MakeModal(build.canvas, "PanelLose", {600, 400});
  manager->panelLose = card->parent();
  PopIn(card, "Show")->SetTrigger("Show");
  Text* title = ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 52}, {560, 56}),
                              build.map.match ? kDraw : kLost, 42, {1.0f, 0.45f, 0.4f, 1}, true);
  title->outline = 3;
  GameObject* penalty = ui::MakePinned(card, "Penalty", {0.5f, 0}, {0, 150}, {420, 48});
  Text* penaltyText = ui::MakeLabel(ui::MakePinned(penalty, "Text", {0, 0.5f}, {0, 0}, {170, 40}, {0, 0.5f}), kPenalty, 26, kDim);
  penaltyText->horizontal = Text::Align::kEnd;
  GameObject* amountRow = ui::MakePinned(penalty, "Amount", {0.5f, 0.5f}, {100, 0}, {120, 48});
  Text* amount = IconCount(amountRow, "Count", "ui/coin/0", {0.5f, 0.5f}, {0, 0}, 120, 30);
  amount->color = {1.0f, 0.55f, 0.5f, 1};
  manager->valueLoseText = amount;
  auto* shake = amountRow->AddComponent<Animator>();
  shake->AddClip("LoseKonec", {AnimationClip::Kind::kPulse, 0.3f, 0, 0.25f, {}, 3});
  manager->LoseKonecAnimator = shake;
  // A loss that costs nothing (a match's) says nothing of a penalty.
  if (manager->valueZaLose == 0) penalty->SetActive(false);
  Text* total = IconCount(card, "Coins", "ui/coin/0", {0.5f, 0}, {0, 222}, 140, 24);
  coinLabels.emplace_back(total);
  const bool match = build.map.match;
  auto [retry, levels] = CardButtons(card, "Lose1", match ? kAgain : kRetry, "ui/button_green", "Lose2",
                                     match ? kCharacters : kLevels, "ui/button");
  retry->AddComponent<FocusFirst>();
  manager->lose1 = retry;
  manager->lose2 = levels;
  const Ref<MenuScript> go(menu);
  OnClick(retry, [go] {
    if (MenuScript* m = go.get()) m->RestartGame();
  });
  const std::string back = match ? SelectionOf(build) : std::string(scenes::kLevelSelection);
  OnClick(levels, [go, back] {
    if (MenuScript* m = go.get()) m->LevelName(back);
  });
}

// Where the level manager's corner goes: with one player the top of the
// right-hand gutter (a column); with two the bar across the top; with three
// the right-hand end of the bottom strip (a row over a two-line panel).
struct CornerPlace {
  Vector2 anchor;
  Vector2 pause, coins, toggle, panel;
  Vector2 toggleSize, panelSize, panelPivot;
  bool column;  // the goals one under the other (else side by side)
};

CornerPlace CornerFor(int players) {
  const float half = kGutter * 0.5f;
  if (players <= 1) {
    return {{1, 0}, {-half, 42}, {-half, 104}, {-half, 166}, {-half, 208}, {152, 64}, {148, 150}, {0.5f, 0}, true};
  }
  if (players == 2) {
    // One line in the bar: the toggle is wide rather than tall.
    return {{0.5f, 0}, {-470, kBar * 0.5f}, {-380, kBar * 0.5f}, {-195, kBar * 0.5f}, {200, kBar * 0.5f},
            {240, 52},  {520, 44},          {0.5f, 0.5f},        false};
  }
  // Right of player 3's bomb button: the pause, the coins, the goals.
  return {{1, 1},          {-kGutter - 310, -kStrip + 30}, {-kGutter - 220, -kStrip + 30}, {-kGutter - 84, -kStrip + 30},
          {-kGutter - 140, -8}, {152, 56}, {270, 80}, {0.5f, 1}, true};
}

constexpr Captions kPaused{"PAUSED", "ПАУЗА", "DURAKLATILDI"};
constexpr Captions kResume{"RESUME", "ПРОДОЛЖИТЬ", "DEVAM ET"};
constexpr Captions kMenu{"MENU", "МЕНЮ", "MENÜ"};

// The exit button and its panel: the level pauses behind it.
MenuExit* BuildPauseButton(LevelBuild& build, Vector2 anchor, Vector2 at) {
  Engine& engine = Engine::Current();
  MenuExit* exitMenu = engine.CreateObject("MenuExit")->AddComponent<MenuExit>();
  const Ref<MenuExit> menu(exitMenu);
  Button* pause = screens::AddIconButton(build.canvas, "Pause", "ui/icon/pause", anchor, at, 56);
  pause->gameObject().GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};  // centred on its place in the corner
  pause->AddListener([menu] {
    if (MenuExit* m = menu.get()) m->OpenPanelExit();
  });
  return exitMenu;
}

void BuildExitPanel(LevelBuild& build, MenuExit* exitMenu) {
  const Ref<MenuExit> menu(exitMenu);
  GameObject* card = ui::MakeModal(build.canvas, "PanelExit", {480, 488});
  exitMenu->panelExit = card->parent();
  Animator* show = PopIn(card, "Show");
  show->unscaledTime = true;  // the level stands still behind it
  ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 50}, {440, 56}), kPaused, 40, ui::kGold, true)->outline = 3;
  const std::string level = SceneManager::GetActiveScene().name;
  const ui::Cells column = ui::Column({0.5f, 0}, {0, 104}, {320, 68}, 20);
  std::vector<Button*> buttons = ui::Buttons(card, column,
                                             {{"Resume", "", "ui/button_green", [menu] {
                                                 if (MenuExit* m = menu.get()) m->ClosePanelExit();
                                               }},
                                              {"Restart", "", "ui/button", [menu, level] {
                                                 if (MenuExit* m = menu.get()) m->LevelName(level);
                                               }},
                                              {"Levels", "", "ui/button_blue", [menu] {
                                                 if (MenuExit* m = menu.get()) m->LevelName(scenes::kLevelSelection);
                                               }},
                                              {"Menu", "", "ui/button_blue", [menu] {
                                                 if (MenuExit* m = menu.get()) m->LevelName(scenes::kMenu);
                                               }}},
                                             28);
  buttons[0]->gameObject().AddComponent<FocusFirst>();
  const Captions captions[] = {kResume, kRetry, kLevels, kMenu};
  for (size_t i = 0; i < buttons.size(); ++i) ui::Translate(ui::CaptionOf(buttons[i]), captions[i]);
  card->parent()->SetActive(false);
}

// Back from out of sight, the level waits under this card until a tap.
void BuildResumeCard(LevelBuild& build) {
  GameObject* card = ui::MakeModal(build.canvas, "PanelResume", {520, 320});
  GameObject* layer = card->parent();
  auto* resume = Engine::Current().CreateObject("ResumeCard")->AddComponent<ResumeCard>();
  resume->card = layer;
  ui::MakeLabel(ui::MakePinned(card, "Title", {0.5f, 0}, {0, 54}, {460, 56}), kPaused, 40, ui::kGold, true)->outline = 3;
  resume->hint = ui::MakeLabel(ui::MakePinned(card, "Hint", {0.5f, 0}, {0, 124}, {470, 44}), "", 28);
  GameObject* goOn = ui::MakePinned(card, "GoOn", {0.5f, 1}, {0, -76}, {320, 88});
  ui::MakeButton(goOn, kResume, "ui/button_green", 30);
  goOn->AddComponent<FocusFirst>();
  // A tap anywhere on the layer goes on, as its button does.
  layer->AddComponent<FocusSkip>();
  const Ref<ResumeCard> owner(resume);
  for (Button* button : {layer->AddComponent<Button>(), goOn->GetComponent<Button>()}) {
    button->AddListener([owner] {
      if (ResumeCard* r = owner.get()) r->GoOn();
    });
  }
  layer->SetActive(false);
}

}  // namespace

Text* CornerToggle(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 at, Vector2 size,
                   const std::string& caption, std::function<void()> onClick) {
  Button* button = ui::MakeButton(ui::MakePinned(parent, name, anchor, at, size), caption, "ui/button_blue", 22);
  button->AddListener(std::move(onClick));
  Text* label = ui::CaptionOf(button);
  label->wrap = true;
  label->bold = false;  // narrower: the long words of ru and tr keep their size
  label->gameObject().GetComponent<RectTransform>()->Stretch(3, 2, 3, 5);
  return label;
}

namespace {

void BuildObjectives(LevelBuild& build, std::vector<Ref<Text>>& coinLabels) {
  GameManager* manager = build.manager;
  const CornerPlace place = CornerFor(build.map.PlayerCount());
  coinLabels.emplace_back(IconCount(build.canvas, "Coins", "ui/coin/0", place.anchor, place.coins, 120, 28));

  const Ref<GameManager> owner(manager);
  manager->CeliText = CornerToggle(build.canvas, "Objectives", place.anchor, place.toggle, place.toggleSize,
                                   manager->HideCaption(), [owner] {
                                     if (GameManager* m = owner.get()) m->PokazCeli();
                                   });

  GameObject* panel = ui::MakePinned(build.canvas, "PanelCeli", place.anchor, place.panel, place.panelSize, place.panelPivot);
  ui::MakePanel(panel, true);
  manager->panelCeli = panel;
  const bool wide = place.panelSize.x > 200;
  const ui::Cells lines = !place.column ? ui::Row({0, 0.5f}, {12, 0}, {226, 40}, 12, {0, 0.5f})
                          : wide        ? ui::Column({0, 0}, {12, 6}, {220, 32}, 2, {0, 0})
                                        : ui::Column({0.5f, 0}, {0, 10}, {124, 62}, 6);
  const Captions goals[] = {build.map.match ? kGoalRivals : kGoalGhosts, build.map.match ? kGoalLast : kGoalExit};
  for (int i = 0; i < 2; ++i) {
    Text* goal = ui::MakeLabel(ui::MakeCell(panel, i == 0 ? "Ghosts" : "Exit", lines, i), goals[i], wide ? 18 : 17);
    goal->wrap = place.column && !wide;
    if (wide && place.column) goal->horizontal = Text::Align::kStart;
  }
  const Vector2 markAnchor = place.column && !wide ? Vector2{1, 0} : Vector2{1, 0.5f};
  GameObject* mark = ui::MakePinned(panel, "OKCeli", markAnchor, {-4, markAnchor.y == 0 ? 4.0f : 0.0f}, {30, 30}, markAnchor);
  ui::MakeImage(mark, "ui/icon/check")->raycastTarget = false;
  manager->OKCeli = mark;
}

// Each player's badge and what its power-ups have given it, at the top of
// its gutter or strip.
void BuildPlayerHud(LevelBuild& build) {
  const int players = static_cast<int>(build.manager->player.size());
  std::vector<std::pair<Ref<Image>, Ref<SpriteRenderer>>> badges;
  for (int index = 0; index < players; ++index) {
    GameObject* player = build.manager->player[static_cast<size_t>(index)].get();
    const ControlPlace place = ControlPlaceFor(index, players);
    // Gutters hold the badge above the stats; strips hold them side by side.
    const bool strip = players >= 3 && index >= 2;
    const Vector2 anchor = index == 0 ? Vector2{0, 0} : index == 1 ? Vector2{1, 0} : index == 2 ? Vector2{0.5f, 1} : Vector2{0.5f, 0};
    const float x = index == 0 ? kGutter * 0.5f : index == 1 ? -kGutter * 0.5f : -290;
    const float y = index == 2 ? -kStrip + 30 : 20;
    (void)place;
    GameObject* hud = ui::MakePinned(build.canvas, "Hud" + std::to_string(index + 1), anchor, {x, y},
                                     strip ? Vector2{200, 120} : Vector2{140, 220}, {0.5f, 0});
    GameObject* badge = ui::MakePinned(hud, "Badge", {0.5f, 0}, {0, 0}, {88, 88}, {0.5f, 0});
    ui::MakeImage(badge, "ui/avatar_tile", Color::white(), true)->borderScale = 2;
    GameObject* face = ui::MakeRect(badge, "Picture");
    face->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
    Image* picture = face->AddComponent<Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    badges.push_back({picture, player->GetComponent<SpriteRenderer>()});
    auto* stats = hud->AddComponent<PlayerStats>();
    stats->bombs = player->GetComponent<BombController>();
    stats->movement = player->GetComponent<MovementController>();
    const char* icons[] = {"powerup/extra_bomb/0", "powerup/blast_radius/0", "powerup/speed/0"};
    Ref<Text>* labels[] = {&stats->bombsText, &stats->radiusText, &stats->speedText};
    Ref<Animator>* pulses[] = {&stats->bombsPulse, &stats->radiusPulse, &stats->speedPulse};
    const ui::Cells rows = strip ? ui::Column({0.5f, 0}, {50, 0}, {96, 30}, 4) : ui::Column({0.5f, 0}, {0, 96}, {96, 30}, 4);
    for (int i = 0; i < 3; ++i) {
      GameObject* row = ui::MakeCell(hud, std::string("Stat") + std::to_string(i + 1), rows, i);
      ui::MakeImage(ui::MakePinned(row, "Icon", {0, 0.5f}, {0, 0}, {30, 30}, {0, 0.5f}), icons[i])->raycastTarget = false;
      Text* count = ui::MakeLabel(ui::MakePinned(row, "Count", {0, 0.5f}, {38, 0}, {58, 30}, {0, 0.5f}), "", 24, ui::kInk, true);
      count->horizontal = Text::Align::kStart;
      *labels[i] = count;
      auto* pulse = row->AddComponent<Animator>();
      pulse->AddClip("Up", {AnimationClip::Kind::kPulse, 0.3f, 0, 0.35f, {}, 1});
      *pulses[i] = pulse;
    }
    if (strip) badge->GetComponent<RectTransform>()->Pin({0.5f, 0}, {-50, 0}, {88, 88}, {0.5f, 0});
  }
  // Player 1's badge is the level manager's; players 2 and 3 have theirs kept.
  if (badges.empty()) return;
  build.manager->logoPlayer = badges[0].first;
  build.manager->playerSprite = badges[0].second;
  GameObject* keeper = badges.size() >= 2 ? Engine::Current().CreateObject("Badges") : nullptr;
  if (badges.size() == 2) {
    auto* two = keeper->AddComponent<Player2Podmoga>();
    two->logoPlayer2 = badges[1].first;
    two->playerSprite2 = badges[1].second;
  } else if (badges.size() >= 3) {
    auto* three = keeper->AddComponent<Player3Podmoga>();
    three->logoPlayer2 = badges[1].first;
    three->playerSprite2 = badges[1].second;
    three->logoPlayer3 = badges[2].first;
    three->playerSprite3 = badges[2].second;
  }
}

// The blasts' shake and light, the chips of broken blocks, and a death's
// flash over everything but the panels that come after it.
void BuildFeedback(LevelBuild& build) {
  GameObject* flashLayer = ui::MakeRect(build.canvas, "Flash");
  flashLayer->GetComponent<RectTransform>()->Stretch();
  Image* flash = ui::MakeImage(flashLayer, "", {1, 1, 1, 0});
  flash->raycastTarget = false;
  auto* feedback = Engine::Current().CreateObject("Feedback")->AddComponent<Feedback>();
  if (!build.manager->player.empty()) feedback->player = build.manager->player.front();
  feedback->flash = flash;
  feedback->glow = Sprite::Named("fx/glow");
}

// The first story level teaches, on a player's first visits: a line at the
// top of the maze says what to do next.
void BuildHints(LevelBuild& build) {
  GameManager* manager = build.manager;
  const std::string& first = prefs::AllLevelKeys().front();
  if (build.map.match || manager->keyName != first || SceneManager::GetActiveScene().name != first || manager->player.empty()) {
    return;
  }
  if (!LevelHints::Wanted() || PlayerPrefs::GetInt(manager->keyName) == 3) return;
  GameObject* card = ui::MakePinned(build.canvas, "Hint", {0.5f, 0}, {0, 14}, {620, 58}, {0.5f, 0});
  ui::MakePanel(card, true);
  Text* line = ui::MakeLabel(ui::MakePinned(card, "Text", {0.5f, 0.5f}, {0, 0}, {590, 46}), "", 26, ui::kGold, true);
  auto* pulse = card->AddComponent<Animator>();
  pulse->AddClip("Next", {AnimationClip::Kind::kPulse, 0.35f, 0, 0.08f, {}, 1});
  auto* hints = Engine::Current().CreateObject("LevelHints")->AddComponent<LevelHints>();
  hints->player = manager->player.front();
  hints->bombs = manager->player.front()->GetComponent<BombController>();
  hints->card = card;
  hints->text = line;
  hints->pulse = pulse;
}

}  // namespace

void BuildManager(LevelBuild& build) {
  Engine& engine = Engine::Current();
  AddLanguage();
  GameObject* managerObject = engine.CreateObject("GameManager");
  build.manager = managerObject->AddComponent<GameManager>();
  std::string unused;  // checked when the map was read
  ApplyProperties(build.map.properties, {build.manager}, "map", kRubbleProperties, unused);
  build.canvas = ui::MakeCanvas("Canvas");
  // Keys and pads steer the players here; only the panels over the level
  // are played by them.
  build.canvas->GetComponent<Canvas>()->navigable = false;
}

void BuildHud(LevelBuild& build) {
  Engine& engine = Engine::Current();
  MenuScript* menu = engine.CreateObject("MenuScript")->AddComponent<MenuScript>();
  std::vector<Ref<Text>> coinLabels;
  // What stays on screen first, then the panels that come over it, so each
  // panel covers every control while it shows.
  BuildObjectives(build, coinLabels);
  BuildPlayerHud(build);
  const CornerPlace corner = CornerFor(build.map.PlayerCount());
  const Ref<MenuExit> exitMenu(BuildPauseButton(build, corner.anchor, corner.pause));
  BuildMatchHelp(build);
  BuildHints(build);
  BuildFeedback(build);
  BuildWinPanel(build, menu, coinLabels);
  BuildLosePanel(build, menu, coinLabels);
  BuildStartPanel(build, menu);
  BuildExitPanel(build, exitMenu.get());
  BuildResumeCard(build);
  Game* wallet = engine.CreateObject("Game")->AddComponent<Game>();
  wallet->allCoinsUIText = std::move(coinLabels);
  // The full-screen ad shown after the level and when the exit panel opens.
  engine.CreateObject("InterstitialAd")->AddComponent<InterstitialAdScript>();
  // The way back opens the exit panel (from the card after a comeback too),
  // and closes it again; from the start panel it goes back to where the level
  // was chosen.
  const ObjectRef start = build.manager->panelStart;
  const std::string back = build.map.match ? SelectionOf(build) : std::string(scenes::kLevelSelection);
  AddBackKey([exitMenu, start, back] {
    MenuExit* m = exitMenu.get();
    if (!m || m->leaving()) return;
    if (ResumeCard* resume = ResumeCard::instance.get(); resume && ResumeCard::Showing()) {
      resume->GoOn();
      m->OpenPanelExit();
    } else if (Shown(start)) {
      m->LevelName(back);
    } else if (Shown(m->panelExit)) {
      m->ClosePanelExit();
    } else {
      m->OpenPanelExit();
    }
  });
}

}  // namespace gb::level
