#pragma once
// What the user interface draws: images and text labels. A graphic draws in
// the rect of the RectTransform on its own object.

#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/sprite.h"
#include "platform/render/text.h"
#include "platform/ui/rect_transform.h"

namespace gb {

class Renderer;
struct Viewport;

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Whether taps land on it (and stop at it).
  bool raycastTarget = true;

  // Draws in rect; tint carries a button's pressed or disabled look and the
  // opacity of the element and its parents.
  virtual void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) = 0;
  // The area that takes taps; the rect itself unless a graphic says otherwise.
  virtual bool HitTest(const RectTransform& rect, Vector2 position) const { return rect.ScreenRect().Contains(position); }
  void Describe(FieldVisitor& v) override;
};

class Image : public Graphic {
  GB_COMPONENT(Image)

  enum class Type { kSimple, kSliced };
  Sprite sprite;        // empty: a plain rect of colour
  Type type = Type::kSimple;
  float borderScale = 3.0f;  // logical pixels per sprite pixel at the corners of a sliced image
  bool preserveAspect = false;

  void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) override;
  void Describe(FieldVisitor& v) override;
};

class Text : public Graphic {
  GB_COMPONENT(Text)

  enum class Align { kStart, kCenter, kEnd };
  int fontSize = 28;  // logical pixels
  bool bold = false;
  Align horizontal = Align::kCenter;
  Align vertical = Align::kCenter;
  bool wrap = false;         // break lines at the rect's width
  // A line too wide for the rect gets smaller; wrapped, the text gets
  // smaller until no word is broken and the lines fit the rect's height.
  bool shrinkToFit = true;
  int outline = 0;           // logical pixels of dark outline

  Text() { raycastTarget = false; }
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int renders() const { return texture_.renders(); }

  void DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) override;
  void Describe(FieldVisitor& v) override;
  // When the label, drawn now in rect with tint, needs a new picture: the
  // work of fitting and rendering it, for a text helper, whose picture the
  // next DrawGraphic takes (or makes, if no helper came to it). Null when the
  // picture it has holds.
  std::shared_ptr<TextJob> RenderAhead(const Renderer& renderer, const RectTransform& rect, Color tint);

  // The size, in the units of widthPx, that a line of text at fullSize is
  // drawn at to fit widthPx (itself when it fits; never below 4).
  static int FitSize(const std::string& text, bool bold, int fullSize, float widthPx) {
    return FitSize(Fonts::Main(), text, bold, fullSize, widthPx);
  }
  static int FitSize(FontSet& fonts, const std::string& text, bool bold, int fullSize, float widthPx);
  // The same for text wrapped at widthPx: no word broken, its lines no
  // taller than heightPx (never below 4).
  static int FitWrappedSize(const std::string& text, bool bold, int fullSize, float widthPx, float heightPx) {
    return FitWrappedSize(Fonts::Main(), text, bold, fullSize, widthPx, heightPx);
  }
  static int FitWrappedSize(FontSet& fonts, const std::string& text, bool bold, int fullSize, float widthPx, float heightPx);
  // What the label draws, in logical pixels, laid out as it is now: the
  // font size after fitting, and the width and height of its lines with
  // their outline.
  struct Drawn {
    int fontSize = 0;
    Vector2 size;
  };
  Drawn Measure() const;

 private:
  // What the fitted size depends on, but the text (fittedText_).
  struct FitKey {
    bool bold = false;
    int pixelSize = 0;
    float widthPixels = 0.0f;
    float heightPixels = 0.0f;
    friend bool operator==(const FitKey&, const FitKey&) = default;
  };
  // How the label is drawn in its rect at the viewport's scale, before the fit.
  struct Look {
    FitKey fit;
    bool wrap = false;
    int wrapPixels = 0;
    TextStyle style;
  };
  struct Ahead;  // a picture rendered ahead, shared with its job
  Look LookIn(const Viewport& view, const RectTransform& rect) const;
  bool FitHolds(const Look& look) const { return look.fit == fitKey_ && fittedText_ == text_; }
  static int Fitted(FontSet& fonts, const std::string& text, const Look& look);
  std::string text_;
  TextTexture texture_;
  std::string fittedText_;
  FitKey fitKey_;
  int fittedSize_ = 0;
  std::shared_ptr<Ahead> ahead_;
};

}  // namespace gb
