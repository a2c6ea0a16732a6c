#pragma once
// Buttons, sliders and scroll lists.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"

namespace gb {

// A tap target. Listeners run on a tap that lifts inside the button. A button
// that is not interactable looks greyed and ignores taps.
class Button : public Component, public PointerHandler {
  GB_COMPONENT(Button)

  // An action button (a player's bomb): its listeners run as the finger
  // lands, not when it lifts, so a thumb held on it acts at once.
  bool fireOnPress = false;

  Color normalColor = Color::white();
  Color pressedColor{0.75f, 0.75f, 0.78f, 1.0f};
  Color disabledColor{0.5f, 0.5f, 0.52f, 0.55f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  bool pressed() const { return !pressedBy_.empty(); }
  void AddListener(std::function<void()> listener) {
    listeners_.push_back(std::make_shared<std::function<void()>>(std::move(listener)));
  }

  // A tap as a finger would make it: nothing when hidden or not interactable.
  void Tap();

  bool OnPointerDown(int pointer, Vector2 position) override;
  void OnPointerMove(int pointer, Vector2 position) override;
  void OnPointerUp(int pointer, Vector2 position) override;
  void OnPointerCancel(int pointer) override;
  void Describe(FieldVisitor& v) override;
  // "click": a tap, as AddListener hears it.
  void Events(EventVisitor& v) override;

 protected:
  void OnDisable() override;

 private:
  void Click();
  bool interactable_ = true;
  std::vector<int> pressedBy_;
  // Shared, so a listener keeps its own state from tap to tap even when
  // another listener adds more while the list is being called.
  std::vector<std::shared_ptr<std::function<void()>>> listeners_;
  int clicks_ = 0;
};

// Calls its listener once a finger (or the mouse) has stayed on it for
// holdSeconds: a hidden way in that a passing tap never opens.
class LongPress : public Component, public PointerHandler {
  GB_COMPONENT(LongPress)

  float holdSeconds = 1.5f;  // of the frame's own time: it works in a paused game too
  std::function<void()> onHold;

  bool OnPointerDown(int pointer, Vector2 position) override;
  void OnPointerUp(int pointer, Vector2 position) override;
  void OnPointerCancel(int pointer) override;
  void Describe(FieldVisitor& v) override;
  // "hold": held for holdSeconds (after what onHold already does).
  void Events(EventVisitor& v) override;

 protected:
  void Update() override;
  void OnDisable() override { holding_ = false; }

 private:
  bool holding_ = false;
  int pointer_ = 0;
  float heldFor_ = 0.0f;
};

// A value in a range, set by dragging along the slider or by code. Listeners
// hear only real changes.
class Slider : public Component, public PointerHandler {
  GB_COMPONENT(Slider)

  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  ObjectRef fill;    // stretched from the left edge to the value
  ObjectRef handle;  // placed at the value

  float value() const { return value_; }
  // Clamps (and rounds, for whole numbers); notifies when the value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  void AddListener(std::function<void(float)> listener) {
    listeners_.push_back(std::make_shared<std::function<void(float)>>(std::move(listener)));
  }
  float normalizedValue() const;

  bool OnPointerDown(int pointer, Vector2 position) override;
  void OnPointerMove(int pointer, Vector2 position) override;
  void Describe(FieldVisitor& v) override;
  // "change": a new value, as AddListener hears it.
  void Events(EventVisitor& v) override;

 protected:
  void Start() override { RefreshVisuals(); }

 private:
  float Clean(float v) const;
  void SetFromPosition(Vector2 position);
  void RefreshVisuals();
  float value_ = 0.0f;
  std::vector<std::shared_ptr<std::function<void(float)>>> listeners_;
};

// Lays the active children of its object out in a column, a row or a grid,
// in hierarchy order, and sizes the object to hold them. It lays out again
// only when its children or its own settings have changed, so a long list
// costs a glance a frame.
class LayoutGroup : public Component {
  GB_COMPONENT(LayoutGroup)

  enum class Kind { kColumn, kRow, kGrid };
  Kind kind = Kind::kColumn;
  Vector2 cellSize{200.0f, 80.0f};
  Vector2 spacing{12.0f, 12.0f};
  float padding = 12.0f;
  int columns = 4;  // grid only
  // A grid of as many columns as its parent's width holds, the spare width
  // shared out to both sides (at least half a gap); columns and padding
  // follow the parent.
  bool fitColumns = false;

  // Lays out if anything changed since the last time; true when it did.
  bool Layout();
  int layouts() const { return layouts_; }
  void Describe(FieldVisitor& v) override;

 private:
  // What the last layout was made from.
  struct Shape {
    std::vector<const void*> cells;  // the active children's rects, in order
    Kind kind;
    Vector2 cellSize, spacing;
    float padding;
    int columns;
    float width;  // the parent's, for fitColumns
  };
  bool Unchanged() const;
  float FitWidth() const;
  std::optional<Shape> laidOut_;
  int layouts_ = 0;
};

// A viewport over a larger content object (usually with a LayoutGroup): drag or
// wheel to scroll, and the content is clipped to the viewport.
class ScrollRect : public Component, public PointerHandler {
  GB_COMPONENT(ScrollRect)

  ObjectRef content;
  bool vertical = true;
  bool horizontal = false;
  float wheelStep = 60.0f;  // logical pixels per wheel notch
  // The arrow keys (and page up and down) scroll it too: the list a screen
  // gives to the keyboard.
  bool keys = false;
  float keySpeed = 600.0f;  // logical pixels a second while an arrow is held

  // How far the content is scrolled (logical pixels, 0 at the start).
  Vector2 scrollOffset() const { return offset_; }
  void ScrollTo(Vector2 offset);

  bool OnPointerDown(int pointer, Vector2 position) override;
  void OnPointerMove(int pointer, Vector2 position) override;
  void OnPointerUp(int pointer, Vector2 position) override;
  bool OnWheel(Vector2 position, float notches) override;
  void Describe(FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  Vector2 MaxOffset() const;
  Vector2 offset_;
  std::map<int, Vector2> drags_;  // pointer -> last position
};

template <>
struct FieldCodec<LayoutGroup::Kind> : EnumCodec<LayoutGroup::Kind> {
  static constexpr const char* kWhat = "a layout";
  static constexpr EnumName kNames[] = {{static_cast<int>(LayoutGroup::Kind::kColumn), "column"},
                                        {static_cast<int>(LayoutGroup::Kind::kRow), "row"},
                                        {static_cast<int>(LayoutGroup::Kind::kGrid), "grid"}};
};

}  // namespace gb
