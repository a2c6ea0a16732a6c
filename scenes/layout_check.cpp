#include "scenes/layout_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/screen.h"
#include "platform/render/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb {
namespace {

constexpr float kSlack = 1.0f;  // logical pixels a rect may pass an edge by (rounding)

bool Inside(const Rect& inner, const Rect& outer, float slack = kSlack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
         inner.y + inner.h <= outer.y + outer.h + slack;
}

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

std::string Describe(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.w, r.h);
  return text;
}

bool IsCard(const GameObject& object) {
  const Image* image = object.GetComponent<Image>();
  return image && image->sprite && image->sprite.name().rfind("ui/panel", 0) == 0;
}

// A full-screen element that takes every tap: what lies under it cannot be
// reached.
bool IsLayer(const GameObject& object, const Rect& r, const Rect& screen) {
  if (!Inside(screen, r)) return false;
  const Image* image = object.GetComponent<Image>();
  return (image && image->raycastTarget) || object.GetComponent<Button>();
}

// What takes a finger's tap: a button, a slider, a list, and a card (which
// stops a tap from reaching what it covers).
bool Interactive(const GameObject& object) {
  if (object.GetComponent<Button>() || object.GetComponent<Slider>() || object.GetComponent<ScrollRect>()) return true;
  const Image* image = object.GetComponent<Image>();
  return IsCard(object) && image->raycastTarget;
}

// The outermost hidden object of the element's line, itself included; none
// while it shows.
const GameObject* HiddenGroup(const GameObject& object) {
  const GameObject* group = nullptr;
  for (const GameObject* p = &object; p; p = p->parent()) {
    if (!p->activeSelf()) group = p;
  }
  return group;
}

struct Frame {
  bool set = false;
  Rect rect;
  std::string path;
  bool card = false;  // a card, else a button
};

struct Widget {
  const GameObject* object;
  Rect rect;
  int layer;
  const GameObject* hidden;  // the group it shows with
  bool finger;  // a button or a slider, whose fingertip area counts
};

bool FingerControl(const GameObject& object) { return object.GetComponent<Button>() || object.GetComponent<Slider>(); }

class Checker {
 public:
  explicit Checker(std::vector<std::string>& problems)
      : problems_(problems), screen_(Screen::rect()), safe_(Screen::safeRect()) {}

