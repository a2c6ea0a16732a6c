#pragma once
// Shorthands for building user interfaces in scene code: one call per
// element, with the game's look (panels, buttons, labels, sliders, lists).

#include <functional>
#include <string>
#include <vector>

#include "game/foundation/language.h"
#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/render/sprite.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb::ui {

inline constexpr Color kInk{0.96f, 0.96f, 0.98f, 1.0f};
inline constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};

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
Image* MakePanel(GameObject* object, bool dark = false);
Text* MakeLabel(GameObject* object, const std::string& text, int size = 28, Color color = Color::white(),
                bool bold = false);
// A button with a sliced background and a centred caption child named "Label".
Button* MakeButton(GameObject* object, const std::string& caption, const std::string& sprite = "ui/button",
                   int fontSize = 28);
// A slider with "Fill" and "Handle" children.
Slider* MakeSlider(GameObject* object);
// A scroll list: the object becomes the viewport; returns the content, which
// lays out its children with a LayoutGroup.
GameObject* MakeScrollList(GameObject* object, LayoutGroup::Kind kind, Vector2 cellSize, int columns = 4);
// An on-screen joystick filling object (its zone).
Joystick* MakeJoystick(GameObject* object, int player);

// ---- Texts in three languages -----------------------------------------------------------
// The label shows the run's language's text from its first frame on, with
// the suffix after it in every language ("LEVEL" + " 1.2.3").
Text* Translate(Text* label, const Captions& captions, const std::string& suffix = "");
// A label with a text in three languages.
Text* MakeLabel(GameObject* object, const Captions& captions, int size = 28, Color color = Color::white(),
                bool bold = false);
// A button whose caption comes in three languages.
Button* MakeButton(GameObject* object, const Captions& caption, const std::string& sprite = "ui/button",
                   int fontSize = 28);
// The caption label of a button made by MakeButton.
Text* CaptionOf(Button* button);

// A full-screen layer that dims what is under it and takes every tap, with a
// card in its middle; returns the card. Hiding the layer hides both.
GameObject* MakeModal(GameObject* parent, const std::string& name, Vector2 cardSize);

// ---- Layout as tables ----------------------------------------------------------------
// Screens are written as their layout: a run of cells (a column, a row or a
// grid) and the elements that fill them, from a table.
//
//   const ui::Cells menu = ui::Column({0.5f, 0}, {0, 26}, {420, 60}, 12);
//   ui::Buttons(panel, menu, {{"Play", "PLAY", "ui/button_green", [] { ... }},
//                             {"Shop", "SHOP", "ui/button", [] { ... }}});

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

// A panel pinned to an anchor of its parent, the anchor also its pivot.
GameObject* MakeAnchoredPanel(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position,
                              Vector2 size, bool dark = false);

struct ButtonSpec {
  std::string name;     // the object's name (a script's click path ends in it)
  std::string caption;
  std::string sprite = "ui/button";
  std::function<void()> onClick;
};
// One button per entry, each in the next cell.
std::vector<Button*> Buttons(GameObject* parent, const Cells& cells, const std::vector<ButtonSpec>& buttons,
                             int fontSize = 28);

struct LabelSpec {
  std::string name;
  std::string text;
};
// One label per entry, each in the next cell.
std::vector<Text*> Labels(GameObject* parent, const Cells& cells, const std::vector<LabelSpec>& labels, int size = 28,
                          Color color = Color::white());


}  // namespace gb::ui
