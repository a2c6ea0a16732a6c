/*
 * Turns a JSON description of a screen into live objects, components and event connections. Parse
 * runs the Checker over the whole tree and keeps the nodes only if it passes, so the building code
 * reads keys and converts values without testing their form again. Building goes in three passes:
 * objects and components, then field values, then connections, which lets a reference point at a
 * node further down the file. Field values, references, events and operations are checked only in
 * the last two passes, and what was made before a fault stays under the parent.
 */
#include "platform/ui/screen_file.h"

#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/component_types.h"
#include "platform/core/files.h"
#include "platform/input/joystick.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image_frames.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace gb {
namespace {

// Whether a field's value is texts by language rather than a value.
bool IsTexts(const Json& value) { return value.is_object() && value.contains("en") && value.contains("ru") && value.contains("tr"); }

// The names a component's fields go by, and whether each may be set.
class FieldNames : public FieldVisitor {
 public:
  // A field without a setter goes to the shown list, which lets the checker tell a read-only field
  // from a misspelt one.
  void Visit(const char* name, FieldFlags, const FieldAccess& access) override {
    (access.set ? settable : shown).push_back(name);
  }
  bool Settable(const std::string& name) const { return std::find(settable.begin(), settable.end(), name) != settable.end(); }
  bool Shown(const std::string& name) const { return std::find(shown.begin(), shown.end(), name) != shown.end(); }
  std::vector<std::string> settable, shown;
};

// A component's operation of one name, in whichever form it takes.
class OperationFinder : public OperationVisitor {
 public:
  explicit OperationFinder(std::string name) : name_(std::move(name)) {}
  void Operation(const char* name, const std::function<void()>& call) override {
    // The first match wins, in whichever form, so at most one of the three functions is ever
    // filled. LateCall and BuildNodes rely on that to tell what the operation takes.
    if (!Found() && name_ == name) plain = call;
  }
  void Operation(const char* name, const std::function<void(const std::string&)>& call) override {
    if (!Found() && name_ == name) withText = call;
  }
  void Operation(const char* name, const std::function<void(float)>& call) override {
    if (!Found() && name_ == name) withNumber = call;
  }
  bool Found() const { return plain || withText || withNumber; }
  std::function<void()> plain;
  std::function<void(const std::string&)> withText;
  std::function<void(float)> withNumber;

 private:
  std::string name_;
};

// The first component of an object that raises an event of one name.
class EventFinder : public EventVisitor {
 public:
  explicit EventFinder(std::string name) : name_(std::move(name)) {}
  void Event(const char* name, const std::function<void(std::function<void()>)>& listen) override {
    // The finder may be passed from component to component: once it holds an event, later ones of
    // the same name are ignored.
    if (!Found() && name_ == name) plain = listen;
  }
  void Event(const char* name, const std::function<void(std::function<void(float)>)>& listen) override {
    if (!Found() && name_ == name) withNumber = listen;
  }
  bool Found() const { return plain || withNumber; }
  std::function<void(std::function<void()>)> plain;
  std::function<void(std::function<void(float)>)> withNumber;

  // The names of the events an object's components raise, for a message.
  static std::string NamesOn(const GameObject& object) {
    struct Names : EventVisitor {
      void Event(const char* name, const std::function<void(std::function<void()>)>&) override { Add(name); }
      void Event(const char* name, const std::function<void(std::function<void(float)>)>&) override { Add(name); }
      void Add(const char* name) { list += (list.empty() ? "" : ", ") + std::string(name); }
      std::string list;
    } names;
    // Every component is asked in turn with the same visitor, so the names gather in one list. Two
    // components raising the same event put its name in twice.
    for (const auto& c : object.components()) c->Events(names);
    return names.list.empty() ? "none" : names.list;
  }

 private:
  std::string name_;
};

// A connection's call of a component's operation by name, made when its
// event comes if the component is still there: the operation is looked up
// at each call, as the component may have gone. The connection's text goes
// to an operation that takes one, the event's number to one that takes a
// number; an operation that takes neither ignores the number.
struct LateCall {
  Ref<Component> target;
  std::string operation;
  std::optional<std::string> text;

