// Drawing: a picture with a sprite and a label where they should be, text in
// three languages, labels that do not re-render, and repeatable screenshots.

#include <atomic>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include <SDL.h>

#include "platform/render/blend_fill.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"
#include "platform/tiles/tilemap.h"
#include "platform/ui/builders.h"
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

// How many pixels of two surfaces of one size and format differ.
int Differing(const SDL_Surface* a, const SDL_Surface* b) {
  int differ = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* p = static_cast<const uint8_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch;
    const auto* q = static_cast<const uint8_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch;
    for (int x = 0; x < a->w * 4; x += 4) differ += std::memcmp(p + x, q + x, 4) != 0;
  }
  return differ;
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

bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    if (!std::equal(ra, ra + a->w * 4, rb)) return false;
  }
  return true;
}

// Captions a frame needs anew are rendered by helper threads, each with fonts
// of its own: they must be the very pixels the frame's own fonts render, and
// every job must run once, whoever takes it.
TEST_F(RenderTest, TextHelpersRenderTheFramesVeryPixelsAndEveryJobOnce) {
  TextStyle outlined;
  outlined.size = 40;
  outlined.outline = 3;
  outlined.color = {1.0f, 0.8f, 0.2f, 1.0f};
  TextStyle bold;
  bold.bold = true;
  bold.lines = TextStyle::Lines::kCenter;
  const struct {
    const char* text;
    TextStyle style;
    int pixelSize, wrap;
  } captions[] = {
      {"WWWWWW", TextStyle{}, 24, 0},
      {"Поставь бомбу", outlined, 57, 0},
      {"Bölüm 3: geçitler ve hayaletler", bold, 31, 180},
      {"Press the button to lay a bomb", outlined, 40, 260},
  };
  FontSet own;
  own.quiet = true;
  for (const auto& c : captions) {
    SCOPED_TRACE(c.text);
    SDL_Surface* frames = RenderCaption(Fonts::Main(), c.text, c.style, c.pixelSize, c.wrap);
    SDL_Surface* helpers = nullptr;
    const auto render = [&] { helpers = RenderCaption(own, c.text, c.style, c.pixelSize, c.wrap); };
    if (TextHelpers::Count() > 0) std::thread(render).join();
    else render();  // a build without threads: a set of its own all the same
    EXPECT_TRUE(SamePixels(frames, helpers));
    SDL_FreeSurface(frames);
    SDL_FreeSurface(helpers);
  }
  own.Close();

  struct Counted : TextJob {
    std::atomic<int> runs{0};
    void Run(FontSet&) override { ++runs; }
  };
  std::vector<std::shared_ptr<Counted>> counted;
  for (int i = 0; i < 64; ++i) counted.push_back(std::make_shared<Counted>());
  TextHelpers helpers;
  helpers.Start({counted.begin(), counted.end()});
  for (const auto& job : counted) {
    job->Await();  // the frame's thread comes to each in turn
    EXPECT_EQ(job->runs.load(), 1);
  }
  helpers.Finish();
  for (const auto& job : counted) EXPECT_EQ(job->runs.load(), 1);
}

