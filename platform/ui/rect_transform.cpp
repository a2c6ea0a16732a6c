/*
 * Works out where an element lies on the screen by asking its parent first, and so on up to the
 * top. Nothing is cached, so a change higher up shows in the next call. LayoutRect leaves scale
 * out, VisualTransform gathers the scales up the chain, and ScreenRect applies the one to the
 * other.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace gb {

Rect TouchRect(const Rect& drawn) {
  const float w = std::max(drawn.w, kMinTouchTarget), h = std::max(drawn.h, kMinTouchTarget);
  // A rect 40 wide at x = 10 becomes 88 wide at x = 10 - 24 = -14; a side already long enough
  // stays as it is.
  return {drawn.x - (w - drawn.w) * 0.5f, drawn.y - (h - drawn.h) * 0.5f, w, h};
}

namespace {

const RectTransform* ParentRect(const RectTransform& rt) {
  GameObject* parent = rt.gameObject().parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

void RectTransform::Pin(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotPoint) {
  anchorMin = anchorMax = anchor;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // For left 10 and right 30 in a parent 200 wide, the width is 200 - 40 = 160 and the pivot moves
  // from 100 to 90, which puts the edges at 10 and 170.
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) * 0.5f, (top - bottom) * 0.5f};
}

Rect RectTransform::LayoutRect() const {
  const RectTransform* parent = ParentRect(*this);
  Rect p = parent ? parent->LayoutRect() : Screen::rect();
  // Straight under a canvas, what is not stretched over the whole screen (a
  // backdrop, a dimmer) keeps clear of a phone's cut-outs.
  const bool fillsScreen = anchorMin == Vector2{0, 0} && anchorMax == Vector2{1, 1};
  // A parent with no RectTransform above it is taken for the canvas. An element whose own parent
  // has none gets the whole screen, whatever safeArea says.
  if (parent && !ParentRect(*parent) && (!fillsScreen || safeArea)) {
    const Insets safe = Screen::safeInsets();
    p = {p.x + safe.left, p.y + safe.top, std::max(0.0f, p.w - safe.left - safe.right), std::max(0.0f, p.h - safe.top - safe.bottom)};
  } else if (parent && safeArea) {
    // Deeper down (a card on a dimmer over the whole screen): the parent's
    // rect cut to the safe rect.
    const Rect safe = Screen::safeRect();
    const float left = std::max(p.x, safe.x), top = std::max(p.y, safe.y);
    const float right = std::min(p.x + p.w, safe.x + safe.w), bottom = std::min(p.y + p.h, safe.y + safe.h);
    p = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
  }
  const float boxX = p.x + anchorMin.x * p.w;
  const float boxY = p.y + anchorMin.y * p.h;
  const float boxW = (anchorMax.x - anchorMin.x) * p.w;
  const float boxH = (anchorMax.y - anchorMin.y) * p.h;
  const float w = boxW + sizeDelta.x;
  const float h = boxH + sizeDelta.y;
  const float pivotX = boxX + boxW * pivot.x + anchoredPosition.x;
  const float pivotY = boxY + boxH * pivot.y + anchoredPosition.y;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

RectTransform::Affine RectTransform::VisualTransform() const {
  const RectTransform* parent = ParentRect(*this);
  const Affine up = parent ? parent->VisualTransform() : Affine{};
  const Rect r = LayoutRect();
  // The offset keeps the pivot still: with the pivot at 100 and scale 2 it is -100, so 100 stays
  // at 100 and 150 goes to 200.
  const Vector2 p{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
  // parent(p + (x - p) * scale)
  return {scale.x * up.sx, scale.y * up.sy, p.x * (1.0f - scale.x) * up.sx + up.ox, p.y * (1.0f - scale.y) * up.sy + up.oy};
}

Rect RectTransform::ScreenRect() const {
  const Rect r = LayoutRect();
  const Affine a = VisualTransform();
  const Vector2 topLeft = a.Apply({r.x, r.y});
  const Vector2 bottomRight = a.Apply({r.x + r.w, r.y + r.h});
  // A negative scale swaps the corners, so the smaller one is picked and the size kept positive.
  return {std::min(topLeft.x, bottomRight.x), std::min(topLeft.y, bottomRight.y), std::abs(bottomRight.x - topLeft.x),
          std::abs(bottomRight.y - topLeft.y)};
}

float RectTransform::EffectiveAlpha() const {
  const RectTransform* parent = ParentRect(*this);
  return alpha * (parent ? parent->EffectiveAlpha() : 1.0f);
}

void RectTransform::Describe(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
  v.Field("scale", scale);
  v.Field("alpha", alpha);
  v.Field("rotation", rotation);
  v.Field("flash", flash);
  v.Field("safeArea", safeArea);
}

}  // namespace gb