  void operator()(std::optional<float> number = std::nullopt) const {
    Component* t = target.get();
    if (!t) return;
    OperationFinder call(operation);
    t->Operations(call);
    // The order matters little to a connection that BuildNodes accepted, as it sets a text only
    // for an operation that takes one. An operation that takes a number does nothing when called
    // without one; BuildNodes refuses that pairing beforehand.
    if (text && call.withText) call.withText(*text);
    else if (number && call.withNumber) call.withNumber(*number);
    else if (call.plain) call.plain();
  }
};

// A node's path in the file, as messages name it: of siblings with one name
// the first keeps it and the next are NAME[1], NAME[2], ... (every variant's
// nodes counted, so a path is the same in each).
std::string NodePath(const std::string& parent, const std::string& name, int sameBefore) {
  // With parent "Menu/List", name "Row" and two earlier siblings of that name, the path is
  // "Menu/List/Row[2]"; with none before it, "Menu/List/Row".
  return (parent.empty() ? "" : parent + "/") + name + (sameBefore ? "[" + std::to_string(sameBefore) + "]" : "");
}

bool IsVector2(const Json& j) { return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number(); }
// Needs a value that passed IsVector2; the rect checks see to that before anything is built.
Vector2 Vector2Of(const Json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

// The checks of Read: the form of every node, its types and its fields' names.
class Checker {
 public:
  explicit Checker(std::string file) : file_(std::move(file)) {}

  // Calls Node for each entry, and Node calls back here for its children, so the tree is checked
  // depth first. The first fault ends the walk, and error holds that one message. An empty parent
  // means the top list, which messages call "the file".
  bool Nodes(const Json& nodes, const std::string& parent) {
    if (!nodes.is_array()) return Fault(parent.empty() ? "the file" : parent, "\"children\" must be a list of nodes");
    std::vector<std::string> names;
    for (const Json& node : nodes) {
      if (!node.is_object()) return Fault(parent.empty() ? "the file" : parent, "a node must be an object");
      if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
        return Fault(parent.empty() ? "the file" : parent, "a node without a name");
      }
      const std::string name = node["name"].get<std::string>();
      // Counts the earlier siblings of the same name: in A, B, A the second A gets 1 and is named
      // A[1].
      const int same = static_cast<int>(std::count(names.begin(), names.end(), name));
      names.push_back(name);
      if (!Node(node, NodePath(parent, name, same))) return false;
    }
    return true;
  }

  std::string error;

 private:
  // The result is false in every case, so a check can report and leave in one statement.
  bool Fault(const std::string& where, const std::string& what) {
    error = file_ + ": " + where + ": " + what;
    return false;
  }

  bool Node(const Json& node, const std::string& path) {
    for (const auto& [key, value] : node.items()) {
      // Unknown keys are refused rather than skipped, so a misspelt "componets" is reported
      // instead of leaving a node bare. A new key has to be added here and to the message below.
      if (key != "name" && key != "rect" && key != "active" && key != "components" && key != "children" && key != "on" &&
          key != "template" && key != "only") {
        return Fault(path, "no node key is named " + QuotedText(key) +
                               " (keys: name, rect, active, components, children, on, template, only)");
      }
    }
    if (node.contains("only")) {
      const Json& only = node["only"];
      // An empty list is refused too, since it would match no variant and the node could never be
      // made.
      if (!only.is_array() || only.empty() || !std::all_of(only.begin(), only.end(), [](const Json& v) { return v.is_string(); })) {
        return Fault(path, "\"only\": expected a list of the screen's variants the node is made in");
      }
    }
    // A slash in the path tells a node below the top, where the key is refused even when false:
    // only the top list is searched for templates.
    if (node.contains("template") && (path.find('/') != std::string::npos || !node["template"].is_boolean())) {
      return Fault(path, "\"template\": true marks a node at the top");
    }
    if (node.contains("active") && !node["active"].is_boolean()) return Fault(path, "\"active\": expected true or false");
    if (node.contains("rect") && !Rect(node["rect"], path)) return false;
    if (node.contains("components")) {
      const Json& components = node["components"];
      if (!components.is_array()) return Fault(path, "\"components\" must be a list");
      for (size_t i = 0; i < components.size(); ++i) {
        if (!Component(components[i], path + ": components[" + std::to_string(i) + "]")) return false;
      }
    }
    if (node.contains("on")) {
      const Json& on = node["on"];
      if (!on.is_array()) return Fault(path, "\"on\" must be a list");
      for (const Json& c : on) {
        // Only the form is tested here. Whether the event, the target and the operation exist is
        // known once the objects are made. The object test comes first, as the key lookups after
        // it count on one.
        const bool form = c.is_object() && c.contains("event") && c.contains("target") && c.contains("operation") &&
                          c["event"].is_string() && c["target"].is_string() && c["operation"].is_string() &&
                          (!c.contains("with") || c["with"].is_string()) &&
                          std::all_of(c.items().begin(), c.items().end(), [](const auto& item) {
                            const std::string& key = item.key();
                            return key == "event" || key == "target" || key == "operation" || key == "with";
                          });
        if (!form) {
          return Fault(path, "a connection is {\"event\": \"click\", \"target\": \"PATH#Type\", \"operation\": \"Name\"}"
                             " and, for an operation that takes a text, \"with\": \"TEXT\"");
        }
      }
    }
    return !node.contains("children") || Nodes(node["children"], path);
  }

  bool Rect(const Json& rect, const std::string& path) {
    if (!rect.is_object()) return Fault(path, "\"rect\" must be an object");
    for (const auto& [key, value] : rect.items()) {
      if (key == "safeArea") {
        if (!value.is_boolean()) return Fault(path, "rect: \"safeArea\": expected true or false");
      } else if (key == "stretch") {
        // The margins are in the order Stretch takes them: left, top, right, bottom.
        const bool margins = value.is_array() && value.size() == 4 &&
                             std::all_of(value.begin(), value.end(), [](const Json& m) { return m.is_number(); });
        // A plain false is refused as well; a rect that is not stretched leaves the key out.
        if (value != true && !margins) return Fault(path, "rect: \"stretch\": expected true or [left, top, right, bottom]");
      } else if (key == "anchor" || key == "anchorMin" || key == "anchorMax" || key == "position" || key == "size" || key == "pivot") {
        if (!IsVector2(value)) return Fault(path, "rect: " + QuotedText(key) + ": expected [x, y]");
      } else {
        return Fault(path, "rect: no key is named " + QuotedText(key) +
                               " (keys: anchor, anchorMin, anchorMax, position, size, pivot, stretch, safeArea)");
      }
    }
    const bool spread = rect.contains("anchorMin") || rect.contains("anchorMax");
    // Any one of these keys makes the rect pinned, so a half-given one, such as a size alone, is
    // caught below. A rect with just safeArea, or with no keys, passes and keeps the component's
    // defaults: centred, 100 by 100.
    const bool pinned = rect.contains("anchor") || rect.contains("position") || rect.contains("size") || rect.contains("pivot") || spread;
    if (pinned && rect.contains("stretch")) return Fault(path, "rect: either pinned (anchor, position, size) or stretched, not both");
    // A lone anchorMin or anchorMax is refused, and so is either one beside anchor.
    if (spread && (rect.contains("anchor") || !rect.contains("anchorMin") || !rect.contains("anchorMax"))) {
      return Fault(path, "rect: anchors spread from anchorMin to anchorMax, both given, in place of anchor");
    }
    // BuildNodes takes "position" as the sign of a pinned rect and then reads the size and an
    // anchor without looking, so all must be there.
    if (pinned && !((rect.contains("anchor") || spread) && rect.contains("position") && rect.contains("size"))) {
      return Fault(path, "rect: a pinned rect needs anchor, position and size");
    }
    return true;
  }

  bool Component(const Json& c, const std::string& where) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return Fault(where, "a component is {\"type\": NAME, \"fields\": {...}}");
    const std::string type = c["type"].get<std::string>();
    // A type has to be added to ComponentTypes before a file that names it is parsed.
    if (!ComponentTypes::Has(type)) return Fault(where, "no component type is named " + QuotedText(type) + " (types: " + ComponentTypes::Names() + ")");
    if (!c.contains("fields")) return true;
    if (!c["fields"].is_object()) return Fault(where + " (" + type + ")", "\"fields\" must be an object");
    const FieldNames& names = FieldsOf(type);
    for (const auto& [field, value] : c["fields"].items()) {
      // Names alone are compared; whether a value suits its field comes out when it is set during
      // the build.
      if (names.Settable(field)) continue;
      if (names.Shown(field)) return Fault(where + " (" + type + ")", QuotedText(field) + " is shown, not set");
      return Fault(where + " (" + type + ")", "no field is named " + QuotedText(field));
    }
    return true;
  }

