#pragma once
// The menu's living background: a maze of the first season drawn dim over the
// whole screen, whatever its shape, and a character walking its lanes with a
// ghost after it. Both only look: they read no input and change nothing.

#include <vector>

#include "platform/ui/graphic.h"

namespace gb {

// The maze: floor, pillars of wall every other cell, a few blocks.
class BackdropMaze : public Graphic {
  GB_COMPONENT(BackdropMaze)

  Sprite floor, floorAlt, wall, block;
  float cellSize = 64.0f;  // logical pixels

  // Whether the cell (column, row), counted from the top-left, is open floor.
  static bool Open(int column, int row);
  // The middle of a cell in the maze's own rect, in logical pixels from its top-left.
  Vector2 CellCentre(int column, int row) const { return {(column + 0.5f) * cellSize, (row + 0.5f) * cellSize}; }

  void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) override;
  void Describe(FieldVisitor& v) override;

 protected:
  void OnDestroy() override;
};

// Walks an image round a loop of cells of the maze, facing where it goes; a
// follower walks the same loop lag cells behind. The loop is given by its
// corners: straight lanes from each to the next, and from the last back to
// the first.
class BackdropWalker : public Component {
  GB_COMPONENT(BackdropWalker)

  Ref<BackdropMaze> maze;
  std::vector<Vector2Int> corners;
  float cellsPerSecond = 1.4f;
  float lag = 0.0f;              // cells behind the loop's start
  std::string look;              // sprite base: LOOK/FACING/FRAME
  float secondsPerFrame = 0.16f;

  void Describe(FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<Vector2Int> loop_;  // the cells from the corners, each next to the one before
  float travelled_ = 0.0f;
};

}  // namespace gb
