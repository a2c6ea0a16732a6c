/*
 * Puts interface elements together from objects and components, and returns the part a caller is
 * likely to go on with. MakeRect is the base of the child elements, and MakePinned and MakeCell
 * place what it makes. The builders of widgets take an object that already exists, add components
 * to it and hang named children under it. Cells works out places by arithmetic alone, and only
 * MakeCell turns one into an object.
 */
#include "platform/ui/builders.h"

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

GameObject* MakeSafeArea(GameObject* canvas, const std::string& name) {
  GameObject* object = MakeRect(canvas, name);
  auto* rect = object->GetComponent<RectTransform>();
  rect->Stretch();
  rect->safeArea = true;
  return object;
}

GameObject* MakePinned(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                       Vector2 pivot) {
  GameObject* object = MakeRect(parent, name);
  object->GetComponent<RectTransform>()->Pin(anchor, position, size, pivot);
  return object;
}

// An empty sprite name leaves the sprite unset, and the image then draws as a plain rect of its
// colour.
Image* MakeImage(GameObject* object, const std::string& sprite, Color color, bool sliced) {
  Image* image = object->AddComponent<Image>();
  if (!sprite.empty()) image->sprite = Sprite::Named(sprite);
  image->color = color;
  image->type = sliced ? Image::Type::kSliced : Image::Type::kSimple;
  return image;
}

Text* MakeLabel(GameObject* object, const std::string& text, int size, Color color, bool bold) {
  Text* label = object->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = size;
  label->color = color;
  label->bold = bold;
  // A thicker outline for larger text: size 28 gets 2, size 20 gets 1.
  label->outline = size >= 24 ? 2 : 1;
  return label;
}

// The background takes the taps; the caption lets them through, as a Text turns off its
// raycastTarget when constructed.
Button* MakeButton(GameObject* object, const std::string& caption, const ButtonLook& look) {
  MakeImage(object, look.sprite, Color::white(), true);
  Button* button = object->AddComponent<Button>();
  GameObject* label = MakeRect(object, "Label");
  label->GetComponent<RectTransform>()->Stretch(8, 4, 8, 8);
  MakeLabel(label, caption, look.fontSize, look.ink, true);
  return button;
}

Text* CaptionOf(Button* button) {
  // Relies on the child name MakeButton gives; a button without such a child yields null.
  GameObject* label = button->gameObject().Find("Label");
  return label ? label->GetComponent<Text>() : nullptr;
}

// The object needs a RectTransform with its size already set, because the handle is sized from it
// here, once. Fill and handle let taps through to the track.
Slider* MakeSlider(GameObject* object, const SliderLook& look) {
  MakeImage(object, look.track, Color::white(), true);
  Slider* slider = object->AddComponent<Slider>();
  GameObject* fill = MakeRect(object, "Fill");
  MakeImage(fill, look.fill, Color::white(), true)->raycastTarget = false;
  GameObject* handle = MakeRect(object, "Handle");
  const float h = object->GetComponent<RectTransform>()->sizeDelta.y;
  // The handle is a square 1.6 times the track's height: a track 20 high gets one of 32.
  handle->GetComponent<RectTransform>()->Pin({0, 0.5f}, {0, 0}, {h * 1.6f, h * 1.6f});
  MakeImage(handle, look.handle)->raycastTarget = false;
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
  // A row scrolls sideways, every other kind up and down.
  scroll->vertical = kind != LayoutGroup::Kind::kRow;
  scroll->horizontal = kind == LayoutGroup::Kind::kRow;
  return content;
}

Joystick* MakeJoystick(GameObject* object, int player, const JoystickLook& look) {
  Joystick* joystick = object->AddComponent<Joystick>();
  joystick->player = player;
  joystick->baseSprite = Sprite::Named(look.base);
  joystick->knobSprite = Sprite::Named(look.knob);
  joystick->arrowSprite = Sprite::Named(look.arrow);
  return joystick;
}

// ---- Layout as tables ----------------------------------------------------------------

Vector2 Cells::PositionOf(int index) const {
  // Fewer than one column counts as one, so the divisions below are always defined.
  const int perRow = columns < 1 ? 1 : columns;
  // Cells fill a row before the next begins: with 3 columns, index 4 is column 1 of row 1, so
  // cells of 100 with gaps of 10 put it at origin + (110, 110).
  const float column = static_cast<float>(index % perRow);
  const float row = static_cast<float>(index / perRow);
  return {origin.x + column * (size.x + gap.x), origin.y + row * (size.y + gap.y)};
}

// Each cell is counted with its gap and the last gap taken off again. Five cells of 100 in 3
// columns with gaps of 10 span 3 across and 2 down, the rows rounded up: 320 by 210.
Vector2 Cells::Extent(int count) const {
  const int perRow = columns < 1 ? 1 : columns;
  const int across = count < perRow ? count : perRow;
  const int down = (count + perRow - 1) / perRow;
  return {static_cast<float>(across) * (size.x + gap.x) - gap.x, static_cast<float>(down) * (size.y + gap.y) - gap.y};
}

Cells Column(Vector2 anchor, Vector2 origin, Vector2 size, float gap, Vector2 pivot) {
  return {anchor, origin, size, {0, gap}, 1, pivot};
}

Cells Row(Vector2 anchor, Vector2 origin, Vector2 size, float gap, Vector2 pivot) {
  // So many columns that an index below 1048576 never wraps to a second row.
  return {anchor, origin, size, {gap, 0}, 1 << 20, pivot};
}

Cells Grid(Vector2 anchor, Vector2 origin, Vector2 size, Vector2 gap, int columns, Vector2 pivot) {
  return {anchor, origin, size, gap, columns, pivot};
}

// The index is not checked against a count, as Cells holds none; a caller may go on past the cells
// it planned.
GameObject* MakeCell(GameObject* parent, const std::string& name, const Cells& cells, int index) {
  return MakePinned(parent, name, cells.anchor, cells.PositionOf(index), cells.size, cells.pivot);
}

}  // namespace gb::ui
