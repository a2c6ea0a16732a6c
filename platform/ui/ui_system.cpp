#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"
#include "platform/ui/focus.h"
#include "platform/ui/widgets.h"

namespace gb {
namespace {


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

UiSystem::UiSystem() = default;

UiSystem::~UiSystem() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kUi, this);
}

// The interface draws over the world of the renderer in its slot.
void UiSystem::Joined() {
  if (Renderer* renderer = Renderer::Current()) renderer->AddOverlay(this);
}

void UiSystem::Leaving() {
  if (Renderer* renderer = Renderer::Current()) renderer->RemoveOverlay(this);
}

UiSystem* UiSystem::Current() { return Engine::ServiceIn<UiSystem>(ServiceSlot::kUi); }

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

// What a point hits: the top-most graphic under it, and the nearest control
// whose touch rect holds it, each with its place in drawing order.
struct UiSystem::HitSearch {
  Vector2 at;
  int order = 0;
  Graphic* exact = nullptr;
  int exactOrder = -1;
  Graphic* near = nullptr;
  int nearOrder = -1;
  float nearDistance = 0.0f;
};

namespace {

// A control a fingertip presses: a button that takes taps, or a slider.
bool FingerControl(const GameObject& object) {
  if (const Button* b = object.GetComponent<Button>(); b && b->enabled() && b->interactable()) return true;
  const Slider* slider = object.GetComponent<Slider>();
  return slider && slider->enabled();
}

// The first graphic of the object or below it that takes taps.
Graphic* TapGraphic(GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  for (Graphic* graphic : object.GetComponents<Graphic>()) {
    if (graphic->enabled() && graphic->raycastTarget) return graphic;
  }
  for (GameObject* child : object.children()) {
    if (Graphic* g = TapGraphic(*child)) return g;
  }
  return nullptr;
}

// Whether a graphic is a control's own (a greyed button's too): a press on
// it is that control's, whatever lies near.
bool OfAControl(const Graphic& graphic) {
  for (const GameObject* o = &graphic.gameObject(); o && !o->GetComponent<Canvas>(); o = o->parent()) {
    if (o->GetComponent<Button>() || o->GetComponent<Slider>()) return true;
  }
  return false;
}

float DistanceTo(const Rect& r, Vector2 p) {
  const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)});
  const float dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void UiSystem::HitTree(GameObject& object, const Rect* clip, HitSearch& search) {
  if (!object.activeInHierarchy()) return;
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (rect && (!clip || clip->Contains(search.at))) {
    const int order = ++search.order;
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
      if (graphic->enabled() && graphic->raycastTarget && graphic->HitTest(*rect, search.at)) {
        search.exact = graphic;
        search.exactOrder = order;
      }
    }
    if (FingerControl(object)) {
      const Rect drawn = rect->ScreenRect();
      const float distance = DistanceTo(drawn, search.at);
      if (distance > 0 && TouchRect(drawn).Contains(search.at) && (!search.near || distance <= search.nearDistance)) {
        if (Graphic* graphic = TapGraphic(object)) {
          search.near = graphic;
          search.nearOrder = order;
          search.nearDistance = distance;
        }
      }
    }
  }
  Rect inner;
  const Rect* childClip = clip;
  if (rect && Scrolls(object)) {
    inner = Intersect(clip, rect->ScreenRect());
    childClip = &inner;
  }
  for (GameObject* child : std::vector<GameObject*>(object.children())) HitTree(*child, childClip, search);
}

Graphic* UiSystem::HitTest(Vector2 position) {
  HitSearch search;
  search.at = position;
  for (Canvas* canvas : SortedCanvases()) HitTree(canvas->gameObject(), nullptr, search);
  // Near a control, a press on what lies under it (its card, the screen)
  // is meant for the control; one on another control, or on something
  // drawn over it, is not.
  const bool nearWins = search.near && search.nearOrder > search.exactOrder && !(search.exact && OfAControl(*search.exact));
  return nearWins ? search.near : search.exact;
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

// ---- Keys and pads --------------------------------------------------------------------------

namespace {

bool CoversScreen(const RectTransform& rect) {
  const Rect r = rect.LayoutRect(), screen = Screen::rect();
  return r.x <= screen.x + 1 && r.y <= screen.y + 1 && r.x + r.w >= screen.x + screen.w - 1 && r.y + r.h >= screen.y + screen.h - 1;
}

// A full-screen element that takes taps: whatever lies under it is out of reach.
bool IsLayer(const GameObject& object) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!rect || !object.parent() || !CoversScreen(*rect)) return false;
  const Image* image = object.GetComponent<Image>();
  return (image && image->enabled() && image->raycastTarget) || object.GetComponent<Button>();
}

// The last shown layer of the tree, in drawing order.
void LastLayer(GameObject& object, GameObject*& last) {
  if (!object.activeInHierarchy()) return;
  if (IsLayer(object)) last = &object;
  for (GameObject* child : object.children()) LastLayer(*child, last);
}

