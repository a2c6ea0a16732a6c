#include "platform/render/renderer.h"

#include <fstream>

#include <cstring>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cmath>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/log/log.h"
#include "platform/render/blend_fill.h"
#include "platform/render/camera.h"
#include "platform/render/text.h"

namespace gb {
namespace {


Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Viewport Viewport::Fit(int outputWidth, int outputHeight) {
  Viewport v;
  v.outputWidth = std::max(outputWidth, 1);
  v.outputHeight = std::max(outputHeight, 1);
  const Vector2 logical = LogicalSizeFor(v.outputWidth, v.outputHeight);
  v.logicalWidth = logical.x;
  v.logicalHeight = logical.y;
  v.scale = std::min(static_cast<float>(v.outputWidth) / logical.x, static_cast<float>(v.outputHeight) / logical.y);
  v.offsetX = (static_cast<float>(v.outputWidth) - logical.x * v.scale) * 0.5f;
  v.offsetY = (static_cast<float>(v.outputHeight) - logical.y * v.scale) * 0.5f;
  return v;
}

Rect Viewport::ToPixels(Rect logical) const {
  const float x0 = std::round(offsetX + logical.x * scale);
  const float y0 = std::round(offsetY + logical.y * scale);
  const float x1 = std::round(offsetX + (logical.x + logical.w) * scale);
  const float y1 = std::round(offsetY + (logical.y + logical.h) * scale);
  return {x0, y0, x1 - x0, y1 - y0};
}

Renderer::Renderer(Options options) : options_(std::move(options)) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = std::string("cannot start the video system: ") + SDL_GetError();
    return;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error_ = std::string("cannot start the font system: ") + TTF_GetError();
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // pixel art stays crisp
  if (options_.headless) {
    // A headless run draws only when a picture is asked for: its target is
    // made then (see EnsureTarget), not for runs that never draw.
  } else {
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      error_ = std::string("cannot open a window: ") + SDL_GetError();
      return;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_ && !options_.headless) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return;
  }
  int w = options_.width, h = options_.height;
  if (renderer_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  viewport_ = Viewport::Fit(w, h);
  FitScreen();
  SpriteLibrary::Load();
  RebuildTextures();
}

Renderer::~Renderer() {
  if (Engine* engine = Engine::TryCurrent()) engine->RemoveService(ServiceSlot::kRenderer, this);
  for (SDL_Texture* t : atlasTextures_) {
    if (t) SDL_DestroyTexture(t);
  }
  DropStillPictures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (target_) SDL_FreeSurface(target_);
  if (window_) SDL_DestroyWindow(window_);
  Fonts::CloseAll();
  // The screen it fitted goes back to the logical one.
  Screen::SetSize({kScreenRect.w, kScreenRect.h});
  Screen::SetSafeInsets({});
}

Renderer* Renderer::Current() { return Engine::ServiceIn<Renderer>(ServiceSlot::kRenderer); }

void Renderer::CreateOffscreenTarget() {
  target_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = target_ ? SDL_CreateSoftwareRenderer(target_) : nullptr;
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  software_ = renderer_ != nullptr;
}

bool Renderer::EnsureTarget() {
  if (renderer_ || !options_.headless) return renderer_ != nullptr;
  CreateOffscreenTarget();
  if (!renderer_) {
    error_ = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  RebuildTextures();
  return true;
}

void Renderer::RebuildTextures() {
  for (SDL_Texture* t : atlasTextures_) {
    if (t) SDL_DestroyTexture(t);
  }
  DropStillPictures();
  // Made as they are first drawn, from sheets decoded as they are first needed.
  atlasTextures_.assign(SpriteLibrary::atlases().size(), nullptr);
  atlasTried_.assign(atlasTextures_.size(), false);
  ++textureGeneration_;
}

SDL_Texture* Renderer::AtlasTexture(int atlas) {
  if (atlas < 0 || atlas >= static_cast<int>(atlasTextures_.size())) return nullptr;
  const auto i = static_cast<size_t>(atlas);
  if (!atlasTried_[i]) {
    atlasTried_[i] = true;
    SDL_Surface* pixels = SpriteLibrary::Pixels(atlas);
    SDL_Texture* texture = pixels && renderer_ ? SDL_CreateTextureFromSurface(renderer_, pixels) : nullptr;
    if (texture) {
      const bool smooth = i < SpriteLibrary::atlases().size() && SpriteLibrary::atlases()[i].smooth;
      SDL_SetTextureScaleMode(texture, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    atlasTextures_[i] = texture;
  }
  return atlasTextures_[i];
}

void Renderer::Resize(int width, int height) {
  if (options_.headless) {
    // The textures belong to the old renderer: they go with it and come back.
    for (SDL_Texture* t : atlasTextures_) {
      if (t) SDL_DestroyTexture(t);
    }
    atlasTextures_.clear();
    DropStillPictures();
    const bool drawn = renderer_ != nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
    renderer_ = nullptr;
    target_ = nullptr;
    options_.width = width;
    options_.height = height;
    if (drawn) CreateOffscreenTarget();
    RebuildTextures();
  }
  viewport_ = Viewport::Fit(width, height);
  FitScreen();
}

void Renderer::SetCutouts(Insets pixels) {
  cutouts_ = pixels;
  FitScreen();
}

void Renderer::FitScreen() {
  Screen::SetSize({viewport_.logicalWidth, viewport_.logicalHeight});
  // A cut-out inside a letterbox's bar covers nothing of the game.
  const float s = viewport_.scale > 0 ? viewport_.scale : 1.0f;
  const float barX = viewport_.offsetX, barY = viewport_.offsetY;
  Screen::SetSafeInsets({std::max(0.0f, (cutouts_.left - barX) / s), std::max(0.0f, (cutouts_.top - barY) / s),
                         std::max(0.0f, (cutouts_.right - barX) / s), std::max(0.0f, (cutouts_.bottom - barY) / s)});
}

void Renderer::ToggleFullscreen() {
  if (!window_) return;
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Renderer::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        Resize(w, h);
      }
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat) break;
      if (event.key.keysym.sym == SDLK_F11 ||
          (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0)) {
        ToggleFullscreen();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RebuildTextures();
      break;
    default:
      break;
  }
}

// ---- The frame --------------------------------------------------------------------------

void Renderer::AddWorldDrawable(WorldDrawable* drawable, Component* owner) {
  drawables_.push_back({drawable, Ref<Component>(owner), nextOrder_++});
}

void Renderer::RemoveWorldDrawable(WorldDrawable* drawable) {
  drawables_.erase(std::remove_if(drawables_.begin(), drawables_.end(),
                                  [drawable](const Drawable& d) { return d.drawable == drawable; }),
                   drawables_.end());
}

void Renderer::RemoveOverlay(Overlay* overlay) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

void Renderer::Draw() {
  if (options_.headless && !options_.drawHeadless) return;  // headless frames are drawn only for a picture
  RenderFrame();
  if (renderer_) SDL_RenderPresent(renderer_);
  // A measured run says when its first frame is out (the start benchmark times that).
  if (options_.headless && !toldFirstFrame_) {
    toldFirstFrame_ = true;
    std::fputs("first frame drawn\n", stderr);
  }
}

void Renderer::RenderFrame() {
  // What the overlays will need (the captions to render anew) is handed out
  // first thing: the text helpers work while all before it is drawn, and
  // while a headless run's first frame makes its picture target.
  const std::vector<Overlay*> overlays(overlays_);
  for (Overlay* overlay : overlays) overlay->PrepareOverlay(*this);
  if (!EnsureTarget()) return;
  clips_.clear();
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Record({DrawCall::Kind::kClear});

  if (Camera2D* camera = Camera2D::main.get(); camera && camera->isActiveAndEnabled()) {
    camera->outputScale = viewport_.scale;
    PushClip(camera->playArea);
    std::vector<Drawable> live;
    for (const Drawable& d : drawables_) {
      if (d.owner && d.owner->isActiveAndEnabled()) live.push_back(d);
    }
    std::stable_sort(live.begin(), live.end(), [](const Drawable& a, const Drawable& b) {
      const int oa = a.drawable->DrawOrder(), ob = b.drawable->DrawOrder();
      return oa != ob ? oa < ob : a.order < b.order;
    });
    // Runs of still layers (the maze's tiles) come from their pictures; what
    // moves is drawn between and over them.
    // The background, unless the bottom picture brings it.
    if (live.empty() || !live[0].drawable->standsStill() || !keepStill_ || stillFailed_) FillRect(camera->playArea, camera->background);
    size_t picture = 0;
    for (size_t i = 0; i < live.size();) {
      size_t end = i;
      while (end < live.size() && live[end].drawable->standsStill()) ++end;
      if (end > i && keepStill_ && DrawStillRun(picture, live, i, end, *camera)) {
        ++picture;
        i = end;
        continue;
      }
      for (end = std::max(end, i + 1); i < end; ++i) live[i].drawable->DrawWorld(*this, *camera);
    }
    PopClip();
  }
  for (Overlay* overlay : overlays) overlay->DrawOverlay(*this);
  rendered_ = true;
}

namespace {

// FNV-1a over the bytes of plain values: what a still picture shows.
struct LookHash {
  uint64_t value = 1469598103934665603ull;
  template <class T>
  void Add(const T& part) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&part);
    for (size_t i = 0; i < sizeof(T); ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
};

}  // namespace

void Renderer::SetPictureView() {
  const int x = stampArea_.x, y = stampArea_.y;
  if (x == 0 && y == 0) return;  // a whole-screen picture keeps the texture's own view
  const SDL_Rect view{-x, -y, x + viewport_.outputWidth, y + viewport_.outputHeight};
  SDL_RenderSetViewport(renderer_, &view);
}

bool Renderer::DrawStamped(const SpriteDef& sprite, SDL_Texture* atlas, const SDL_Rect& src, const SDL_FRect& dst, Color tint) {
  if (!stamping_ || !software_ || Byte(tint.a) != 255 || !SpriteLibrary::HardEdged(sprite)) return false;
  // Where the software renderer puts the copy: each of its numbers cut to a whole pixel.
  const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  if (at.w <= 0 || at.h <= 0 || (at.w == src.w && at.h == src.h)) return false;
  // Only a copy that lies whole inside the clip and the picture: a cut one
  // samples its tile from another start.
  SDL_Rect bounds = stampArea_;
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    SDL_IntersectRect(&bounds, &clip, &bounds);
  }
  SDL_Rect inside{};
  if (!SDL_IntersectRect(&bounds, &at, &inside) || inside.w != at.w || inside.h != at.h) return false;
  const StampKey key{&sprite, at.w, at.h,
                     static_cast<uint32_t>(Byte(tint.r)) << 16 | static_cast<uint32_t>(Byte(tint.g)) << 8 | Byte(tint.b)};
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    if (stamps_.size() >= 64) return false;  // a maze has a few tiles at one or two sizes
    SDL_Texture* stamp = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, at.w, at.h);
    SDL_Texture* drawing = SDL_GetRenderTarget(renderer_);
    if (!stamp || SDL_SetRenderTarget(renderer_, stamp) != 0) {
      if (stamp) SDL_DestroyTexture(stamp);
      SDL_SetRenderTarget(renderer_, drawing);
      ApplyClip();
      return false;
    }
    // The tile as it would be copied (tinted, scaled, its clear pixels kept clear).
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(atlas, &blend);
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, atlas, &src, nullptr);
    SDL_SetTextureBlendMode(atlas, blend);
    SDL_SetRenderTarget(renderer_, drawing);
    SetPictureView();
    ApplyClip();
    SDL_SetTextureBlendMode(stamp, SpriteLibrary::Opaque(sprite) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    it = stamps_.emplace(key, stamp).first;
  }
  SDL_RenderCopy(renderer_, it->second, nullptr, &at);
  return true;
}

