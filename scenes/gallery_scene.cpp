/*
 * Builds a scene that shows the game's characters, ghosts and other sprites in a scrolling panel,
 * with a second panel of buttons that play its sounds. Sections gathers what to show as plain
 * data, and Tile turns each entry into a framed picture. BuildSprites places everything by hand,
 * carrying a running y down through the sections, while BuildSounds leaves its rows to the layout
 * group. Everything is made when the scene is built, not when it is prepared.
 */
#include "scenes/gallery_scene.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "game/foundation/back_key.h"
#include "game/foundation/sprite_names.h"
#include "platform/audio/audio.h"
#include "platform/ui/image_frames.h"
#include "game/level/scene_names.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

// A character's show: walking down, left, up and right, then its death.
std::vector<Sprite> Showreel(const std::string& base) {
  // Four facings, each with its 4 frames twice, give 32 frames; the 6 of the death make 38.
  std::vector<Sprite> frames;
  for (const char* facing : {"down", "left", "up", "right"}) {
    for (int loop = 0; loop < 2; ++loop)
      for (int f = 0; f < 4; ++f) frames.push_back(Sprite::Named(SpriteIn(base, facing, f)));
  }
  for (int f = 0; f < 6; ++f) frames.push_back(Sprite::Named(SpriteIn(base, "death", f)));
  return frames;
}

GameObject* Heading(GameObject* content, const std::string& text, float y) {
  GameObject* heading = ui::MakePinned(content, "Heading " + text, {0, 0}, {12, y}, {600, 36}, {0, 0});
  Text* label = ui::MakeLabel(heading, text, 26, ui::kGold, true);
  label->horizontal = Text::Align::kStart;
  return heading;
}

// One tile of a section: a framed picture, walking through its showreel when it has one.
struct Entry {
  std::string name;
  Sprite sprite;
  // Empty for a still picture: Tile then adds no ImageFrames.
  std::vector<Sprite> showreel;
  std::string number;  // shown in the tile's corner
};

struct Section {
  std::string heading;
  std::vector<Entry> entries;
};

// The order of the returned list is the order down the panel.
std::vector<Section> Sections() {
  Section characters{"Characters (53)", {}};
  // Sets are numbered from 1, and 53 is included. The heading above spells out the same count, so
  // the two must change together.
  for (int set = 1; set <= 53; ++set) {
    characters.entries.push_back({"Set" + TwoDigits(set), Sprite::Named(CharacterSprite(set, "down", "idle")),
                                  Showreel(CharacterBase(set)), std::to_string(set)});
  }
  Section ghosts{"Ghosts", {}};
  for (const char* color : {"red", "pink", "cyan", "orange", "green", "purple"}) {
    const std::string base = GhostBase(color);
    ghosts.entries.push_back({base, Sprite::Named(SpriteIn(base, "down", "idle")), Showreel(base), ""});
  }
  Section world{"World and interface", {}};
  for (const char* prefix : {"season", "bomb", "blast", "powerup", "exit", "ui"}) {
    // Whatever the library returns for a prefix gets a tile, so this section grows with the
    // library. These entries have no showreel and no number.
    for (const Sprite& sprite : SpriteLibrary::WithPrefix(prefix)) world.entries.push_back({sprite.name(), sprite, {}, ""});
  }
  return {characters, ghosts, world};
}

void Tile(GameObject* content, const Entry& entry, const ui::Cells& cells, int index) {
  GameObject* tile = ui::MakeCell(content, entry.name, cells, index);
  ui::MakeImage(tile, "ui/avatar_tile", Color::white(), true)->borderScale = 2;
  GameObject* picture = ui::MakeRect(tile, "Picture");
  // An inset of 6 on each side leaves a picture of 52 by 52 inside the 64 by 64 tile, so the frame
  // stays visible around it.
  picture->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  Image* image = picture->AddComponent<Image>();
  image->sprite = entry.sprite;
  image->preserveAspect = true;
  image->raycastTarget = false;
  if (!entry.showreel.empty()) picture->AddComponent<ImageFrames>()->frames = entry.showreel;
  if (!entry.number.empty()) {
    GameObject* number = ui::MakePinned(tile, "Number", {1, 1}, {-2, 0}, {28, 18}, {1, 1});
    ui::MakeLabel(number, entry.number, 13, ui::kInk, true)->horizontal = Text::Align::kEnd;
  }
}