  // A type's fields, told once for the file (a screen names a few types many times).
  const FieldNames& FieldsOf(const std::string& type) {
    auto it = fields_.find(type);
    if (it == fields_.end()) {
      // Later insertions into a std::map do not move its entries, so a reference handed out
      // earlier stays good while the checker lives.
      it = fields_.emplace(type, FieldNames{}).first;
      ComponentTypes::DescribeType(type, it->second);
    }
    return it->second;
  }

  std::string file_;
  std::map<std::string, FieldNames, std::less<>> fields_;
};

}  // namespace

std::optional<ScreenFile> ScreenFile::Read(const std::string& path, std::string& error) {
  std::string text, problem;
  if (!ReadFile(path, text, problem, 1u << 20)) {
    error = problem;
    return std::nullopt;
  }
  // The path doubles as the file's name at the head of messages.
  return Parse(text, path, error);
}

// Gives the same parsed screen to all callers while the file's time and size stay as they were. A
// screen handed out before a change lives on with its holders, because the map only shares it. The
// map has no lock, so calls must not overlap across threads.
std::shared_ptr<const ScreenFile> ScreenFile::ReadKept(const std::string& path, std::string& error) {
  // Each file as last read, with the time it was written and its size then.
  struct Kept {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    std::shared_ptr<const ScreenFile> screen;
  };
  static std::map<std::string, Kept> kept;
  // The overloads with an error code report failure instead of throwing. When the time or the size
  // cannot be had, any kept copy is passed over, the file is read afresh, and the result is not
  // stored.
  std::error_code unseen;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, unseen);
  const uintmax_t size = unseen ? 0 : std::filesystem::file_size(path, unseen);
  if (const auto it = kept.find(path); !unseen && it != kept.end() && it->second.written == written && it->second.size == size) {
    return it->second.screen;
  }
  // The old entry goes before the read, so a failed read leaves nothing behind for this path.
  kept.erase(path);
  std::optional<ScreenFile> read = Read(path, error);
  if (!read) return nullptr;
  auto screen = std::make_shared<const ScreenFile>(std::move(*read));
  // The time and size were taken before the read. If the file changes in between, the stored pair
  // is the older one, and the next call sees a difference and reads again.
  if (!unseen) kept[path] = {written, size, screen};
  return screen;
}