// The maze's tiles are drawn into a picture of their own once and copied
// each frame; the picture is drawn anew only when a tile or the camera
// changes (a shake moves it in whole pixels), and every frame shows the very
// pixels direct drawing shows. Into the picture, the software renderer
// copies each tile from a stamp scaled and tinted once (a tinted layer too).
TEST_F(RenderTest, TheMazesStillPictureIsMadeOnItsSecondFrameRedrawnOnlyWhenItChangesAndShowsTheSamePixels) {
  Tilemap* walls = nullptr;
  GameObject* walker = nullptr;
  LoadScene("Maze", [&] {
    Engine& e = Engine::Current();
    Camera2D* camera = e.CreateObject("Camera")->AddComponent<Camera2D>();
    camera->FitGrid(7, 5, {0, 0, 1280, 720});
    GameObject* floor = e.CreateObject("Floor");
    Tilemap* floorTiles = floor->AddComponent<Tilemap>();
    TilemapRenderer* floorArt = floor->AddComponent<TilemapRenderer>();
    floorArt->tileSprites = {Sprite(), Sprite::Named("season1/floor")};
    floorArt->color = {0.3f, 0.33f, 0.42f, 1};
    GameObject* wall = e.CreateObject("Walls");
    walls = wall->AddComponent<Tilemap>();
    TilemapRenderer* wallArt = wall->AddComponent<TilemapRenderer>();
    wallArt->tileSprites = {Sprite(), Sprite::Named("season1/wall")};
    wallArt->sortingOrder = 2;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) (x == 0 || y == 0 || x == 6 || y == 4 ? walls : floorTiles)->SetTile({x, y}, 1);
    }
    walker = e.CreateObject("Walker");
    auto* look = walker->AddComponent<SpriteRenderer>();
    look->sprite = Sprite::Named("season1/block");
    look->color = {1, 1, 1, 0.6f};
    look->sortingOrder = 5;
    // Something that moves between the floor and the walls: the walls lie
    // over it from a picture of their own.
    GameObject* under = e.CreateObject("Under");
    under->transform.SetPosition({3.4f, 0.2f});
    auto* below = under->AddComponent<SpriteRenderer>();
    below->sprite = Sprite::Named("season1/block");
    below->color = {1, 0.5f, 0.5f, 0.7f};
    below->sortingOrder = 1;
  });
  Frames(1);
  const auto pixels = [&](bool still) {
    renderer.KeepStillPictures(still);
    renderer.RenderFrame();
    std::vector<uint32_t> out(1280 * 720);
    SDL_RenderReadPixels(renderer.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 1280 * 4);
    return out;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    int redraws;  // of the picture, after it
  };
  EXPECT_EQ(renderer.stamps(), 0u);
  const std::vector<Step> steps = {
      {"the first frame: the maze drawn straight, from stamps", [] {}, 0},
      {"the next: the floor's picture and the walls'", [] {}, 2},
      {"a sprite moves over the maze", [&] { walker->transform.SetPosition({2.3f, 1.6f}); }, 2},
      {"a wall is broken: only the walls' picture again", [&] { walls->ClearTile({3, 0}); }, 3},
      {"the screen shakes: the pictures move whole", [&] { Camera2D::main->shake = {2.4f, -1.3f}; }, 3},
      {"and stops", [&] { Camera2D::main->shake = {}; }, 3},
  };
  int before = renderer.stillRedraws();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::vector<uint32_t> kept = pixels(true);
    EXPECT_EQ(renderer.stillRedraws() - before, step.redraws);
    EXPECT_TRUE(kept == pixels(false)) << "the same pixels as drawn directly";
  }
  EXPECT_EQ(renderer.stamps(), 2u) << "the floor and the wall, each at its one size";
  renderer.KeepStillPictures(true);
}

