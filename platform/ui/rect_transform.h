#pragma once
// The placement of a user-interface element inside its parent's rect, in
// logical pixels (see platform/core/screen.h).
//
// Anchors and pivot are fractions of the parent rect, (0, 0) its top-left and
// (1, 1) its bottom-right. anchorMin and anchorMax mark a box in the parent;
// the element's size is that box's size plus sizeDelta, and its pivot sits
// anchoredPosition away from the box's pivot point. Equal anchors pin the
// element to one point of the parent; spread anchors stretch it with the
// parent. The elements straight under a canvas are laid out in the screen's
// safe rect (clear of a phone's cut-outs), unless stretched over all of it
// (a backdrop, a dimmer) and not marked safeArea.

#include "platform/core/engine.h"
#include "platform/core/screen.h"

namespace gb {

// The smallest square a fingertip hits with ease: 44 CSS pixels on the
// smallest phone held sideways (360 CSS pixels tall, 720 logical pixels).
inline constexpr float kMinTouchTarget = 88.0f;

// A rect grown about its centre to at least kMinTouchTarget each way: where a
// finger's press counts for a control drawn smaller.
Rect TouchRect(const Rect& drawn);

class RectTransform : public Component {
  GB_COMPONENT(RectTransform)

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;
  Vector2 sizeDelta{100.0f, 100.0f};
  // Drawing only: a scale about the pivot, an opacity for everything below, a
  // turn of the element's own graphics (degrees, clockwise).
  Vector2 scale{1.0f, 1.0f};
  float alpha = 1.0f;
  float rotation = 0.0f;
  // Drawing only: a colour laid over the element's rect, its children
  // included, at flash.a (0: none).
  Color flash{0, 0, 0, 0};
  // Straight under a canvas and stretched over the whole screen: kept to the
  // screen's safe rect all the same (a group of controls, not a backdrop).
  // Deeper down: laid out in its parent's rect cut to the safe rect (a card
  // on a dimmer that covers the whole screen).
  bool safeArea = false;

  // Pins the element to one anchor point of the parent, with pivot and size.
  void Pin(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint = {0.5f, 0.5f});
  // Stretches the element over the parent, inset by the given margins.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);

  // The rect before any scale, in logical pixels.
  Rect LayoutRect() const;
  // The rect as drawn: every scale of the element and its parents applied.
  Rect ScreenRect() const;
  // alpha of the element times that of every parent.
  float EffectiveAlpha() const;

  struct Affine {
    float sx = 1, sy = 1, ox = 0, oy = 0;
    Vector2 Apply(Vector2 p) const { return {p.x * sx + ox, p.y * sy + oy}; }
  };
  Affine VisualTransform() const;

  void Describe(FieldVisitor& v) override;
};

// Moves an element the scene may have left unset sideways, to x from its
// anchors (a button that stands alone goes to the middle).
inline void PlaceAcross(const ObjectRef& element, float x) {
  if (GameObject* o = element.get()) {
    if (RectTransform* rect = o->GetComponent<RectTransform>()) rect->anchoredPosition.x = x;
  }
}

}  // namespace gb
