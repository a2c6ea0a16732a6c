#include "scenes/ui_kit.h"

namespace gb::ui {

GameObject* MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject* canvas = Engine::Current().CreateObject(name);
  canvas->AddComponent<RectTransform>()->Stretch();
  canvas->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return canvas;
}

GameObject* MakeRect(GameObject* parent, const std::string& name) {
  GameObject* object = Engine::Current().CreateObject(name, parent);
  object->AddComponent<RectTransform>();
  return object;
}

GameObject* MakePinned(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       Vector2 pivot) {
  GameObject* object = MakeRect(parent, name);
  object->GetComponent<RectTransform>()->Pin(anchor, position, size, pivot);
  return object;
}

Image* MakeImage(GameObject* object, const std::string& sprite, Color color, bool sliced) {
  Image* image = object->AddComponent<Image>();
  if (!sprite.empty()) image->sprite = Sprite::Named(sprite);
  image->color = color;
  image->type = sliced ? Image::Type::kSliced : Image::Type::kSimple;
  return image;
}

Image* MakePanel(GameObject* object, bool dark) { return MakeImage(object, dark ? "ui/panel_dark" : "ui/panel", Color::white(), true); }

Text* MakeLabel(GameObject* object, const std::string& text, int size, Color color, bool bold) {
  Text* label = object->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->color = color;
  label->bold = bold;
  label->outline = size >= 24 ? 2 : 1;
  return label;
}

Button* MakeButton(GameObject* object, const std::string& caption, const std::string& sprite, int fontSize) {
  MakeImage(object, sprite, Color::white(), true);
  Button* button = object->AddComponent<Button>();
  GameObject* label = MakeRect(object, "Label");
  label->GetComponent<RectTransform>()->Stretch(8, 4, 8, 8);
  MakeLabel(label, caption, fontSize, kInk, true);
  return button;
}

Slider* MakeSlider(GameObject* object) {
  MakeImage(object, "ui/slider_track", Color::white(), true);
  Slider* slider = object->AddComponent<Slider>();
  GameObject* fill = MakeRect(object, "Fill");
  MakeImage(fill, "ui/slider_fill", Color::white(), true)->raycastTarget = false;
  GameObject* handle = MakeRect(object, "Handle");
  const float h = object->GetComponent<RectTransform>()->sizeDelta.y;
  handle->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0}, {h * 1.6f, h * 1.6f});
  MakeImage(handle, "ui/slider_handle")->raycastTarget = false;
  slider->fill = fill;
  slider->handle = handle;
  return slider;
}

GameObject* MakeScrollList(GameObject* object, LayoutGroup::Kind kind, Vector2 cellSize, int columns) {
  ScrollRect* scroll = object->AddComponent<ScrollRect>();
  // The viewport takes drags and wheel turns where no tile is.
  MakeImage(object, "", {0, 0, 0, 0.001f});
  GameObject* content = MakeRect(object, "Content");
  LayoutGroup* layout = content->AddComponent<LayoutGroup>();
  layout->kind = kind;
  layout->cellSize = cellSize;
  layout->columns = columns;
  scroll->content = content;
  scroll->vertical = kind != LayoutGroup::Kind::kRow;
  scroll->horizontal = kind == LayoutGroup::Kind::kRow;
  return content;
}

Joystick* MakeJoystick(GameObject* object, int player) {
  Joystick* joystick = object->AddComponent<Joystick>();
  joystick->player = player;
  joystick->baseSprite = Sprite::Named("ui/joystick_base");
  joystick->knobSprite = Sprite::Named("ui/joystick_knob");
  joystick->arrowSprite = Sprite::Named("ui/joystick_arrow");
  return joystick;
}

}  // namespace gb::ui
