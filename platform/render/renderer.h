#pragma once
// The window and everything drawn into it, on SDL2.
//
// The game draws in the logical screen of platform/core/screen.h, scaled to
// the window or screen (letterboxed only beyond the shapes it follows). Headless, the same drawing goes into
// an offscreen target of the logical size, so screenshots work without a
// display and repeat byte for byte.
//
// Each frame: the world (sprite and tile renderers, by sorting order, through
// the main camera), then the overlays (the user interface), then present.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL_blendmode.h>
#include <SDL_rect.h>

#include "platform/core/engine.h"
#include "platform/core/screen.h"
#include "platform/render/sprite.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace gb {

class Camera2D;

// Logical space to output pixels: scale, then offset by the letterbox bars.
struct Viewport {
  int outputWidth = kLogicalWidth;
  int outputHeight = kLogicalHeight;
  float logicalWidth = kLogicalWidth;  // the logical screen (see screen.h)
  float logicalHeight = kLogicalHeight;
  float scale = 1.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;

  static Viewport Fit(int outputWidth, int outputHeight);
  Vector2 ToPixels(Vector2 logical) const { return {offsetX + logical.x * scale, offsetY + logical.y * scale}; }
  Vector2 ToLogical(Vector2 pixels) const { return {(pixels.x - offsetX) / scale, (pixels.y - offsetY) / scale}; }
  // Edges rounded to whole pixels, so neighbouring rects meet without seams.
  Rect ToPixels(Rect logical) const;
};

// Something drawn in the world pass.
class WorldDrawable {
 public:
  virtual ~WorldDrawable() = default;
  virtual int DrawOrder() const = 0;
  virtual void DrawWorld(class Renderer& renderer, const Camera2D& camera) = 0;
  // A look that stands still (a tile layer): the renderer keeps a run of
  // such layers in a picture of its own and draws them again only when a
  // lookKey() changes (or the camera moves). A run over the bottom of the
  // world takes the background too; a run over something that moves needs
  // hard edges (no pixel half clear) and the bounds it draws in, so its
  // picture lies over what is under it exactly as its tiles would.
  virtual bool standsStill() const { return false; }
  virtual uint64_t lookKey() const { return 0; }
  virtual bool hardEdged() const { return false; }
  virtual Rect lookBounds(const Camera2D&) const { return {}; }
};

// Something drawn over the world (the user interface).
class Overlay {
 public:
  virtual ~Overlay() = default;
  // First thing in a frame, before anything is drawn: work that can go on
  // beside the drawing (a frame that then draws nothing leaves it to the next).
  virtual void PrepareOverlay(class Renderer&) {}
  virtual void DrawOverlay(class Renderer& renderer) = 0;
};

class Renderer : public EngineService {
 public:

  struct Options {
    bool headless = true;
    bool drawHeadless = false;  // headless, but every frame drawn (to measure it)
    int width = kLogicalWidth;
    int height = kLogicalHeight;
    std::string title = "Gridblast";
  };
  explicit Renderer(Options options);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The renderer of the run, or nullptr (components then draw nothing).
  static Renderer* Current();
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  SDL_Window* window() const { return window_; }
  // SDL's renderer (a headless run's is made here, if it was not yet).
  SDL_Renderer* sdl() {
    EnsureTarget();
    return renderer_;
  }
  const Viewport& viewport() const { return viewport_; }
  bool headless() const { return options_.headless; }
  // Where the output is cut away or covered (a phone's notch, its rounded
  // corners, in output pixels from each edge): the screen's safe rect
  // follows, through every change of size.
  void SetCutouts(Insets pixels);
  // A new output size (the window did resize, or a headless target is resized).
  void Resize(int width, int height);
  void ToggleFullscreen();
  // Window and device events: resizes, fullscreen keys, lost textures.
  void HandleEvent(const SDL_Event& event);

  // Headless runs draw only when a picture is asked for; a window draws every frame.
  void Draw() override;
  void RenderFrame();
  bool SaveScreenshot(const std::string& path, std::string& error);
  // The colour of one output pixel of the last rendered frame (for tests).
  Color PixelAt(int x, int y);

  // ---- Drawing, in logical coordinates ----------------------------------------
  void DrawSprite(const SpriteDef& sprite, Rect destination, float clockwiseDegrees, Color tint, bool flipX = false,
                  bool flipY = false);
  // A nine-slice sprite: corners keep their size (times borderScale), edges and middle stretch.
  void DrawSliced(const SpriteDef& sprite, Rect destination, float borderScale, Color tint);
  void FillRect(Rect destination, Color color);
  // Draws what `draw` draws (hard-edged pictures only: no pixel half clear)
  // from a picture kept for `owner`, drawn anew only when `key` changes: a
  // backdrop of many tiles costs one copy a frame. False when the device
  // keeps no pictures; then nothing is drawn and the caller draws itself.
  // An opaque picture (its area all solid) is copied over its area only.
  bool DrawKept(const void* owner, uint64_t key, const std::function<void()>& draw, const Rect* opaqueArea = nullptr);
  void ForgetKept(const void* owner);
  void DrawTexture(SDL_Texture* texture, Rect pixelDestination, Color tint);
  void PushClip(Rect logical);
  void PopClip();

  void AddWorldDrawable(WorldDrawable* drawable, Component* owner);
  void RemoveWorldDrawable(WorldDrawable* drawable);
  void AddOverlay(class Overlay* overlay) { overlays_.push_back(overlay); }
  void RemoveOverlay(class Overlay* overlay);

