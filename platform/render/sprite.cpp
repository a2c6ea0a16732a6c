#include "platform/render/sprite.h"

#include <deque>
#include <set>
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
  std::unordered_map<std::string, const SpriteDef*> byName;
  std::vector<SpriteLibrary::AtlasImage> atlases;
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

bool LoadIndex(Library& lib) {
  std::string text, error;
  const std::string indexPath = AssetPath("art/atlas.json");
  if (!ReadFile(indexPath, text, error)) {
    Debug::Log("Art: " + error);
    return false;
  }
  // A plain (sorted) JSON object: the index holds over a thousand names, which
  // an order-keeping object would look up one by one as it reads them.
  const nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
  if (index.is_discarded() || !index.is_object() || !index.contains("atlases") || !index.at("atlases").is_array()) {
    Debug::Log("Art: " + indexPath + ": not an atlas index");
    return false;
  }
  const float ppu = index.value("pixelsPerUnit", 16.0f);
  for (const nlohmann::json& atlas : index.at("atlases")) {
    const std::string image = atlas.value("image", "");
    const std::string imagePath = AssetPath("art/" + image);
    SDL_RWops* file = SDL_RWFromFile(imagePath.c_str(), "rb");
    SDL_Surface* loaded = file ? IMG_Load_RW(file, 1) : nullptr;
    if (!loaded) {
      Debug::Log("Art: cannot load " + imagePath + ": " + SDL_GetError());
      return false;
    }
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int atlasIndex = static_cast<int>(lib.atlases.size());
    lib.atlases.push_back({image, surface});
    for (const auto& [name, entry] : atlas.at("sprites").items()) {
      SpriteDef def;
      def.name = name;
      def.atlas = atlasIndex;
      const nlohmann::json& r = entry.at("r");
      def.x = r[0];
      def.y = r[1];
      def.w = r[2];
      def.h = r[3];
      if (entry.contains("b")) {
        const nlohmann::json& b = entry.at("b");
        def.borderLeft = b[0];
        def.borderTop = b[1];
        def.borderRight = b[2];
        def.borderBottom = b[3];
      }
      def.pixelsPerUnit = entry.value("ppu", ppu);
      lib.sprites.push_back(def);
      lib.byName[name] = &lib.sprites.back();
    }
  }
  return true;
}

}  // namespace

bool SpriteLibrary::Load() {
  Library& lib = Lib();
  if (!lib.tried) {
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
