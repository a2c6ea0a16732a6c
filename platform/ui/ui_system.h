#pragma once
// Routes fingers and the mouse to the user interface and draws it.
//
// A press goes to the top-most graphic under it that takes taps, then up that
// graphic's parents to the first handler (button, slider, scroll list,
// joystick, ...), which keeps the pointer until it is lifted. A button or a
// slider drawn smaller than a fingertip takes presses a little around it too
// (TouchRect): a press there that hits nothing drawn over the control goes
// to the nearest such control. Layout groups
// arrange their children once a frame, after the frame steps.

#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer.h"

namespace gb {

class Button;

class UiSystem : public EngineService, public Overlay {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;
  static UiSystem* Current();

  void Joined() override;
  void Leaving() override;

  // Pointer input in logical pixels.
  void PointerDown(int pointer, Vector2 position);
  void PointerMove(int pointer, Vector2 position);
  void PointerUp(int pointer, Vector2 position);
  void Wheel(Vector2 position, float notches);
  bool Captured(int pointer) const { return captures_.count(pointer) != 0; }

  // The top-most graphic under position that takes taps, or nullptr.
  Graphic* HitTest(Vector2 position);
  // A button's press that became a drag: a scroll list above it takes over.
  void OfferDragToScroll(int pointer, Vector2 position, Button& button);

  // Keys and pads move and press the focus (see focus.h), then the layout.
  void LateUpdate() override;
  // The labels that need new pictures go to text helpers while the world is
  // drawn; DrawOverlay takes their pictures.
  void PrepareOverlay(Renderer& renderer) override;
  void DrawOverlay(Renderer& renderer) override;

  // The element that holds the focus, or nullptr; a screen may put it
  // elsewhere than its default (the newest open level).
  GameObject* focused() const { return focus_.get(); }
  void SetFocus(GameObject* element);
  // The layer the focus moves in now, or nullptr when keys play none.
  GameObject* FocusLayer() const;

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  std::vector<Canvas*> SortedCanvases() const;

 private:
  struct Press {
    Ref<Component> handler;
    Vector2 start;
  };
  void Navigate();
  void DrawTree(Renderer& renderer, GameObject& object, Color tint);
  void GatherText(const Renderer& renderer, GameObject& object, Color tint, std::vector<std::shared_ptr<TextJob>>& jobs);
  struct HitSearch;
  void HitTree(GameObject& object, const Rect* clip, HitSearch& search);
  std::vector<Ref<Canvas>> canvases_;
  std::map<int, Press> captures_;
  GameObject* FindFocusLayer() const;
  mutable uint64_t layerVersion_ = ~0ull;
  mutable unsigned layerScreen_ = 0;
  mutable size_t layerCanvases_ = 0;
  mutable ObjectRef layer_;
  uint64_t listsVersion_ = ~0ull;
  std::vector<Ref<class LayoutGroup>> groups_;
  std::vector<Ref<class ScrollRect>> scrolls_;
  // The focus: the element, the layer it belongs to, and whether the player
  // moved it there (else it follows the layer's FocusFirst).
  ObjectRef focus_;
  ObjectRef focusLayer_;
  bool focusMoved_ = false;
  TextHelpers textHelpers_;  // last, so it is done before the rest goes
};

}  // namespace gb
