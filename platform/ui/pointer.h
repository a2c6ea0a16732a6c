#pragma once
// What a user-interface element does with a finger or the mouse. The element
// a press lands on (the top-most graphic that takes taps, then up its parents
// to the first handler) keeps that pointer until it is lifted; several pointers
// work at once, so two thumbs can each hold a joystick.

#include "platform/core/math.h"

namespace gb {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // True when the handler takes the pointer (it then gets its moves and the lift).
  virtual bool OnPointerDown(int pointer, Vector2 position) = 0;
  virtual void OnPointerMove(int /*pointer*/, Vector2 /*position*/) {}
  virtual void OnPointerUp(int /*pointer*/, Vector2 /*position*/) {}
  // The pointer was taken away (a drag that turned into a scroll).
  virtual void OnPointerCancel(int /*pointer*/) {}
  // The mouse wheel over the element; true when it used it.
  virtual bool OnWheel(Vector2 /*position*/, float /*notches*/) { return false; }
};

// The mouse is one more pointer.
inline constexpr int kMousePointer = -1;

}  // namespace gb
