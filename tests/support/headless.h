#pragma once
// An engine with the headless renderer, the user interface and input, for
// tests that draw or tap.

#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"
#include "tests/support/engine_fixture.h"

namespace gb::testing {

class HeadlessTest : public EngineTest {
 public:
  HeadlessTest() : renderer(Renderer::Options{}), ui(), input() {
    engine.SetService(ServiceSlot::kRenderer, &renderer);
    engine.SetService(ServiceSlot::kUi, &ui);
    engine.SetService(ServiceSlot::kInput, &input);
  }
  // The objects go while the services they draw with are still there.
  ~HeadlessTest() override { engine.DestroyAll(); }

  Renderer renderer;
  UiSystem ui;
  Input input;
};

}  // namespace gb::testing