std::optional<ScreenFile> ScreenFile::Parse(const std::string& text, const std::string& file, std::string& error) {
  std::optional<Json> parsed = ParseJsonText(text, file, error);
  if (!parsed) return std::nullopt;
  Json& document = *parsed;
  // "nodes" must be the one key at the top; its value is checked to be a list by the Checker.
  if (!document.is_object() || !document.contains("nodes") || document.size() != 1) {
    error = file + ": a screen file is {\"nodes\": [...]}";
    return std::nullopt;
  }
  Checker check(file);
  if (!check.Nodes(document["nodes"], "")) {
    error = check.error;
    return std::nullopt;
  }
  ScreenFile screen;
  screen.file_ = file;
  // Moved out of the document only after the check, which needs it whole.
  screen.nodes_ = std::move(document["nodes"]);
  return screen;
}

// Makes every top node that is not a template, under its own name. The pointers gathered here lead
// into nodes_, which no const method changes.
bool ScreenFile::Build(GameObject* parent, const ScreenHooks& hooks, std::string& error, const std::string& variant) const {
  std::vector<const Json*> tops;
  for (const Json& node : nodes_) {
    if (!node.value("template", false)) tops.push_back(&node);
  }
  return BuildNodes(tops, parent, "", hooks, error, nullptr, variant);
}

