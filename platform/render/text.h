#pragma once
// Text on SDL2_ttf with DejaVu Sans (English, Russian and Turkish). A
// TextTexture keeps the rendered picture of one label and renders again only
// when the text, its style or its pixel size changes, so a label that does not
// change costs nothing per frame. Captions a frame needs anew are rendered by
// helper threads (TextHelpers) while the frame draws the world.

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/math.h"

struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace gb {

class Renderer;

struct TextStyle {
  int size = 24;          // logical pixels
  bool bold = false;
  Color color = Color::white();
  int outline = 0;        // logical pixels of dark outline around the glyphs (0: none)
  Color outlineColor{0.05f, 0.05f, 0.08f, 1.0f};
  enum class Lines { kLeft, kCenter, kRight };
  Lines lines = Lines::kLeft;  // how wrapped lines line up with one another
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Open fonts, one for each cut and pixel size. A font serves one thread at a
// time: the frame's thread has its set (Fonts), each text helper its own.
// The sets live as long as the program; Fonts::CloseAll closes them.
class FontSet {
 public:
  FontSet() = default;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // DejaVu Sans (or its bold cut) at a pixel size; nullptr when it cannot
  // load (which is logged unless the set is quiet).
  TTF_Font* Get(bool bold, int pixelSize);
  // Width and height of one line of text in pixels.
  Vector2Int Measure(const std::string& utf8, bool bold, int pixelSize);
  // Width and height of the text broken into lines at wrapPixels, as a
  // wrapped label draws it.
  Vector2Int MeasureWrapped(const std::string& utf8, bool bold, int pixelSize, int wrapPixels);
  void Close();

  bool quiet = false;  // a helper's set leaves telling of a font that will not load to the frame's

 private:
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

class Fonts {
 public:
  // The frame's thread's fonts.
  static FontSet& Main();
  static TTF_Font* Get(bool bold, int pixelSize) { return Main().Get(bold, pixelSize); }
  // True when the font has a glyph for every character of the UTF-8 text;
  // otherwise missing gets the first code point without one.
  static bool HasGlyphs(const std::string& utf8, bool bold, uint32_t* missing = nullptr);
  static Vector2Int Measure(const std::string& utf8, bool bold, int pixelSize) { return Main().Measure(utf8, bold, pixelSize); }
  static Vector2Int MeasureWrapped(const std::string& utf8, bool bold, int pixelSize, int wrapPixels) {
    return Main().MeasureWrapped(utf8, bold, pixelSize, wrapPixels);
  }
  // Every set's fonts and the faces' bytes (no helper may be running).
  static void CloseAll();
};

// The picture of a caption at pixelSize, wrapped at wrapPixels (0: one line):
// its glyphs, over their outline when the style has one. nullptr for no text
// or no font.
SDL_Surface* RenderCaption(FontSet& fonts, const std::string& text, const TextStyle& style, int pixelSize, int wrapPixels);

// One caption's work (its fit and its picture), done once by whichever
// thread comes to it first: a text helper in its turn, or the frame's thread
// when it needs what the work makes.
class TextJob {
 public:
  virtual ~TextJob() = default;
  // What the work made, on the frame's thread: done here, with the frame's
  // fonts, unless a helper has it already; then waited for.
  void Await();
  // A helper's turn: false when another thread had the job.
  bool TryRun(FontSet& fonts);

 protected:
  virtual void Run(FontSet& fonts) = 0;

 private:
  enum : int { kWaiting, kTaken, kDone };
  std::atomic<int> state_{kWaiting};
};

// Helper threads, each with fonts of its own, that work through a frame's
// caption jobs in order while the frame draws what comes before them. Start
// returns at once; Finish lets go of what no helper has taken and waits for
// the helpers. Without threads or a second core, each job is done by
// the frame's thread as it awaits it. The helpers' fonts are the program's:
// one frame's thread starts helpers at a time.
class TextHelpers {
 public:
  TextHelpers() = default;
  ~TextHelpers() { Finish(); }
  TextHelpers(const TextHelpers&) = delete;
  TextHelpers& operator=(const TextHelpers&) = delete;

  void Start(std::vector<std::shared_ptr<TextJob>> jobs);
  void Finish();
  // How many helpers this machine gets (0 without threads or a second core).
  static int Count();

 private:
  void Work(FontSet& fonts);
  std::vector<std::shared_ptr<TextJob>> jobs_;
  std::atomic<size_t> next_{0};
  std::vector<std::thread> threads_;
};

class TextTexture {
 public:
  TextTexture() = default;
  ~TextTexture();
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;

  // The picture of text at pixelSize, wrapped at wrapPixels (0: one line).
  // A caption rendered ahead for just this (RenderCaption's) is taken, and
  // freed, in place of rendering it again.
  SDL_Texture* Get(Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize, int wrapPixels,
                   int* width, int* height, SDL_Surface* renderedAhead = nullptr);
  // True when Get has this picture already and renders nothing.
  bool Holds(const Renderer& renderer, const std::string& text, const TextStyle& style, int pixelSize, int wrapPixels) const;
  int renders() const { return renders_; }

 private:
  void Release();
  SDL_Texture* texture_ = nullptr;
  std::string text_;
  TextStyle style_;
  int pixelSize_ = 0;
  int wrap_ = 0;
  int width_ = 0;
  int height_ = 0;
  unsigned generation_ = 0;
  int renders_ = 0;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8);

}  // namespace gb
