#pragma once
// The two singleton rules of the game.
//
// Newest wins: most components point their class's Instance at themselves at
// creation, whatever was registered before.
//
// First live one wins: the wallet, the shop, the selections and the language
// register only when no live one is registered; a later one destroys its own
// scene object. "Live" is the handle's answer: a registered component that
// ended with its scene reads as empty, so the next scene's one registers.

#include "platform/core/engine.h"

namespace gb {

template <class T>
void RegisterNewest(Ref<T>& instance, T* self) {
  instance = self;
}

// True when self is (now) the registered one; otherwise its object is queued
// for destruction at the end of the frame and false is returned.
template <class T>
bool RegisterFirstLive(Ref<T>& instance, T* self) {
  if (instance && instance.get() != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  return true;
}

}  // namespace gb
