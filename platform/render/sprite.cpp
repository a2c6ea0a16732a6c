/*
 * Reads a text index of sprites once, on first use, and answers lookups by name, by prefix and by
 * sheet from the tables it fills. Each public lookup calls Load first, so callers need no set-up
 * step. Sheet images are decoded later, when Pixels is first asked for one, and then kept in the
 * same library. The edge tests scan those decoded pixels once per sprite and remember the answer.
 * Sprites are handed out as pointers into the library, which stay valid because nothing is removed
 * from it.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <deque>
#include <set>
#include <string_view>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>

#include "platform/core/field_json.h"
#include "platform/core/files.h"
#include "platform/log/log.h"

namespace gb {
namespace {

struct Library {
  bool tried = false;
  bool loaded = false;
  std::deque<SpriteDef> sprites;  // stable addresses
  // The keys are views into the names held by the sprites, so a sprite must be in its final place
  // before it is entered here.
  std::unordered_map<std::string_view, const SpriteDef*> byName;  // each name the one its sprite keeps
  std::vector<SpriteLibrary::AtlasImage> atlases;
  // Names that Sprite::Named has already logged, so a miss repeated every frame gives one line in
  // the log.
  std::set<std::string> reportedMissing;

  ~Library() {
    for (auto& atlas : atlases) {
      if (atlas.surface) SDL_FreeSurface(atlas.surface);
    }
  }
};

Library& Lib() {
  static Library library;
  return library;
}

// The words of a line, split at spaces and tabs: the first ten of them, and
// how many there are (a sprite's line has nine at most).
struct LineWords {
  std::array<std::string_view, 10> word;
  size_t count = 0;
  size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](size_t i) const { return word[i]; }
};

// Words past the tenth are counted but not stored, so size() may exceed what can be indexed. A
// carriage return counts as space, which lets files with Windows line ends read the same.
LineWords Words(std::string_view line) {
  LineWords words;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  size_t at = 0;
  for (;;) {
    while (at < line.size() && space(line[at])) ++at;
    if (at == line.size()) break;
    const size_t start = at;
    while (at < line.size() && !space(line[at])) ++at;
    if (words.count < words.word.size()) words.word[words.count] = line.substr(start, at - start);
    ++words.count;
  }
  return words;
}

// The whole word must be a number: "12" passes, while "12px" fails because the parse stops before
// the end.
bool Number(std::string_view word, int& out) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), out);
  return error == std::errc() && end == word.data() + word.size();
}

bool Number(std::string_view word, float& out) {
  const std::string text(word);  // not every standard library reads a float from a view
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

// Stops at the first faulty line and returns false, but what was read before it stays in the
// library, and Find still returns it.
bool LoadIndex(Library& lib) {
  std::string text, error;
  const std::string indexPath = AssetPath("art/atlas.txt");
  if (!ReadFile(indexPath, text, error)) {
    Debug::Log("Art: " + error);
    return false;
  }
  // Lines of "ppu N", "sheet FILE" and "NAME X Y W H [L T R B]"; # starts a note.
  float ppu = 16.0f;
  // The sheet and the pixels per unit carry over to the sprite lines below them, so the order of
  // lines matters. -1 means no sheet has been named yet.
  int atlasIndex = -1;
  const std::string_view all(text);
  lib.byName.reserve(static_cast<size_t>(std::count(all.begin(), all.end(), '\n')) + 1);  // a sprite a line, about
  size_t at = 0;
  for (int number = 1; at < all.size(); ++number) {
    // Without a final newline find gives npos, which is cut to the text's size; at then passes the
    // end and the loop stops.
    const size_t end = std::min(all.find('\n', at), all.size());
    const std::string_view line = all.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const LineWords words = Words(line);
    if (words.empty()) continue;
    const std::string_view first = words[0];
    auto fault = [&](const std::string& what) {
      Debug::Log("Art: " + indexPath + ":" + std::to_string(number) + ": " + what);
      return false;
    };
    if (first == "ppu") {
      if (words.size() < 2 || !Number(words[1], ppu) || ppu <= 0) return fault("expected a number of pixels per unit");
      continue;
    }
    if (first == "sheet") {
      if (words.size() < 2) return fault("expected the sheet's file");
      const bool smooth = words.size() > 2;
      if (smooth && words[2] != "smooth") {
        return fault("expected \"smooth\" or nothing after the sheet's file, not " + std::string(words[2]));
      }
      atlasIndex = static_cast<int>(lib.atlases.size());
      SpriteLibrary::AtlasImage image;
      image.file = std::string(words[1]);
      image.smooth = smooth;
      lib.atlases.push_back(image);
      continue;
    }
    if (atlasIndex < 0) return fault("a sprite before any sheet");
    SpriteDef def;
    def.name = std::string(first);
    def.atlas = atlasIndex;
    def.pixelsPerUnit = ppu;
    if (words.size() < 5 || !Number(words[1], def.x) || !Number(words[2], def.y) || !Number(words[3], def.w) ||
        !Number(words[4], def.h) || def.w <= 0 || def.h <= 0) {
      return fault("expected X Y W H of " + def.name);
    }
    // Borders come all four or not at all: five words leave the defaults, six to eight are a
    // fault, and nine are parsed.
    if (words.size() > 5 && (words.size() < 9 || !Number(words[5], def.borderLeft) || !Number(words[6], def.borderTop) ||
                             !Number(words[7], def.borderRight) || !Number(words[8], def.borderBottom))) {
      return fault("expected four border widths of " + def.name);
    }
    // The key must be taken from the stored copy, since def is moved from and ends with this pass.
    // When a name occurs twice, the later sprite replaces the earlier one in the lookup, though
    // both stay in the list.
    const SpriteDef& kept = lib.sprites.emplace_back(std::move(def));
    lib.byName[kept.name] = &kept;
  }
  return true;
}

}  // namespace

bool SpriteLibrary::Load() {
  Library& lib = Lib();
  if (!lib.tried) {
    // Set before reading, so a failed load is not tried again and logs its fault once.
    lib.tried = true;
    lib.loaded = LoadIndex(lib);
  }
  return lib.loaded;
}

const SpriteDef* SpriteLibrary::Find(const std::string& name) {
  Load();
  const auto& byName = Lib().byName;
  const auto it = byName.find(name);
  return it == byName.end() ? nullptr : it->second;
}

size_t SpriteLibrary::size() {
  Load();
  return Lib().sprites.size();
}

// The map puts the result in name order, not file order, and keeps the last of any sprites sharing
// a name, as Find does.
std::vector<Sprite> SpriteLibrary::WithPrefix(const std::string& prefix) {
  Load();
  std::map<std::string, const SpriteDef*> sorted;
  for (const SpriteDef& def : Lib().sprites) {
    if (def.name.rfind(prefix, 0) == 0) sorted[def.name] = &def;
  }
  std::vector<Sprite> found;
  for (const auto& [name, def] : sorted) found.emplace_back(def);
  return found;
}

SDL_Surface* SpriteLibrary::Pixels(int atlas) {
  Load();
  Library& lib = Lib();
  if (atlas < 0 || static_cast<size_t>(atlas) >= lib.atlases.size()) return nullptr;
  AtlasImage& image = lib.atlases[static_cast<size_t>(atlas)];
  // After a failure the surface is null, and that null is returned from then on without another
  // read.
  if (image.tried) return image.surface;
  image.tried = true;
  const std::string path = AssetPath("art/" + image.file);
  // Read whole first: the decoder's small reads then cost no calls to the file system.
  std::string bytes, error;
  if (!ReadFile(path, bytes, error)) {
    Debug::Log("Art: " + error);
    return nullptr;
  }
  // SDL reads straight from bytes without copying, so the string must live until decoding is done.
  // The 1 below makes IMG_Load_RW close the stream, even when it fails.
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* loaded = file ? IMG_Load_RW(file, 1) : nullptr;
  if (!loaded) {
    Debug::Log("Art: cannot load " + path + ": " + SDL_GetError());
    return nullptr;
  }
  // One fixed format for all sheets, whatever the file held: EdgesOf relies on four bytes a pixel
  // with alpha last.
  image.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return image.surface;
}

namespace {

// What a sprite's pixels are: every one clear or solid, and every one solid.
struct Edges {
  bool hard = false;
  bool opaque = false;
};

// Remembered by the sprite's address, so it suits sprites that stay put, as the library's do. A
// sheet that failed to load is remembered as neither hard nor opaque.
const Edges& EdgesOf(const SpriteDef& sprite) {
  static std::unordered_map<const SpriteDef*, Edges> known;
  if (const auto it = known.find(&sprite); it != known.end()) return it->second;
  Edges edges;
  SDL_Surface* pixels = SpriteLibrary::Pixels(sprite.atlas);
  // The rectangle must lie inside the sheet because the loop below reads raw memory. A smooth
  // sheet is never hard-edged, whatever its pixels.
  edges.hard = pixels && !SpriteLibrary::atlases()[static_cast<size_t>(sprite.atlas)].smooth && sprite.x >= 0 && sprite.y >= 0 &&
               sprite.x + sprite.w <= pixels->w && sprite.y + sprite.h <= pixels->h;
  edges.opaque = edges.hard;
  for (int y = 0; edges.hard && y < sprite.h; ++y) {
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) + (sprite.y + y) * pixels->pitch + sprite.x * 4;
    for (int x = 0; edges.hard && x < sprite.w; ++x) {
      const uint8_t alpha = row[x * 4 + 3];  // RGBA32: alpha last
      // One half-clear pixel settles it: an alpha of 128 makes both answers false and ends both
      // loops. An alpha of 0 only rules out opaque.
      edges.hard = alpha == 0 || alpha == 255;
      edges.opaque = edges.opaque && alpha == 255;
    }
  }
  edges.opaque = edges.opaque && edges.hard;
  return known[&sprite] = edges;
}

}  // namespace

bool SpriteLibrary::HardEdged(const SpriteDef& sprite) { return EdgesOf(sprite).hard; }

bool SpriteLibrary::Opaque(const SpriteDef& sprite) { return EdgesOf(sprite).opaque; }

const std::vector<SpriteLibrary::AtlasImage>& SpriteLibrary::atlases() {
  Load();
  return Lib().atlases;
}

Sprite Sprite::Named(const std::string& name) {
  if (const SpriteDef* def = SpriteLibrary::Find(name)) return Sprite(def);
  if (Lib().reportedMissing.insert(name).second) Debug::Log("Art: no sprite is named \"" + name + "\"");
  return Sprite();
}

const std::string& Sprite::name() const {
  static const std::string kEmpty;
  return def_ ? def_->name : kEmpty;
}

// Returns an empty string on success and the fault otherwise, leaving s untouched on a fault. Null
// is a valid value meaning no sprite.
std::string FieldCodec<Sprite>::FromJson(const Json& j, Sprite& s) {
  if (j.is_null()) {
    s = Sprite();
    return {};
  }
  if (!j.is_string()) return "expected a sprite name, got " + JsonKind(j);
  const SpriteDef* def = SpriteLibrary::Find(j.get<std::string>());
  if (!def) return "no sprite is named \"" + j.get<std::string>() + "\"";
  s = Sprite(def);
  return {};
}

}  // namespace gb