// Our blended fill makes SDL's own pixels: every channel of every pixel, for
// colours from clear to nearly solid, over pixels of every value (their alpha
// too), and cut at the surface's edges.
TEST(BlendFill, MakesTheSamePixelsAsSdlsOwnFill) {
  const struct {
    SDL_Color color;
    SDL_Rect rect;
  } cases[] = {
      {{0, 0, 0, 140}, {0, 0, 256, 256}},          // the start panel's dimmer
      {{255, 255, 255, 1}, {3, 5, 203, 100}},      // all but clear, and a width not of fours
      {{40, 80, 160, 200}, {1, 1, 13, 9}},         // eight, four and one pixels a row
      {{255, 128, 7, 254}, {0, 0, 256, 256}},      // all but solid
      {{12, 200, 99, 77}, {-40, 200, 400, 100}},   // out over the edges
      {{90, 90, 90, 0}, {0, 0, 256, 256}},         // clear: nothing changes
  };
  std::mt19937 rng(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "alpha " << int{c.color.a} << " at " << c.rect.x << "," << c.rect.y);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(ours && theirs);
    auto* a = static_cast<uint32_t*>(ours->pixels);
    auto* b = static_cast<uint32_t*>(theirs->pixels);
    // Row 0 holds every byte value in every channel; the rest is random.
    for (int i = 0; i < 256 * 256; ++i) a[i] = b[i] = i < 256 ? static_cast<uint32_t>(i) * 0x01010101u : rng();
    BlendFill(ours, c.rect, c.color);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_NE(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
    SDL_RenderFillRect(sdl, &c.rect);
    SDL_RenderFlush(sdl);
    EXPECT_EQ(Differing(ours, theirs), 0);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

// Our scaled copy makes the software renderer's own pixels: sources of every
// alpha in both byte orders, tints and fades, blended and laid as they are,
// grown and shrunk, at fractional places and sizes.
TEST(BlendCopyScaled, MakesTheSamePixelsAsSdlsOwnCopy) {
  const struct {
    Uint32 format;
    SDL_Rect from;
    SDL_FRect to;
    SDL_Color mod;
    bool blend;
  } cases[] = {
      {SDL_PIXELFORMAT_ABGR8888, {0, 0, 16, 16}, {10, 20, 64, 64}, {255, 255, 255, 255}, true},       // a tile at 4x
      {SDL_PIXELFORMAT_ABGR8888, {3, 5, 7, 9}, {0.6f, 1.3f, 31.7f, 40.2f}, {200, 90, 255, 140}, true},  // tinted, faded, odd sizes
      {SDL_PIXELFORMAT_ARGB8888, {0, 0, 32, 32}, {100, 7, 13, 11}, {255, 255, 255, 255}, true},       // shrunk
      {SDL_PIXELFORMAT_ABGR8888, {8, 0, 24, 16}, {5, 5, 72.9f, 48.5f}, {255, 255, 255, 255}, false},  // laid solid
      {SDL_PIXELFORMAT_ARGB8888, {0, 8, 16, 8}, {40, 40, 48, 24}, {120, 255, 30, 255}, false},        // laid, tinted
      {SDL_PIXELFORMAT_ABGR8888, {0, 0, 1, 1}, {0, 0, 255, 255}, {255, 255, 255, 77}, true},          // one pixel over all
  };
  std::mt19937 rng(11);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from.w << "x" << c.from.h << " to " << c.to.w << "x" << c.to.h
                                      << (c.blend ? " blended" : " laid"));
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, c.format);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(source && ours && theirs);
    // Every alpha from clear to solid among the source's pixels, the rest random.
    auto* in = static_cast<uint32_t*>(source->pixels);
    for (int i = 0; i < 32 * 32; ++i) in[i] = (rng() & 0x00ffffffu) | static_cast<uint32_t>(i < 256 ? i : rng() & 0xff) << 24;
    auto* a = static_cast<uint32_t*>(ours->pixels);
    auto* b = static_cast<uint32_t*>(theirs->pixels);
    for (int i = 0; i < 256 * 256; ++i) a[i] = b[i] = rng();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, source);
    ASSERT_NE(texture, nullptr);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, c.mod.r, c.mod.g, c.mod.b);
    SDL_SetTextureAlphaMod(texture, c.mod.a);
    SDL_RenderCopyF(sdl, texture, &c.from, &c.to);
    SDL_RenderFlush(sdl);
    // Each of the place's numbers cut to a whole pixel, as the renderer does.
    const SDL_Rect to{static_cast<int>(c.to.x), static_cast<int>(c.to.y), static_cast<int>(c.to.w), static_cast<int>(c.to.h)};
    ASSERT_TRUE(BlendCopyScaled(ours, to, source, c.from, c.mod, c.blend));
    EXPECT_EQ(Differing(ours, theirs), 0);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(source);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

}  // namespace
}  // namespace gb::testing
