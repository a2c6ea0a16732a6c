/*
 * Draws images and labels in the screen rect of their element, coloured by their own colour times
 * the tint passed in. An image goes straight to the renderer, while a label is first rendered to a
 * picture that is kept as a texture and reused. A frame may call RenderAhead on a label before
 * DrawGraphic: it hands out a job that fits and renders the text, and DrawGraphic waits for that
 * job and uses its results only where they still match the label. Both take their pixel sizes from
 * LookIn, so that a job and the draw after it agree.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "platform/render/renderer.h"

namespace gb {

void Graphic::Describe(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

template <>
struct FieldCodec<Image::Type> : EnumCodec<Image::Type> {
  static constexpr const char* kWhat = "an image type";
  static constexpr EnumName kNames[] = {{static_cast<int>(Image::Type::kSimple), "simple"},
                                        {static_cast<int>(Image::Type::kSliced), "sliced"}};
};

template <>
struct FieldCodec<Text::Align> : EnumCodec<Text::Align> {
  static constexpr const char* kWhat = "an alignment";
  static constexpr EnumName kNames[] = {{static_cast<int>(Text::Align::kStart), "start"},
                                        {static_cast<int>(Text::Align::kCenter), "center"},
                                        {static_cast<int>(Text::Align::kEnd), "end"}};
};

void Image::DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) {
  Rect area = rect.ScreenRect();
  const Color c = color * tint;
  if (c.a <= 0.0f || area.w <= 0.0f || area.h <= 0.0f) return;
  if (!sprite) {
    renderer.FillRect(area, c);
    return;
  }
  const SpriteDef& def = *sprite.def();
  // Both the image and its sprite must be sliced; otherwise it is drawn as a simple one.
  if (type == Type::kSliced && def.sliced()) {
    // The borders follow the element's vertical scale, so the corners grow and shrink with a panel
    // that pops in. preserveAspect has no effect on this path.
    renderer.DrawSliced(def, area, borderScale * rect.VisualTransform().sy, c);
    return;
  }
  if (preserveAspect && def.w > 0 && def.h > 0) {
    // The smaller ratio makes the whole sprite fit, centred: a 32 by 16 sprite in a 100 by 100
    // area gets k = 3.125 and is drawn 100 by 50, 25 down from the top.
    const float k = std::min(area.w / static_cast<float>(def.w), area.h / static_cast<float>(def.h));
    const float w = static_cast<float>(def.w) * k, h = static_cast<float>(def.h) * k;
    area = {area.x + (area.w - w) * 0.5f, area.y + (area.h - h) * 0.5f, w, h};
  }
  renderer.DrawSprite(def, area, rect.rotation, c);
}

void Image::Describe(FieldVisitor& v) {
  Graphic::Describe(v);
  v.Field("sprite", sprite);
  v.Field("type", type);
  v.Field("preserveAspect", preserveAspect);
  v.Field("borderScale", borderScale);
}

// A label's picture made ahead of its drawing: what it is made for, the
// size the fit gave and the picture, until DrawGraphic takes it.
struct Text::Ahead : TextJob {
  // The text and look are copies, so the job reads nothing of the label, which may change
  // meanwhile.
  std::string text;
  Look look;
  bool fit = false;  // the size is fitted by the job
  // Given by RenderAhead when the size is known; when fit is set, Run overwrites it.
  int pixelSize = 0;
  // Owned by the job until DrawGraphic swaps it out; one that is never taken is freed with the
  // job.
  SDL_Surface* picture = nullptr;
  ~Ahead() override {
    if (picture) SDL_FreeSurface(picture);
  }
  void Run(FontSet& fonts) override {
    // Must come before the rendering, which uses the size found here.
    if (fit) pixelSize = Fitted(fonts, text, look);
    picture = RenderCaption(fonts, text, look.style, pixelSize, look.wrapPixels);
  }
};

// Turns logical pixels into screen pixels at the view's scale: font size 28 at scale 1.5 becomes
// 42, and no size goes below 4. It uses the layout rect, not the screen rect, so an animated scale
// does not change the result.
Text::Look Text::LookIn(const Viewport& view, const RectTransform& rect) const {
  const Rect layout = rect.LayoutRect();
  const float layoutWidthPx = layout.w * view.scale;
  const int fullSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(fontSize) * view.scale)));
  Look look;
  // The height counts only for wrapped text; as 0 otherwise, it keeps a change of height from
  // forcing a new fit of a single line.
  look.fit = {bold, fullSize, layoutWidthPx, wrap ? layout.h * view.scale : 0.0f};
  look.wrap = wrap;
  look.wrapPixels = wrap ? std::max(1, static_cast<int>(layoutWidthPx)) : 0;
  look.style.size = fontSize;
  look.style.bold = bold;
  // Alpha is left out of the picture and applied when it is drawn, so a fading label keeps its
  // texture.
  look.style.color = {color.r, color.g, color.b, 1.0f};
  look.style.outline = outline;
  look.style.lines = horizontal == Align::kCenter ? TextStyle::Lines::kCenter
                     : horizontal == Align::kEnd  ? TextStyle::Lines::kRight
                                                  : TextStyle::Lines::kLeft;
  return look;
}

int Text::Fitted(FontSet& fonts, const std::string& text, const Look& look) {
  const FitKey& k = look.fit;
  return look.wrap ? FitWrappedSize(fonts, text, k.bold, k.pixelSize, k.widthPixels, k.heightPixels)
                   : FitSize(fonts, text, k.bold, k.pixelSize, k.widthPixels);
}

std::shared_ptr<TextJob> Text::RenderAhead(const Renderer& renderer, const RectTransform& rect, Color tint) {
  // At most one job is pending per label; an earlier one that was not drawn is let go.
  ahead_.reset();
  const Rect area = rect.ScreenRect();
  // The same tests as in DrawGraphic, so no work is done for a label that would not be drawn.
  if (text_.empty() || (color * tint).a <= 0.0f || area.w <= 0.0f || area.h <= 0.0f) return nullptr;
  Look look = LookIn(renderer.viewport(), rect);
  const bool fit = shrinkToFit && !FitHolds(look);
  // With a fit still to do, this is the old size and only a placeholder until Run sets the new
  // one.
  const int pixelSize = !shrinkToFit ? look.fit.pixelSize : fittedSize_;
  // The texture can be checked only when the size is known; a label that needs a new fit always
  // gets a job.
  if (!fit && texture_.Holds(renderer, text_, look.style, pixelSize, look.wrapPixels)) return nullptr;
  auto ahead = std::make_shared<Ahead>();
  ahead->text = text_;
  ahead->look = std::move(look);
  ahead->fit = fit;
  ahead->pixelSize = pixelSize;
  // Shared between the label and whoever runs the job, so either can let go first.
  ahead_ = ahead;
  return ahead;
}

void Text::DrawGraphic(Renderer& renderer, const RectTransform& rect, Color tint) {
  // What was made ahead for this frame, if anything: taken now or let go.
  const std::shared_ptr<Ahead> ahead = std::move(ahead_);
  // Nothing of the job may be read before this, since Run writes both its size and its picture.
  if (ahead) ahead->Await();
  if (text_.empty()) return;
  const Rect area = rect.ScreenRect();
  const Color c = color * tint;
  if (c.a <= 0.0f || area.w <= 0.0f || area.h <= 0.0f) return;
  const Viewport& view = renderer.viewport();
  const RectTransform::Affine visual = rect.VisualTransform();
  // The picture is made at the unscaled size and drawn scaled, so a label that
  // pops in does not render again every frame of the animation.
  const Look look = LookIn(view, rect);
  int pixelSize = look.fit.pixelSize;
  if (shrinkToFit) {
    // Measured again only when what the fit depends on changes.
    if (!FitHolds(look)) {
      fitKey_ = look.fit;
      fittedText_ = text_;
      // The job's size is taken only if it was fitted for the same text and the same key; if the
      // label changed in between, the fit is made here instead.
      fittedSize_ = ahead && ahead->fit && ahead->look.fit == look.fit && ahead->text == text_ ? ahead->pixelSize
                                                                                            : Fitted(Fonts::Main(), text_, look);
    }
    pixelSize = fittedSize_;
  }
  SDL_Surface* picture = nullptr;
  // Size, text, style and wrap width must all match, or the picture would show an outdated label.
  // The swap leaves null in the job, so its destructor does not free what was taken.
  if (ahead && ahead->pixelSize == pixelSize && ahead->text == text_ && ahead->look.style == look.style &&
      ahead->look.wrapPixels == look.wrapPixels) {
    std::swap(picture, ahead->picture);
  }
  int w = 0, h = 0;
  SDL_Texture* texture = texture_.Get(renderer, text_, look.style, pixelSize, look.wrapPixels, &w, &h, picture);
  if (!texture) return;
  const Rect px = view.ToPixels(area);
  // The picture's own size is scaled by the animation here: one 200 wide at half scale is drawn
  // 100 wide, and centred in a rect of 300 starts 100 from its left edge.
  const float drawW = static_cast<float>(w) * visual.sx;
  const float drawH = static_cast<float>(h) * visual.sy;
  float x = px.x + (px.w - drawW) * 0.5f;
  if (horizontal == Align::kStart) x = px.x;
  if (horizontal == Align::kEnd) x = px.x + px.w - drawW;
  float y = px.y + (px.h - drawH) * 0.5f;
  if (vertical == Align::kStart) y = px.y;
  if (vertical == Align::kEnd) y = px.y + px.h - drawH;
  // Only the tint's colour is passed, because the label's own is already in the picture; c.a holds
  // the alpha of both. Whole-pixel positions keep the letters sharp.
  renderer.DrawTexture(texture, {std::round(x), std::round(y), drawW, drawH}, {tint.r, tint.g, tint.b, c.a});
}

int Text::FitSize(FontSet& fonts, const std::string& text, bool bold, int fullSize, float widthPx) {
  const Vector2Int size = fonts.Measure(text, bold, fullSize);
  // Text without width fits as it is, and must not reach the division below.
  if (static_cast<float>(size.x) <= widthPx || size.x <= 0) return fullSize;
  // Assumes that width grows in step with size, and rounds down: text 300 wide at size 40 gets 26
  // for a width of 200. The result is not measured again, and at the minimum of 4 the text may
  // still be too wide.
  return std::max(4, static_cast<int>(std::floor(static_cast<float>(fullSize) * widthPx / static_cast<float>(size.x))));
}

int Text::FitWrappedSize(FontSet& fonts, const std::string& text, bool bold, int fullSize, float widthPx, float heightPx) {
  // The widest word sets the most the size can be; then the lines' height.
  int size = fullSize;
  // Words end at spaces and line breaks; two of these in a row give an empty word, which is
  // skipped.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) size = std::min(size, FitSize(fonts, text.substr(start, end - start), bold, fullSize, widthPx));
    start = end + 1;
  }
  // From here the size goes down one step at a time with a new measurement for each, because a
  // smaller size can also change where lines break, so the height does not simply follow the size.
  const int wrapAt = std::max(1, static_cast<int>(widthPx));
  while (size > 4 && static_cast<float>(fonts.MeasureWrapped(text, bold, size, wrapAt).y) > heightPx) --size;
  return size;
}

// Works in logical pixels without the view's scale, so rounding can make it differ slightly from
// what is drawn. Without a RectTransform or text, the result is all zeros.
Text::Drawn Text::Measure() const {
  Drawn drawn;
  const auto* rect = GetComponent<RectTransform>();
  if (!rect || text_.empty()) return drawn;
  const Rect layout = rect->LayoutRect();
  drawn.fontSize = !shrinkToFit ? fontSize
                   : wrap       ? FitWrappedSize(text_, bold, fontSize, layout.w, layout.h)
                                : FitSize(text_, bold, fontSize, layout.w);
  const Vector2Int size = wrap ? Fonts::MeasureWrapped(text_, bold, drawn.fontSize, std::max(1, static_cast<int>(layout.w)))
                               : Fonts::Measure(text_, bold, drawn.fontSize);
  // The outline shrinks with the fitted font but stays at least 1 on each side: an outline of 2 at
  // font size 28, fitted down to 14, becomes 1 and adds 2 to the width and the height.
  const float ring = outline > 0 ? 2.0f * std::max(1.0f, std::round(static_cast<float>(outline) * drawn.fontSize / std::max(fontSize, 1))) : 0.0f;
  drawn.size = {static_cast<float>(size.x) + ring, static_cast<float>(size.y) + ring};
  return drawn;
}

void Text::Describe(FieldVisitor& v) {
  Graphic::Describe(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize);
  v.Field("bold", bold);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("wrap", wrap);
  v.Field("shrinkToFit", shrinkToFit);
  v.Field("outline", outline);
}

}  // namespace gb
