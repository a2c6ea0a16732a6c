// Draws all of the game's art and writes the atlases the game loads:
//   gridblast_art OUTPUT_FOLDER
// The output depends on nothing but this code.

#include <cstdio>
#include <string>

#include "game/foundation/sprite_names.h"
#include "tools/art/atlas_writer.h"
#include "tools/art/characters.h"
#include "tools/art/ui_art.h"
#include "tools/art/world_art.h"

namespace {

// Each set gives 26 pictures: an idle and four walking frames for each of four directions, then
// six death frames. The names come from the game's own sprite_names.h helpers, and the direction
// words from FacingName become part of them, so changing either renames sprites in the index.
void AddCharacters(art::AtlasWriter& atlas) {
  for (int set = 1; set <= art::kCharacterSets; ++set) {
    const art::CharacterLook look = art::LookOfSet(set);
    const std::string base = gb::CharacterBase(set);
    // A sheet per character, so a scene decodes only the characters it shows.
    const std::string sheet = "character" + gb::TwoDigits(set);
    for (art::Facing facing : art::kFacings) {
      const char* name = art::FacingName(facing);
      // Frame -1 asks for the idle pose; the loop below adds walking frames 0 to 3.
      atlas.Add(sheet, gb::SpriteIn(base, name, "idle"), art::DrawCharacter(look, facing, -1));
      for (int f = 0; f < art::kWalkFrames; ++f) atlas.Add(sheet, gb::SpriteIn(base, name, f), art::DrawCharacter(look, facing, f));
    }
    for (int f = 0; f < art::kDeathFrames; ++f) atlas.Add(sheet, gb::SpriteIn(base, "death", f), art::DrawCharacterDeath(look, f));
  }
  // All six ghost colours share one sheet, 6 * 26 = 156 pictures, where each character has a sheet
  // of its own. The colour's name, not its number, goes into the sprite's name.
  for (int color = 0; color < art::kGhostColors; ++color) {
    const std::string base = gb::GhostBase(art::GhostColorName(color));
    for (art::Facing facing : art::kFacings) {
      const char* name = art::FacingName(facing);
      atlas.Add("ghosts", gb::SpriteIn(base, name, "idle"), art::DrawGhost(color, facing, -1));
      for (int f = 0; f < art::kWalkFrames; ++f) atlas.Add("ghosts", gb::SpriteIn(base, name, f), art::DrawGhost(color, facing, f));
    }
    for (int f = 0; f < art::kDeathFrames; ++f) atlas.Add("ghosts", gb::SpriteIn(base, "death", f), art::DrawGhostDeath(color, f));
  }
}

// These names are spelled out here, without the sprite_names.h helpers used above. A frame number
// is the last part of a name and counts from 0 without padding, as in "bomb/0".
void AddWorld(art::AtlasWriter& atlas) {
  atlas.Add("world", "player/ring", art::DrawPlayerRing());
  for (int n = 1; n <= 4; ++n) atlas.Add("world", "player/tag/" + std::to_string(n), art::DrawPlayerTag(n));
  atlas.Add("fx", "fx/glow", art::DrawGlow());
  // Smooth applies to a whole sheet, so the glow has one to itself; in "world" it would make the
  // tiles and bombs smooth too.
  atlas.Smooth("fx");
  for (int s = 0; s < art::kSeasons; ++s) {
    // Seasons count from 0 in the drawing calls but from 1 in the names, so DrawWall(0) becomes
    // "season1/wall".
    const std::string base = "season" + std::to_string(s + 1) + "/";
    atlas.Add("world", base + "wall", art::DrawWall(s));
    atlas.Add("world", base + "block", art::DrawBlock(s));
    atlas.Add("world", base + "floor", art::DrawFloor(s, false));
    atlas.Add("world", base + "floor2", art::DrawFloor(s, true));
    atlas.Add("world", base + "chip", art::DrawChip(s));
    for (int f = 0; f < art::kBreakFrames; ++f) atlas.Add("world", base + "break/" + std::to_string(f), art::DrawBlockBreak(s, f));
  }
  for (int f = 0; f < art::kBombFrames; ++f) atlas.Add("world", "bomb/" + std::to_string(f), art::DrawBomb(f));
  // Pairs the word used in a sprite's name with the piece to draw, so one loop can add every frame
  // of all three.
  const std::pair<const char*, art::BlastPiece> pieces[] = {
      {"start", art::BlastPiece::kStart}, {"middle", art::BlastPiece::kMiddle}, {"end", art::BlastPiece::kEnd}};
  for (auto [name, piece] : pieces) {
    for (int f = 0; f < art::kBlastFrames; ++f) atlas.Add("world", std::string("blast/") + name + "/" + std::to_string(f), art::DrawBlast(piece, f));
  }
  // The frame is the outer loop, so the index lists all three kinds for frame 0 before any kind's
  // frame 1.
  for (int f = 0; f < art::kPowerUpFrames; ++f) {
    const std::string frame = "/" + std::to_string(f);
    atlas.Add("world", "powerup/extra_bomb" + frame, art::DrawPowerUp(art::PowerUp::kExtraBomb, f));
    atlas.Add("world", "powerup/blast_radius" + frame, art::DrawPowerUp(art::PowerUp::kBlastRadius, f));
    atlas.Add("world", "powerup/speed" + frame, art::DrawPowerUp(art::PowerUp::kSpeed, f));
  }
  for (int f = 0; f < art::kExitFrames; ++f) atlas.Add("world", "exit/" + std::to_string(f), art::DrawExit(f));
  for (int f = 0; f < art::kPassageFrames; ++f) atlas.Add("world", "passage/" + std::to_string(f), art::DrawPassage(f));
}

void AddUi(art::AtlasWriter& atlas) {
  // Borders run left, top, right, bottom, in pixels of the picture itself. They mark the edges a
  // nine-slice sprite keeps unstretched, so they have to follow any change to the edge that the
  // drawing function paints.
  const std::array<int, 4> box{5, 5, 5, 5};
  atlas.Add("ui", "ui/panel", art::DrawPanel(false), box);
  atlas.Add("ui", "ui/panel_dark", art::DrawPanel(true), box);
  // The buttons' top border is 4, one pixel less than on their other three sides.
  atlas.Add("ui", "ui/button", art::DrawButton(art::Hex(0xf5a623)), {5, 4, 5, 5});
  atlas.Add("ui", "ui/button_green", art::DrawButton(art::Hex(0x4caf50)), {5, 4, 5, 5});
  atlas.Add("ui", "ui/button_blue", art::DrawButton(art::Hex(0x3e7be0)), {5, 4, 5, 5});
  atlas.Add("ui", "ui/button_red", art::DrawButton(art::Hex(0xe04a4a)), {5, 4, 5, 5});
  atlas.Add("ui", "ui/button_gray", art::DrawButton(art::Hex(0x8a90a8)), {5, 4, 5, 5});
  atlas.Add("ui", "ui/slider_track", art::DrawSliderTrack(), {3, 3, 3, 3});
  atlas.Add("ui", "ui/slider_fill", art::DrawSliderFill(), {3, 3, 3, 3});
  // With no border given, Add takes four zeros and the index line carries only the region.
  atlas.Add("ui", "ui/slider_handle", art::DrawSliderHandle());
  atlas.Add("ui", "ui/star_on", art::DrawStar(true));
  atlas.Add("ui", "ui/star_off", art::DrawStar(false));
  atlas.Add("ui", "ui/star_tray", art::DrawStarTray(), {3, 3, 3, 3});
  for (int f = 0; f < art::kCoinFrames; ++f) atlas.Add("ui", "ui/coin/" + std::to_string(f), art::DrawCoin(f));
  atlas.Add("ui", "ui/avatar_tile", art::DrawAvatarTile(), {4, 4, 4, 4});
  atlas.Add("ui", "ui/joystick_base", art::DrawJoystickBase());
  atlas.Add("ui", "ui/joystick_knob", art::DrawJoystickKnob());
  atlas.Add("ui", "ui/joystick_arrow", art::DrawJoystickArrow());
  atlas.Add("ui", "ui/bomb_button", art::DrawBombButton());
  // The wheel has its own sheet for the same reason as the glow: the rest of the interface has to
  // stay sharp.
  atlas.Add("wheel", "ui/wheel", art::DrawWheel());
  atlas.Smooth("wheel");
  atlas.Add("ui", "ui/wheel_pointer", art::DrawWheelPointer());
  // An icon reaches the atlas only through a row in this table, so a new Icon value needs one,
  // with the name it gets after "ui/icon/".
  const std::pair<const char*, art::Icon> icons[] = {{"close", art::Icon::kClose}, {"pause", art::Icon::kPause},
                                                     {"play", art::Icon::kPlay},   {"retry", art::Icon::kRetry},
                                                     {"home", art::Icon::kHome},   {"sound", art::Icon::kSound},
                                                     {"lock", art::Icon::kLock},   {"check", art::Icon::kCheck},
                                                     {"next", art::Icon::kNext},   {"levels", art::Icon::kLevels},
                                                     {"flag", art::Icon::kFlag},   {"shop", art::Icon::kShop},
                                                     {"wheel", art::Icon::kWheel}, {"gear", art::Icon::kGear}};
  for (auto [name, icon] : icons) atlas.Add("ui", std::string("ui/icon/") + name, art::DrawIcon(icon));
}

// Every pixel as a square of k by k.
art::Pixels Enlarged(const art::Pixels& small, int k) {
  art::Pixels big(small.width() * k, small.height() * k);
  for (int y = 0; y < big.height(); ++y) {
    // Whole-number division maps each block back to its source pixel: with k = 4, x 0 to 3 read
    // column 0 and x 4 to 7 read column 1.
    for (int x = 0; x < big.width(); ++x) big.Set(x, y, small.Get(x / k, y / k));
  }
  return big;
}

// The game's icon on a phone's home screen: the dark bomb on a gold disc
// over the page's night blue. It fills its square and keeps the bomb in the
// middle 66%, so a launcher that cuts it to a circle or a rounded square
// keeps all of the bomb.
art::Pixels AppIcon(int size) {
  art::Pixels icon(size, size);
  icon.Rect(0, 0, size, size, art::Hex(0x141826));
  const float middle = static_cast<float>(size) * 0.5f;
  // The two discs differ by 6% of half the size, which leaves a darker rim about 15 pixels wide at
  // size 512 and about 6 at 192.
  icon.Ellipse(middle, middle, middle * 0.8f, middle * 0.8f, art::Hex(0xc8951f));
  icon.Ellipse(middle, middle, middle * 0.74f, middle * 0.74f, art::Hex(0xf7c948));
  const art::Pixels bomb = art::DrawBomb(0);
  // The scale is rounded down to a whole number, so the bomb's pixels stay square and it takes up
  // at most two thirds of the icon. A bomb 16 wide gives 128 / 16 = 8 at size 192, and 341 / 16 =
  // 21, or 336 pixels, at size 512. The size must be at least one and a half times the bomb's
  // width, or k becomes 0 and no bomb is drawn.
  const int k = size * 2 / 3 / bomb.width();
  const art::Pixels big = Enlarged(bomb, k);
  icon.Blit(big, (size - big.width()) / 2, (size - big.height()) / 2);
  return icon;
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when a file cannot be written and 0 on success. The
// atlas pictures are all added before anything is saved, because Write packs only what it already
// holds.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gridblast_art OUTPUT_FOLDER\n");
    return 2;
  }
  art::AtlasWriter atlas;
  AddCharacters(atlas);
  AddWorld(atlas);
  AddUi(atlas);
  std::string error;
  // The tileset picture the level maps show in Tiled: floor, wall, block, floor2.
  art::Pixels tileset(64, 16);
  // Tiled knows a tile by its place in the picture, so changing this order would change what
  // existing maps show. Each tile takes 16 columns, and all four come from the first season.
  tileset.Blit(art::DrawFloor(0, false), 0, 0);
  tileset.Blit(art::DrawWall(0), 16, 0);
  tileset.Blit(art::DrawBlock(0), 32, 0);
  tileset.Blit(art::DrawFloor(0, true), 48, 0);
  // The browser page's icon: a bomb; and the installed game's, at two sizes.
  const art::Pixels icon = Enlarged(art::DrawBomb(0), 4);
  // The chain stops at the first failure, so error describes that one and later files are not
  // attempted; files already saved stay on disk. The atlas comes last.
  if (!art::WritePng(tileset, std::string(argv[1]) + "/tileset.png", error) ||
      !art::WritePng(icon, std::string(argv[1]) + "/icon.png", error) ||
      !art::WritePng(AppIcon(192), std::string(argv[1]) + "/icon_192.png", error) ||
      !art::WritePng(AppIcon(512), std::string(argv[1]) + "/icon_512.png", error) || !atlas.Write(argv[1], error)) {
    std::fprintf(stderr, "gridblast_art: %s\n", error.c_str());
    return 1;
  }
  // The count covers the pictures added to the atlas, not the tileset or the three icons.
  std::printf("gridblast_art: %zu sprites written to %s\n", atlas.count(), argv[1]);
  return 0;
}
