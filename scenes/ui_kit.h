#pragma once
// Shorthands for building user interfaces in scene code: one call per
// element, with the game's look (panels, buttons, labels, sliders, lists).

#include <string>

#include "platform/core/engine.h"
#include "platform/input/joystick.h"
#include "platform/render/sprite.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb::ui {

// A canvas over the whole screen.
GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
// An empty element; pin or stretch its RectTransform.
GameObject* MakeRect(GameObject* parent, const std::string& name);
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

inline constexpr Color kInk{0.96f, 0.96f, 0.98f, 1.0f};
inline constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};

}  // namespace gb::ui
