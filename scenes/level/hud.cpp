// What a level shows over the maze comes from its screen file
// (assets/screens/level.json): the level manager with its start, objectives,
// win and loss panels, the wallet and its coin labels, the ways out, and a
// match's referee. The code adds what the map and its players decide: the
// level's number and idea, each player's badge and stats, the first level's
// hints and the story's last card.

#include "game/foundation/pref_keys.h"
#include "game/level/game_manager.h"
#include "game/level/level_hints.h"
#include "game/level/menu_script.h"
#include "game/level/player_stats.h"
#include "game/multiplayer/player_badges.h"
#include "game/player/feedback.h"
#include "platform/prefs/preference_store.h"
#include "scenes/common.h"
#include "scenes/level/build_context.h"
#include "scenes/ui_kit.h"

namespace gb::level {
namespace {

// "1.2.3" of "Season1.2.3", "2.1" of "Arena2.1"; another key as it is.
std::string LevelNumberOf(const std::string& key) {
  for (const std::string prefix : {"Season", "Arena"}) {
    if (key.rfind(prefix, 0) == 0) return key.substr(prefix.size());
  }
  return key;
}

template <class T>
T* ComponentAt(const std::string& path) {
  GameObject* object = Engine::Current().FindByPath(path);
  return object ? object->GetComponent<T>() : nullptr;
}

// A copy of one of the screen's templates on the canvas, just before the
// canvas's child named before (at the end when there is none).
GameObject* TemplateBefore(LevelBuild& build, const std::string& templateName, const std::string& name,
                           const std::string& before) {
  GameObject* made = screens::BuildFromTemplate(*build.screen, templateName, build.canvas, name, build.variant);
  if (!made) return nullptr;
  if (GameObject* next = build.canvas->Find(before)) made->SetSiblingIndex(next->GetSiblingIndex());
  return made;
}

// The start panel's heading takes the level's number ("LEVEL 1.2.3"); a level
// of its own idea says it under the heading (in English where the map has no
// text for the language).
void NameTheLevel(LevelBuild& build) {
  GameManager* manager = build.manager;
  GameObject* card = build.canvas->Find("PanelStart/Card");
  GameObject* heading = card ? card->Find("Title") : nullptr;
  if (!heading) return;
  screens::AppendToText(heading->GetComponent<Text>(), " " + LevelNumberOf(manager->keyName));
  if (manager->title.empty()) return;
  GameObject* idea = screens::BuildFromTemplate(*build.screen, "Idea", card, "", build.variant);
  if (!idea) return;
  idea->SetSiblingIndex(heading->GetSiblingIndex() + 1);
  auto or_en = [manager](const std::string& text) { return text.empty() ? manager->title.c_str() : text.c_str(); };
  ui::Translate(idea->GetComponent<Text>(), {manager->title.c_str(), or_en(manager->titleRu), or_en(manager->titleTr)});
}

// Each player's badge and what its power-ups have given it, at the top of
// its gutter or strip.
void BuildPlayerHud(LevelBuild& build) {
  const int players = static_cast<int>(build.manager->player.size());
  std::vector<std::pair<Ref<Image>, Ref<SpriteRenderer>>> badges;
  for (int index = 0; index < players; ++index) {
    GameObject* player = build.manager->player[static_cast<size_t>(index)].get();
    // Gutters hold the badge above the stats; strips hold them side by side.
    const bool strip = players >= 3 && index >= 2;
    GameObject* hud = TemplateBefore(build, strip ? "StripHud" : "GutterHud", "Hud" + std::to_string(index + 1), "Pause");
    if (!hud) return;
    const Vector2 anchor = index == 0 ? Vector2{0, 0} : index == 1 ? Vector2{1, 0} : index == 2 ? Vector2{0.5f, 1} : Vector2{0.5f, 0};
    const float x = index == 0 ? kGutter * 0.5f : index == 1 ? -kGutter * 0.5f : -290;
    const float y = index == 2 ? -kStrip + 30 : 20;
    auto* rect = hud->GetComponent<RectTransform>();
    rect->Pin(anchor, {x, y}, rect->sizeDelta, rect->pivot);
    auto* stats = hud->GetComponent<PlayerStats>();
    stats->bombs = player->GetComponent<BombController>();
    stats->movement = player->GetComponent<MovementController>();
    GameObject* picture = hud->Find("Badge/Picture");
    badges.push_back({picture ? picture->GetComponent<Image>() : nullptr, player->GetComponent<SpriteRenderer>()});
  }
  // Player 1's badge is the level manager's; players 2 and 3 have theirs kept.
  if (badges.empty()) return;
  build.manager->logoPlayer = badges[0].first;
  build.manager->playerSprite = badges[0].second;
  if (auto* two = ComponentAt<Player2Podmoga>("Badges"); two && badges.size() == 2) {
    two->logoPlayer2 = badges[1].first;
    two->playerSprite2 = badges[1].second;
  }
  if (auto* three = ComponentAt<Player3Podmoga>("Badges"); three && badges.size() >= 3) {
    three->logoPlayer2 = badges[1].first;
    three->playerSprite2 = badges[1].second;
    three->logoPlayer3 = badges[2].first;
    three->playerSprite3 = badges[2].second;
  }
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
  GameObject* card = TemplateBefore(build, "Hint", "", "Flash");
  if (!card) return;
  auto* hints = Engine::Current().CreateObject("LevelHints")->AddComponent<LevelHints>();
  hints->player = manager->player.front();
  hints->bombs = manager->player.front()->GetComponent<BombController>();
  hints->card = card;
  hints->text = card->Find("Text")->GetComponent<Text>();
  hints->pulse = card->GetComponent<Animator>();
}

// After the last level's win the story closes on a card of its own, which
// the win card's NEXT opens.
void BuildStoryEnd(LevelBuild& build) {
  if (build.map.match || build.manager->keyName != prefs::AllLevelKeys().back()) return;
  GameObject* win = build.canvas->Find("PanelWin");
  MenuScript* menu = ComponentAt<MenuScript>("MenuScript");
  if (!win || !menu) return;
  GameObject* end = screens::BuildFromTemplate(*build.screen, "PanelStoryEnd", build.canvas, "", build.variant);
  if (!end) return;
  end->SetSiblingIndex(win->GetSiblingIndex() + 1);
  menu->storyEnd = end;
}

}  // namespace

std::string ScreenVariant(const LevelMap& map) {
  return (map.match ? "match" : "level") + std::to_string(map.PlayerCount());
}

void BuildManager(LevelBuild& build) {
  Engine& engine = Engine::Current();
  AddLanguage();
  screens::BuildScreen(*build.screen, nullptr, nullptr, build.variant);
  // A screen that could not be made (its fault is logged) still leaves a
  // level to play.
  build.manager = ComponentAt<GameManager>("GameManager");
  if (!build.manager) build.manager = engine.CreateObject("GameManager")->AddComponent<GameManager>();
  build.canvas = engine.FindByPath("Canvas");
  if (!build.canvas) build.canvas = ui::MakeCanvas("Canvas");
  std::string unused;  // checked when the map was read
  ApplyProperties(build.map.properties, {build.manager}, "map", kRubbleProperties, unused);
}

void BuildHud(LevelBuild& build) {
  NameTheLevel(build);
  BuildPlayerHud(build);
  BuildHints(build);
  BuildStoryEnd(build);
  if (auto* feedback = ComponentAt<Feedback>("Feedback"); feedback && !build.manager->player.empty()) {
    feedback->player = build.manager->player.front();
  }
}

}  // namespace gb::level
