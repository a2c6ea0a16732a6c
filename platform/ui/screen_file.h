#pragma once
// Screens as data. A screen file (assets/screens/NAME.json) holds a list of
// nodes, each an object of the screen:
//
//   {"name": "Note",
//    "rect": {"anchor": [0.5, 0], "position": [0, 110], "size": [900, 32], "pivot": [0.5, 0.5]},
//    "active": false,
//    "components": [{"type": "Text", "fields": {"text": {"en": "...", "ru": "...", "tr": "..."}, "fontSize": 22}}],
//    "on": [{"event": "click", "target": "Delete#Delete", "operation": "DeleteAll"}],
//    "children": [...]}
//
// - "rect" pins the node to an anchor of its parent (pivot: its middle unless
//   given), or {"stretch": true} / {"stretch": [left, top, right, bottom]}
//   fills the parent less those margins; "safeArea": true keeps it to the
//   screen's safe rect. "anchorMin" and "anchorMax" in place of "anchor"
//   spread it along its parent (a title across a card: [0, 0] to [1, 0]),
//   "size" then added to the anchors' span. A node without "rect" is a plain
//   object.
// - "only": ["two", "three"] makes a node (and all below it) only in those
//   variants of the screen, which the code names when it builds (one file
//   for the shop and every selection).
// - "components" are made by their type names (ComponentTypes) in the order
//   given, and their fields set through Describe, as a map's properties are;
//   a reference field takes the path of its target ("Canvas/Play#Button",
//   "Canvas/Panel"), found once every node of the file is made.
// - A field given as {"en", "ru", "tr"} is a text in three languages, set by
//   the game's hook (it picks the run's language and keeps the others).
// - "on" connects an event a component of the node raises (a Button's
//   "click", a LongPress's "hold", a Slider's "change", see EventVisitor) to
//   an operation of a component (see OperationVisitor), by the component's
//   path and type; "with" gives an operation that takes a text its text
//   ({"event": "click", "target": "MenuScript#MenuScript", "operation":
//   "LevelName", "with": "Levels"}), and an event's number goes to an
//   operation that takes one.
// - A node at the top marked "template": true is not made with the screen;
//   the code makes it as often as it needs (a list's rows, one entry per
//   level), each time as a new node. A reference that starts "./" is found
//   from the top node it belongs to ("./Lock", "./#Button"), so a template's
//   own references point into each copy.
//
// A file is read and checked whole (its form, the types, the fields' names)
// before anything is made; a fault reads "FILE: NODE: what", NODE the path
// of the node in the file.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/field_json.h"

namespace gb {

struct ScreenHooks {
  // Sets a field given as texts by language; returns what is wrong, or "".
  std::function<std::string(Component& component, const std::string& field, const Json& texts)> texts;
};

class ScreenFile {
 public:
  // Reads and checks a file; on a fault nothing, and error says what.
  static std::optional<ScreenFile> Read(const std::string& path, std::string& error);
  // The same from a text (file names it in messages).
  static std::optional<ScreenFile> Parse(const std::string& text, const std::string& file, std::string& error);
  // Read as Read does, once while the file stays as it is: a file of the
  // same time and size as when it was last read gives what was read then
  // (a scene made again builds at once; an edit shows on the next read).
  // Null on a fault. A file the file system does not see (inside a phone's
  // package) is read each time.
  static std::shared_ptr<const ScreenFile> ReadKept(const std::string& path, std::string& error);

  // Makes the screen's nodes under parent (at the scene's root when none),
  // of its variant (see "only"); false when a field or a connection cannot
  // be set, and error says which.
  bool Build(GameObject* parent, const ScreenHooks& hooks, std::string& error, const std::string& variant = "") const;
  // Makes one copy of the template node of that name under parent, named
  // name (the template's own name when empty); nullptr and error on a fault.
  GameObject* BuildTemplate(const std::string& templateName, GameObject* parent, const std::string& name,
                            const ScreenHooks& hooks, std::string& error, const std::string& variant = "") const;

  const std::string& file() const { return file_; }
  // The names of its templates, in the file's order.
  std::vector<std::string> templates() const;
  // The variants its nodes are made "only" in, each once, in the file's order.
  std::vector<std::string> variants() const;

 private:
  // Makes the given top nodes (the first renamed when rename is given);
  // first, when given, is set to the first one made.
  bool BuildNodes(const std::vector<const Json*>& tops, GameObject* parent, const std::string& rename,
                  const ScreenHooks& hooks, std::string& error, GameObject** first, const std::string& variant) const;

  std::string file_;
  Json nodes_;
};

// The platform's own component types, for screen files: canvases, images,
// texts, buttons, long presses, sliders, scroll lists and their layout,
// focus marks, joysticks and their pad shortcuts, animators, frame cycles.
void AddPlatformComponentTypes();

}  // namespace gb