  // Every SDL call a frame makes, for a benchmark to replay with bare SDL
  // (the same picture without the engine); null stops the recording.
  struct DrawCall {
    enum class Kind { kClear, kClip, kUnclip, kFill, kCopy } kind;
    SDL_Texture* texture = nullptr;
    SDL_Rect src{};  // w 0: the whole texture
    SDL_FRect dst{};
    double degrees = 0;
    int flip = 0;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_Rect clip{};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // a copy's
  };
  void RecordTo(std::vector<DrawCall>* calls) { recording_ = calls; }

  // Bumped when the device lost its textures; cached text re-renders.
  unsigned textureGeneration() const { return textureGeneration_; }
  // How many times the world's still layers were drawn anew (tests, benchmarks).
  int stillRedraws() const { return stillRedraws_; }
  // How many tiles are kept as stamps (tests, benchmarks).
  size_t stamps() const { return stamps_.size(); }
  // Off: every layer is drawn each frame, as a picture to compare with.
  void KeepStillPictures(bool keep) { keepStill_ = keep; }

 private:
  SDL_Texture* AtlasTexture(int atlas);
  void CreateOffscreenTarget();
  bool EnsureTarget();
  void RebuildTextures();
  void ApplyClip();

  Options options_;
  std::string error_;
  SDL_Window* window_ = nullptr;
  Insets cutouts_;  // output pixels
  void FitScreen();
  SDL_Surface* target_ = nullptr;  // headless
  SDL_Renderer* renderer_ = nullptr;
  Viewport viewport_;
  std::vector<SDL_Texture*> atlasTextures_;
  std::vector<bool> atlasTried_;
  std::vector<DrawCall>* recording_ = nullptr;
  // A kept picture copied whole (no tint), and recorded with its blending.
  void CopyPicture(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, SDL_BlendMode blend);
  void Record(DrawCall call) {
    if (recording_) recording_->push_back(call);
  }
  struct Drawable {
    WorldDrawable* drawable;
    Ref<Component> owner;
    uint64_t order;
  };
  std::vector<Drawable> drawables_;
  uint64_t nextOrder_ = 0;
  std::vector<class Overlay*> overlays_;
  // The world's runs of still layers, each as last drawn (the first, if it
  // lies at the bottom, with the play area's background).
  struct StillPicture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t key = 0;
    SDL_Rect bounds{};  // output pixels it shows
    SDL_Point at{};     // where its texture's first pixel lies in the output
    bool wanted = false;  // drawn straight once: its texture is made the next time
  };
  // Gives the picture a target texture of w x h (a fresh one when the size
  // changed); false when the device makes none.
  bool SizePicture(StillPicture& picture, int w, int h);
  // The software renderer fills a fresh texture's memory page by page, as
  // much work as a whole frame of tiles: a picture that needs one is drawn
  // straight to the screen the first time (a scene's first frame comes out
  // sooner; a view gone after one frame makes none) and kept from the next.
  // True when this is that first time.
  bool DrawsStraightFirst(StillPicture& picture, int w, int h);
  // Draws as into a picture, its tiles from stamps, but onto the screen.
  void DrawStraight(const std::function<void()>& draw);
  std::vector<StillPicture> stills_;
  std::map<const void*, StillPicture> kept_;
  bool stillFailed_ = false;  // the device takes no such texture: layers are drawn as they are
  bool DrawStillRun(size_t picture, const std::vector<Drawable>& sorted, size_t begin, size_t end, Camera2D& camera);
  void DropStillPictures();
  // While a kept picture (or one drawn straight) is drawn by the software renderer, a hard-edged
  // tile drawn solid and unturned is scaled and tinted once into a stamp of
  // its size in whole pixels (as that renderer places every copy), and each
  // copy is then a plain copy of the stamp: the same pixels, without a
  // scaled, tinted copy per cell of a maze.
  struct StampKey {
    const SpriteDef* sprite;
    int w, h;
    uint32_t rgb;
    auto operator<=>(const StampKey&) const = default;
  };
  bool DrawStamped(const SpriteDef& sprite, SDL_Texture* atlas, const SDL_Rect& src, const SDL_FRect& dst, Color tint);
  std::map<StampKey, SDL_Texture*> stamps_;
  bool stamping_ = false;
  SDL_Rect stampArea_{};  // while a picture is drawn: the output pixels it holds
  // While a part-screen picture is drawn, its view is moved by where it lies
  // in the output, so that what is drawn in output pixels lands in it.
  void SetPictureView();
  // For a draw straight onto the headless picture, whose pixels are ours, at
  // scale 1: how far the viewport moves it and where the clip lets it write,
  // in the picture's pixels. False when SDL must draw it.
  bool OnTarget(SDL_Point& shift, SDL_Rect& clip);
  // A large translucent fill onto the headless picture, blended there by our
  // own loop (see BlendFill); false when SDL must draw it.
  bool BlendOnTarget(const SDL_FRect& rect, Color color);
  // A sprite's scaled copy onto the headless picture, by our own loop (see
  // BlendCopyScaled); false when SDL must draw it.
  bool CopyOnTarget(const SpriteDef& sprite, const SDL_Rect& src, const SDL_FRect& dst, Color tint, bool blend);
  bool toldFirstFrame_ = false;
  bool software_ = false;
  std::vector<Rect> clips_;
  unsigned textureGeneration_ = 1;
  int stillRedraws_ = 0;
  bool keepStill_ = true;
  bool rendered_ = false;
};

}  // namespace gb
