#include "scenes/launcher_scene.h"

#include "platform/audio/audio.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

struct Entry {
  const char* caption;
  const char* scene;
  const char* sprite;
};

}  // namespace

std::optional<SceneBuild> PrepareLauncherScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    GameObject* canvas = ui::MakeCanvas("Canvas");
    GameObject* backdrop = ui::MakeRect(canvas, "Backdrop");
    backdrop->GetComponent<RectTransform>()->Stretch();
    ui::MakeImage(backdrop, "", Color::FromBytes(20, 24, 38))->raycastTarget = false;

    GameObject* title = ui::MakePinned(canvas, "Title", {0.5f, 0}, {0, 110}, {900, 100});
    Text* label = ui::MakeLabel(title, "GRIDBLAST", 88, ui::kGold, true);
    label->outline = 4;
    Animator* pulse = title->AddComponent<Animator>();
    pulse->AddClip("Hello", {AnimationClip::Kind::kPopIn, 0.6f});
    pulse->SetTrigger("Hello");

    // A few of the characters, waiting for a game.
    const int faces[] = {44, 13, 18, 29, 32};
    for (int i = 0; i < 5; ++i) {
      GameObject* face = ui::MakePinned(canvas, "Face" + std::to_string(i), {0.5f, 0},
                                        {static_cast<float>(i - 2) * 110.0f, 230}, {96, 96});
      const std::string n = (faces[i] < 10 ? "0" : "") + std::to_string(faces[i]);
      ui::MakeImage(face, "character/set" + n + "/down/idle")->raycastTarget = false;
    }

    GameObject* panel = ui::MakePinned(canvas, "Menu", {0.5f, 1}, {0, -40}, {560, 330}, {0.5f, 1});
    ui::MakePanel(panel);
    const Entry entries[] = {{"PLAY", "blocks", "ui/button_green"},
                             {"PRACTICE ROOM", "room", "ui/button"},
                             {"GALLERY", "Gallery", "ui/button_blue"},
                             {"INTERFACE DEMO", "Demo", "ui/button_gray"}};
    GameObject* click = engine.CreateObject("Click");
    AudioSource* sound = click->AddComponent<AudioSource>();
    sound->clip = AudioClip::Named("click");
    float y = 28;
    for (const Entry& entry : entries) {
      GameObject* row = ui::MakePinned(panel, entry.caption, {0.5f, 0}, {0, y}, {440, 60}, {0.5f, 0});
      Button* button = ui::MakeButton(row, entry.caption, entry.sprite);
      const std::string scene = entry.scene;
      button->AddListener([scene, sound] {
        sound->Play();
        SceneManager::LoadScene(scene);
      });
      y += 72;
    }
    GameObject* hint = ui::MakePinned(canvas, "Hint", {0.5f, 1}, {0, -10}, {1200, 28}, {0.5f, 1});
    ui::MakeLabel(hint, "Drag anywhere on the left to steer, or W A S D; bomb with the red button or Space", 20,
                  {0.8f, 0.82f, 0.9f, 1});
  });
}

}  // namespace gb