bool Focusable(const GameObject& object) {
  if (!object.activeInHierarchy() || !object.GetComponent<RectTransform>() || object.GetComponent<FocusSkip>()) return false;
  if (const Button* b = object.GetComponent<Button>(); b && b->enabled() && b->interactable()) return true;
  const Slider* slider = object.GetComponent<Slider>();
  return slider && slider->enabled();
}

// The focusable elements of a layer in hierarchy order, none of a layer
// inside it (that one covers them).
void Collect(GameObject& object, GameObject& layer, std::vector<GameObject*>& out) {
  if (!object.activeInHierarchy()) return;
  if (&object != &layer && IsLayer(object)) return;
  if (Focusable(object)) out.push_back(&object);
  for (GameObject* child : object.children()) Collect(*child, layer, out);
}

Vector2 Centre(const GameObject& object) {
  const Rect r = object.GetComponent<RectTransform>()->ScreenRect();
  return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

bool Inside(const GameObject& object, const GameObject& ancestor) {
  for (const GameObject* p = &object; p; p = p->parent()) {
    if (p == &ancestor) return true;
  }
  return false;
}

}  // namespace

GameObject* UiSystem::FocusLayer() const {
  // Found again only when the scene or the screen has changed: a layer is
  // an object shown or hidden, over the screen's whole shape.
  const uint64_t version = Engine::Current().sceneVersion();
  if (version == layerVersion_ && Screen::version() == layerScreen_ && layerCanvases_ == canvases_.size()) return layer_.get();
  layerVersion_ = version;
  layerScreen_ = Screen::version();
  layerCanvases_ = canvases_.size();
  layer_ = FindFocusLayer();
  return layer_.get();
}

GameObject* UiSystem::FindFocusLayer() const {
  const std::vector<Canvas*> canvases = SortedCanvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    GameObject* layer = nullptr;
    LastLayer((*it)->gameObject(), layer);
    if (layer) return layer;
    if ((*it)->navigable) return &(*it)->gameObject();
  }
  return nullptr;
}

void UiSystem::SetFocus(GameObject* element) {
  focus_ = element;
  focusLayer_ = FocusLayer();
  focusMoved_ = element != nullptr;
}

void UiSystem::Navigate() {
  GameObject* layer = FocusLayer();
  std::vector<GameObject*> all;
  if (layer) Collect(*layer, *layer, all);
  if (layer != focusLayer_.get()) {
    focusLayer_ = layer;
    focus_ = nullptr;
    focusMoved_ = false;
  }
  GameObject* focus = focus_.get();
  if (focus && (!layer || !Inside(*focus, *layer) || std::find(all.begin(), all.end(), focus) == all.end())) focus = nullptr;
  // Unless the player has moved it, the focus stands on the main action as
  // soon as it shows, else on the first element.
  if (!focusMoved_ || !focus) {
    GameObject* first = nullptr;
    for (GameObject* element : all) {
      if (element->GetComponent<FocusFirst>()) {
        first = element;
        break;
      }
    }
    if (!first && !focus && !all.empty()) first = all.front();
    if (first) focus = first;
    if (!focus_.get() || focus != focus_.get()) focusMoved_ = false;
  }
  focus_ = focus;
  if (!focus) return;

  const Input::Nav way = Input::NavigationStep();
  if (way != Input::Nav::kNone) {
    Slider* slider = focus->GetComponent<Slider>();
    if (slider && (way == Input::Nav::kLeft || way == Input::Nav::kRight)) {
      const float step = (slider->maxValue - slider->minValue) * 0.1f;
      slider->SetValue(slider->value() + (way == Input::Nav::kRight ? step : -step));
    } else {
      // The nearest element that way: along the way counts once, across it twice.
      const Vector2 dir = way == Input::Nav::kUp     ? Vector2{0, -1}
                          : way == Input::Nav::kDown ? Vector2{0, 1}
                          : way == Input::Nav::kLeft ? Vector2{-1, 0}
                                                     : Vector2{1, 0};
      const Vector2 from = Centre(*focus);
      GameObject* best = nullptr;
      float bestScore = 0;
      for (GameObject* element : all) {
        if (element == focus) continue;
        const Vector2 d = Centre(*element) - from;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along < 1.0f) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * across;
        if (!best || score < bestScore) {
          best = element;
          bestScore = score;
        }
      }
      if (best) {
        focus_ = best;
        focusMoved_ = true;
        focus = best;
      }
    }
  }
  // An element in a scroll list comes into view.
  for (GameObject* p = focus->parent(); p; p = p->parent()) {
    ScrollRect* scroll = p->GetComponent<ScrollRect>();
    if (!scroll || !scroll->content) continue;
    const Rect view = p->GetComponent<RectTransform>()->LayoutRect();
    const Rect item = focus->GetComponent<RectTransform>()->LayoutRect();
    Vector2 offset = scroll->scrollOffset();
    if (scroll->vertical) {
      if (item.y < view.y) offset.y -= view.y - item.y + 8;
      if (item.y + item.h > view.y + view.h) offset.y += item.y + item.h - view.y - view.h + 8;
    }
    if (scroll->horizontal) {
      if (item.x < view.x) offset.x -= view.x - item.x + 8;
      if (item.x + item.w > view.x + view.w) offset.x += item.x + item.w - view.x - view.w + 8;
    }
    scroll->ScrollTo(offset);
    break;
  }
  if (Input::NavigationPress()) {
    if (Button* button = focus->GetComponent<Button>()) button->Tap();
  }
}

