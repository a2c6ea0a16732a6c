#pragma once
// An orthographic camera for a grid world: one world unit per cell, y up. It
// shows the world around its centre at a number of logical pixels per unit:
// the centre sits at the middle of the focus area, and the world is drawn
// (over the background colour) inside the play area.

#include "platform/core/engine.h"
#include "platform/core/screen.h"

namespace gb {

class Camera2D : public Component {
  GB_COMPONENT(Camera2D)

  // The camera created last; the world is drawn through it.
  static inline Ref<Camera2D> main;

  Vector2 center;                 // world point at the middle of the focus area
  float pixelsPerUnit = 32.0f;    // logical pixels per world unit
  Rect playArea = kScreenRect;    // logical rect the world is drawn into
  Rect focusArea = kScreenRect;   // logical rect the world is centred in
  Color background{0.08f, 0.09f, 0.12f, 1.0f};
  // Drawing only: logical pixels the view is pushed aside (a shake). It is
  // drawn in whole output pixels (outputScale of them to a logical pixel,
  // set by the renderer), so the maze moves as one picture.
  Vector2 shake;
  float outputScale = 1.0f;
  Vector2 DrawnShake() const;

  // Fits a grid of width x height cells (cell (0, 0) at the origin) into area:
  // the largest whole multiple of artPixelsPerUnit that fits, so pixel art
  // stays crisp, and a plain fit when even one multiple is too big.
  void FitGrid(int width, int height, Rect area, float artPixelsPerUnit = 16.0f);
  // The same into the whole screen less the insets, drawn over the whole
  // screen; fitted again whenever the screen changes shape.
  void FitGridToScreen(int width, int height, Insets insets, float artPixelsPerUnit = 16.0f);

  Vector2 WorldToScreen(Vector2 world) const;
  Vector2 ScreenToWorld(Vector2 screen) const;

  void Describe(FieldVisitor& v) override;

 protected:
  void Awake() override { main = this; }
  void Update() override;

 private:
  struct ScreenFit {
    int width = 0, height = 0;
    Insets insets;
    float artPixelsPerUnit = 16.0f;
    unsigned screenVersion = 0;
  };
  void FitInto(int width, int height, Rect area, float artPixelsPerUnit);
  void Refit();
  bool fitsScreen_ = false;
  ScreenFit fit_;
};

}  // namespace gb
