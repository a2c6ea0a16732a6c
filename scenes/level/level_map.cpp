#include "scenes/level/level_map.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/core/files.h"

namespace gb {
namespace {

constexpr uint32_t kFlipFlags = 0xF0000000u;  // Tiled's flip and rotation bits

// Thrown inside the reader only; ReadLevelMap turns it into the error text.
struct MapFault {
  std::string message;
};

[[noreturn]] void Fault(const std::string& message) { throw MapFault{message}; }

const Json& Member(const Json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) Fault(where + " has no \"" + key + "\"");
  return object[key];
}

int IntMember(const Json& object, const char* key, const std::string& where) {
  const Json& j = Member(object, key, where);
  if (!j.is_number_integer()) Fault(where + ": \"" + key + "\" must be a whole number, not " + JsonKind(j));
  return j.get<int>();
}

std::string StringMember(const Json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) return {};
  const Json& j = object[key];
  if (!j.is_string()) Fault(where + ": \"" + key + "\" must be a string, not " + JsonKind(j));
  return j.get<std::string>();
}

std::vector<MapProperty> Properties(const Json& owner, const std::string& where) {
  std::vector<MapProperty> out;
  if (!owner.contains("properties")) return out;
  const Json& list = owner["properties"];
  if (!list.is_array()) Fault(where + ": \"properties\" must be a list");
  std::set<std::string> seen;
  for (const Json& p : list) {
    MapProperty property;
    property.name = StringMember(p, "name", where + ", a property");
    property.type = p.contains("type") ? StringMember(p, "type", where + ", property " + property.name) : "string";
    if (!p.contains("value")) Fault(where + ": property \"" + property.name + "\" has no value");
    property.value = p["value"];
    if (!seen.insert(property.name).second) Fault(where + ": property \"" + property.name + "\" is given twice");
    out.push_back(std::move(property));
  }
  return out;
}

struct Tileset {
  int firstGid = 1;
  std::map<int, std::string> sprites;  // local tile id -> sprite role
  std::string where;
};

Tileset ReadTileset(const Json& entry, const std::filesystem::path& mapFolder, const std::string& file) {
  Tileset tileset;
  tileset.firstGid = IntMember(entry, "firstgid", file + ": a tileset");
  Json body = entry;
  tileset.where = file + ": the tileset at gid " + std::to_string(tileset.firstGid);
  if (entry.contains("source")) {
    const std::string source = StringMember(entry, "source", tileset.where);
    const std::string path = (mapFolder / source).string();
    std::string text, error;
    if (!ReadFile(path, text, error)) Fault(file + ": tileset " + source + ": " + error);
    body = Json::parse(text, nullptr, false);
    if (body.is_discarded()) Fault(path + ": not valid JSON");
    if (body.value("type", "") != "tileset") Fault(path + ": not a Tiled tileset (no \"type\": \"tileset\")");
    tileset.where = path;
  }
  if (body.contains("tiles")) {
    if (!body["tiles"].is_array()) Fault(tileset.where + ": \"tiles\" must be a list");
    for (const Json& tile : body["tiles"]) {
      const int id = IntMember(tile, "id", tileset.where + ", a tile");
      for (const MapProperty& p : Properties(tile, tileset.where + ", tile " + std::to_string(id))) {
        if (p.name == "sprite" && p.value.is_string()) tileset.sprites[id] = p.value.get<std::string>();
      }
    }
  }
  return tileset;
}

