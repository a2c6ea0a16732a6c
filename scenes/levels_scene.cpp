/*
 * Builds the level selection in two stages: the screen file is read at once, and the returned
 * SceneBuild creates the objects when it runs. The build makes a row of season tabs, then a page
 * per season whose entries are stamped from the file's templates. Clicks on tabs and on the
 * next-season buttons go to SeasonPages, while a level's button passes its key to MenuScript. The
 * pages are also handed to LoadScene on the camera, and the season buttons to ChangeSeason. The
 * developer scene comes whole from its own screen file.
 */
#include "scenes/levels_scene.h"

#include <algorithm>

#include "game/foundation/pref_keys.h"
#include "game/level/level_selection.h"
#include "game/level/menus.h"
#include "game/level/scene_names.h"
#include "platform/core/screen.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "scenes/common.h"

namespace gb {
namespace {

// One level's entry, from the screen's template: its button with the
// number, the lit colour (image 1) and its three stars (images 2 to 4), and a
// lock while it cannot be played.
template <class Entry>
void AddEntry(const ScreenFile& screen, GameObject* page, const ui::Cells& cells, int index, int position,
              const std::string& key, int number, MenuScript* menu) {
  // The key is the object's name, the argument to LevelName and the entry's keyName, so the three
  // must stay the same string.
  GameObject* object = screens::BuildFromTemplate(screen, "Entry", page, key);
  if (!object) return;
  object->GetComponent<RectTransform>()->anchoredPosition = cells.PositionOf(index);
  Button* button = object->GetComponent<Button>();
  button->SetInteractable(position == 0);  // a season's first level opens its page
  // Listeners hold a Ref and test it on each click, so a click does nothing once get() returns
  // null.
  const Ref<MenuScript> go(menu);
  button->AddListener([go, key] {
    if (MenuScript* m = go.get()) m->LevelName(key);
  });
  object->Find("Number")->GetComponent<Text>()->SetText(std::to_string(number));
  // Entry is Stars, Stars2 or Stars3 by season; this template relies on each having the two fields
  // set below.
  auto* entry = object->AddComponent<Entry>();
  entry->keyName = key;
  entry->levelChangers = position;
}

// A season's page: part 1 and part 2, eleven levels each, in level order,
// then the button to the next season (unlocked by the last level).
template <class Entry>
GameObject* AddPage(const ScreenFile& screen, GameObject* canvas, int season, MenuScript* menu, Button** nextSeason) {
  // A screen taller than 16:9 (4:3) spreads the page over the height it adds.
  const float extra = std::max(0.0f, Screen::rect().h - static_cast<float>(kLogicalHeight));
  GameObject* page = ui::MakeRect(canvas, "Season" + std::to_string(season));
  // With extra = 100 this inset grows from 196 to 226, part 2 starts at 192 instead of 172, and
  // the next-season button sits at 400 instead of 370.
  page->GetComponent<RectTransform>()->Stretch(0, 196 + extra * 0.3f, 0, 0);
  int position = 0;
  for (int part = 1; part <= prefs::kPartsPerSeason; ++part) {
    const float y = part == 1 ? 0.0f : 172.0f + extra * 0.2f;
    // Eleven entries, centred on the page.
    constexpr float kEntry = 96, kGap = 10;
    // With eleven levels the row is 11 * 96 + 10 * 10 = 1156 wide, so it starts at -578 from the
    // middle.
    constexpr float kLeft = -(prefs::kLevelsPerPart * kEntry + (prefs::kLevelsPerPart - 1) * kGap) / 2;
    if (GameObject* heading = screens::BuildFromTemplate(screen, "Part", page, "Part" + std::to_string(part))) {
      heading->GetComponent<RectTransform>()->anchoredPosition = {kLeft, y};
      screens::AppendToText(heading->GetComponent<Text>(), " " + std::to_string(part));
    }
    const ui::Cells row = ui::Row({0.5f, 0}, {kLeft, y + 36}, {kEntry, 112}, kGap, {0, 0});
    for (int level = 1; level <= prefs::kLevelsPerPart; ++level) {
      // The position runs on through both parts while the number starts again: part 2's first
      // level shows 1 but has position 11. So a single entry per page starts out clickable.
      AddEntry<Entry>(screen, page, row, level - 1, position++, prefs::LevelKey(season, part, level), level, menu);
    }
  }
  *nextSeason = nullptr;
  // The last season has nothing after it, so its out pointer stays null.
  if (season < prefs::kSeasons) {
    if (GameObject* next = screens::BuildFromTemplate(screen, "NextSeason", page, "NextSeason")) {
      next->GetComponent<RectTransform>()->anchoredPosition = {0, 370 + extra * 0.3f};
      Button* button = next->GetComponent<Button>();
      // Starts locked; the pointer handed back lets ChangeSeason reach this button later.
      button->SetInteractable(false);
      *nextSeason = button;
    }
  }
  return page;
}

}  // namespace

std::optional<SceneBuild> PrepareLevelsScene(std::string& error) {
  std::shared_ptr<const ScreenFile> file = screens::ReadScreen("levels", error);
  if (!file) return std::nullopt;
  // The lambda owns a share of the file, which keeps the templates alive until the build has run.
  return SceneBuild([file] {
    const ScreenFile& screen = *file;
    Engine& engine = Engine::Current();
    // The level pages find their panels on the main camera.
    GameObject* cameraObject = engine.CreateObject("Main Camera");
    cameraObject->AddComponent<Camera2D>();
    LoadScene* pages = cameraObject->AddComponent<LoadScene>();

    MenuScript* menu = screens::AddMenuBasics();
    screens::BuildScreen(screen);
    GameObject* canvas = engine.FindByPath("Canvas");

    auto* seasons = engine.CreateObject("SeasonPages")->AddComponent<SeasonPages>();
    // Three tabs of 210 with two gaps of 15 make 660, so starting at -330 centres them.
    const ui::Cells tabRow = ui::Row({0.5f, 0}, {-330, 112}, {210, 52}, 15, {0, 0});
    std::vector<Button*> tabs;
    for (int season = 1; season <= prefs::kSeasons; ++season) {
      GameObject* tab = screens::BuildFromTemplate(screen, "Tab", canvas, "Tab" + std::to_string(season));
      if (!tab) continue;
      tab->GetComponent<RectTransform>()->anchoredPosition = tabRow.PositionOf(season - 1);
      Button* button = tab->GetComponent<Button>();
      screens::AppendToText(ui::CaptionOf(button), " " + std::to_string(season));
      button->SetInteractable(season == 1);
      tabs.push_back(button);
      seasons->tabs.emplace_back(button);
    }
    // The code below indexes tabs by season, which holds only if no tab was skipped above.
    if (tabs.size() < static_cast<size_t>(prefs::kSeasons)) return;  // a broken screen file, logged
    Button* next1 = nullptr;
    Button* next2 = nullptr;
    Button* next3 = nullptr;
    pages->levelChanger = AddPage<Stars>(screen, canvas, 1, menu, &next1);
    pages->levelChanger2 = AddPage<Stars2>(screen, canvas, 2, menu, &next2);
    pages->levelChanger3 = AddPage<Stars3>(screen, canvas, 3, menu, &next3);
    seasons->pages = {pages->levelChanger, pages->levelChanger2, pages->levelChanger3};
    const Ref<SeasonPages> turn(seasons);
    for (int season = 0; season < prefs::kSeasons; ++season) {
      // Seasons count from 0 here, as indices into tabs and pages; AddPage and the object names
      // count from 1.
      tabs[static_cast<size_t>(season)]->AddListener([turn, season] {
        if (SeasonPages* p = turn.get()) p->Show(season);
      });
    }
    for (const auto& [button, next] : {std::pair{next1, 1}, std::pair{next2, 2}}) {
      // A plain copy, because a C++17 lambda cannot capture a structured binding. The value is the
      // index of the page to open: the first page's button opens page 1, the second season.
      const int page = next;
      const Ref<Button> tab(tabs[static_cast<size_t>(page)]);
      button->AddListener([turn, tab, page] {
        if (Button* t = tab.get()) t->SetInteractable(true);
        if (SeasonPages* p = turn.get()) p->Show(page);
      });
    }

    // The season buttons follow what the pages unlocked.
    auto* change = engine.CreateObject("ChangeSeason")->AddComponent<ChangeSeason>();
    // The fields mix two kinds of button: season1 and season2_1 are the next-season buttons on
    // pages one and two, season2 and season3 are the tabs.
    change->season1 = next1;
    change->season2 = tabs[1];
    change->season2_1 = next2;
    change->season3 = tabs[2];
  });
}

std::optional<SceneBuild> PrepareDeveloperScene(std::string& error) { return screens::PrepareFileScene("developer", error); }

}  // namespace gb