void Renderer::DropStillPictures() {
  for (auto& [key, stamp] : stamps_) SDL_DestroyTexture(stamp);
  stamps_.clear();
  for (StillPicture& picture : stills_) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
  }
  stills_.clear();
  for (auto& [owner, picture] : kept_) {
    if (picture.texture) SDL_DestroyTexture(picture.texture);
  }
  kept_.clear();
}

bool Renderer::SizePicture(StillPicture& picture, int w, int h) {
  if (picture.texture && picture.width == w && picture.height == h) return true;
  if (picture.texture) SDL_DestroyTexture(picture.texture);
  picture = {};
  picture.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!picture.texture) return false;
  picture.width = w;
  picture.height = h;
  return true;
}

bool Renderer::DrawsStraightFirst(StillPicture& picture, int w, int h) {
  if (!software_ || picture.wanted || (picture.texture && picture.width == w && picture.height == h)) return false;
  picture.wanted = true;
  return true;
}

void Renderer::DrawStraight(const std::function<void()>& draw) {
  stampArea_ = {0, 0, viewport_.outputWidth, viewport_.outputHeight};
  stamping_ = true;
  draw();
  stamping_ = false;
}

bool Renderer::DrawKept(const void* owner, uint64_t key, const std::function<void()>& draw, const Rect* opaqueArea) {
  if (stillFailed_ || !keepStill_ || !EnsureTarget()) return false;
  const int w = viewport_.outputWidth, h = viewport_.outputHeight;
  StillPicture& picture = kept_[owner];
  if (DrawsStraightFirst(picture, w, h)) {
    DrawStraight(draw);
    return true;
  }
  LookHash look;
  look.Add(key);
  look.Add(textureGeneration_);
  for (float part : {viewport_.scale, viewport_.offsetX, viewport_.offsetY}) look.Add(part);
  if (!SizePicture(picture, w, h)) {
    kept_.erase(owner);
    stillFailed_ = true;
    return false;
  }
  SDL_SetTextureBlendMode(picture.texture, opaqueArea ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (picture.key != look.value) {
    std::vector<DrawCall>* recording = recording_;
    recording_ = nullptr;
    if (SDL_SetRenderTarget(renderer_, picture.texture) != 0) {
      recording_ = recording;
      return false;
    }
    if (!opaqueArea) {  // an opaque one covers its area whole
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_RenderClear(renderer_);
    }
    ApplyClip();
    stampArea_ = {0, 0, w, h};
    stamping_ = true;
    draw();
    stamping_ = false;
    SDL_SetRenderTarget(renderer_, nullptr);
    ApplyClip();
    recording_ = recording;
    picture.key = look.value;
    ++stillRedraws_;
  }
  SDL_Rect src{0, 0, w, h};
  if (opaqueArea) {
    const Rect px = viewport_.ToPixels(*opaqueArea);
    const int x0 = std::max(0, static_cast<int>(px.x)), y0 = std::max(0, static_cast<int>(px.y));
    const int x1 = std::min(w, static_cast<int>(px.x + px.w)), y1 = std::min(h, static_cast<int>(px.y + px.h));
    src = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  const SDL_FRect dst{static_cast<float>(src.x), static_cast<float>(src.y), static_cast<float>(src.w), static_cast<float>(src.h)};
  CopyPicture(picture.texture, src, dst, opaqueArea ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return true;
}

void Renderer::CopyPicture(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_BlendMode blend) {
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_RenderCopyF(renderer_, texture, &src, &dst);
  DrawCall call{DrawCall::Kind::kCopy, texture, src, dst, 0, 0, 255, 255, 255, 255};
  call.blend = blend;
  Record(call);
}

void Renderer::ForgetKept(const void* owner) {
  const auto it = kept_.find(owner);
  if (it == kept_.end()) return;
  if (it->second.texture) SDL_DestroyTexture(it->second.texture);
  kept_.erase(it);
}

bool Renderer::DrawStillRun(size_t index, const std::vector<Drawable>& sorted, size_t begin, size_t end, Camera2D& camera) {
  if (stillFailed_) {
    if (begin == 0) FillRect(camera.playArea, camera.background);
    return false;
  }
  // The bottom run holds the background and is opaque; another lies over
  // what moves under it, so it must leave exact pixels where it is clear.
  const bool bottom = begin == 0;
  if (!bottom) {
    for (size_t i = begin; i < end; ++i) {
      if (!sorted[i].drawable->hardEdged()) return false;
    }
  }
  const int w = viewport_.outputWidth, h = viewport_.outputHeight;
  // What the picture shows: the camera unshaken (a shake moves the picture
  // by whole pixels), the screen's fit, and each layer's look.
  LookHash look;
  for (float part : {camera.center.x, camera.center.y, camera.pixelsPerUnit, camera.focusArea.x, camera.focusArea.y,
                     camera.focusArea.w, camera.focusArea.h, camera.background.r, camera.background.g, camera.background.b,
                     camera.background.a, viewport_.scale, viewport_.offsetX, viewport_.offsetY}) {
    look.Add(part);
  }
  look.Add(textureGeneration_);
  look.Add(bottom);
  for (size_t i = begin; i < end; ++i) {
    look.Add(sorted[i].drawable);
    look.Add(sorted[i].drawable->lookKey());
  }
  // Only where its layers draw: a picture over what moves is clear elsewhere.
  // The software renderer keeps just that part (less memory to fill at a
  // start): it draws into it moved by whole pixels, as it places every copy.
  SDL_Rect area{0, 0, w, h};
  if (!bottom) {
    float x0 = static_cast<float>(w), y0 = static_cast<float>(h), x1 = 0, y1 = 0;
    for (size_t i = begin; i < end; ++i) {
      const Rect r = viewport_.ToPixels(sorted[i].drawable->lookBounds(camera));
      if (r.w <= 0 || r.h <= 0) continue;
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1), top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int right = std::min(w, static_cast<int>(std::ceil(x1)) + 1), down = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
    area = {left, top, std::max(0, right - left), std::max(0, down - top)};
    if (area.w == 0 || area.h == 0) return true;  // nothing to show
  }
  const SDL_Rect held = software_ ? area : SDL_Rect{0, 0, w, h};  // what the picture's texture holds
  if (stills_.size() <= index) stills_.resize(index + 1);
  StillPicture& picture = stills_[index];
  // Straight, only as the picture would show unshaken.
  const Vector2 pushed = camera.DrawnShake();
  if (pushed.x == 0 && pushed.y == 0 && DrawsStraightFirst(picture, held.w, held.h)) {
    if (bottom) FillRect(camera.playArea, camera.background);
    DrawStraight([&] {
      for (size_t i = begin; i < end; ++i) sorted[i].drawable->DrawWorld(*this, camera);
    });
    return true;
  }
  if (!SizePicture(picture, held.w, held.h)) {
    stillFailed_ = true;
    if (bottom) FillRect(camera.playArea, camera.background);
    return false;
  }
  if (picture.key != look.value) {
    std::vector<DrawCall>* recording = recording_;
    recording_ = nullptr;
    if (SDL_SetRenderTarget(renderer_, picture.texture) != 0) {
      recording_ = recording;
      stillFailed_ = true;
      if (bottom) FillRect(camera.playArea, camera.background);
      return false;
    }
    // The whole output, unclipped: a shaken copy brings in what lay beyond
    // the play area. The bottom run starts from the background everywhere.
    const Vector2 shake = camera.shake;
    camera.shake = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (bottom) {
      SDL_SetRenderDrawColor(renderer_, Byte(camera.background.r), Byte(camera.background.g), Byte(camera.background.b),
                             Byte(camera.background.a));
    } else {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    }
    stampArea_ = held;
    SetPictureView();
    SDL_RenderClear(renderer_);
    stamping_ = true;
    for (size_t i = begin; i < end; ++i) sorted[i].drawable->DrawWorld(*this, camera);
    stamping_ = false;
    picture.bounds = area;
    picture.at = {held.x, held.y};
    camera.shake = shake;
    SDL_SetRenderTarget(renderer_, nullptr);
    ApplyClip();
    recording_ = recording;
    SDL_SetTextureBlendMode(picture.texture, bottom ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    picture.key = look.value;
    ++stillRedraws_;
  }
  // The picture pushed by the shake in whole pixels, inside the play area's
  // clip: one copy, blended only where it lies over what moves.
  const float dx = std::round(pushed.x * viewport_.scale), dy = std::round(pushed.y * viewport_.scale);
  // Pushed aside, the bottom picture leaves a strip of the play area bare.
  if (bottom && (dx != 0 || dy != 0)) FillRect(camera.playArea, camera.background);
  const SDL_Rect& out = picture.bounds;
  const SDL_Rect src{out.x - picture.at.x, out.y - picture.at.y, out.w, out.h};
  const SDL_FRect dst{static_cast<float>(out.x) + dx, static_cast<float>(out.y) + dy, static_cast<float>(out.w),
                      static_cast<float>(out.h)};
  if (src.w > 0 && src.h > 0) CopyPicture(picture.texture, src, dst, bottom ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return true;
}

namespace {

// The surface as PNG bytes, through a stream of SDL's that grows in memory.
bool EncodePng(SDL_Surface* surface, std::string& png) {
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) return false;
  struct Sink {
    std::string* bytes;
    size_t at = 0;
  };
  Sink sink{&png};
  stream->hidden.unknown.data1 = &sink;
  stream->size = [](SDL_RWops* rw) -> Sint64 { return static_cast<Sint64>(static_cast<Sink*>(rw->hidden.unknown.data1)->bytes->size()); };
  stream->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
    Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(s->at) : static_cast<Sint64>(s->bytes->size());
    if (base + offset < 0) return -1;
    s->at = static_cast<size_t>(base + offset);
    return static_cast<Sint64>(s->at);
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    Sink* s = static_cast<Sink*>(rw->hidden.unknown.data1);
    const size_t n = size * count;
    if (s->bytes->size() < s->at + n) s->bytes->resize(s->at + n);
    std::memcpy(s->bytes->data() + s->at, data, n);
    s->at += n;
    return count;
  };
  stream->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  return IMG_SavePNG_RW(surface, stream, 1) == 0 && !png.empty();
}

}  // namespace

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
  if (!EnsureTarget()) {
    error = "no renderer: " + error_;
    return false;
  }
  RenderFrame();
  const int w = viewport_.outputWidth, h = viewport_.outputHeight;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  std::string png;
  if (ok) ok = EncodePng(shot, png);
  SDL_FreeSurface(shot);
  if (!ok) {
    error = std::string("cannot make the picture: ") + SDL_GetError();
    return false;
  }
  // Written and closed by hand, so a disk that takes none of it (full, gone)
  // is a failure and not an empty picture.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

Color Renderer::PixelAt(int x, int y) {
  if (!rendered_) RenderFrame();
  Uint32 pixel = 0;
  SDL_Rect one{x, y, 1, 1};
  SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  return Color::FromBytes((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff, (pixel >> 24) & 0xff);
}

// ---- Drawing ------------------------------------------------------------------------------

void Renderer::DrawSprite(const SpriteDef& sprite, Rect destination, float clockwiseDegrees, Color tint, bool flipX,
                          bool flipY) {
  const Rect px = viewport_.ToPixels(destination);
  const SDL_Rect src{sprite.x, sprite.y, sprite.w, sprite.h};
  const SDL_FRect dst{px.x, px.y, px.w, px.h};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  // A solid sprite, unturned, covers what is under it: the same pixels
  // without the blending's cost (the maze's floor).
  const bool cover = Byte(tint.a) == 255 && clockwiseDegrees == 0.0f && SpriteLibrary::Opaque(sprite);
  // Copied by our own loop, a sheet's pixels need no texture of SDL's: a
  // sheet only ever drawn so is never copied into one. (Into a picture a
  // tile comes from its stamp first; a recorded frame names the texture.)
  const bool ours = clockwiseDegrees == 0.0f && flip == 0;
  if (ours && !stamping_ && !recording_ && CopyOnTarget(sprite, src, dst, tint, !cover)) return;
  SDL_Texture* texture = AtlasTexture(sprite.atlas);
  if (!texture) {
    FillRect(destination, {1, 0, 1, tint.a});  // a missing atlas shows, rather than hides
    return;
  }
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(tint.a));
  if (cover) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  if (ours) {
    if (!DrawStamped(sprite, texture, src, dst, tint) &&
        !((stamping_ || recording_) && CopyOnTarget(sprite, src, dst, tint, !cover))) {
      SDL_RenderCopyF(renderer_, texture, &src, &dst);
    }
  } else {
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, clockwiseDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
  if (cover) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  if (recording_) {
    DrawCall call{DrawCall::Kind::kCopy, texture, src, dst, clockwiseDegrees, flip, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    call.blend = cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    Record(call);
  }
}

void Renderer::DrawSliced(const SpriteDef& sprite, Rect destination, float borderScale, Color tint) {
  // A sheet that did not load shows as DrawSprite shows it.
  if (!sprite.sliced() || !SpriteLibrary::Pixels(sprite.atlas)) {
    DrawSprite(sprite, destination, 0.0f, tint);
    return;
  }
  // SDL's texture of the sheet, made only when a piece is SDL's to copy.
  SDL_Texture* texture = nullptr;
  bool asked = false;
  const auto sheet = [&] {
    if (!asked) {
      asked = true;
      texture = AtlasTexture(sprite.atlas);
      if (texture) {
        SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
        SDL_SetTextureAlphaMod(texture, Byte(tint.a));
      }
    }
    return texture;
  };
  if (recording_ && !sheet()) {
    DrawSprite(sprite, destination, 0.0f, tint);  // no texture to be had: as a missing sheet shows
    return;
  }
  // Borders shrink together when the rect is smaller than both of them.
  float left = sprite.borderLeft * borderScale, right = sprite.borderRight * borderScale;
  float top = sprite.borderTop * borderScale, bottom = sprite.borderBottom * borderScale;
  if (left + right > destination.w) {
    const float k = destination.w / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > destination.h) {
    const float k = destination.h / (top + bottom);
    top *= k;
    bottom *= k;
  }
  const int sx[4] = {sprite.x, sprite.x + sprite.borderLeft, sprite.x + sprite.w - sprite.borderRight, sprite.x + sprite.w};
  const int sy[4] = {sprite.y, sprite.y + sprite.borderTop, sprite.y + sprite.h - sprite.borderBottom, sprite.y + sprite.h};
  const float dx[4] = {destination.x, destination.x + left, destination.x + destination.w - right,
                       destination.x + destination.w};
  const float dy[4] = {destination.y, destination.y + top, destination.y + destination.h - bottom,
                       destination.y + destination.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      if (src.w <= 0 || src.h <= 0) continue;
      const Rect px = viewport_.ToPixels({dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]});
      if (px.w <= 0 || px.h <= 0) continue;
      const SDL_FRect dst{px.x, px.y, px.w, px.h};
      if (!CopyOnTarget(sprite, src, dst, tint, true)) {
        if (!sheet()) {
          DrawSprite(sprite, destination, 0.0f, tint);
          return;
        }
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
      }
      if (recording_) {
        Record({DrawCall::Kind::kCopy, texture, src, dst, 0, 0, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)});
      }
    }
  }
}

void Renderer::FillRect(Rect destination, Color color) {
  if (Byte(color.a) == 0) return;  // a clear fill (a layer that only takes taps) changes no pixel
  const Rect px = viewport_.ToPixels(destination);
  SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
  const SDL_FRect rect{px.x, px.y, px.w, px.h};
  // An opaque fill covers what is under it: the same pixels without the
  // blending's cost (a screen's backdrop, every frame).
  const bool opaque = Byte(color.a) == 255;
  if (opaque || !BlendOnTarget(rect, color)) {
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(renderer_, &rect);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
  Record({DrawCall::Kind::kFill, nullptr, {}, rect, 0, 0, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
}

bool Renderer::OnTarget(SDL_Point& shift, SDL_Rect& clip) {
  if (!target_ || !software_ || SDL_GetRenderTarget(renderer_) != nullptr) return false;
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (sx != 1 || sy != 1) return false;
  SDL_Rect view{};
  SDL_RenderGetViewport(renderer_, &view);
  shift = {view.x, view.y};
  clip = {0, 0, target_->w, target_->h};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect cut{};
    SDL_RenderGetClipRect(renderer_, &cut);
    cut.x += view.x;
    cut.y += view.y;
    SDL_IntersectRect(&clip, &cut, &clip);
  }
  return true;
}

bool Renderer::BlendOnTarget(const SDL_FRect& rect, Color color) {
  // Only a large fill straight onto the headless picture.
  SDL_Point shift{};
  SDL_Rect clip{};
  if (rect.w * rect.h < 4096 || !OnTarget(shift, clip)) return false;
  // What the software renderer would cover: each number cut to a whole
  // pixel, moved by the viewport, inside the clip.
  const SDL_Rect area{static_cast<int>(rect.x) + shift.x, static_cast<int>(rect.y) + shift.y,
                      std::max(static_cast<int>(rect.w), 1), std::max(static_cast<int>(rect.h), 1)};
  SDL_Rect inside{};
  if (!SDL_IntersectRect(&area, &clip, &inside)) return true;  // nothing of it shows
  // What was asked before lands first.
  if (SDL_RenderFlush(renderer_) != 0) return false;
  BlendFill(target_, inside, {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)});
  return true;
}

bool Renderer::CopyOnTarget(const SpriteDef& sprite, const SDL_Rect& src, const SDL_FRect& dst, Color tint, bool blend) {
  // Only a scaled copy straight onto the headless picture, from a sheet
  // drawn without filtering.
  const auto& atlases = SpriteLibrary::atlases();
  if (sprite.atlas < 0 || sprite.atlas >= static_cast<int>(atlases.size()) || atlases[static_cast<size_t>(sprite.atlas)].smooth) {
    return false;
  }
  SDL_Point shift{};
  SDL_Rect clip{};
  if (!OnTarget(shift, clip)) return false;
  // Where the software renderer puts it: each number cut to a whole pixel,
  // moved by the viewport; only a copy that lies whole inside the clip.
  const SDL_Rect at{static_cast<int>(static_cast<float>(shift.x) + dst.x), static_cast<int>(static_cast<float>(shift.y) + dst.y),
                    static_cast<int>(dst.w), static_cast<int>(dst.h)};
  SDL_Rect inside{};
  if (at.w <= 0 || at.h <= 0 || !SDL_IntersectRect(&clip, &at, &inside) || inside.w != at.w || inside.h != at.h) return false;
  SDL_Surface* pixels = SpriteLibrary::Pixels(sprite.atlas);
  if (!pixels) return false;
  // What was asked before lands first.
  if (SDL_RenderFlush(renderer_) != 0) return false;
  return BlendCopyScaled(target_, at, pixels, src, {Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)}, blend);
}

void Renderer::DrawTexture(SDL_Texture* texture, Rect pixelDestination, Color tint) {
  if (!texture) return;
  SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
  SDL_SetTextureAlphaMod(texture, Byte(tint.a));
  const SDL_FRect dst{pixelDestination.x, pixelDestination.y, pixelDestination.w, pixelDestination.h};
  SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  Record({DrawCall::Kind::kCopy, texture, {}, dst, 0, 0, Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)});
}

void Renderer::PushClip(Rect logical) {
  if (!clips_.empty()) {
    const Rect& outer = clips_.back();
    const float x0 = std::max(outer.x, logical.x), y0 = std::max(outer.y, logical.y);
    const float x1 = std::min(outer.x + outer.w, logical.x + logical.w);
    const float y1 = std::min(outer.y + outer.h, logical.y + logical.h);
    logical = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  clips_.push_back(logical);
  ApplyClip();
}

void Renderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void Renderer::ApplyClip() {
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    Record({DrawCall::Kind::kUnclip});
    return;
  }
  const Rect px = viewport_.ToPixels(clips_.back());
  const SDL_Rect clip{static_cast<int>(px.x), static_cast<int>(px.y), std::max(0, static_cast<int>(px.w)),
                      std::max(0, static_cast<int>(px.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  DrawCall call{DrawCall::Kind::kClip};
  call.clip = clip;
  Record(call);
}

}  // namespace gb
