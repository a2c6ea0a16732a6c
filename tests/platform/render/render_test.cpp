// Drawing: a picture with a sprite and a label where they should be, text in
// three languages, labels that do not re-render, and repeatable screenshots.

#include <SDL.h>

#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"
#include "scenes/ui_kit.h"
#include "tests/support/headless.h"
#include "tests/support/temp_dir.h"

namespace gb::testing {
namespace {

// The colour of one pixel of a sprite in its atlas.
Color AtlasPixel(const Sprite& sprite, int x, int y) {
  const SpriteDef& def = *sprite.def();
  SDL_Surface* surface = SpriteLibrary::Pixels(def.atlas);
  const auto* row = static_cast<const uint8_t*>(surface->pixels) + (def.y + y) * surface->pitch;
  const uint8_t* p = row + (def.x + x) * 4;
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

bool Near(Color a, Color b) {
  return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

class RenderTest : public HeadlessTest {
 public:
  void BuildScene() {
    LoadScene("Picture", [] {
      Engine& e = Engine::Current();
      Camera2D* camera = e.CreateObject("Camera")->AddComponent<Camera2D>();
      camera->FitGrid(5, 5, {0, 0, 640, 720});  // 128 px per cell: 8x the art
      GameObject* block = e.CreateObject("Block");
      block->transform.SetPosition({2, 2});
      block->AddComponent<SpriteRenderer>()->sprite = Sprite::Named("season1/block");
      GameObject* canvas = ui::MakeCanvas("Canvas");
      ui::MakeLabel(ui::MakePinned(canvas, "Label", {0, 0}, {700, 300}, {500, 120}, {0, 0}), "WWWWWW", 96,
                    {1, 1, 1, 1});
    });
    Frames(1);
  }
};

TEST_F(RenderTest, TheSpriteAndTheLabelStandWhereTheyShould) {
  BuildScene();
  const Sprite block = Sprite::Named("season1/block");
  ASSERT_TRUE(block);
  renderer.RenderFrame();
  // The camera puts cell (2, 2) at the middle of its area: (320, 360), 128 px wide.
  for (auto [sx, sy] : {std::pair{8, 8}, {2, 5}, {12, 3}}) {
    SCOPED_TRACE(std::to_string(sx) + "," + std::to_string(sy));
    const int x = 320 - 64 + sx * 8 + 4, y = 360 - 64 + sy * 8 + 4;
    EXPECT_TRUE(Near(renderer.PixelAt(x, y), AtlasPixel(block, sx, sy)));
  }
  EXPECT_TRUE(Near(renderer.PixelAt(600, 40), Camera2D::main->background)) << "the play area around the block";
  int bright = 0;
  for (int x = 700; x < 1200; x += 2) bright += renderer.PixelAt(x, 360).r > 0.9f;
  EXPECT_GT(bright, 40) << "the label's glyphs cross its middle line";
  EXPECT_LT(renderer.PixelAt(1270, 360).r, 0.1f) << "and nothing stands right of it";
}

TEST_F(RenderTest, ScreenshotsRepeatByteForByte) {
  BuildScene();
  TempDir dir;
  std::string error;
  ASSERT_TRUE(renderer.SaveScreenshot(dir.File("a.png"), error)) << error;
  ASSERT_TRUE(renderer.SaveScreenshot(dir.File("b.png"), error)) << error;
  EXPECT_TRUE(ReadBytes(dir.File("a.png")) == ReadBytes(dir.File("b.png")));
  EXPECT_GT(ReadBytes(dir.File("a.png")).size(), 1000u);
}

TEST_F(RenderTest, EnglishRussianAndTurkishHaveEveryGlyph) {
  const std::vector<std::string> texts = {
      "HIDE OBJECTIVES", "СКРЫТЬ ЦЕЛИ", "УПРАВЛЕНИЕ Ёё Жж Щщ Ыы Ээ Юю Яя", "KONTROLLERI GIZLE",
      "ı İ ş Ş ğ Ğ ç Ç ö Ö ü Ü", "SATIN ALINDI", "КРУТИТСЯ", "ileri"};
  for (const std::string& text : texts) {
    for (bool bold : {false, true}) {
      uint32_t missing = 0;
      EXPECT_TRUE(Fonts::HasGlyphs(text, bold, &missing)) << text << " lacks U+" << std::hex << missing;
    }
  }
  EXPECT_FALSE(Fonts::HasGlyphs("\xe2\x98\x83\xf0\x9f\x92\xa3", false)) << "a bomb emoji is not in DejaVu Sans";
}

TEST_F(RenderTest, ALabelThatDoesNotChangeRendersOnce) {
  BuildScene();
  Text* label = engine.FindByPath("Canvas/Label")->GetComponent<Text>();
  for (int i = 0; i < 5; ++i) renderer.RenderFrame();
  EXPECT_EQ(label->renders(), 1);
  label->SetText("Поставь бомбу");
  renderer.RenderFrame();
  renderer.RenderFrame();
  EXPECT_EQ(label->renders(), 2);
}

}  // namespace
}  // namespace gb::testing
