/*
 * Fits a grid into a rectangle or the inset screen, and converts points between the y-up world and
 * the y-down screen. Both fits go through FitInto, which sets the centre and scale the conversions
 * read. Update redoes a screen fit when the screen's version changes.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace gb {

void Camera2D::FitGrid(int width, int height, Rect area, float artPixelsPerUnit) {
  // Otherwise Update could later lay an earlier screen fit over this one.
  fitsScreen_ = false;
  FitInto(width, height, area, artPixelsPerUnit);
}

void Camera2D::FitInto(int width, int height, Rect area, float artPixelsPerUnit) {
  playArea = area;
  focusArea = area;
  center = {(static_cast<float>(width) - 1.0f) * 0.5f, (static_cast<float>(height) - 1.0f) * 0.5f};
  const float fit = std::min(area.w / static_cast<float>(std::max(width, 1)), area.h / static_cast<float>(std::max(height, 1)));
  // With 16 art pixels per unit, a fit of 45 becomes 32, while 12 stays 12.
  pixelsPerUnit = fit >= artPixelsPerUnit ? std::floor(fit / artPixelsPerUnit) * artPixelsPerUnit : fit;
}

void Camera2D::FitGridToScreen(int width, int height, Insets insets, float artPixelsPerUnit) {
  fit_ = {width, height, insets, artPixelsPerUnit, 0};
  fitsScreen_ = true;
  Refit();
}

void Camera2D::Refit() {
  const Rect screen = Screen::rect();
  const Insets& in = fit_.insets;
  FitInto(fit_.width, fit_.height,
          {screen.x + in.left, screen.y + in.top, screen.w - in.left - in.right, screen.h - in.top - in.bottom},
          fit_.artPixelsPerUnit);
  // FitInto set both areas to the inset rectangle; only the focus area keeps it.
  playArea = screen;
  fit_.screenVersion = Screen::version();
}

void Camera2D::Update() {
  if (fitsScreen_ && fit_.screenVersion != Screen::version()) Refit();
}

Vector2 Camera2D::DrawnShake() const {
  const float k = outputScale > 0 ? outputScale : 1.0f;
  // At an output scale of 2, a shake of 0.3 rounds to one output pixel, 0.5 logical.
  return {std::round(shake.x * k) / k, std::round(shake.y * k) / k};
}

Vector2 Camera2D::WorldToScreen(Vector2 world) const {
  const Vector2 pushed = DrawnShake();
  return {focusArea.x + focusArea.w * 0.5f + (world.x - center.x) * pixelsPerUnit + pushed.x,
          focusArea.y + focusArea.h * 0.5f - (world.y - center.y) * pixelsPerUnit + pushed.y};
}

Vector2 Camera2D::ScreenToWorld(Vector2 screen) const {
  // The same rounded shake as WorldToScreen adds, so the two stay inverses.
  const Vector2 pushed = DrawnShake();
  return {center.x + (screen.x - pushed.x - focusArea.x - focusArea.w * 0.5f) / pixelsPerUnit,
          center.y - (screen.y - pushed.y - focusArea.y - focusArea.h * 0.5f) / pixelsPerUnit};
}

void Camera2D::Describe(FieldVisitor& v) {
  v.Field("center", center);
  v.Field("pixelsPerUnit", pixelsPerUnit);
  v.Field("background", background);
  v.Field("shake", shake, FieldFlags::kPrivate);
}

}  // namespace gb
