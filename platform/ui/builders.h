#pragma once
// Building interfaces in code, one call per element. The look of an element
// (its sprites and colours) is the caller's: a game puts its own on top
// (the game's is scenes/ui_kit.h).

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb::ui {

// A canvas over the whole screen.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// An empty element; pin or stretch its RectTransform.
GameObject* MakeRect(GameObject* parent, const std::string& name);
// An element over the screen's safe rect (clear of a phone's cut-outs), for
// a group of controls laid out across the screen.
GameObject* MakeSafeArea(GameObject* canvas, const std::string& name);
// An element pinned to an anchor point of its parent.
GameObject* MakePinned(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       Vector2 pivot = {0.5f, 0.5f});
Image* MakeImage(GameObject* object, const std::string& sprite, Color color = Color::white(), bool sliced = false);
Text* MakeLabel(GameObject* object, const std::string& text, int size = 28, Color color = Color::white(),
                bool bold = false);

// How a button looks: its sliced background, and its caption's size and colour.
struct ButtonLook {
  std::string sprite;
  int fontSize = 28;
  Color ink = Color::white();
};
// A button with a sliced background and a centred caption child named "Label".
Button* MakeButton(GameObject* object, const std::string& caption, const ButtonLook& look);
// The caption label of a button made by MakeButton.
Text* CaptionOf(Button* button);

// A slider's sprites: the track, the fill along it, the handle.
struct SliderLook {
  std::string track, fill, handle;
};
// A slider with "Fill" and "Handle" children.
Slider* MakeSlider(GameObject* object, const SliderLook& look);

// A scroll list: the object becomes the viewport; returns the content, which
// lays out its children with a LayoutGroup.
GameObject* MakeScrollList(GameObject* object, LayoutGroup::Kind kind, Vector2 cellSize, int columns = 4);

// A joystick's sprites.
struct JoystickLook {
  std::string base, knob, arrow;
};
// An on-screen joystick filling object (its zone).
Joystick* MakeJoystick(GameObject* object, int player, const JoystickLook& look);

// ---- Layout as tables ----------------------------------------------------------------
// Screens are written as their layout: a run of cells (a column, a row or a
// grid) and the elements that fill them.

// Equal cells pinned to one anchor of the parent: cell i stands at
// origin + (column, row) * (size + gap), with columns per row.
struct Cells {
  Vector2 anchor{0, 0};  // where in the parent origin is measured from
  Vector2 origin;        // logical pixels from the anchor to the first cell's pivot
  Vector2 size{100, 100};
  Vector2 gap{0, 0};
  int columns = 1;
  Vector2 pivot{0, 0};   // the point of each cell that sits on its place

  Vector2 PositionOf(int index) const;
  // The size n cells take, from the first cell's edge to the last one's.
  Vector2 Extent(int count) const;
};
// One cell under another: anchor and pivot at the top centre unless given.
Cells Column(Vector2 anchor, Vector2 origin, Vector2 size, float gap, Vector2 pivot = {0.5f, 0});
// One cell beside another.
Cells Row(Vector2 anchor, Vector2 origin, Vector2 size, float gap, Vector2 pivot = {0, 0.5f});
Cells Grid(Vector2 anchor, Vector2 origin, Vector2 size, Vector2 gap, int columns, Vector2 pivot = {0, 0});

// A new element in cell index of cells.
GameObject* MakeCell(GameObject* parent, const std::string& name, const Cells& cells, int index);

}  // namespace gb::ui