// ---- Layout and drawing ----------------------------------------------------------------------

void UiSystem::LateUpdate() {
  // After the frame steps, so a key that presses a panel's button (Space on
  // PLAY) is not also a bomb in the frame the panel goes.
  Navigate();
  // The layout groups and scroll lists shown, searched again only when the
  // scene has changed.
  const uint64_t version = Engine::Current().sceneVersion();
  if (version != listsVersion_) {
    listsVersion_ = version;
    groups_.clear();
    scrolls_.clear();
    for (Canvas* canvas : SortedCanvases()) {
      for (LayoutGroup* group : canvas->gameObject().GetComponentsInChildren<LayoutGroup>()) groups_.emplace_back(group);
      for (ScrollRect* scroll : canvas->gameObject().GetComponentsInChildren<ScrollRect>()) scrolls_.emplace_back(scroll);
    }
  }
  for (const Ref<LayoutGroup>& ref : groups_) {
    if (LayoutGroup* group = ref.get(); group && group->enabled()) group->Layout();
  }
  for (const Ref<ScrollRect>& ref : scrolls_) {
    if (ScrollRect* scroll = ref.get()) scroll->ScrollTo(scroll->scrollOffset());  // the content may have grown or shrunk
  }
}

void UiSystem::PrepareOverlay(Renderer& renderer) {
  std::vector<std::shared_ptr<TextJob>> jobs;
  for (Canvas* canvas : SortedCanvases()) GatherText(renderer, canvas->gameObject(), Color::white(), jobs);
  textHelpers_.Start(std::move(jobs));
}

void UiSystem::DrawOverlay(Renderer& renderer) {
  for (Canvas* canvas : SortedCanvases()) DrawTree(renderer, canvas->gameObject(), Color::white());
  textHelpers_.Finish();
  // Where the focus is, for a player on keys or a pad: a bright frame with a
  // dark edge, around the element as it is drawn.
  GameObject* focus = focus_.get();
  if (!focus || !Input::usingKeys() || !focus->activeInHierarchy()) return;
  const RectTransform* rect = focus->GetComponent<RectTransform>();
  if (!rect) return;
  const Rect r = rect->ScreenRect();
  auto frame = [&renderer](Rect box, float width, Color color) {
    renderer.FillRect({box.x, box.y, box.w, width}, color);
    renderer.FillRect({box.x, box.y + box.h - width, box.w, width}, color);
    renderer.FillRect({box.x, box.y + width, width, box.h - 2 * width}, color);
    renderer.FillRect({box.x + box.w - width, box.y + width, width, box.h - 2 * width}, color);
  };
  frame({r.x - 9, r.y - 9, r.w + 18, r.h + 18}, 2, {0.05f, 0.05f, 0.1f, 1});
  frame({r.x - 7, r.y - 7, r.w + 14, r.h + 14}, 4, {1.0f, 0.9f, 0.35f, 1});
}

namespace {

// Whether an element is drawn, and the tint it is drawn with: its button's
// look and its opacity over its parents'.
bool Drawn(GameObject& object, const RectTransform* rect, Color& tint) {
  if (!object.activeInHierarchy()) return false;
  if (const Button* button = object.GetComponent<Button>(); button && button->enabled()) {
    tint = tint * (!button->interactable() ? button->disabledColor
                   : button->pressed()     ? button->pressedColor
                                           : button->normalColor);
  }
  if (rect) tint.a *= rect->alpha;
  return !rect || tint.a > 0.0f;
}

}  // namespace

void UiSystem::GatherText(const Renderer& renderer, GameObject& object, Color tint,
                          std::vector<std::shared_ptr<TextJob>>& jobs) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!Drawn(object, rect, tint)) return;
  if (rect) {
    for (Text* text : object.GetComponents<Text>()) {
      if (!text->enabled()) continue;
      if (std::shared_ptr<TextJob> job = text->RenderAhead(renderer, *rect, tint)) jobs.push_back(std::move(job));
    }
  }
  for (GameObject* child : object.children()) GatherText(renderer, *child, tint, jobs);
}

void UiSystem::DrawTree(Renderer& renderer, GameObject& object, Color tint) {
  const RectTransform* rect = object.GetComponent<RectTransform>();
  if (!Drawn(object, rect, tint)) return;
  if (rect) {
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
