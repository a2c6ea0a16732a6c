#pragma once
// Sprites: named regions of atlas images. The library reads the index
// art/atlas.txt under the asset root at its first use, and decodes each sheet
// when a sprite of it is first drawn. A Sprite is a small handle to one
// region; two Sprites are the same sprite exactly when they name the same
// region (the shop and the selection rely on that identity).
//
// atlas.txt, a line each:   ppu 16
//                           sheet character07.png [smooth]
//                           character/set07/down/idle X Y W H [LEFT TOP RIGHT BOTTOM]
// The four borders (optional) are those of a nine-slice sprite, in pixels.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"

struct SDL_Texture;
struct SDL_Surface;

namespace gb {

struct SpriteDef {
  std::string name;
  int atlas = 0;  // index into the library's atlases
  int x = 0, y = 0, w = 0, h = 0;
  int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
  float pixelsPerUnit = 16.0f;
  bool sliced() const { return borderLeft || borderTop || borderRight || borderBottom; }
};

class Sprite {
 public:
  Sprite() = default;
  explicit Sprite(const SpriteDef* def) : def_(def) {}
  // The sprite of that name, or an empty sprite (and one log line) when the
  // library has none.
  static Sprite Named(const std::string& name);

  const SpriteDef* def() const { return def_; }
  const std::string& name() const;
  explicit operator bool() const { return def_ != nullptr; }
  friend bool operator==(Sprite a, Sprite b) { return a.def_ == b.def_; }

 private:
  const SpriteDef* def_ = nullptr;
};

class SpriteLibrary {
 public:
  // Loads art/atlas.json (once); false and a log line when it cannot.
  static bool Load();
  static const SpriteDef* Find(const std::string& name);
  static size_t size();
  // Every sprite whose name starts with prefix, in name order.
  static std::vector<Sprite> WithPrefix(const std::string& prefix);

  struct AtlasImage {
    std::string file;
    SDL_Surface* surface = nullptr;  // pixels once decoded, kept so textures can be rebuilt
    bool tried = false;              // decoding was tried (and logged, if it failed)
    bool smooth = false;             // drawn with filtering when scaled or turned
  };
  static const std::vector<AtlasImage>& atlases();
  // The pixels of one atlas, decoded the first time they are asked for: a
  // scene decodes only the sheets it shows. Null when the file is missing.
  static SDL_Surface* Pixels(int atlas);
  // Whether every pixel of the sprite is either clear or solid, and it is
  // drawn without filtering: drawn over anything, it leaves exact pixels.
  static bool HardEdged(const SpriteDef& sprite);
  // Whether every pixel of the sprite is solid and it is drawn without
  // filtering: drawn over anything, it covers it whole.
  static bool Opaque(const SpriteDef& sprite);
};

template <>
struct FieldCodec<Sprite> {
  static void ToJson(const Sprite& s, Json& out) {
    if (s) {
      json::Set(out, s.name());
    } else {
      json::Set(out, nullptr);
    }
  }
  static std::string FromJson(const Json& j, Sprite& s);
};

}  // namespace gb
