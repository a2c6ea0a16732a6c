/*
 * Draws the playable characters and the ghosts from plain shapes, with no image files and no
 * random numbers, so the same arguments give the same picture. LookOfSet turns a set number into
 * colours, a hat and eyes by arithmetic, and DrawCharacterPose paints that look from the feet up
 * to the hat, each layer over the last. Ghosts go through DrawWisp and differ from one another
 * only in colour. Both death animations begin with the idle drawing, then squash or shrink it and
 * replace it with loose shapes, so a change to the idle pose shows up there too.
 */
#include "tools/art/characters.h"

#include <cmath>
#include <tuple>

namespace art {
namespace {

constexpr Rgba kOutline = Hex(0x1b1b2a);
constexpr Rgba kEyeWhite = Hex(0xf4f4f8);
constexpr Rgba kBone = Hex(0xe8e0c8);
constexpr Rgba kGold = Hex(0xf5c542);
constexpr Rgba kLeaf = Hex(0x5fc24a);
constexpr Rgba kPink = Hex(0xf2a0b8);
constexpr Rgba kSteel = Hex(0xa8b0c0);

// LookOfSet picks from this table with % 8, so that number must change along with the table's
// length.
const Rgba kSkins[] = {Hex(0xf2c7a5), Hex(0xd9a066), Hex(0x8f563b), Hex(0x99e550),
                       Hex(0x9bd4ff), Hex(0xc0c0c8), Hex(0xfbe36a), Hex(0xd3b3f5)};

struct Pose {
  int bob = 0;      // 0 or -1: the body rises between steps
  int leftLift = 0;   // feet lifted this many pixels
  int rightLift = 0;
  // 1 lowers the arm at x 3 by a pixel and -1 the arm at x 12. The side view places its arm by
  // frame number instead.
  int armSwing = 0;   // -1, 0, 1
};

// Frames 0 and 2 lift one foot each, and frames 1 and 3 raise the body between those steps. The
// idle frame, -1, has no case and takes the default.
Pose PoseOf(int frame) {
  switch (frame) {
    case 0: return {0, 1, 0, 1};
    case 1: return {-1, 0, 0, 0};
    case 2: return {0, 0, 1, -1};
    case 3: return {-1, 0, 0, 0};
    default: return {0, 0, 0, 0};  // idle
  }
}

// y is the pose's bob, 0 or -1, so the hat rises with the head. Facing is never kRight here: the
// caller passes kLeft and mirrors the finished picture. Hat 0 has no case and leaves the head
// bare.
void DrawHat(Pixels& p, const CharacterLook& look, Facing facing, int y) {
  const bool side = facing == Facing::kLeft;
  const Rgba a = look.accent, ad = Shade(look.accent, 0.7f), al = Shade(look.accent, 1.3f);
  switch (look.hat) {
    case 1:  // cap with a brim
      p.Rect(4, y + 1, 8, 3, a);
      p.Rect(5, y + 1, 3, 1, al);
      if (facing == Facing::kDown) p.Rect(3, y + 4, 10, 1, ad);
      if (side) p.Rect(1, y + 3, 5, 1, ad);
      break;
    case 2:  // beanie with a pompom
      p.Ellipse(8.0f, y + 3.5f, 4.8f, 2.6f, a);
      p.Rect(4, y + 4, 8, 1, ad);
      p.Ellipse(8.0f, y + 0.8f, 1.3f, 1.2f, al);
      break;
    case 3:  // headband
      p.Rect(3, y + 4, 10, 1, a);
      if (facing != Facing::kDown) p.Rect(side ? 11 : 12, y + 5, 2, 2, a);
      break;
    case 4:  // crown
      p.Rect(4, y + 2, 8, 2, kGold);
      for (int x : {4, 7, 10}) p.Rect(x, y, 2, 2, kGold);
      p.Set(8, y + 2, Hex(0xe04a4a));
      break;
    case 5:  // horns
      p.Rect(3, y + 1, 2, 3, kBone);
      p.Rect(11, y + 1, 2, 3, kBone);
      p.Set(3, y, kBone);
      p.Set(12, y, kBone);
      break;
    case 6:  // antenna
      p.Line(8, y + 3, 8, y + 1, kSteel);
      p.Ellipse(8.5f, y + 0.8f, 1.2f, 1.2f, a);
      break;
    case 7:  // top hat
      p.Rect(5, y, 6, 4, Hex(0x2a2a3a));
      p.Rect(5, y + 3, 6, 1, a);
      p.Rect(3, y + 4, 10, 1, Hex(0x2a2a3a));
      break;
    case 8:  // helmet with a visor line
      p.Ellipse(8.0f, y + 4.5f, 5.2f, 3.8f, kSteel);
      p.Rect(4, y + 2, 2, 1, Shade(kSteel, 1.3f));
      if (facing != Facing::kUp) p.Rect(side ? 2 : 4, y + 5, side ? 6 : 8, 1, Shade(kSteel, 0.6f));
      break;
    case 9:  // bow
      p.Rect(10, y + 1, 4, 3, a);
      p.Set(12, y + 2, ad);
      p.Rect(11, y + 2, 1, 1, al);
      break;
    case 10:  // mohawk
      for (int i = 0; i < 4; ++i) p.Rect(7, y + i, 2, 1, i % 2 ? a : al);
      break;
    case 11:  // cat ears
      // The ears take the body colour, not the accent, to match the hood they stand on.
      p.Triangle(3.5f, y + 4.0f, 5.0f, y + 0.0f, 7.0f, y + 3.0f, look.body);
      p.Triangle(12.5f, y + 4.0f, 11.0f, y + 0.0f, 9.0f, y + 3.0f, look.body);
      p.Set(5, y + 2, kPink);
      p.Set(11, y + 2, kPink);
      break;
    case 12:  // bunny ears
      p.Rect(5, y - 1, 2, 4, look.body);
      p.Rect(9, y - 1, 2, 4, look.body);
      p.Rect(5, y, 1, 2, kPink);
      p.Rect(10, y, 1, 2, kPink);
      break;
    case 13:  // a leaf sprout
      p.Line(8, y + 2, 8, y + 1, Shade(kLeaf, 0.7f));
      p.Ellipse(9.5f, y + 0.9f, 1.6f, 1.0f, kLeaf);
      p.Ellipse(6.6f, y + 1.4f, 1.3f, 0.8f, kLeaf);
      break;
    default:
      break;
  }
}

// y is the top row of the eyes. From behind no face shows, so nothing is drawn, not even crossed
// eyes.
void DrawEyes(Pixels& p, const CharacterLook& look, Facing facing, int y, bool crossed) {
  if (facing == Facing::kUp) return;
  const bool side = facing == Facing::kLeft;
  // The front view has its eyes at x 6 and 9; the side view draws just the first, at x 4.
  const int xs[2] = {side ? 4 : 6, side ? 7 : 9};
  const int count = side ? 1 : 2;
  // Each cross is 3 by 3 pixels around its eye's x, so from the front they take columns 5 to 7 and
  // 8 to 10 and do not overlap. The return makes crosses replace every eye style, the visor and
  // sunglasses included.
  if (crossed) {
    for (int i = 0; i < count; ++i) {
      p.Set(xs[i] - 1, y, look.eyes);
      p.Set(xs[i] + 1, y, look.eyes);
      p.Set(xs[i], y + 1, look.eyes);
      p.Set(xs[i] - 1, y + 2, look.eyes);
      p.Set(xs[i] + 1, y + 2, look.eyes);
    }
    return;
  }
  switch (look.eyeStyle) {
    case 1:  // big eyes with a shine
      for (int i = 0; i < count; ++i) {
        p.Rect(xs[i], y, 2, 2, look.eyes);
        p.Set(xs[i], y, kEyeWhite);
      }
      break;
    case 2:  // visor
      p.Rect(side ? 3 : 5, y + 1, side ? 4 : 6, 1, look.accent);
      p.Set(side ? 3 : 5, y + 1, Shade(look.accent, 1.5f));
      break;
    case 3:  // sunglasses
      p.Rect(side ? 3 : 5, y, side ? 3 : 6, 2, Hex(0x141420));
      // Two skin pixels cut into the lower row of the 6-wide bar. That leaves lenses at x 5 to 6
      // and 9 to 10, joined by the row above.
      if (!side) p.Set(7, y + 1, look.skin);
      if (!side) p.Set(8, y + 1, look.skin);
      p.Set(side ? 3 : 5, y, Hex(0x6a7090));
      break;
    default:  // dots
      for (int i = 0; i < count; ++i) p.Rect(xs[i], y, 1, 2, look.eyes);
      break;
  }
}

// Later layers cover earlier ones, so the order of the steps matters. Everything but the feet
// moves with the bob. A right view is drawn as a left one and mirrored at the very end, so the
// side coordinates here all belong to a figure facing left.
Pixels DrawCharacterPose(const CharacterLook& look, Facing facing, int frame, bool crossedEyes) {
  Pixels p(16, 16);
  const Pose pose = PoseOf(frame);
  const int b = pose.bob;
  const Rgba body = look.body, bodyDark = Shade(look.body, 0.72f), bodyLight = Shade(look.body, 1.25f);
  const Rgba skin = look.skin, skinDark = Shade(look.skin, 0.8f);
  const Rgba shoe = Shade(look.accent, 0.55f);
  const bool side = facing == Facing::kLeft || facing == Facing::kRight;

  // Feet and legs.
  if (side) {
    // The feet trade places between frames 0 and 2. In the other frames the back foot covers x 8
    // to 10 and the front one 6 to 8, so the darker back foot must be painted first.
    const int front = frame == 0 ? 4 : frame == 2 ? 9 : 6;
    const int back = frame == 0 ? 9 : frame == 2 ? 4 : 8;
    p.Rect(back, 14, 3, 2, Shade(shoe, 0.8f));
    p.Rect(front, 14, 3, 2, shoe);
  } else {
    p.Rect(5, 14 - pose.leftLift, 2, 2, shoe);
    p.Rect(9, 14 - pose.rightLift, 2, 2, shoe);
  }
  // Body.
  const int bodyX = side ? 5 : 4, bodyW = side ? 6 : 8;
  p.Rect(bodyX, 10 + b, bodyW, 4, body);
  p.Rect(bodyX, 13 + b, bodyW, 1, bodyDark);
  // The belt replaces the third of the body's four rows, so it has to follow the body.
  p.Rect(bodyX, 12 + b, bodyW, 1, look.accent);  // belt
  p.Rect(bodyX + 1, 10 + b, 1, 2, bodyLight);
  // Arms.
  if (side) {
    // The one visible arm goes with the front foot: x 5 when the foot is at 4, 9 when it is at 9
    // and 7 when it is at 6.
    const int armX = frame == 0 ? 5 : frame == 2 ? 9 : 7;
    p.Rect(armX, 11 + b, 2, 2, skinDark);
  } else {
    // The arm on the side of the lifted foot hangs a pixel lower; in frame 0 that is the one at x
    // 3.
    p.Rect(3, 10 + b + (pose.armSwing > 0 ? 1 : 0), 1, 3, skin);
    p.Rect(12, 10 + b + (pose.armSwing < 0 ? 1 : 0), 1, 3, skin);
  }
  // Head: a hood of body colour around the face.
  const float headX = side ? 7.5f : 8.0f;
  p.Ellipse(headX, 6.0f + b, 5.0f, 4.6f, body);
  p.Rect(side ? 4 : 5, 2 + b, 2, 1, bodyLight);
  if (facing != Facing::kUp) {
    p.Ellipse(side ? 6.0f : 8.0f, 7.2f + b, side ? 3.0f : 3.8f, 3.0f, skin);
    p.Rect(side ? 4 : 5, 9 + b, side ? 4 : 6, 1, skinDark);
  } else {
    p.Rect(5, 8 + b, 6, 1, bodyDark);
  }
  DrawEyes(p, look, facing == Facing::kRight ? Facing::kLeft : facing, 6 + b, crossedEyes);
  DrawHat(p, look, facing == Facing::kRight ? Facing::kLeft : facing, b);
  // The outline waits until all else is painted, so that it takes in the hat, arms and feet as
  // well.
  p.Outline(kOutline);
  return facing == Facing::kRight ? p.Mirrored() : p;
}

}  // namespace

const char* FacingName(Facing facing) {
  switch (facing) {
    case Facing::kUp: return "up";
    case Facing::kDown: return "down";
    case Facing::kLeft: return "left";
    case Facing::kRight: return "right";
  }
  // Reached only by a value outside the enum, as each case returns.
  return "down";
}

// set counts from 1, which keeps i and the skin index at zero or above. The traits run in cycles
// of different lengths, so sets that share a hat still differ in hue. Set 12, for example, has i =
// 11: hue 0.87, value 0.8, saturation 0.45, skin (1 + 33) % 8 = 2, hat 11 and eye style (5 + 2) %
// 4 = 3.
CharacterLook LookOfSet(int set) {
  const int i = set - 1;
  CharacterLook look;
  // Hues spread by the golden ratio, so neighbouring sets never look alike.
  const float hue = std::fmod(0.07f + static_cast<float>(i) * 0.618034f, 1.0f);
  const float value = i % 3 == 0 ? 0.88f : i % 3 == 1 ? 0.72f : 0.8f;
  const float saturation = i % 4 == 3 ? 0.45f : 0.7f;
  look.body = Hsv(hue, saturation, value);
  // Every fifth set gets a near-white accent. The others move the body's hue on by 0.45, 0.55 or
  // 0.65, roughly across the colour circle. The sum can pass 1 and goes to Hsv unreduced.
  look.accent = i % 5 == 4 ? Hex(0xf0f0f0) : Hsv(hue + 0.45f + 0.1f * static_cast<float>(i % 3), 0.6f, 0.92f);
  // i * 3 alone would repeat the same skins every 8 sets; i / 7 moves the pattern on by one every
  // 7 sets.
  look.skin = kSkins[static_cast<size_t>((i / 7 + i * 3) % 8)];
  look.eyes = Hex(0x141420);
  look.hat = i % 14;
  look.eyeStyle = (i / 2 + i % 3) % 4;
  return look;
}

Pixels DrawCharacter(const CharacterLook& look, Facing facing, int frame) {
  return DrawCharacterPose(look, facing, frame, false);
}

Pixels DrawCharacterDeath(const CharacterLook& look, int frame) {
  // Frame 0 still has open eyes; the crosses appear from frame 1 on.
  const Pixels still = DrawCharacterPose(look, Facing::kDown, -1, frame >= 1);
  Pixels p(16, 16);
  switch (frame) {
    case 0: {  // the hit: a white flash
      p = still;
      // Clear pixels are skipped, so the flash keeps the figure's shape.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (p.Get(x, y).a) p.Set(x, y, Mix(p.Get(x, y), Hex(0xffffff), 0.7f));
      break;
    }
    case 1:
      p = still;
      break;
    case 2:
      // This frame and the next squash the figure, wider and lower each time, about the bottom
      // middle of the picture at (8, 16).
      p = still.Scaled(1.1f, 0.75f, 8.0f, 16.0f);
      break;
    case 3:
      p = still.Scaled(1.3f, 0.45f, 8.0f, 16.0f);
      for (auto [x, y] : {std::pair{2, 6}, {13, 5}, {4, 2}, {11, 9}}) {
        p.Set(x, y, kGold);
        p.Set(x + 1, y, Hex(0xffffff));
      }
      break;
    case 4:  // a puff of smoke, lit from above
      // Each puff is a grey disc with a smaller white one up and to the left. The first, at (5,
      // 11) with radius 2.8, gets its highlight at (4.16, 10.02), 1.54 by 1.4 in radius.
      for (auto [x, y, r] : {std::tuple{5.0f, 11.0f, 2.8f}, {10.5f, 11.5f, 3.0f}, {8.0f, 8.5f, 3.4f},
                             {3.5f, 8.0f, 1.8f}, {12.5f, 8.0f, 1.7f}}) {
        p.Ellipse(x, y, r, r, Hex(0xe4e4ee, 230));
        p.Ellipse(x - r * 0.3f, y - r * 0.35f, r * 0.55f, r * 0.5f, Hex(0xffffff, 240));
      }
      for (auto [x, y] : {std::pair{2, 4}, {13, 3}, {8, 2}}) p.Set(x, y, kGold);
      break;
    default:  // the smoke thins away
      // Frame 5, like any number without a case, has three smaller puffs at alpha 110 where the
      // frame before used 230.
      for (auto [x, y, r] : {std::tuple{5.5f, 10.0f, 2.0f}, {10.5f, 10.5f, 2.2f}, {8.0f, 6.5f, 2.4f}}) {
        p.Ellipse(x, y, r, r, Hex(0xe4e4ee, 110));
      }
      break;
  }
  return p;
}

// ---- Ghosts -------------------------------------------------------------------------------

namespace {

// The order must match the names in GhostColorName, because one colour number picks from both.
const Rgba kGhostBodies[kGhostColors] = {Hex(0xe04a4a), Hex(0xf28ad8), Hex(0x5fd9e8),
                                        Hex(0xf2a03d), Hex(0x7bd65b), Hex(0xa77bf0)};

Pixels DrawWisp(int color, Facing facing, int frame, bool crossed) {
  const Rgba c = kGhostBodies[color % kGhostColors];
  Pixels p(16, 16);
  const int bob = frame == 1 || frame == 3 ? -1 : 0;
  // The idle frame, -1, counts as phase 0, so it gives the same picture as walking frame 0.
  const float phase = static_cast<float>(std::max(frame, 0));
  // A rounded head that trails into a swaying flame of a tail.
  p.Ellipse(8.0f, 6.5f + bob, 5.6f, 5.2f, c);
  for (int y = 10; y < 16; ++y) {
    // The tail narrows from a half width of 5.2 at row 10 to 0.95 at row 15, while its middle
    // sways by up to 1.2 pixels.
    const float half = 5.2f - static_cast<float>(y - 10) * 0.85f;
    const float sway = std::sin((static_cast<float>(y) + phase * 1.6f) * 1.1f) * 1.2f;
    for (int x = 0; x < 16; ++x) {
      if (std::abs(x + 0.5f - (8.0f + sway)) <= half) p.Set(x, y + bob, c);
    }
  }
  p.Ellipse(5.8f, 4.0f + bob, 1.8f, 1.5f, Shade(c, 1.45f));
  p.Set(5, 3 + bob, Hex(0xffffff));
  int dx = 0, dy = 0;
  switch (facing) {
    case Facing::kUp: dy = -1; break;
    case Facing::kDown: dy = 1; break;
    case Facing::kLeft: dx = -1; break;
    case Facing::kRight: dx = 1; break;
  }
  // Unlike a character, a ghost shows its eyes in every direction. Facing left or right moves the
  // whole eye one pixel and the pupil one more; facing up or down moves only the pupil. The pupil
  // stays within the 3 by 4 white.
  for (int ex : {6, 10}) {
    const int x = ex + (facing == Facing::kLeft ? -1 : facing == Facing::kRight ? 1 : 0);
    if (crossed) {
      p.Set(x - 1, 6 + bob, Hex(0x141420));
      p.Set(x + 1, 6 + bob, Hex(0x141420));
      p.Set(x, 7 + bob, Hex(0x141420));
      p.Set(x - 1, 8 + bob, Hex(0x141420));
      p.Set(x + 1, 8 + bob, Hex(0x141420));
      continue;
    }
    p.Rect(x - 1, 5 + bob, 3, 4, kEyeWhite);
    p.Rect(x + (dx > 0 ? 1 : dx < 0 ? -1 : 0), 6 + bob + dy, 1, 2, Hex(0x1a1a40));
  }
  p.Outline(Shade(c, 0.32f));
  return p;
}

}  // namespace

const char* GhostColorName(int color) {
  static const char* kNames[kGhostColors] = {"red", "pink", "cyan", "orange", "green", "purple"};
  return kNames[color % kGhostColors];
}

Pixels DrawGhost(int color, Facing facing, int frame) { return DrawWisp(color, facing, frame, false); }

Pixels DrawGhostDeath(int color, int frame) {
  const Rgba c = kGhostBodies[color % kGhostColors];
  Pixels p(16, 16);
  switch (frame) {
    case 0:
      p = DrawWisp(color, Facing::kDown, -1, false);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          if (p.Get(x, y).a) p.Set(x, y, Mix(p.Get(x, y), Hex(0xffffff), 0.75f));
      break;
    case 1: p = DrawWisp(color, Facing::kDown, -1, true); break;
    // The ghost shrinks about the picture's centre, (8, 8), where a character sinks to the bottom
    // edge.
    case 2: p = DrawWisp(color, Facing::kDown, -1, true).Scaled(0.7f, 0.7f, 8.0f, 8.0f); break;
    case 3:
      p.Ring(8.0f, 8.0f, 6.5f, 4.5f, Shade(c, 1.3f));
      p.Ellipse(8.0f, 8.0f, 2.0f, 2.0f, Hex(0xffffff));
      break;
    case 4:
      // Each spark is a white pixel with a tinted one to its right and one below.
      for (auto [x, y] : {std::pair{3, 3}, {12, 4}, {2, 11}, {13, 12}, {8, 1}, {8, 14}}) {
        p.Set(x, y, Hex(0xffffff));
        p.Set(x + 1, y, Shade(c, 1.3f));
        p.Set(x, y + 1, Shade(c, 1.3f));
      }
      break;
    default:
      for (auto [x, y] : {std::pair{2, 2}, {13, 3}, {1, 12}, {14, 13}}) p.Set(x, y, WithAlpha(Shade(c, 1.4f), 120));
      break;
  }
  return p;
}

}  // namespace art
