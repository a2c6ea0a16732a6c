#include "scenes/gallery_scene.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "game/foundation/sprite_names.h"
#include "platform/audio/audio.h"
#include "scenes/back_key.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

// Shows a list of sprites one after the other on the Image of its object.
class FrameCycler : public Component {
  GB_COMPONENT(FrameCycler)

  std::vector<Sprite> frames;
  float secondsPerFrame = 0.18f;

 protected:
  void Start() override { InvokeRepeating(&FrameCycler::Next, secondsPerFrame, secondsPerFrame); }

 private:
  void Next() {
    if (frames.empty()) return;
    index_ = (index_ + 1) % frames.size();
    if (auto* image = GetComponent<Image>()) image->sprite = frames[index_];
  }
  size_t index_ = 0;
};

// A character's show: walking down, left, up and right, then its death.
std::vector<Sprite> Showreel(const std::string& base) {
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

GameObject* Tile(GameObject* content, const std::string& name, float x, float y, float size, const Sprite& sprite) {
  GameObject* tile = ui::MakePinned(content, name, {0, 0}, {x, y}, {size, size}, {0, 0});
  ui::MakeImage(tile, "ui/avatar_tile", Color::white(), true)->borderScale = 2;
  GameObject* picture = ui::MakeRect(tile, "Picture");
  picture->GetComponent<RectTransform>()->Stretch(6, 6, 6, 6);
  Image* image = picture->AddComponent<Image>();
  image->sprite = sprite;
  image->preserveAspect = true;
  image->raycastTarget = false;
  return picture;
}

void BuildSprites(GameObject* canvas) {
  GameObject* view = ui::MakePinned(canvas, "Sprites", {0, 0}, {16, 80}, {890, 624}, {0, 0});
  ui::MakePanel(view, true);
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kColumn, {0, 0});
  content->GetComponent<LayoutGroup>()->SetEnabled(false);  // placed by hand below
  content->GetComponent<RectTransform>()->Pin({0, 0}, {0, 0}, {890, 0}, {0, 0});

  constexpr float kCell = 64, kGap = 6, kLeft = 14;
  constexpr int kColumns = 12;
  float y = 10;
  Heading(content, "Characters (53)", y);
  y += 40;
  for (int set = 1; set <= 53; ++set) {
    const int i = set - 1;
    const float x = kLeft + static_cast<float>(i % kColumns) * (kCell + kGap);
    const float rowY = y + static_cast<float>(i / kColumns) * (kCell + kGap);
    GameObject* picture = Tile(content, "Set" + TwoDigits(set), x, rowY, kCell, Sprite::Named(CharacterSprite(set, "down", "idle")));
    picture->AddComponent<FrameCycler>()->frames = Showreel(CharacterBase(set));
    GameObject* number = ui::MakePinned(picture->parent(), "Number", {1, 1}, {-2, 0}, {28, 18}, {1, 1});
    ui::MakeLabel(number, std::to_string(set), 13, ui::kInk, true)->horizontal = Text::Align::kEnd;
  }
  y += 5 * (kCell + kGap) + 12;

  Heading(content, "Ghosts", y);
  y += 40;
  for (int c = 0; c < 6; ++c) {
    static const char* kColors[] = {"red", "pink", "cyan", "orange", "green", "purple"};
    const std::string base = GhostBase(kColors[c]);
    GameObject* picture = Tile(content, base, kLeft + static_cast<float>(c) * (kCell + kGap), y, kCell, Sprite::Named(SpriteIn(base, "down", "idle")));
    picture->AddComponent<FrameCycler>()->frames = Showreel(base);
  }
  y += kCell + kGap + 12;

  Heading(content, "World and interface", y);
  y += 40;
  int i = 0;
  for (const char* prefix : {"season", "bomb", "blast", "powerup", "exit", "ui"}) {
    for (const Sprite& sprite : SpriteLibrary::WithPrefix(prefix)) {
      const float x = kLeft + static_cast<float>(i % kColumns) * (kCell + kGap);
      const float rowY = y + static_cast<float>(i / kColumns) * (kCell + kGap);
      Tile(content, sprite.name(), x, rowY, kCell, sprite);
      ++i;
    }
  }
  y += static_cast<float>((i + kColumns - 1) / kColumns) * (kCell + kGap) + 10;
  content->GetComponent<RectTransform>()->sizeDelta.y = y;
}

void BuildSounds(GameObject* canvas) {
  GameObject* view = ui::MakePinned(canvas, "Sounds", {1, 0}, {-16, 80}, {340, 624}, {1, 0});
  ui::MakePanel(view, true);
  GameObject* content = ui::MakeScrollList(view, LayoutGroup::Kind::kColumn, {312, 50});
  content->GetComponent<LayoutGroup>()->spacing = {8, 8};
  content->GetComponent<LayoutGroup>()->padding = 14;
  const char* sounds[] = {"bomb_placed", "blast1",       "blast2",           "blast3",    "powerup",  "death",
                          "level_won",   "level_lost",   "panel_swish",      "click",     "scene_change",
                          "character_chosen", "purchase", "no_money",        "coins_won", "music_level",
                          "music_wheel", "music_theme"};
  for (const char* name : sounds) {
    std::string caption = name;  // "bomb_placed" reads "Bomb placed"
    std::replace(caption.begin(), caption.end(), '_', ' ');
    caption[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(caption[0])));
    GameObject* row = ui::MakeRect(content, name);
    Button* button = ui::MakeButton(row, caption, std::string(name).rfind("music", 0) == 0 ? "ui/button_blue" : "ui/button", 22);
    AudioSource* source = row->AddComponent<AudioSource>();
    source->clip = AudioClip::Named(name);
    source->SetVolume(0.8f);
    button->AddListener([source] {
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
    Engine::Current().CreateObject("Back")->AddComponent<BackKey>();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    ui::MakeImage(ui::MakeRect(canvas, "Backdrop"), "", Color::FromBytes(14, 16, 26))->raycastTarget = false;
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
