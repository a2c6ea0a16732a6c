/*
 * Puts the game's sprites and colours on the plain interface builders, and adds captions in three
 * languages on top. The translated labels and buttons are first made with an empty text and then
 * filled by Translate, which also attaches the component that keeps all three versions. Buttons
 * and Labels lay a list of specs out over consecutive cells.
 */
#include "scenes/ui_kit.h"

namespace gb::ui {

Image* MakePanel(GameObject* object, bool dark) { return MakeImage(object, dark ? "ui/panel_dark" : "ui/panel", Color::white(), true); }

Button* MakeButton(GameObject* object, const std::string& caption, const std::string& sprite, int fontSize) {
  return MakeButton(object, caption, ButtonLook{sprite, fontSize, kInk});
}

Slider* MakeSlider(GameObject* object) { return MakeSlider(object, {"ui/slider_track", "ui/slider_fill", "ui/slider_handle"}); }

// ---- Texts in three languages -----------------------------------------------------------

Text* Translate(Text* label, const Captions& captions, const std::string& suffix) {
  // The suffix is joined to each stored text, so it is still there whichever language is shown.
  auto* text = label->gameObject().AddComponent<InternationalText>();
  text->_en = captions.en + suffix;
  text->_ru = captions.ru + suffix;
  text->_tr = captions.tr + suffix;
  label->SetText(Pick(captions) + suffix);  // already right before the first frame
  return label;
}

Text* MakeLabel(GameObject* object, const Captions& captions, int size, Color color, bool bold) {
  // The explicit std::string selects the plain-text overload; passing captions here would call
  // this function again.
  return Translate(MakeLabel(object, std::string(), size, color, bold), captions);
}

Button* MakeButton(GameObject* object, const Captions& caption, const std::string& sprite, int fontSize) {
  Button* button = MakeButton(object, std::string(), sprite, fontSize);
  Translate(CaptionOf(button), caption);
  return button;
}

GameObject* MakeModal(GameObject* parent, const std::string& name, Vector2 cardSize) {
  GameObject* layer = MakeRect(parent, name);
  layer->GetComponent<RectTransform>()->Stretch();
  MakeImage(layer, "", {0.02f, 0.02f, 0.06f, 0.62f});  // dims the maze and takes its taps
  GameObject* card = MakePinned(layer, "Card", {0.5f, 0.5f}, {0, 0}, cardSize);
  MakePanel(card);
  return card;
}

GameObject* MakeAnchoredPanel(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position,
                              Vector2 size, bool dark) {
  // Anchor and pivot are the same point, so with anchor {1, 1} and position {0, 0} the panel's
  // corner meets its parent's, whatever its size.
  GameObject* panel = MakePinned(parent, name, anchor, position, size, anchor);
  MakePanel(panel, dark);
  return panel;
}

std::vector<Button*> Buttons(GameObject* parent, const Cells& cells, const std::vector<ButtonSpec>& buttons,
                             int fontSize) {
  // The result runs parallel to the specs: made[i] belongs to buttons[i] and sits in cell i. An
  // empty list gives an empty result.
  std::vector<Button*> made;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const ButtonSpec& spec = buttons[i];
    GameObject* object = MakeCell(parent, spec.name, cells, static_cast<int>(i));
    // A spec's caption is a plain string, so these buttons get no InternationalText.
    Button* button = MakeButton(object, spec.caption, spec.sprite, fontSize);
    // Calling an empty std::function throws, so a spec without onClick gets no listener.
    if (spec.onClick) button->AddListener(spec.onClick);
    made.push_back(button);
  }
  return made;
}

std::vector<Text*> Labels(GameObject* parent, const Cells& cells, const std::vector<LabelSpec>& labels, int size,
                          Color color) {
  std::vector<Text*> made;
  for (size_t i = 0; i < labels.size(); ++i) {
    GameObject* object = MakeCell(parent, labels[i].name, cells, static_cast<int>(i));
    made.push_back(MakeLabel(object, labels[i].text, size, color));
  }
  return made;
}

}  // namespace gb::ui
