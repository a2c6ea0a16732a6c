/*
 * Turns a Tiled JSON map and the tilesets it names into a checked LevelMap, or into one line of
 * error text. ReadLevelMap is the way in: it runs Read, which works from the root object down
 * through tilesets, layers and objects, and it catches what the small typed readers throw. The
 * size and the tilesets are read before the layers, because cells and objects are checked against
 * them. Rules that span several objects, such as distinct player numbers, wait until every layer
 * is in. Reading stops at the first fault, so a caller gets a whole map or none.
 */
#include "scenes/level/level_map.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/files.h"

namespace gb {
namespace {

// Cleared from every tile number before use: 0x80000005, a flipped tile, becomes 5. With the flags
// left in, the number would lie far outside the tile ids its tileset lists.
constexpr uint32_t kFlipFlags = 0xF0000000u;  // Tiled's flip and rotation bits
constexpr size_t kMaxMapBytes = 8u << 20;
constexpr size_t kMaxTilesetBytes = 1u << 20;
constexpr int kMaxNesting = 32;  // a Tiled map nests eight levels at most
// At the limit a map has 256 x 256 = 65536 cells, so width * height and every cell index fit an
// int.
constexpr int kMaxSide = 256;
constexpr size_t kMaxLayers = 64;
constexpr size_t kMaxObjects = 4096;

// Thrown inside the reader only; ReadLevelMap turns it into the error text.
struct MapFault {
  std::string message;
};

// Being [[noreturn]], it lets the readers use a pointer or value right after the check that would
// have faulted, with no else branch.
[[noreturn]] void Fault(const std::string& message) { throw MapFault{message}; }

// Parses a JSON file, nested no deeper than a map ever is.
Json ParseDocument(const std::string& text, const std::string& file) {
  std::string error;
  std::optional<Json> document = ParseJsonText(text, file, error, kMaxNesting);
  // The parser's own message already went out with the file name it was given, so it is passed on
  // as it is.
  if (!document) Fault(error);
  return std::move(*document);
}

// Returns null both for a missing key and for a value that is no object, so callers need not test
// the kind first. The pointer looks into object and lasts only as long as object does.
const Json* Find(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// For required keys. A value that is no object is reported as lacking the key, because Find
// returns null for both.
const Json& Member(const Json& object, const char* key, const std::string& where) {
  const Json* j = Find(object, key);
  if (!j) Fault(where + ": \"" + key + "\" is missing");
  return *j;
}

// A whole number in [low, high], refused (never wrapped) when it is none.
int64_t WholeNumber(const Json& j, int64_t low, int64_t high, const std::string& what) {
  bool fits = false;
  int64_t value = 0;
  // Unsigned is tested first, since the JSON library counts an unsigned number as an integer too.
  // Read as int64_t, 18446744073709551615 would turn into -1; here it is compared as uint64_t and
  // refused. A number written as 4.0 is a float, matches neither branch and is refused as well.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    // The cast of high needs a bound that is not negative, which holds for every caller here. Once
    // u is at most high, casting u to int64_t cannot overflow.
    fits = u <= static_cast<uint64_t>(high) && static_cast<int64_t>(u) >= low;
    value = fits ? static_cast<int64_t>(u) : 0;
  } else if (j.is_number_integer()) {
    value = j.get<int64_t>();
    fits = value >= low && value <= high;
  }
  if (!fits) {
    Fault(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not " +
          (j.is_number() ? j.dump() : JsonKind(j)));
  }
  return value;
}

int IntMember(const Json& object, const char* key, const std::string& where, int low, int high) {
  // The narrowing to int loses nothing, because WholeNumber has already held the value between two
  // int bounds.
  return static_cast<int>(WholeNumber(Member(object, key, where), low, high, where + ": \"" + key + "\""));
}

// A missing key gives an empty string and only a wrong kind faults. Callers that need a certain
// text compare the result, so a missing "type" fails the same test as a wrong one.
std::string StringMember(const Json& object, const char* key, const std::string& where) {
  const Json* j = Find(object, key);
  if (!j) return {};
  if (!j->is_string()) Fault(where + ": \"" + key + "\" must be text, not " + JsonKind(*j));
  return j->get<std::string>();
}

// A missing key counts as false, so a map without "infinite" is finite and an object without
// "point" has a size.
bool BoolMember(const Json& object, const char* key, const std::string& where) {
  const Json* j = Find(object, key);
  if (!j) return false;
  if (!j->is_boolean()) Fault(where + ": \"" + key + "\" must be true or false, not " + JsonKind(*j));
  return j->get<bool>();
}

// A pixel measure of an object: a finite number no map can exceed.
double PixelMember(const Json& object, const char* key, const std::string& where, bool required) {
  const Json* j = Find(object, key);
  if (!j) {
    if (required) Fault(where + ": \"" + key + "\" is missing");
    return 0.0;
  }
  if (!j->is_number()) Fault(where + ": \"" + key + "\" must be a number, not " + JsonKind(*j));
  const double d = j->get<double>();
  // The limit also keeps the later casts of pixel positions to long long within range.
  if (!std::isfinite(d) || std::abs(d) > 1e7) Fault(where + ": \"" + key + "\" is " + j->dump() + ", beyond any map");
  return d;
}

const Json& ListMember(const Json& object, const char* key, const std::string& where, size_t most) {
  const Json& j = Member(object, key, where);
  if (!j.is_array()) Fault(where + ": \"" + key + "\" must be a list, not " + JsonKind(j));
  // The size is checked before any entry is read, so an oversized list costs no further work.
  if (j.size() > most) Fault(where + ": \"" + key + "\" holds " + std::to_string(j.size()) + " entries, more than " + std::to_string(most));
  return j;
}

// Keeps the map's order and refuses a repeated name, so a lookup by name has one answer. A missing
// list gives an empty result, since properties are optional everywhere; what a certain object
// needs is checked by ReadObject.
std::vector<MapProperty> Properties(const Json& owner, const std::string& where) {
  std::vector<MapProperty> out;
  const Json* list = Find(owner, "properties");
  if (!list) return out;
  if (!list->is_array()) Fault(where + ": \"properties\" must be a list, not " + JsonKind(*list));
  std::set<std::string> seen;
  for (const Json& p : *list) {
    if (!p.is_object()) Fault(where + ": a property must be an object, not " + JsonKind(p));
    MapProperty property;
    property.name = StringMember(p, "name", where + ", a property");
    if (property.name.empty()) Fault(where + ": a property has no name");
    const std::string named = where + ", property " + QuotedText(property.name);
    // A property without a type is text, Tiled's default. The type is only recorded here; the
    // value keeps its own JSON kind and is checked where it is used.
    property.type = Find(p, "type") ? StringMember(p, "type", named) : "string";
    const Json* value = Find(p, "value");
    if (!value) Fault(where + ": property " + QuotedText(property.name) + " has no value");
    property.value = *value;
    if (!seen.insert(property.name).second) Fault(where + ": property " + QuotedText(property.name) + " is given twice");
    out.push_back(std::move(property));
  }
  return out;
}

// One tileset of the map, reduced to what RoleOf needs: where its global ids start and which of
// its tiles name a sprite.
struct Tileset {
  int firstGid = 1;
  std::map<int64_t, std::string> sprites;  // local tile id -> sprite role
  // The tileset's name in error texts, starting with the map's file.
  std::string where;
};

// Works on the text of the paths alone, so both must be canonical already. From /a/b, the file
// /a/b/t.tsj is "t.tsj" and lies within, while /a/t.tsj is "../t.tsj" and does not. An empty
// result means no relative path exists, as between different roots.
bool Within(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// The file a tileset names: beside the map (or below it), in the game's
// "levels" folder when the map lies in one of its folders (where the levels
// share their tileset), or among the game's assets; nothing else.
std::string TilesetPath(const std::string& source, const std::filesystem::path& mapFolder, const std::string& where) {
  std::error_code ec;
  // Resolving ".." and symbolic links before the comparison makes Within judge the place the file
  // really has, not the way the map spells it.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(mapFolder / source, ec);
  // A map given by its bare file name has an empty parent path, which stands for the current
  // folder.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(mapFolder.empty() ? "." : mapFolder, ec);
  const std::filesystem::path assets = std::filesystem::weakly_canonical(AssetRoot(), ec);
  const std::filesystem::path levels = folder.parent_path();
  // For levels/park/a.tmj naming "../tiles.tsj", folder is levels/park and its parent is called
  // "levels", so levels/tiles.tsj is accepted. Under a parent of another name the same reference
  // is refused, unless it lands among the assets.
  const bool inLevels = levels.filename() == "levels" && Within(resolved, levels);
  if (ec || (!Within(resolved, folder) && !inLevels && !Within(resolved, assets))) {
    Fault(where + ": the tileset " + QuotedText(source) +
          " must lie beside the map, in the game's levels folder or among its assets");
  }
  return resolved.string();
}

// Handles both forms Tiled writes: a tileset embedded in the map, and an entry that only names a
// file. The first gid comes from the map's entry in both cases, because it belongs to the map and
// not to the shared file.
Tileset ReadTileset(const Json& entry, const std::filesystem::path& mapFolder, const std::string& file) {
  Tileset tileset;
  if (!entry.is_object()) Fault(file + ": a tileset must be an object, not " + JsonKind(entry));
  tileset.firstGid = IntMember(entry, "firstgid", file + ": a tileset", 1, 1 << 28);
  const Json* body = &entry;
  // Declared outside the branch because body may point to it until the tiles have been read.
  Json loaded;
  tileset.where = file + ": the tileset at gid " + std::to_string(tileset.firstGid);
  if (Find(entry, "source")) {
    const std::string source = StringMember(entry, "source", tileset.where);
    const std::string path = TilesetPath(source, mapFolder, tileset.where);
    std::string text, error;
    if (!ReadFile(path, text, error, kMaxTilesetBytes)) Fault(file + ": tileset " + QuotedText(source) + ": " + error);
    tileset.where = file + ": tileset " + path;
    loaded = ParseDocument(text, tileset.where);
    if (StringMember(loaded, "type", tileset.where) != "tileset") Fault(tileset.where + ": not a Tiled tileset (no \"type\": \"tileset\")");
    body = &loaded;
  }
  if (Find(*body, "tiles")) {
    for (const Json& tile : ListMember(*body, "tiles", tileset.where, 1u << 16)) {
      const int id = IntMember(tile, "id", tileset.where + ", a tile", 0, 1 << 16);
      for (const MapProperty& p : Properties(tile, tileset.where + ", tile " + std::to_string(id))) {
        // A tile without a sprite is no fault here. RoleOf complains only if a decoration layer
        // uses that tile, so a tileset may hold tiles with no role.
        if (p.name == "sprite" && p.value.is_string()) tileset.sprites[id] = p.value.get<std::string>();
      }
    }
  }
  return tileset;
}

// The range goes up to UINT32_MAX because the flip bits are still set in the file; they are
// cleared only after the check.
uint32_t TileId(const Json& gid, const std::string& where) {
  return static_cast<uint32_t>(WholeNumber(gid, 0, UINT32_MAX, where + ": a tile")) & ~kFlipFlags;
}

// The cells of a tile layer as global tile ids (flip bits cleared), row 0 at the top.
std::vector<uint32_t> LayerCells(const Json& layer, int width, int height, const std::string& where) {
  // The layer must match the map exactly, since its cells are later addressed by the map's width
  // alone.
  if (IntMember(layer, "width", where, 1, kMaxSide) != width || IntMember(layer, "height", where, 1, kMaxSide) != height) {
    Fault(where + " is not the size of the map (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  }
  const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height);
  const Json& data = Member(layer, "data", where);
  std::vector<uint32_t> cells;
  if (data.is_array()) {
    if (data.size() != expected) {
      Fault(where + " holds " + std::to_string(data.size()) + " cells, the map has " + std::to_string(expected));
    }
    for (const Json& gid : data) cells.push_back(TileId(gid, where));
  } else if (data.is_string()) {
    if (StringMember(layer, "encoding", where) != "base64") Fault(where + ": tile data must be a list or base64");
    // An absent or empty "compression" means plain bytes. Anything else stops here, before
    // compressed bytes could be taken for tile ids.
    if (!StringMember(layer, "compression", where).empty()) {
      Fault(where + ": compressed tile data is not read; save the map with the CSV or uncompressed tile layer format");
    }
    const std::string& text = data.get_ref<const std::string&>();
    std::string bytes;
    int bits = 0;
    uint32_t buffer = 0;
    for (char c : text) {
      int v;
      if (c >= 'A' && c <= 'Z') v = c - 'A';
      else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
      else if (c >= '0' && c <= '9') v = c - '0' + 52;
      else if (c == '+') v = 62;
      else if (c == '/') v = 63;
      else if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
      else Fault(where + ": the base64 tile data holds " + QuotedText(std::string(1, c)));
      // Each character adds six bits at the low end, and a byte is taken out as soon as eight are
      // there. "AQAAAA==" gives the bytes 1, 0, 0, 0 and leaves four padding bits unused. Older
      // bits fall off the top of the unsigned buffer, which is harmless because they have already
      // been written out.
      buffer = (buffer << 6) | static_cast<uint32_t>(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
      }
    }
    // Four bytes make one cell. This exact check also keeps the loop below from reading past the
    // end of bytes.
    if (bytes.size() != expected * 4) {
      Fault(where + " holds " + std::to_string(bytes.size() / 4) + " cells, the map has " + std::to_string(expected));
    }
    for (size_t i = 0; i < bytes.size(); i += 4) {
      const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
      // The bytes are joined lowest first, as Tiled stores them, whatever the byte order of the
      // machine. The bytes 5, 0, 0, 128 make 0x80000005, and clearing the flags leaves 5.
      cells.push_back((b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24)) & ~kFlipFlags);
    }
  } else {
    Fault(where + ": tile data must be a list or base64, not " + JsonKind(data));
  }
  return cells;
}

// The sprite role of a global tile id, or a fault when no tileset has it.
std::string RoleOf(uint32_t gid, const std::vector<Tileset>& tilesets, const std::string& where) {
  const Tileset* owner = nullptr;
  for (const Tileset& t : tilesets) {
    // The owner is the tileset with the highest first gid that is not above the tile's. With
    // tilesets starting at 1 and 101, gid 105 belongs to the second as its local tile 4. The order
    // of the list does not matter.
    if (static_cast<int64_t>(gid) >= t.firstGid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
  }
  if (!owner) Fault(where + ": tile " + std::to_string(gid) + " belongs to no tileset");
  const int64_t local = static_cast<int64_t>(gid) - owner->firstGid;
  const auto it = owner->sprites.find(local);
  // This also catches a gid beyond the tileset's last tile, as such an id is not in the table
  // either.
  if (it == owner->sprites.end()) {
    Fault(where + ": tile " + std::to_string(local) + " of " + owner->where + " has no \"sprite\" property");
  }
  return it->second;
}

// Reads one object and settles its cell. The map's file, width and height must be set already,
// because the error texts, the grid test and CellOf use them.
MapObject ReadObject(const Json& o, const LevelMap& map, int tileWidth, int tileHeight) {
  if (!o.is_object()) Fault(map.file + ": an object must be an object, not " + JsonKind(o));
  MapObject object;
  object.id = IntMember(o, "id", map.file + ": an object", 0, INT32_MAX);
  const std::string numbered = map.file + ": object " + std::to_string(object.id);
  std::string kind = StringMember(o, "class", numbered);
  // Tiled versions differ in whether an object's class is saved under "class" or "type", so the
  // second is tried when the first is empty.
  if (kind.empty()) kind = StringMember(o, "type", numbered);
  object.kind = kind;
  object.name = StringMember(o, "name", numbered);
  static const std::set<std::string> kKinds = {"player", "ghost", "passage", "exit"};
  if (!kKinds.count(kind)) {
    // Where() prints the kind, so unknown text from the map is quoted before it goes into the
    // message.
    object.kind = QuotedText(kind);
    Fault(map.file + ": " + object.Where() + ": the class must be player, ghost, passage or exit" +
          (kind.empty() ? std::string(" (it has none)") : ""));
  }
  const std::string where = map.file + ": " + object.Where();
  double x = PixelMember(o, "x", where, true), y = PixelMember(o, "y", where, true);
  if (!BoolMember(o, "point", where)) {
    const double w = PixelMember(o, "width", where, false), h = PixelMember(o, "height", where, false);
    // A 16 x 16 tile object at (32, 48) has its top at 32 and its centre at (40, 40). With
    // 16-pixel tiles that is column 2, row 2; without this step it would land one row too low.
    if (Find(o, "gid")) y -= h;  // a tile object's y is its bottom edge
    x += w * 0.5;
    y += h * 0.5;
  }
  // Floor, not a cast, because a cast rounds toward zero and would put pixel -3 into column 0. The
  // bounds are compared as doubles, before anything is narrowed to int.
  const double column = std::floor(x / tileWidth), row = std::floor(y / tileHeight);
  if (column < 0 || row < 0 || column >= map.width || row >= map.height) {
    Fault(where + " stands outside the grid, at pixel (" + std::to_string(static_cast<long long>(x)) + ", " +
          std::to_string(static_cast<long long>(y)) + ")");
  }
  // From here on the row counts from the bottom: in a map 11 cells high, row 2 becomes y = 8.
  object.cell = map.CellOf(static_cast<int>(column), static_cast<int>(row));
  object.properties = Properties(o, where);
  if (kind == "player") {
    const MapProperty* number = object.Property("player");
    if (!number) Fault(where + " needs the int property \"player\" (1 to 4)");
    object.player = static_cast<int>(WholeNumber(number->value, 1, 4, where + ": the property \"player\""));
  }
  if (kind == "passage") {
    const MapProperty* connection = object.Property("connection");
    if (!connection) Fault(where + " needs the object property \"connection\" (the passage it leads to)");
    object.connection =
        static_cast<int>(WholeNumber(connection->value, 0, INT32_MAX, where + ": the property \"connection\""));
  }
  return object;
}

// Does the whole read in a fixed order and throws on the first fault. Only ReadLevelMap may call
// it, since that is where the faults are caught.
LevelMap Read(const std::string& path) {
  LevelMap map;
  map.file = path;
  std::string text, error;
  if (!ReadFile(path, text, error, kMaxMapBytes)) Fault(error);
  const Json root = ParseDocument(text, path);
  if (!root.is_object() || StringMember(root, "type", path) != "map") Fault(path + ": not a Tiled map (no \"type\": \"map\")");
  if (StringMember(root, "orientation", path) != "orthogonal") Fault(path + ": the map must be orthogonal");
  if (BoolMember(root, "infinite", path)) Fault(path + ": the map must be finite, not infinite");
  const Json& width = Member(root, "width", path);
  const Json& height = Member(root, "height", path);
  const std::string size = "a map is 1 to " + std::to_string(kMaxSide) + " cells each way: \"";
  map.width = static_cast<int>(WholeNumber(width, 1, kMaxSide, path + ": " + size + "width\""));
  map.height = static_cast<int>(WholeNumber(height, 1, kMaxSide, path + ": " + size + "height\""));
  const int tileWidth = IntMember(root, "tilewidth", path, 1, 4096);
  const int tileHeight = IntMember(root, "tileheight", path, 1, 4096);

  std::vector<Tileset> tilesets;
  if (Find(root, "tilesets")) {
    for (const Json& entry : ListMember(root, "tilesets", path, 64)) {
      tilesets.push_back(ReadTileset(entry, std::filesystem::path(path).parent_path(), path));
    }
  }

  // Both grids get their full size before the layers are read, so a map without a "walls" or
  // "blocks" layer has none of them and Wall() and Block() still index validly.
  const size_t cells = static_cast<size_t>(map.width * map.height);
  map.walls.assign(cells, false);
  map.blocks.assign(cells, false);
  for (const Json& layer : ListMember(root, "layers", path, kMaxLayers)) {
    if (!layer.is_object()) Fault(path + ": a layer must be an object, not " + JsonKind(layer));
    const std::string name = StringMember(layer, "name", path + ": a layer");
    const std::string where = path + ": layer " + QuotedText(name);
    const std::string type = StringMember(layer, "type", where);
    if (type == "tilelayer") {
      const std::vector<uint32_t> data = LayerCells(layer, map.width, map.height, where);
      if (name == "walls" || name == "blocks") {
        std::vector<bool>& target = name == "walls" ? map.walls : map.blocks;
        // Any tile counts, whichever it is, so these two layers need no tileset and no sprite
        // property.
        for (size_t i = 0; i < cells; ++i) target[i] = data[i] != 0;
      } else {
        DecorationLayer decoration;
        decoration.name = name;
        decoration.sprites.resize(cells);
        for (size_t i = 0; i < cells; ++i) {
          // Empty cells keep the empty string from resize. They must not reach RoleOf, which would
          // fault because gid 0 lies below every first gid.
          if (data[i] != 0) decoration.sprites[i] = RoleOf(data[i], tilesets, where);
        }
        map.decorations.push_back(std::move(decoration));
      }
    } else if (type == "objectgroup") {
      if (name != "objects") Fault(where + ": the only object layer is \"objects\"");
      for (const Json& o : ListMember(layer, "objects", where, kMaxObjects)) {
        map.objects.push_back(ReadObject(o, map, tileWidth, tileHeight));
      }
    } else {
      Fault(where + ": layers of type " + QuotedText(type) + " are not part of a level (tile layers and \"objects\" are)");
    }
  }

  std::set<int> players;
  for (const MapObject& o : map.objects) {
    if (o.kind != "player") continue;
    if (!players.insert(o.player).second) Fault(path + ": " + o.Where() + ": there is already a player " + std::to_string(o.player));
  }
  if (players.empty()) Fault(path + ": the map has no player (an object of class player in the \"objects\" layer)");
  // All ids are gathered before the connections are checked, so a passage may lead to an object
  // that stands later in the file.
  std::set<int> ids;
  for (const MapObject& o : map.objects) ids.insert(o.id);
  for (const MapObject& o : map.objects) {
    if (o.kind == "passage" && !ids.count(o.connection)) {
      Fault(path + ": " + o.Where() + ": its connection names no object of the map");
    }
  }

  // "season" and "match" are read into fields of their own and left out of the rest, because the
  // remaining properties are later matched by name against component fields.
  for (MapProperty& p : Properties(root, path)) {
    if (p.name == "season") {
      map.season = static_cast<int>(WholeNumber(p.value, 1, 3, path + ": the property \"season\""));
    } else if (p.name == "match") {
      if (!p.value.is_boolean()) Fault(path + ": the property \"match\": expected true or false, got " + JsonKind(p.value));
      map.match = p.value.get<bool>();
    } else {
      map.properties.push_back(std::move(p));
    }
  }
  if (map.match) {
    // The last one standing wins: a match has rivals and no way out.
    const int rivals = map.PlayerCount();
    if (rivals < 2 || rivals > 3) Fault(path + ": a match is for 2 or 3 players, and the map has " + std::to_string(rivals));
    for (const MapObject& o : map.objects) {
      if (o.kind == "exit") Fault(path + ": " + o.Where() + ": a match has no exit");
    }
  }
  return map;
}

}  // namespace

// Returns null when there is no such property. The pointer goes into the object's own list and is
// good only while that list stays unchanged.
const MapProperty* MapObject::Property(const std::string& name) const {
  for (const MapProperty& p : properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

std::string MapObject::Where() const {
  return "object " + std::to_string(id) + " (" + (kind.empty() ? std::string("no class") : kind) + ")";
}

int LevelMap::PlayerCount() const {
  int count = 0;
  for (const MapObject& o : objects) count += o.kind == "player";
  return count;
}

std::optional<LevelMap> ReadLevelMap(const std::string& path, std::string& error) {
  try {
    return Read(path);
  } catch (const MapFault& fault) {
    // MapFault is not a standard exception, so it needs a handler of its own. The Json handler
    // catches a conversion that fails in spite of the readers' checks, and a failed allocation
    // also ends as text instead of leaving the function.
    error = fault.message;
  } catch (const Json::exception&) {
    error = path + ": a value of the map is not of the kind the game reads";
  } catch (const std::bad_alloc&) {
    error = path + ": too large to read";
  }
  return std::nullopt;
}

}  // namespace gb
