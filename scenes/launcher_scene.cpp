/*
 * Builds the start screen when the returned SceneBuild runs: a backdrop, a title, a strip of
 * characters, a volume panel and a menu of buttons that each load a scene. The helpers hang their
 * parts on the one canvas made first, and the music and click sounds sit on objects of their own
 * outside it. Moving the slider runs a listener that passes the volume to the music's object and
 * rewrites the percentage.
 */
#include "scenes/launcher_scene.h"

#include "game/foundation/sound_players.h"
#include "game/foundation/sprite_names.h"
#include "game/foundation/volume.h"
#include "platform/audio/audio.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

// The 53 tiles need 53 * 80 + 52 * 10 = 4760 pixels in a strip of 1140, hence the scroll list.
void BuildCharacters(GameObject* canvas) {
  // Every character, in a strip that scrolls sideways.
  GameObject* strip = ui::MakePinned(canvas, "Characters", {0.5f, 0}, {0, 172}, {1140, 104}, {0.5f, 0});
  ui::MakeImage(strip, "ui/panel_dark", Color::white(), true);
  GameObject* content = ui::MakeScrollList(strip, LayoutGroup::Kind::kRow, {80, 80});
  content->GetComponent<LayoutGroup>()->spacing = {10, 10};
  for (int set = 1; set <= 53; ++set) {
    GameObject* tile = ui::MakeRect(content, "Set" + TwoDigits(set));
    ui::MakeImage(tile, "ui/avatar_tile", Color::white(), true)->borderScale = 2;
    GameObject* face = ui::MakeRect(tile, "Face");
    face->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
    ui::MakeImage(face, CharacterSprite(set, "down", "idle"))->raycastTarget = false;
  }
}

void BuildVolume(GameObject* canvas) {
  GameObject* panel = ui::MakeAnchoredPanel(canvas, "Settings", {0.5f, 1}, {320, -64}, {400, 170});
  GameObject* caption = ui::MakePinned(panel, "Caption", {0.5f, 0}, {0, 24}, {340, 36}, {0.5f, 0});
  ui::MakeLabel(caption, "VOLUME", 26, ui::kGold, true);
  GameObject* sliderObject = ui::MakePinned(panel, "Volume", {0.5f, 0}, {-30, 100}, {260, 24});
  Slider* slider = ui::MakeSlider(sliderObject);
  sliderObject->AddComponent<SliderMusic>()->slider = slider;
  GameObject* percent = ui::MakePinned(panel, "Percent", {0.5f, 0}, {140, 100}, {90, 36});
  Text* label = ui::MakeLabel(percent, "", 24);

  // The main theme plays here; the slider sets it and saves the volume.
  GameObject* theme = Engine::Current().CreateObject("MainTheme");
  AudioSource* music = theme->AddComponent<AudioSource>();
  music->clip = AudioClip::Named("music_theme");
  music->loop = true;
  music->playOnAwake = true;
  VolumeValue* volume = theme->AddComponent<VolumeValue>();
  // A Ref is kept instead of the plain pointer because the music's object is not part of the
  // panel; if it is gone, the slider still updates its label.
  const Ref<VolumeValue> saver(volume);
  slider->AddListener([saver, label](float v) {
    if (VolumeValue* s = saver.get()) s->SetVolume(v);
    // Rounds to the nearest percent: 0.376 becomes 38.1 and shows 38%.
    label->SetText(std::to_string(static_cast<int>(v * 100.0f + 0.5f)) + "%");
  });
}

}  // namespace

std::optional<SceneBuild> PrepareLauncherScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* backdrop = ui::MakeRect(canvas, "Backdrop");
    backdrop->GetComponent<RectTransform>()->Stretch();
    // Made first so that the later parts of the canvas draw over it, and closed to taps because it
    // fills the whole screen.
    ui::MakeImage(backdrop, "", Color::FromBytes(20, 24, 38))->raycastTarget = false;

    GameObject* title = ui::MakePinned(canvas, "Title", {0.5f, 0}, {0, 74}, {900, 100});
    ui::MakeLabel(title, "GRIDBLAST", 84, ui::kGold, true)->outline = 4;
    Animator* hello = title->AddComponent<Animator>();
    // The clip must be added before the trigger, under the same name, or there is nothing for the
    // trigger to start.
    hello->AddClip("Hello", {AnimationClip::Kind::kPopIn, 0.6f});
    hello->SetTrigger("Hello");
    GameObject* tagline = ui::MakePinned(canvas, "Tagline", {0.5f, 0}, {0, 140}, {1200, 30});
    ui::MakeLabel(tagline, "Place a bomb and run!   ·   Поставь бомбу и беги!   ·   Bombayı koy ve kaç!", 22,
                  {0.85f, 0.87f, 0.95f, 1});

    BuildCharacters(canvas);
    BuildVolume(canvas);

    GameObject* sounds = engine.CreateObject("Sounds");
    GameObject* click = engine.CreateObject("Click", sounds);
    click->AddComponent<AudioSource>()->clip = AudioClip::Named("click");
    click->AddComponent<SoundVzik>();

    GameObject* panel = ui::MakeAnchoredPanel(canvas, "Menu", {0.5f, 1}, {-230, -52}, {500, 326});
    // Makes a button's listener for one scene. It keeps only the pointer to the name, so pass
    // string literals, which outlive the scene, and not the text of a temporary string. A missing
    // click sound does not stop the scene from loading.
    auto go = [](const char* scene) {
      return [scene] {
        if (SoundVzik* sound = SoundVzik::Instance.get()) sound->SoundPlay();
        SceneManager::LoadScene(scene);
      };
    };
    // Four buttons of 60 with gaps of 12, starting at 26, end at 302 in a panel 326 high; a fifth
    // would end at 374 and needs a taller panel.
    ui::Buttons(panel, ui::Column({0.5f, 0}, {0, 26}, {420, 60}, 12),
                {{"PLAY", "PLAY", "ui/button_green", go("blocks")},
                 {"PRACTICE ROOM", "PRACTICE ROOM", "ui/button", go("room")},
                 {"GALLERY", "GALLERY", "ui/button_blue", go("Gallery")},
                 {"INTERFACE DEMO", "INTERFACE DEMO", "ui/button_gray", go("Demo")}});
    GameObject* hint = ui::MakePinned(canvas, "Hint", {0.5f, 1}, {0, -12}, {1200, 28}, {0.5f, 1});
    ui::MakeLabel(hint, "Drag on the left to steer, or W A S D; bomb with the red button or Space; Escape comes back here",
                  18, {0.75f, 0.78f, 0.88f, 1});
  });
}

}  // namespace gb