// The cells of a tile layer as global tile ids (flip bits cleared), row 0 at the top.
std::vector<uint32_t> LayerCells(const Json& layer, int width, int height, const std::string& where) {
  if (IntMember(layer, "width", where) != width || IntMember(layer, "height", where) != height) {
    Fault(where + " is not the size of the map (" + std::to_string(width) + " x " + std::to_string(height) + ")");
  }
  const Json& data = Member(layer, "data", where);
  std::vector<uint32_t> cells;
  if (data.is_array()) {
    for (const Json& gid : data) {
      if (!gid.is_number_unsigned() && !gid.is_number_integer()) Fault(where + ": tile data holds " + JsonKind(gid));
      cells.push_back(static_cast<uint32_t>(gid.get<int64_t>()) & ~kFlipFlags);
    }
  } else if (data.is_string()) {
    if (layer.value("encoding", "") != "base64") Fault(where + ": tile data must be a list or base64");
    if (!layer.value("compression", "").empty()) {
      Fault(where + ": compressed tile data is not read; save the map with the CSV or uncompressed tile layer format");
    }
    const std::string text = data.get<std::string>();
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
      else Fault(where + ": the base64 tile data holds '" + std::string(1, c) + "'");
      buffer = (buffer << 6) | static_cast<uint32_t>(v);
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
      }
    }
    if (bytes.size() % 4 != 0) Fault(where + ": the base64 tile data is cut short");
    for (size_t i = 0; i < bytes.size(); i += 4) {
      const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + k])); };
      cells.push_back((b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24)) & ~kFlipFlags);
    }
  } else {
    Fault(where + ": tile data must be a list or base64");
  }
  if (cells.size() != static_cast<size_t>(width * height)) {
    Fault(where + " holds " + std::to_string(cells.size()) + " cells, the map has " + std::to_string(width * height));
  }
  return cells;
}

// "the sprite role of a global tile id", or a fault when no tileset has it.
std::string RoleOf(uint32_t gid, const std::vector<Tileset>& tilesets, const std::string& where) {
  const Tileset* owner = nullptr;
  for (const Tileset& t : tilesets) {
    if (static_cast<int>(gid) >= t.firstGid && (!owner || t.firstGid > owner->firstGid)) owner = &t;
  }
  if (!owner) Fault(where + ": tile " + std::to_string(gid) + " belongs to no tileset");
  const int local = static_cast<int>(gid) - owner->firstGid;
  const auto it = owner->sprites.find(local);
  if (it == owner->sprites.end()) {
    Fault(where + ": tile " + std::to_string(local) + " of " + owner->where + " has no \"sprite\" property");
  }
  return it->second;
}

MapObject ReadObject(const Json& o, const LevelMap& map, int tileWidth, int tileHeight) {
  MapObject object;
  object.id = IntMember(o, "id", map.file + ": an object");
  std::string kind = StringMember(o, "class", map.file + ": object " + std::to_string(object.id));
  if (kind.empty()) kind = StringMember(o, "type", map.file + ": object " + std::to_string(object.id));
  object.kind = kind;
  object.name = StringMember(o, "name", map.file + ": object " + std::to_string(object.id));
  const std::string where = map.file + ": " + object.Where();
  static const std::set<std::string> kKinds = {"player", "ghost", "passage", "exit"};
  if (!kKinds.count(kind)) {
    Fault(where + ": the class must be player, ghost, passage or exit" + (kind.empty() ? std::string(" (it has none)") : ""));
  }
  const Json& xj = Member(o, "x", where);
  const Json& yj = Member(o, "y", where);
  if (!xj.is_number() || !yj.is_number()) Fault(where + ": x and y must be numbers");
  float x = xj.get<float>(), y = yj.get<float>();
  const bool point = o.value("point", false);
  if (!point) {
    const float w = o.value("width", 0.0f), h = o.value("height", 0.0f);
    if (o.contains("gid")) {
      y -= h;  // a tile object's y is its bottom edge
    }
    x += w * 0.5f;
    y += h * 0.5f;
  }
  const int column = static_cast<int>(std::floor(x / static_cast<float>(tileWidth)));
  const int row = static_cast<int>(std::floor(y / static_cast<float>(tileHeight)));
  if (column < 0 || row < 0 || column >= map.width || row >= map.height) {
    Fault(where + " stands outside the grid, at pixel (" + std::to_string(static_cast<int>(x)) + ", " +
          std::to_string(static_cast<int>(y)) + ")");
  }
  object.cell = map.CellOf(column, row);
  object.properties = Properties(o, where);
  if (kind == "player") {
    const MapProperty* number = object.Property("player");
    if (!number || !number->value.is_number_integer() || number->value.get<int>() < 1 || number->value.get<int>() > 4) {
      Fault(where + " needs the int property \"player\" (1 to 4)");
    }
  }
  if (kind == "passage") {
    const MapProperty* connection = object.Property("connection");
    if (!connection || !connection->value.is_number_integer()) {
      Fault(where + " needs the object property \"connection\" (the passage it leads to)");
    }
  }
  return object;
}

