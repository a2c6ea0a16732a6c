/*
 * Prepares a demo scene whose objects are created when the returned SceneBuild runs, not while it
 * is prepared. The build adds a back key that loads the menu, then a small world of two tilemaps,
 * a hero and two moving objects, then a canvas with labels, a button, a slider and a list of
 * characters. The two components drive the world by themselves once started, while the interface
 * answers through listeners that keep pointers to the labels they rewrite.
 */
#include "scenes/interface_scene.h"

#include "game/foundation/back_key.h"
#include "game/foundation/sprite_names.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tiles/tilemap.h"
#include "game/level/scene_names.h"
#include "scenes/ui_kit.h"

namespace gb {
namespace {

// Turns its object at a steady rate and counts the beats of a timer.
class DemoSpinner : public Component {
  GB_COMPONENT(DemoSpinner)

  float degreesPerSecond = 90.0f;
  float beatSeconds = 0.5f;
  int beats = 0;

  void Describe(FieldVisitor& v) override {
    v.Field("degreesPerSecond", degreesPerSecond);
    v.Field("beatSeconds", beatSeconds);
    v.Field("beats", beats, FieldFlags::kPrivate);
  }

 protected:
  // The first beat comes after one full interval, not at once: with 0.5 the count is 1 at half a
  // second and 2 at one second.
  void Start() override { InvokeRepeating(&DemoSpinner::Beat, beatSeconds, beatSeconds); }
  void Update() override {
    // Scaling by the frame's time keeps the speed the same at any frame rate: at 90, a frame of
    // 0.02 s adds 1.8 degrees and a full turn takes four seconds.
    transform().SetLocalRotation(transform().localRotation() + degreesPerSecond * Time::deltaTime());
  }

 private:
  void Beat() { ++beats; }
};

// Shows and hides an object in turn, as a sequence with waits.
class DemoBlinker : public Component {
  GB_COMPONENT(DemoBlinker)

  ObjectRef lamp;
  float onSeconds = 0.4f;
  float offSeconds = 0.2f;

  void Describe(FieldVisitor& v) override {
    v.Field("lamp", lamp);
    v.Field("onSeconds", onSeconds);
    v.Field("offSeconds", offSeconds);
  }

 protected:
  void Start() override { StartCoroutine(Blink()); }

 private:
  Sequence Blink() {
    // The loop never ends by itself; its two waits hand control back to the engine, and without
    // them it would hang the frame. With 0.4 and 0.2 one round lasts about 0.6 s. The lamp is
    // tested before each switch, so an unset one keeps the rhythm and does nothing.
    for (;;) {
      if (lamp) lamp->SetActive(true);
      co_await WaitForSeconds(onSeconds);
      if (lamp) lamp->SetActive(false);
      co_await WaitForSeconds(offSeconds);
    }
  }
};

void BuildWorld(Engine& engine) {
  GameObject* cameraObject = engine.CreateObject("Camera");
  Camera2D* camera = cameraObject->AddComponent<Camera2D>();
  camera->FitGrid(9, 7, {40, 120, 560, 520});

  GameObject* floor = engine.CreateObject("Floor");
  Tilemap* floorTiles = floor->AddComponent<Tilemap>();
  TilemapRenderer* floorArt = floor->AddComponent<TilemapRenderer>();
  // Place 0 is left blank and the loop below sets only tiles 1 and 2, so a tile's number is its
  // place in this list.
  floorArt->tileSprites = {Sprite(), Sprite::Named("season1/floor"), Sprite::Named("season1/floor2")};
  GameObject* walls = engine.CreateObject("Walls");
  Tilemap* wallTiles = walls->AddComponent<Tilemap>();
  TilemapRenderer* wallArt = walls->AddComponent<TilemapRenderer>();
  wallArt->tileSprites = {Sprite(), Sprite::Named("season1/wall"), Sprite::Named("season1/block")};
  wallArt->sortingOrder = 1;
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) {
      // The outer ring is wall, and so is each inner cell with both coordinates even, which gives
      // six pillars from (2, 2) to (6, 4).
      const bool border = x == 0 || y == 0 || x == 8 || y == 6;
      if (border || (x % 2 == 0 && y % 2 == 0)) {
        wallTiles->SetTile({x, y}, 1);
      } else {
        floorTiles->SetTile({x, y}, (x + y) % 2 ? 1 : 2);
        // A block goes on the wall map, over the floor tile just laid. The hero at (1, 1), the
        // lamp at (3, 1) and the spinner at (7, 5) stand on cells this loop leaves free.
        if ((x == 5 && y == 3) || (x == 3 && y == 5)) wallTiles->SetTile({x, y}, 2);
      }
    }
  }

