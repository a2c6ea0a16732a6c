#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

namespace gb {

void Camera2D::FitGrid(int width, int height, Rect area, float artPixelsPerUnit) {
  playArea = area;
  center = {(static_cast<float>(width) - 1.0f) * 0.5f, (static_cast<float>(height) - 1.0f) * 0.5f};
  const float fit = std::min(area.w / static_cast<float>(std::max(width, 1)), area.h / static_cast<float>(std::max(height, 1)));
  pixelsPerUnit = fit >= artPixelsPerUnit ? std::floor(fit / artPixelsPerUnit) * artPixelsPerUnit : fit;
}

Vector2 Camera2D::WorldToScreen(Vector2 world) const {
  return {playArea.x + playArea.w * 0.5f + (world.x - center.x) * pixelsPerUnit,
          playArea.y + playArea.h * 0.5f - (world.y - center.y) * pixelsPerUnit};
}

Vector2 Camera2D::ScreenToWorld(Vector2 screen) const {
  return {center.x + (screen.x - playArea.x - playArea.w * 0.5f) / pixelsPerUnit,
          center.y - (screen.y - playArea.y - playArea.h * 0.5f) / pixelsPerUnit};
}

void Camera2D::Describe(FieldVisitor& v) {
  v.Field("center", center);
  v.Field("pixelsPerUnit", pixelsPerUnit);
  v.Field("background", background);
}

}  // namespace gb
