#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/ui/widgets.h"

namespace gb {
namespace {

UiSystem* gCurrent = nullptr;

// Past this distance (logical pixels) a press on a button in a scroll list is a drag.
constexpr float kDragThreshold = 12.0f;

Rect Intersect(const Rect* a, Rect b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool Scrolls(const GameObject& object) {
  const ScrollRect* scroll = object.GetComponent<ScrollRect>();
  return scroll && scroll->enabled();
}

}  // namespace

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Current()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Current()) ui->RemoveCanvas(this);
}

UiSystem::UiSystem() {
  gCurrent = this;
  if (Engine* engine = Engine::TryCurrent()) engine->SetService(ServiceSlot::kUi, this);
  if (Renderer* renderer = Renderer::Current()) renderer->AddOverlay(this);
}

UiSystem::~UiSystem() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kUi, this);
  if (Renderer* renderer = Renderer::Current()) renderer->RemoveOverlay(this);
  if (gCurrent == this) gCurrent = nullptr;
}

UiSystem* UiSystem::Current() { return gCurrent; }

void UiSystem::AddCanvas(Canvas* canvas) { canvases_.emplace_back(canvas); }

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; }),
                  canvases_.end());
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> live;
  for (const Ref<Canvas>& ref : canvases_) {
    if (Canvas* c = ref.get(); c && c->isActiveAndEnabled()) live.push_back(c);
  }
  std::stable_sort(live.begin(), live.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return live;
}

// ---- Pointers -----------------------------------------------------------------------------

void UiSystem::HitTree(GameObject& object, Vector2 position, const Rect* clip, Graphic*& best) {
  if (!object.activeInHierarchy()) return;
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect && (!clip || clip->Contains(position))) {
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (graphic->enabled() && graphic->raycastTarget && graphic->HitTest(*rect, position)) best = graphic;
    }
  }
  Rect inner;
  const Rect* childClip = clip;
  if (rect && Scrolls(object)) {
    inner = Intersect(clip, rect->ScreenRect());
    childClip = &inner;
  }
  for (GameObject* child : std::vector<GameObject*>(object.children())) HitTree(*child, position, childClip, best);
}

Graphic* UiSystem::HitTest(Vector2 position) {
  Graphic* best = nullptr;
  for (Canvas* canvas : SortedCanvases()) HitTree(canvas->gameObject(), position, nullptr, best);
  return best;
}

void UiSystem::PointerDown(int pointer, Vector2 position) {
  if (auto it = captures_.find(pointer); it != captures_.end()) {
    // A press without its lift (a lost event): end the old one first.
    if (auto* h = dynamic_cast<PointerHandler*>(it->second.handler.get())) h->OnPointerCancel(pointer);
    captures_.erase(it);
  }
  Graphic* hit = HitTest(position);
  for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* handler = dynamic_cast<PointerHandler*>(c.get());
      if (!handler || !c->isActiveAndEnabled()) continue;
      if (handler->OnPointerDown(pointer, position)) {
        captures_[pointer] = {Ref<Component>(c.get()), position};
        return;
      }
    }
    if (o->GetComponent<Canvas>()) return;
  }
}

void UiSystem::PointerMove(int pointer, Vector2 position) {
  const auto it = captures_.find(pointer);
  if (it == captures_.end()) return;
  if (auto* h = dynamic_cast<PointerHandler*>(it->second.handler.get())) h->OnPointerMove(pointer, position);
}

void UiSystem::PointerUp(int pointer, Vector2 position) {
  const auto it = captures_.find(pointer);
  if (it == captures_.end()) return;
  Ref<Component> handler = it->second.handler;
  captures_.erase(it);
  if (auto* h = dynamic_cast<PointerHandler*>(handler.get())) h->OnPointerUp(pointer, position);
}

void UiSystem::Wheel(Vector2 position, float notches) {
  Graphic* hit = HitTest(position);
  for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* handler = dynamic_cast<PointerHandler*>(c.get());
      if (handler && c->isActiveAndEnabled() && handler->OnWheel(position, notches)) return;
    }
  }
}

void UiSystem::OfferDragToScroll(int pointer, Vector2 position, Button& button) {
  const auto it = captures_.find(pointer);
  if (it == captures_.end() || it->second.handler.get() != &button) return;
  if ((position - it->second.start).magnitude() < kDragThreshold) return;
  for (GameObject* o = button.gameObject().parent(); o; o = o->parent()) {
    ScrollRect* scroll = o->GetComponent<ScrollRect>();
    if (!scroll || !scroll->isActiveAndEnabled()) continue;
    button.OnPointerCancel(pointer);
    it->second.handler = scroll;
    scroll->OnPointerDown(pointer, it->second.start);
    scroll->OnPointerMove(pointer, position);
    return;
  }
}

// ---- Layout and drawing ----------------------------------------------------------------------

void UiSystem::LateUpdate() {
  for (Canvas* canvas : SortedCanvases()) {
    for (LayoutGroup* group : canvas->gameObject().GetComponentsInChildren<LayoutGroup>()) {
      if (group->enabled()) group->Layout();
    }
    for (ScrollRect* scroll : canvas->gameObject().GetComponentsInChildren<ScrollRect>()) {
      scroll->ScrollTo(scroll->scrollOffset());  // the content may have grown or shrunk
    }
  }
}

void UiSystem::DrawOverlay(Renderer& renderer) {
  for (Canvas* canvas : SortedCanvases()) DrawTree(renderer, canvas->gameObject(), Color::white());
}

void UiSystem::DrawTree(Renderer& renderer, GameObject& object, Color tint) {
  if (!object.activeInHierarchy()) return;
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (const Button* button = object.GetComponent<Button>(); button && button->enabled()) {
    tint = tint * (!button->interactable() ? button->disabledColor
                   : button->pressed()     ? button->pressedColor
                                           : button->normalColor);
  }
  if (rect) {
    tint.a *= rect->alpha;
    if (tint.a <= 0.0f) return;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (graphic->enabled()) graphic->DrawGraphic(renderer, *rect, tint);
    }
  }
  const bool clips = rect && Scrolls(object);
  if (clips) renderer.PushClip(rect->ScreenRect());
  for (GameObject* child : std::vector<GameObject*>(object.children())) DrawTree(renderer, *child, tint);
  if (clips) renderer.PopClip();
  if (rect && rect->flash.a > 0.0f) {
    renderer.FillRect(rect->ScreenRect(), {rect->flash.r, rect->flash.g, rect->flash.b, rect->flash.a * tint.a});
  }
}

}  // namespace gb
