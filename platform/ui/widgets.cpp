/*
 * Turns pointer, wheel and key input into clicks, holds, slider values and scroll offsets, and
 * places child objects in cells. Button and Slider call their listeners from a copied list and
 * check a reference to themselves before each call, because a listener may destroy the widget. A
 * drag that began on a button is offered to the UiSystem, and ScrollRect takes a pointer it does
 * not know as the start of a drag. LayoutGroup writes its own object's sizeDelta; ScrollRect reads
 * the sizeDelta of its content to find how far it may scroll, so new content has to be laid out
 * before scrolling to its end.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace gb {

// ---- Button ------------------------------------------------------------------------------

void Button::SetInteractable(bool value) {
  interactable_ = value;
  // Forgets fingers already down, so lifting one after the button is enabled again makes no click.
  if (!value) pressedBy_.clear();
}

void Button::Tap() {
  if (!isActiveAndEnabled() || !interactable_) return;
  Click();
}

void Button::Click() {
  ++clicks_;
  // A listener may add listeners or destroy this button.
  const Ref<Button> self(this);
  // Copies the pointers, not the functions: a listener added during the loop waits for the next
  // click, and the list being walked outlives the button if a listener destroys it.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) {
    if (!self) return;
    (*listener)();
  }
}

bool Button::OnPointerDown(int pointer, Vector2) {
  if (!interactable_) return true;  // a greyed button still takes the tap, and does nothing
  pressedBy_.push_back(pointer);
  // Click comes last because a listener may destroy the button; no member is touched after it.
  if (fireOnPress && isActiveAndEnabled()) Click();
  return true;
}

void Button::OnPointerMove(int pointer, Vector2 position) {
  // A finger dragged far inside a scroll list scrolls it instead of pressing.
  if (std::find(pressedBy_.begin(), pressedBy_.end(), pointer) == pressedBy_.end()) return;
  // Only a pointer that pressed this button gets here.
  if (UiSystem* ui = UiSystem::Current()) ui->OfferDragToScroll(pointer, position, *this);
}

void Button::OnPointerUp(int pointer, Vector2 position) {
  const auto it = std::find(pressedBy_.begin(), pressedBy_.end(), pointer);
  // A press dropped by a cancel, a disable or SetInteractable(false) is no longer in the list, so
  // its lift does nothing.
  if (it == pressedBy_.end()) return;
  // Erased before Click, so listeners already see this finger as lifted and the list is not
  // touched after a listener may have destroyed the button.
  pressedBy_.erase(it);
  const auto* rect = GetComponent<RectTransform>();
  if (!fireOnPress && interactable_ && isActiveAndEnabled() && rect && TouchRect(rect->ScreenRect()).Contains(position)) Click();
}

void Button::OnPointerCancel(int pointer) {
  pressedBy_.erase(std::remove(pressedBy_.begin(), pressedBy_.end(), pointer), pressedBy_.end());
}

void Button::OnDisable() { pressedBy_.clear(); }

void Button::Describe(FieldVisitor& v) {
  v.Field("interactable", interactable_);
  v.Field("fireOnPress", fireOnPress);
  v.Field("normalColor", normalColor);
  v.Field("pressedColor", pressedColor);
  v.Field("disabledColor", disabledColor);
  v.Computed("pressed", [this] { return pressed(); });
  v.Field("clicks", clicks_, FieldFlags::kPrivate);
}

void Button::Events(EventVisitor& v) {
  v.Event("click", [this](std::function<void()> listener) { AddListener(std::move(listener)); });
}

// ---- LongPress ----------------------------------------------------------------------------

bool LongPress::OnPointerDown(int pointer, Vector2) {
  if (!isActiveAndEnabled()) return false;
  // The latest finger takes over: a second one landing restarts the count, and lifting the first
  // then changes nothing.
  holding_ = true;
  pointer_ = pointer;
  heldFor_ = 0.0f;
  return true;
}

void LongPress::OnPointerUp(int pointer, Vector2) {
  if (pointer == pointer_) holding_ = false;
}

void LongPress::OnPointerCancel(int pointer) { OnPointerUp(pointer, {}); }

void LongPress::Update() {
  if (!holding_) return;
  heldFor_ += Time::unscaledDeltaTime();
  if (heldFor_ < holdSeconds) return;
  // Cleared before the call, so one press fires at most once however long the finger stays.
  holding_ = false;
  if (onHold) onHold();
}

void LongPress::Describe(FieldVisitor& v) { v.Field("holdSeconds", holdSeconds, FieldRange{0.1, 60}); }

void LongPress::Events(EventVisitor& v) {
  v.Event("hold", [this](std::function<void()> listener) {
    // The old callback moves into the new one, so listeners form a chain: adding A and then B
    // leaves one function that runs A, then B.
    onHold = [before = std::move(onHold), listener = std::move(listener)] {
      if (before) before();
      listener();
    };
  });
}

// ---- Slider ------------------------------------------------------------------------------

float Slider::Clean(float v) const {
  // The bounds are sorted because std::clamp needs lo <= hi; a slider with minValue 10 and
  // maxValue 0 still works, running from right to left.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float value) {
  const float cleaned = Clean(value);
  // Compares after cleaning: with whole numbers, a drag from 2.6 to 2.9 gives 3 both times and
  // notifies once at most.
  if (cleaned == value_) return;
  value_ = cleaned;
  RefreshVisuals();
  const Ref<Slider> self(this);
  const auto listeners = listeners_;
  for (const auto& listener : listeners) {
    // The loop passes the current value_, not the one that started it. If a listener calls
    // SetValue, the listeners after it hear the newer value from this loop too.
    if (!self) return;
    (*listener)(value_);
  }
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clean(value);
  RefreshVisuals();
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero, so it counts as 0. A reversed range works: minValue 10,
  // maxValue 0 and value 7.5 give 0.25.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::RefreshVisuals() {
  const float t = normalizedValue();
  if (GameObject* f = fill.get()) {
    if (auto* rt = f->GetComponent<RectTransform>()) {
      rt->anchorMin = {0, 0};
      // The anchors alone carry the value, as a fraction of the parent's width, so with zero
      // sizeDelta the fill keeps its share when the slider is resized.
      rt->anchorMax = {t, 1};
      rt->sizeDelta = {0, 0};
      rt->anchoredPosition = {0, 0};
    }
  }
  if (GameObject* h = handle.get()) {
    if (auto* rt = h->GetComponent<RectTransform>()) {
      rt->anchorMin = rt->anchorMax = {t, 0.5f};
      rt->anchoredPosition = {0, 0};
    }
  }
}

void Slider::SetFromPosition(Vector2 position) {
  const auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  const Rect r = rect->ScreenRect();
  // The clamp lets a finger run past either end and hold the limit. On a range of 0 to 10, a press
  // 50 into a width of 200 gives t = 0.25 and the value 2.5.
  const float t = r.w > 0 ? std::clamp((position.x - r.x) / r.w, 0.0f, 1.0f) : 0.0f;
  SetValue(minValue + t * (maxValue - minValue));
}

bool Slider::OnPointerDown(int, Vector2 position) {
  SetFromPosition(position);
  return true;
}

void Slider::OnPointerMove(int, Vector2 position) { SetFromPosition(position); }

void Slider::Describe(FieldVisitor& v) {
  v.Field("minValue", minValue);
  v.Field("maxValue", maxValue);
  v.Field("wholeNumbers", wholeNumbers);
  // Set without notifying, so writing the field runs no listeners. The setter clamps to the range
  // and may round, which is why those fields are listed first.
  v.Computed("value", [this] { return value_; }, [this](float parsed) { SetValueWithoutNotify(parsed); });
  v.Field("fill", fill);
  v.Field("handle", handle);
}

void Slider::Events(EventVisitor& v) {
  v.Event("change", [this](std::function<void(float)> listener) { AddListener(std::move(listener)); });
}

// ---- Layout -------------------------------------------------------------------------------

float LayoutGroup::FitWidth() const {
  // A constant 0 when the width is not used, so resizing the parent does not force a new layout.
  if (!fitColumns) return 0.0f;
  const GameObject* up = gameObject().parent();
  const auto* rect = up ? up->GetComponent<RectTransform>() : nullptr;
  return rect ? rect->LayoutRect().w : 0.0f;
}

bool LayoutGroup::Unchanged() const {
  // A glance a frame, without building anything: the settings, then the
  // active children one by one against those of the last layout.
  if (!laidOut_ || laidOut_->kind != kind || laidOut_->columns != columns || laidOut_->padding != padding ||
      !(laidOut_->cellSize == cellSize) || !(laidOut_->spacing == spacing) || laidOut_->width != FitWidth()) {
    return false;
  }
  size_t i = 0;
  for (GameObject* child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    const auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    // The stored rects are only compared by address, never read through, so one whose child is
    // gone does no harm here.
    if (i >= laidOut_->cells.size() || laidOut_->cells[i] != rt) return false;
    ++i;
  }
  // Catches children removed or hidden at the end of the list, where each remaining one still
  // matches.
  return i == laidOut_->cells.size();
}

bool LayoutGroup::Layout() {
  if (Unchanged()) return false;
  const float width = FitWidth();
  if (fitColumns && kind == Kind::kGrid) {
    const float step = cellSize.x + spacing.x;
    // With cells 200 wide, gaps of 12 and a parent of 900, step is 212 and 888 / 212 gives 4
    // columns. They cover 836, and the spare 64 becomes a padding of 32 on both sides. A parent
    // too narrow for one cell still gets one column and half a gap.
    columns = std::max(1, static_cast<int>((width - spacing.x) / step));
    padding = std::max(spacing.x * 0.5f, (width - static_cast<float>(columns) * step + spacing.x) * 0.5f);
  }
  // Taken after columns and padding are worked out; recording the older values would make
  // Unchanged fail on the next call.
  Shape shape{{}, kind, cellSize, spacing, padding, columns, width};
  for (GameObject* child : gameObject().children()) {
    // The same test as in Unchanged and in the placing loop below; the three must agree, or the
    // record would not match what was laid out.
    if (child->activeSelf() && child->GetComponent<RectTransform>()) shape.cells.push_back(child->GetComponent<RectTransform>());
  }
  laidOut_ = std::move(shape);
  ++layouts_;
  int index = 0;
  const int perRow = std::max(1, columns);
  float extentX = 0.0f, extentY = 0.0f;
  for (GameObject* child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    int col = 0, row = 0;
    switch (kind) {
      case Kind::kColumn: row = index; break;
      case Kind::kRow: col = index; break;
      case Kind::kGrid:
        col = index % perRow;
        row = index / perRow;
        break;
    }
    // In a grid of 4 columns with the default sizes, index 5 is column 1, row 1: x = 12 + 212 =
    // 224 and y = 12 + 92 = 104.
    const float x = padding + static_cast<float>(col) * (cellSize.x + spacing.x);
    const float y = padding + static_cast<float>(row) * (cellSize.y + spacing.y);
    rt->Pin({0, 0}, {x, y}, cellSize, {0, 0});
    extentX = std::max(extentX, x + cellSize.x + padding);
    extentY = std::max(extentY, y + cellSize.y + padding);
    ++index;
  }
  if (auto* own = GetComponent<RectTransform>()) {
    // The content grows from its top-left corner to hold every cell.
    own->anchorMin = own->anchorMax = {0, 0};
    own->pivot = {0, 0};
    own->sizeDelta = {std::max(extentX, 0.0f), std::max(extentY, 0.0f)};
  }
  return true;
}

void LayoutGroup::Describe(FieldVisitor& v) {
  v.Field("kind", kind);
  v.Field("cellSize", cellSize);
  v.Field("spacing", spacing);
  v.Field("padding", padding);
  v.Field("columns", columns);
  v.Field("fitColumns", fitColumns);
}

// ---- Scroll list -------------------------------------------------------------------------

Vector2 ScrollRect::MaxOffset() const {
  const auto* view = GetComponent<RectTransform>();
  const GameObject* c = content.get();
  const auto* inner = c ? c->GetComponent<RectTransform>() : nullptr;
  if (!view || !inner) return {0, 0};
  const Rect v = view->LayoutRect();
  // Content 1000 high in a view of 400 can scroll 600; content shorter than the view gives 0 and
  // stays put. An axis that is switched off is held at 0.
  return {horizontal ? std::max(0.0f, inner->sizeDelta.x - v.w) : 0.0f,
          vertical ? std::max(0.0f, inner->sizeDelta.y - v.h) : 0.0f};
}

void ScrollRect::ScrollTo(Vector2 offset) {
  const Vector2 most = MaxOffset();
  offset_ = {std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
  if (GameObject* c = content.get()) {
    // Negative because scrolling forward moves the content back past the view's top-left corner.
    if (auto* inner = c->GetComponent<RectTransform>()) inner->anchoredPosition = {-offset_.x, -offset_.y};
  }
}

bool ScrollRect::OnPointerDown(int pointer, Vector2 position) {
  drags_[pointer] = position;
  return true;
}

void ScrollRect::OnPointerMove(int pointer, Vector2 position) {
  auto it = drags_.find(pointer);
  if (it == drags_.end()) {
    drags_[pointer] = position;  // a drag handed over by a button
    return;
  }
  const Vector2 delta = position - it->second;
  // Stored even when ScrollTo stops at a limit, so a finger that turns back there moves the
  // content at once.
  it->second = position;
  // The content follows the finger: moving up by 30 gives a delta of -30 and raises the offset by
  // 30.
  ScrollTo(offset_ - Vector2{horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f});
}

void ScrollRect::OnPointerUp(int pointer, Vector2) { drags_.erase(pointer); }

bool ScrollRect::OnWheel(Vector2, float notches) {
  if (vertical) {
    // Positive notches go back towards the start, by 120 for two notches at the default step.
    ScrollTo(offset_ - Vector2{0.0f, notches * wheelStep});
  } else {
    ScrollTo(offset_ - Vector2{notches * wheelStep, 0.0f});
  }
  return true;
}

void ScrollRect::Update() {
  if (!keys) return;
  const float step = keySpeed * Time::unscaledDeltaTime();
  float move = 0.0f;
  // With the focus in the list the arrows move the focus, and the list follows it.
  bool focusInside = false;
  if (const UiSystem* ui = UiSystem::Current()) {
    for (const GameObject* p = ui->focused(); p && !focusInside; p = p->parent()) focusInside = p == &gameObject();
  }
  if (!focusInside && (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::LeftArrow))) move -= step;
  if (!focusInside && (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::RightArrow))) move += step;
  const Rect view = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->LayoutRect() : Rect{};
  // A tenth of the old view stays in sight after a page: a view of 400 moves by 360.
  const float page = (vertical ? view.h : view.w) * 0.9f;
  if (Input::GetKeyDown(KeyCode::PageUp)) move -= page;
  if (Input::GetKeyDown(KeyCode::PageDown)) move += page;
  // Opposite arrows held together cancel out and end here too.
  if (move == 0.0f) return;
  ScrollTo(offset_ + (vertical ? Vector2{0.0f, move} : Vector2{move, 0.0f}));
}

void ScrollRect::Describe(FieldVisitor& v) {
  v.Field("content", content);
  v.Field("vertical", vertical);
  v.Field("horizontal", horizontal);
  v.Field("wheelStep", wheelStep);
  v.Field("keys", keys);
  v.Field("keySpeed", keySpeed);
  v.Field("scrollOffset", offset_, FieldFlags::kPrivate);
}

}  // namespace gb