  void Walk(const GameObject& object, Frame frame, int layer, bool inScroll) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->LayoutRect();
    const std::string path = object.path();
    const bool isLayer = object.parent() && IsLayer(object, r, screen_);
    if (isLayer) {
      layer = nextLayer_++;
      frame = {};
    } else {
      const Text* text = object.GetComponent<Text>();
      if (!inScroll && !Inside(r, screen_)) {
        Report(path, "lies outside the screen " + Describe(screen_) + ": " + Describe(r));
      } else if (!inScroll && (Interactive(object) || (text && !text->text().empty())) && !Inside(r, safe_)) {
        Report(path, "lies in a cut-out of the screen (its safe rect is " + Describe(safe_) + "): " + Describe(r));
      }
      if (frame.set && !Inside(r, frame.rect)) {
        Report(path, std::string("sticks out of its ") + (frame.card ? "card " : "button ") + frame.path + " " +
                         Describe(frame.rect) + ": " + Describe(r));
      }
      CheckText(object, r, path, frame, inScroll);
      if (!inScroll && Interactive(object)) widgets_.push_back({&object, r, layer, HiddenGroup(object), FingerControl(object)});
    }
    Frame inner = frame;
    if (IsCard(object)) {
      inner = {true, r, path, true};
    } else if (object.GetComponent<Button>() && object.GetComponent<Image>() && !isLayer) {
      inner = {true, r, path, false};
    }
    const bool scrolls = object.GetComponent<ScrollRect>() != nullptr;
    if (scrolls) inner = {};
    // A full-screen layer covers what comes before it; whatever comes after
    // it would be drawn over it and tapped through it.
    const GameObject* coveredBy = nullptr;
    for (const GameObject* child : object.children()) {
      const RectTransform* childRect = child->GetComponent<RectTransform>();
      const bool childIsLayer = childRect && IsLayer(*child, childRect->LayoutRect(), screen_);
      if (coveredBy && childRect && !childIsLayer) {
        Report(child->path(), "comes after the full-screen " + coveredBy->path() + " and shows over it");
      }
      if (childIsLayer) coveredBy = child;
      Walk(*child, inner, layer, inScroll || scrolls);
    }
  }

  void CheckOverlaps() {
    for (size_t i = 0; i < widgets_.size(); ++i) {
      for (size_t j = i + 1; j < widgets_.size(); ++j) {
        const Widget& a = widgets_[i];
        const Widget& b = widgets_[j];
        // Two widgets meet on screen when both show now, or both show once
        // the same hidden part opens; one part hidden while another shows
        // (a page of a book) is not compared with it.
        if (a.layer != b.layer || a.hidden != b.hidden || Related(*a.object, *b.object)) continue;
        if (OverlapArea(a.rect, b.rect) > 1.0f) {
          Report(a.object->path(), "overlaps " + b.object->path() + " " + Describe(a.rect) + " and " + Describe(b.rect));
        } else if (a.finger && b.finger && OverlapArea(TouchRect(a.rect), TouchRect(b.rect)) > 1.0f) {
          Report(a.object->path(), "is within a fingertip of " + b.object->path() + " " + Describe(a.rect) + " and " +
                                       Describe(b.rect) + ": a finger may press either");
        }
      }
    }
  }

 private:
  static bool Related(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = &a; p; p = p->parent()) {
      if (p == &b) return true;
    }
    for (const GameObject* p = &b; p; p = p->parent()) {
      if (p == &a) return true;
    }
    return false;
  }

  void CheckText(const GameObject& object, const Rect& r, const std::string& path, const Frame& frame, bool inScroll) {
    const Text* text = object.GetComponent<Text>();
    if (!text || !text->enabled() || text->text().empty()) return;
    if (uint32_t missing = 0; !Fonts::HasGlyphs(text->text(), text->bold, &missing)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", missing);
      Report(path, "\"" + text->text() + "\" has a letter the game's font lacks: " + code);
    }
    const Text::Drawn drawn = text->Measure();
    const bool caption = frame.set && !frame.card;  // a button's
    const int least = caption ? kMinCaptionSize : kMinTextSize;
    if (drawn.fontSize < least) {
      Report(path, "\"" + text->text() + "\" is drawn at " + std::to_string(drawn.fontSize) + " px, below " +
                       std::to_string(least) + (caption ? " for a control's caption" : ""));
    }
    // Where the lines stand in the label's rect, as the label aligns them.
    Rect box{r.x + (r.w - drawn.size.x) * 0.5f, r.y + (r.h - drawn.size.y) * 0.5f, drawn.size.x, drawn.size.y};
    if (text->horizontal == Text::Align::kStart) box.x = r.x;
    if (text->horizontal == Text::Align::kEnd) box.x = r.x + r.w - drawn.size.x;
    if (text->vertical == Text::Align::kStart) box.y = r.y;
    if (text->vertical == Text::Align::kEnd) box.y = r.y + r.h - drawn.size.y;
    if (frame.set) {
      const Rect room = Inset(frame.rect, frame.card ? kCardTextMargin : 1.0f);
      if (!Inside(box, room, 0.5f)) {
        Report(path, "\"" + text->text() + "\" runs out of its " + (frame.card ? "card " : "button ") + frame.path + " " +
                         Describe(room) + ": " + Describe(box));
      }
    } else if (!inScroll && !Inside(box, Inset(screen_, kCardTextMargin), 0.5f)) {
      Report(path, "\"" + text->text() + "\" runs off the screen or touches its edge: " + Describe(box));
    }
  }

  void Report(const std::string& path, const std::string& what) { problems_.push_back(path + ": " + what); }

  std::vector<std::string>& problems_;
  const Rect screen_;
  const Rect safe_;  // clear of a phone's cut-outs
  std::vector<Widget> widgets_;
  int nextLayer_ = 1;
};

}  // namespace

std::vector<std::string> CheckLayout(Engine& engine) {
  for (GameObject* root : engine.roots()) {
    for (LayoutGroup* group : root->GetComponentsInChildren<LayoutGroup>(true)) group->Layout();
  }
  std::vector<std::string> problems;
  Checker checker(problems);
  int layer = 0;
  for (const GameObject* root : engine.roots()) {
    if (!root->GetComponent<Canvas>()) continue;
    checker.Walk(*root, {}, --layer, false);  // canvases are layers of their own
  }
  checker.CheckOverlaps();
  return problems;
}

}  // namespace gb
