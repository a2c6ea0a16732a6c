/*
 * Draws a tiled maze over the rect it is given and moves images along a closed loop of its cells.
 * The maze works out each cell from its column and row alone, so it stores no map. A walker
 * expands its corners into single cells in Start, then Update turns the distance travelled into a
 * point between two cells and a sprite facing that way. Cell centres come from the maze, so both
 * follow the same cellSize.
 */
#include "game/level/menu_backdrop.h"

#include <cmath>

#include "game/foundation/sprite_names.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"

namespace gb {

bool BackdropMaze::Open(int column, int row) {
  if (column % 2 == 1 && row % 2 == 1) return false;  // a pillar
  // A few blocks, the same on every start, never on the walkers' lanes.
  const unsigned h = static_cast<unsigned>(column * 73856093) ^ static_cast<unsigned>(row * 19349663);
  // Every fourth row and every sixth column stays open whatever the hash says, so row 8 and column
  // 12 are clear lanes. Elsewhere a cell is blocked when its hash divides by 9.
  return row % 4 == 0 || column % 6 == 0 || h % 9 != 0;
}

void BackdropMaze::DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) {
  const Rect area = rect.ScreenRect();
  const Color c = color * tint;
  if (c.a <= 0.0f || cellSize <= 1.0f) return;
  const auto draw = [&] {
    renderer.PushClip(area);
    // Rounded up so that a part cell at the edge is drawn too, and the clip trims it: a width of
    // 200 with cells of 64 gives 3.125, so 4 columns.
    const int columns = static_cast<int>(std::ceil(area.w / cellSize));
    const int rows = static_cast<int>(std::ceil(area.h / cellSize));
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const Rect cell{area.x + static_cast<float>(column) * cellSize, area.y + static_cast<float>(row) * cellSize, cellSize,
                        cellSize};
        const bool pillar = column % 2 == 1 && row % 2 == 1;
        const Sprite& ground = (column + row) % 2 == 0 ? floor : floorAlt;
        if (const SpriteDef* d = ground.def()) renderer.DrawSprite(*d, cell, 0.0f, c);
        const Sprite& top = pillar ? wall : Open(column, row) ? Sprite() : block;
        if (const SpriteDef* d = top.def()) renderer.DrawSprite(*d, cell, 0.0f, c);
      }
    }
    renderer.PopClip();
  };
  // The maze stands still: drawn once into a picture, copied every frame.
  // A half-clear tile or a fading maze would not copy exactly; those draw.
  // Solid floors under every cell make the picture solid over its area.
  bool hard = c.a >= 1.0f;
  // A sprite that is not set draws nothing, so it does not count against the picture.
  for (const Sprite* s : {&floor, &floorAlt, &wall, &block}) hard = hard && (!*s || SpriteLibrary::HardEdged(*s->def()));
  const bool solid = floor && floorAlt && SpriteLibrary::Opaque(*floor.def()) && SpriteLibrary::Opaque(*floorAlt.def());
  uint64_t key = 1469598103934665603ull;
  const auto mix = [&key](uint64_t part) { key = (key ^ part) * 1099511628211ull; };
  // The key covers what the picture depends on, so a resize or a new tint asks for it under
  // another key. Scaling before the cast keeps fractions: an alpha of 0.5 adds 2048, not 0.
  for (float part : {area.x, area.y, area.w, area.h, cellSize, c.r, c.g, c.b, c.a}) mix(static_cast<uint64_t>(part * 4096.0f));
  for (const Sprite* s : {&floor, &floorAlt, &wall, &block}) mix(reinterpret_cast<uintptr_t>(s->def()));
  if (!hard || !renderer.DrawKept(this, key, draw, solid ? &area : nullptr)) draw();
}

void BackdropMaze::OnDestroy() {
  // The picture is kept under this object's address, which must not outlive the object.
  if (Renderer* r = Renderer::Current()) r->ForgetKept(this);
}

void BackdropMaze::Describe(FieldVisitor& v) {
  Graphic::Describe(v);
  v.Field("floor", floor);
  v.Field("floorAlt", floorAlt);
  v.Field("wall", wall);
  v.Field("block", block);
  v.Field("cellSize", cellSize);
}

void BackdropWalker::Start() {
  loop_.clear();
  for (size_t i = 0; i < corners.size(); ++i) {
    Vector2Int at = corners[i];
    const Vector2Int to = corners[(i + 1) % corners.size()];
    // Straight to the next corner, one cell a step (a corner off the lane's
    // line is reached across first, then along).
    while (!(at == to)) {
      // The target corner is left out here and comes as the first cell of the next leg, so no cell
      // appears twice in a row. Corners (0,0) and (2,0) give (0,0), (1,0), (2,0), (1,0).
      loop_.push_back(at);
      if (at.x != to.x) at.x += at.x < to.x ? 1 : -1;
      else at.y += at.y < to.y ? 1 : -1;
    }
  }
}

void BackdropWalker::Update() {
  const BackdropMaze* m = maze.get();
  auto* rect = GetComponent<RectTransform>();
  const std::vector<Vector2Int>& loop = loop_;
  if (!m || !rect || loop.size() < 2) return;
  travelled_ += cellsPerSecond * Time::deltaTime();
  const float n = static_cast<float>(loop.size());
  float at = std::fmod(travelled_ - lag, n);
  // fmod keeps the sign: with a lag of 2 on a loop of 10 cells, the follower starts at -2, which
  // becomes cell 8.
  if (at < 0) at += n;
  const size_t i = static_cast<size_t>(at);
  const Vector2Int a = loop[i], b = loop[(i + 1) % loop.size()];
  const float t = at - static_cast<float>(i);
  const Vector2 from = m->CellCentre(a.x, a.y), to = m->CellCentre(b.x, b.y);
  rect->anchoredPosition = from + (to - from) * t;
  const Vector2Int step{b.x - a.x, b.y - a.y};
  // Rows count from the top, so a growing y means down.
  const char* facing = step.x > 0 ? "right" : step.x < 0 ? "left" : step.y > 0 ? "down" : "up";
  // At the default speeds a frame lasts 1.4 * 0.16 = 0.224 cells, so after 0.5 cells the walker is
  // on frame 2.
  const int frame = static_cast<int>(travelled_ / (cellsPerSecond * secondsPerFrame)) % 4;
  if (auto* image = GetComponent<Image>()) image->sprite = Sprite::Named(SpriteIn(look, facing, frame));
}

void BackdropWalker::Describe(FieldVisitor& v) {
  v.Field("maze", maze);
  v.Field("corners", corners);
  v.Field("cellsPerSecond", cellsPerSecond);
  v.Field("lag", lag);
  v.Field("look", look);
  v.Field("travelled", travelled_, FieldFlags::kPrivate);
}

}  // namespace gb