  GameObject* hero = engine.CreateObject("Hero");
  hero->transform.SetPosition({1, 1});
  auto* heroArt = hero->AddComponent<SpriteRenderer>();
  heroArt->sprite = Sprite::Named(CharacterSprite(44, "down", "idle"));
  heroArt->sortingOrder = 5;

  GameObject* spinner = engine.CreateObject("Spinner");
  spinner->transform.SetPosition({7, 5});
  spinner->AddComponent<DemoSpinner>();
  auto* spinnerArt = spinner->AddComponent<SpriteRenderer>();
  spinnerArt->sprite = Sprite::Named("blast/start/2");
  spinnerArt->sortingOrder = 5;

  GameObject* blinker = engine.CreateObject("Blinker");
  GameObject* lamp = engine.CreateObject("Lamp", blinker);
  lamp->transform.SetLocalPosition({3, 1, 0});
  auto* lampArt = lamp->AddComponent<SpriteRenderer>();
  lampArt->sprite = Sprite::Named("bomb/0");
  lampArt->sortingOrder = 5;
  // The lamp is a child of the object that runs the sequence, not that object itself, so hiding it
  // does not switch off the component that must show it again.
  blinker->AddComponent<DemoBlinker>()->lamp = lamp;
}

void BuildInterface() {
  GameObject* canvas = ui::MakeCanvas("Canvas");
  GameObject* title = ui::MakePinned(canvas, "Title", {0.5f, 0}, {0, 56}, {900, 64});
  ui::MakeLabel(title, "GRIDBLAST", 52, ui::kGold, true)->outline = 3;

  GameObject* panel = ui::MakeAnchoredPanel(canvas, "Panel", {1, 0.5f}, {-40, 40}, {580, 520});

  ui::Labels(panel, ui::Column({0.5f, 0}, {0, 34}, {520, 40}, 4, {0.5f, 0.5f}),
             {{"English", "Place a bomb and run!"},
              {"Russian", "Поставь бомбу и беги!"},
              {"Turkish", "Bombayı koy ve kaç! ı İ ş ğ ç ö ü"}},
             26);

  // The button and its counter share this row, the button in cell 0 and the label in cell 1, so
  // moving the row moves both.
  const ui::Cells tapRow = ui::Row({0.5f, 0}, {-130, 190}, {220, 64}, 40, {0.5f, 0.5f});
  Button* button = ui::Buttons(panel, tapRow, {{"Button", "TAP ME"}}).front();
  Text* count = ui::MakeLabel(ui::MakeCell(panel, "Taps", tapRow, 1), "Taps: 0", 26);
  // The count lives inside the listener, which must be mutable to raise it; the first tap writes
  // "Taps: 1".
  button->AddListener([count, taps = 0]() mutable { count->SetText("Taps: " + std::to_string(++taps)); });

  GameObject* sliderObject = ui::MakePinned(panel, "Slider", {0.5f, 0}, {-60, 262}, {360, 24});
  Slider* slider = ui::MakeSlider(sliderObject);
  GameObject* valueObject = ui::MakePinned(panel, "Value", {0.5f, 0}, {200, 262}, {120, 40});
  Text* value = ui::MakeLabel(valueObject, "50%", 26);
  slider->SetValueWithoutNotify(0.5f);
  // Adding 0.5 before the cast rounds to the nearest percent, as the cast alone would cut down:
  // 0.506 gives 51.1 and shows 51%.
  slider->AddListener([value](float v) { value->SetText(std::to_string(static_cast<int>(v * 100 + 0.5f)) + "%"); });

  GameObject* listObject = ui::MakePinned(panel, "List", {0.5f, 0}, {0, 300}, {520, 196}, {0.5f, 0});
  ui::MakeImage(listObject, "ui/panel_dark", Color::white(), true);
  GameObject* content = ui::MakeScrollList(listObject, LayoutGroup::Kind::kGrid, {84, 84}, 5);
  for (int set = 1; set <= 53; ++set) {
    GameObject* tile = ui::MakeRect(content, "Tile" + std::to_string(set));
    ui::MakeImage(tile, "ui/avatar_tile", Color::white(), true);
    GameObject* face = ui::MakeRect(tile, "Face");
    face->GetComponent<RectTransform>()->Stretch(10, 10, 10, 10);
    // The face takes no taps, so a finger on it reaches the tile beneath.
    ui::MakeImage(face, CharacterSprite(set, "down", "idle"))->raycastTarget = false;
  }
}

}  // namespace

// This scene has nothing to load or check, so it never reports an error and always returns a
// build.
std::optional<SceneBuild> PrepareInterfaceScene(std::string&) {
  return SceneBuild([] {
    Engine& engine = Engine::Current();
    AddBackKey([] { SceneManager::LoadScene(scenes::kMenu); });
    BuildWorld(engine);
    BuildInterface();
  });
}

}  // namespace gb
