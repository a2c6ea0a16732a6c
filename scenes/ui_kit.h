#pragma once
// The game's look over the interface builders (platform/ui/builders.h): its
// panels, buttons, sliders and joysticks, its colours, and texts in three
// languages.

#include <functional>
#include <string>
#include <vector>

#include "game/foundation/language.h"
#include "platform/ui/animator.h"
#include "platform/ui/builders.h"

namespace gb::ui {

inline constexpr Color kInk{0.96f, 0.96f, 0.98f, 1.0f};
inline constexpr Color kGold{1.0f, 0.82f, 0.3f, 1.0f};

Image* MakePanel(GameObject* object, bool dark = false);
// A button of the game's look: a sliced background, a bold caption in ink.
Button* MakeButton(GameObject* object, const std::string& caption, const std::string& sprite = "ui/button",
                   int fontSize = 28);
Slider* MakeSlider(GameObject* object);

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
// A full-screen layer that dims what is under it and takes every tap, with a
// card in its middle; returns the card. Hiding the layer hides both.
GameObject* MakeModal(GameObject* parent, const std::string& name, Vector2 cardSize);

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