std::vector<std::string> ScreenFile::templates() const {
  std::vector<std::string> names;
  for (const Json& node : nodes_) {
    if (node.value("template", false)) names.push_back(node["name"].get<std::string>());
  }
  return names;
}

std::vector<std::string> ScreenFile::variants() const {
  std::vector<std::string> names;
  // A std::function rather than a plain lambda, since the walk calls itself for the children.
  // Names come out in the order first met, a node's own before its children's, each once, and
  // nodes inside templates count too.
  std::function<void(const Json&)> walk = [&](const Json& nodes) {
    for (const Json& node : nodes) {
      if (node.contains("only")) {
        for (const Json& v : node["only"]) {
          if (std::find(names.begin(), names.end(), v.get<std::string>()) == names.end()) names.push_back(v.get<std::string>());
        }
      }
      if (node.contains("children")) walk(node["children"]);
    }
  };
  walk(nodes_);
  return names;
}

GameObject* ScreenFile::BuildTemplate(const std::string& templateName, GameObject* parent, const std::string& name,
                                      const ScreenHooks& hooks, std::string& error, const std::string& variant) const {
  for (const Json& node : nodes_) {
    // Of several templates with one name the first is taken, as the loop returns on its first
    // match.
    if (!node.value("template", false) || node["name"] != templateName) continue;
    // Stays null when the variant leaves the template out. BuildNodes counts that as success, so
    // the case gets its own message below.
    GameObject* made = nullptr;
    if (!BuildNodes({&node}, parent, name, hooks, error, &made, variant)) return nullptr;
    if (!made) error = file_ + ": the template " + QuotedText(templateName) + " is not made in the variant " + QuotedText(variant);
    return made;
  }
  error = file_ + ": no template is named " + QuotedText(templateName);
  return nullptr;
}