void BuildSprites(GameObject* canvas) {
  GameObject* view = ui::MakePinned(canvas, "Sprites", {0, 0}, {16, 80}, {890, 624}, {0, 0});
  ui::MakePanel(view, true);
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kColumn, {0, 0});
  content->GetComponent<LayoutGroup>()->SetEnabled(false);  // the sections place their tiles
  // The height is 0 for now, as it is known only once all sections are placed; the last line of
  // this function sets it.
  content->GetComponent<RectTransform>()->Pin({0, 0}, {0, 0}, {890, 0}, {0, 0});

  constexpr float kCell = 64, kGap = 6, kLeft = 14, kSectionGap = 12, kBottom = 10;
  float y = 10;
  const std::vector<Section> sections = Sections();
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& section = sections[s];
    Heading(content, section.heading, y);
    // A heading is 36 tall, so a step of 40 leaves 4 before the tiles: the first heading is at 10
    // and its grid starts at 50.
    y += 40;
    const ui::Cells grid = ui::Grid({0, 0}, {kLeft, y}, {kCell, kCell}, {kGap, kGap}, 12);
    for (size_t i = 0; i < section.entries.size(); ++i) Tile(content, section.entries[i], grid, static_cast<int>(i));
    // Below a grid comes kGap and then kSectionGap, 18 in all, or 16 after the last section, where
    // kBottom is used instead.
    y += grid.Extent(static_cast<int>(section.entries.size())).y + kGap + (s + 1 < sections.size() ? kSectionGap : kBottom);
  }
  // The scroll list needs the full height of its content; left at 0, there would be nothing to
  // scroll through.
  content->GetComponent<RectTransform>()->sizeDelta.y = y;
}

// Here the layout group stays on and places the rows. Rows of 312 with a padding of 14 on both
// sides fill the panel's width of 340, and 23 rows of 50 with 8 between them are far taller than
// its 624, hence the scroll list.
void BuildSounds(GameObject* canvas) {
  GameObject* view = ui::MakePinned(canvas, "Sounds", {1, 0}, {-16, 80}, {340, 624}, {1, 0});
  ui::MakePanel(view, true);
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kColumn, {312, 50});
  content->GetComponent<LayoutGroup>()->spacing = {8, 8};
  content->GetComponent<LayoutGroup>()->padding = 14;
  const char* sounds[] = {"bomb_placed", "blast1",      "blast2",      "blast3",      "powerup",   "bonus_bomb",
                          "bonus_fire",  "bonus_speed", "ghost_pop",   "exit_open",   "death",     "level_won",
                          "level_lost",  "panel_swish", "click",       "scene_change", "character_chosen",
                          "purchase",    "no_money",    "coins_won",   "music_level", "music_wheel", "music_theme"};
  for (const char* name : sounds) {
    std::string caption = name;  // "bomb_placed" reads "Bomb placed"
    std::replace(caption.begin(), caption.end(), '_', ' ');
    // std::toupper is undefined for negative values, which a plain char may hold, so the character
    // goes through unsigned char first. The names above are not empty, so index 0 is there.
    caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    GameObject* row = ui::MakeRect(content, name);
    // rfind with position 0 matches only at the start, so "music_level" gets the blue button and a
    // name with "music" further on would not.
    Button* button = ui::MakeButton(row, caption, std::string(name).rfind("music", 0) == 0 ? "ui/button_blue" : "ui/button", 22);
    // Each row has a source of its own, so sounds from different rows can overlap. The listener
    // keeps a bare pointer to it, which holds as long as the row exists.
    AudioSource* source = row->AddComponent<AudioSource>();
    source->clip = AudioClip::Named(name);
    source->SetVolume(0.8f);
    button->AddListener([source] {
      // Only music is stopped by a tap while it plays; a tap on any other sound calls Play again,
      // even if it has not finished.
      if (source->isPlaying() && source->clip.name().rfind("music", 0) == 0) {
        source->Stop();  // a second tap ends a music loop
      } else {
        source->Play();
      }
    });
  }
}

}  // namespace

std::optional<SceneBuild> PrepareGalleryScene(std::string&) {
  return SceneBuild([] {
    AddBackKey([] { SceneManager::LoadScene(scenes::kMenu); });
    GameObject* canvas = ui::MakeCanvas("Canvas");
    ui::MakeImage(ui::MakeRect(canvas, "Backdrop"), "", Color::FromBytes(14, 16, 26))->raycastTarget = false;
    // Found again by name, since the line above keeps no pointer to it; the name must be the same
    // in both lines.
    canvas->Find("Backdrop")->GetComponent<RectTransform>()->Stretch();
    GameObject* title = ui::MakePinned(canvas, "Title", {0, 0}, {24, 22}, {800, 44}, {0, 0});
    Text* label = ui::MakeLabel(title, "GALLERY: every character, sprite and sound", 30, ui::kGold, true);
    label->horizontal = Text::Align::kStart;
    GameObject* hint = ui::MakePinned(canvas, "Hint", {1, 0}, {-24, 22}, {340, 44}, {1, 0});
    ui::MakeLabel(hint, "Tap a sound to hear it", 22)->horizontal = Text::Align::kEnd;
    BuildSprites(canvas);
    BuildSounds(canvas);
  });
}

}  // namespace gb