LevelMap Read(const std::string& path) {
  LevelMap map;
  map.file = path;
  std::string text, error;
  if (!ReadFile(path, text, error)) Fault(error);
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::parse_error& e) {
    Fault(path + ": not valid JSON (" + std::string(e.what()) + ")");
  }
  if (!root.is_object() || root.value("type", "") != "map") Fault(path + ": not a Tiled map (no \"type\": \"map\")");
  if (root.value("orientation", "") != "orthogonal") Fault(path + ": the map must be orthogonal");
  if (root.value("infinite", false)) Fault(path + ": the map must be finite, not infinite");
  map.width = IntMember(root, "width", path);
  map.height = IntMember(root, "height", path);
  if (map.width < 1 || map.height < 1 || map.width > 256 || map.height > 256) {
    Fault(path + ": a map is 1 to 256 cells each way, this one is " + std::to_string(map.width) + " x " +
          std::to_string(map.height));
  }
  const int tileWidth = IntMember(root, "tilewidth", path);
  const int tileHeight = IntMember(root, "tileheight", path);
  if (tileWidth < 1 || tileHeight < 1) Fault(path + ": the tile size must be positive");

  std::vector<Tileset> tilesets;
  if (root.contains("tilesets")) {
    for (const Json& entry : root["tilesets"]) tilesets.push_back(ReadTileset(entry, std::filesystem::path(path).parent_path(), path));
  }

  const size_t cells = static_cast<size_t>(map.width * map.height);
  map.walls.assign(cells, false);
  map.blocks.assign(cells, false);
  for (const Json& layer : Member(root, "layers", path)) {
    const std::string name = StringMember(layer, "name", path + ": a layer");
    const std::string type = StringMember(layer, "type", path + ": layer \"" + name + "\"");
    const std::string where = path + ": layer \"" + name + "\"";
    if (type == "tilelayer") {
      const std::vector<uint32_t> data = LayerCells(layer, map.width, map.height, where);
      if (name == "walls" || name == "blocks") {
        std::vector<bool>& target = name == "walls" ? map.walls : map.blocks;
        for (size_t i = 0; i < cells; ++i) target[i] = data[i] != 0;
      } else {
        DecorationLayer decoration;
        decoration.name = name;
        decoration.sprites.resize(cells);
        for (size_t i = 0; i < cells; ++i) {
          if (data[i] != 0) decoration.sprites[i] = RoleOf(data[i], tilesets, where);
        }
        map.decorations.push_back(std::move(decoration));
      }
    } else if (type == "objectgroup") {
      if (name != "objects") Fault(where + ": the only object layer is \"objects\"");
      for (const Json& o : Member(layer, "objects", where)) map.objects.push_back(ReadObject(o, map, tileWidth, tileHeight));
    } else {
      Fault(where + ": layers of type \"" + type + "\" are not part of a level (tile layers and \"objects\" are)");
    }
  }

  std::set<int> players;
  for (const MapObject& o : map.objects) {
    if (o.kind != "player") continue;
    const int n = o.Property("player")->value.get<int>();
    if (!players.insert(n).second) Fault(path + ": " + o.Where() + ": there is already a player " + std::to_string(n));
  }
  if (players.empty()) Fault(path + ": the map has no player (an object of class player in the \"objects\" layer)");
  std::set<int> ids;
  for (const MapObject& o : map.objects) ids.insert(o.id);
  for (const MapObject& o : map.objects) {
    if (o.kind == "passage" && !ids.count(o.Property("connection")->value.get<int>())) {
      Fault(path + ": " + o.Where() + ": its connection names no object of the map");
    }
  }

  for (MapProperty& p : Properties(root, path)) {
    if (p.name == "season") {
      if (!p.value.is_number_integer() || p.value.get<int>() < 1 || p.value.get<int>() > 3) {
        Fault(path + ": the property \"season\" must be an int from 1 to 3");
      }
      map.season = p.value.get<int>();
    } else {
      map.properties.push_back(std::move(p));
    }
  }
  return map;
}

}  // namespace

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
    error = fault.message;
  } catch (const Json::exception& e) {
    error = path + ": " + e.what();
  }
  return std::nullopt;
}

}  // namespace gb