// A non-empty rename replaces the name of each top object, while messages keep the name from the
// file. If first is given, it must point at a null pointer to receive the first top object made.
// error is written only when the result is false.
bool ScreenFile::BuildNodes(const std::vector<const Json*>& tops, GameObject* parent, const std::string& rename,
                            const ScreenHooks& hooks, std::string& error, GameObject** first, const std::string& variant) const {
  // A node marked "only" for other variants is left out, and all below it.
  auto madeHere = [&variant](const Json& node) {
    if (!node.contains("only")) return true;
    const Json& only = node["only"];
    // The entries are JSON values, so the variant is wrapped as one to compare with them.
    return std::find(only.begin(), only.end(), Json(variant)) != only.end();
  };
  Engine& engine = Engine::Current();
  // One entry for each node made, parents ahead of their children. The two later passes run over
  // this list instead of walking the tree again.
  struct Made {
    const Json* node;
    GameObject* object;
    std::string path;                    // in the file, for messages
    std::vector<Component*> components;  // as the file lists them
    GameObject* top;                     // the top node it belongs to, for "./" references
  };
  std::vector<Made> made;
  // First every object and component, so that references find their targets.
  // A node's path in the file names it in messages; top is the top node it
  // belongs to (itself at the top).
  std::function<GameObject*(const Json&, GameObject*, const std::string&, const std::string&, GameObject*)> make =
      [&](const Json& node, GameObject* under, const std::string& name, const std::string& path, GameObject* top) {
    GameObject* object = engine.CreateObject(name, under);
    // A top node is called with a null top and becomes its own; everything below inherits it.
    Made m{&node, object, path, {}, top ? top : object};
    if (node.contains("rect")) {
      const Json& r = node["rect"];
      auto* rect = object->AddComponent<RectTransform>();
      if (r.contains("stretch")) {
        const Json& s = r["stretch"];
        if (s.is_array()) rect->Stretch(s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>());
        else rect->Stretch();
      } else if (r.contains("position")) {
        const Vector2 pivot = r.contains("pivot") ? Vector2Of(r["pivot"]) : Vector2{0.5f, 0.5f};
        // Pin sets both anchors to one point, so anchorMax has to be written after it. With
        // anchorMin [0, 0], anchorMax [1, 0] and size [-40, 60], the element is 40 narrower than
        // its parent and 60 high.
        rect->Pin(Vector2Of(r.contains("anchor") ? r["anchor"] : r["anchorMin"]), Vector2Of(r["position"]), Vector2Of(r["size"]), pivot);
        if (r.contains("anchorMax")) rect->anchorMax = Vector2Of(r["anchorMax"]);
      }
      if (r.value("safeArea", false)) rect->safeArea = true;
    }
    if (node.contains("components")) {
      // One entry is added for each listed component, in order, so index i here is index i in the
      // file when the fields are set.
      for (const Json& c : node["components"]) m.components.push_back(ComponentTypes::Make(*object, c["type"].get<std::string>()));
    }
    GameObject* mine = m.top;
    made.push_back(std::move(m));  // made grows while the children are made: m is not used after
    if (node.contains("children")) {
      std::vector<std::string> names;
      for (const Json& child : node["children"]) {
        const std::string childName = child["name"].get<std::string>();
        // Counted before madeHere decides, so siblings left out still use up a number. Of two
        // nodes named Row with the first left out, the other is still Row[1] in messages, though
        // its object is named Row.
        const int same = static_cast<int>(std::count(names.begin(), names.end(), childName));
        names.push_back(childName);
        if (madeHere(child)) make(child, object, childName, NodePath(path, childName, same), mine);
      }
    }
    if (node.contains("active") && !node["active"].get<bool>()) object->SetActive(false);
    return object;
  };
  for (const Json* top : tops) {
    if (!madeHere(*top)) continue;
    const std::string name = top->at("name").get<std::string>();
    int same = 0;
    // Counts over the whole top list, templates and left-out nodes included, to give the same path
    // as the Checker did. The node is known by its address, as names can repeat.
    for (const Json& node : nodes_) {
      if (&node == top) break;
      if (node["name"] == name) ++same;
    }
    GameObject* object = make(*top, parent, rename.empty() ? name : rename, NodePath("", name, same), nullptr);
    if (first && !*first) *first = object;
  }
  // A "./" reference, from the top node it belongs to.
  auto resolve = [](const Json& value, const GameObject* top) {
    // rfind from position 0 looks at the start of the string only. Other values pass through
    // unchanged, and strings inside a list are not looked into.
    if (!value.is_string() || value.get<std::string>().rfind("./", 0) != 0) return value;
    std::string rest = value.get<std::string>().substr(2);
    // For a top object whose path is "Menu", "./List#Image" becomes "Menu/List#Image" and
    // "./#Canvas" becomes "Menu#Canvas", with no slash before the #. As the live object's path is
    // used, a renamed template refers to its own parts.
    return Json(top->path() + (rest.empty() || rest[0] == '#' ? "" : "/") + rest);
  };

  for (const Made& m : made) {
    if (!m.node->contains("components")) continue;
    const Json& components = (*m.node)["components"];
    for (size_t i = 0; i < components.size(); ++i) {
      if (!components[i].contains("fields")) continue;
      Component& component = *m.components[i];
      const std::string where = file_ + ": " + m.path + ": " + component.TypeName() + ": ";
      for (const auto& [field, value] : components[i]["fields"].items()) {
        std::string fault;
        if (IsTexts(value)) {
          // Without a texts hook, a value with texts by language is a fault rather than being
          // dropped.
          fault = hooks.texts ? hooks.texts(component, field, value) : "texts by language are not taken here";
        } else {
          // Each field gets its own setter, and Describe offers it the component's fields. An
          // empty error afterwards means the value was taken.
          JsonFieldSetter setter(field, resolve(value, m.top));
          component.Describe(setter);
          fault = setter.error;
        }
        if (!fault.empty()) {
          error = where + field + ": " + fault;
          return false;
        }
      }
    }
  }

  // Connections come after every field of this build is set, so an event raised by setting one
  // reaches none of them.
  for (const Made& m : made) {
    if (!m.node->contains("on")) continue;
    for (const Json& c : (*m.node)["on"]) {
      const std::string event = c["event"].get<std::string>();
      const std::string where = file_ + ": " + m.path + ": on " + event + ": ";
      auto fault = [&](const std::string& what) {
        error = where + what;
        return false;
      };
      EventFinder source(event);
      // Components are asked in their order on the object, and the first that raises the event is
      // the source, even if another has one of the same name.
      for (const auto& component : m.object->components()) {
        component->Events(source);
        if (source.Found()) break;
      }
      if (!source.Found()) return fault("nothing on the node raises it (events here: " + EventFinder::NamesOn(*m.object) + ")");
      Component* target = nullptr;
      // The lookup can stop the build in two ways: with a message of its own, or with none and the
      // target still null.
      if (std::string f = ComponentRefFromJson(resolve(c["target"], m.top), target); !f.empty()) return fault(f);
      if (!target) return fault("a connection needs a target");
      const std::string operation = c["operation"].get<std::string>();
      OperationFinder found(operation);
      // This lookup serves to check the name and the form now, since LateCall says nothing when it
      // finds no match. The functions found are not kept.
      target->Operations(found);
      const std::string named = "a " + std::string(target->TypeName()) + "'s operation " + QuotedText(operation);
      if (!found.Found()) return fault("a " + std::string(target->TypeName()) + " has no operation " + QuotedText(operation));
      LateCall call{Ref<Component>(target), operation, std::nullopt};
      if (found.withText) {
        if (!c.contains("with")) return fault(named + " takes a text: give it with \"with\"");
        // An event is found in one form only, so without the plain form it carries a number.
        if (!source.plain) return fault(named + " takes a text, and the event carries a number");
        call.text = c["with"].get<std::string>();
      } else if (c.contains("with")) {
        return fault(named + " takes no text");
      }
      // An operation that takes nothing fits both kinds of event; one that takes a number needs an
      // event that carries one.
      if (found.withNumber && !source.withNumber) return fault(named + " takes a number, and the event carries none");
      // The call is captured by value because it is a local of this loop, and the listener runs
      // long after the loop has ended.
      if (source.withNumber) source.withNumber([call](float value) { call(value); });
      else source.plain([call] { call(); });
    }
  }
  return true;
}

// Has to run before a screen file naming any of these types is parsed, or the Checker refuses the
// name. RectTransform is not among them: a node gets it through its "rect" key.
void AddPlatformComponentTypes() {
  ComponentTypes::Add<Canvas>();
  ComponentTypes::Add<Image>();
  ComponentTypes::Add<Text>();
  ComponentTypes::Add<Button>();
  ComponentTypes::Add<LongPress>();
  ComponentTypes::Add<Slider>();
  ComponentTypes::Add<ScrollRect>();
  ComponentTypes::Add<LayoutGroup>();
  ComponentTypes::Add<FocusFirst>();
  ComponentTypes::Add<FocusSkip>();
  ComponentTypes::Add<Joystick>();
  ComponentTypes::Add<ButtonShortcut>();
  ComponentTypes::Add<Animator>();
  ComponentTypes::Add<ImageFrames>();
}

}  // namespace gb
