#pragma once
// What the game's menu screens share: their language, click sounds, scene
// changes, backdrop, coin counter and the way back.

#include <memory>
#include <optional>
#include <string>

#include "game/level/menu_script.h"
#include "platform/core/scenes.h"
#include "platform/ui/screen_file.h"
#include "scenes/ui_kit.h"

namespace gb::screens {

// Each player's colour: their selection slot, their ring and number in a
// match, their number on a tally. Gold, blue, coral and cyan: they stay apart
// for eyes that tell red from green poorly and for blue-yellow blindness
// (tests/scenes), and all read on the game's dark panels.
inline constexpr Color kPlayerColors[4] = {{0.949f, 0.773f, 0.239f, 1.0f},
                                           {0.427f, 0.557f, 0.949f, 1.0f},
                                           {0.949f, 0.427f, 0.427f, 1.0f},
                                           {0.239f, 0.890f, 0.890f, 1.0f}};

// An object with an audio source for the clip; music loops and starts with the scene.
GameObject* AddSound(GameObject* parent, const std::string& name, const std::string& clip, bool music = false);
// The run's language, the two click sounds and a MenuScript for scene changes.
MenuScript* AddMenuBasics();

// ---- Screen files ------------------------------------------------------------------
// The screen file assets/screens/NAME.json, read and checked (when a scene is
// prepared); the component types of the platform and of the game's screens
// are known by then. Null, with the fault in error, when it cannot be. A file
// that has not changed since it was last read is not read again (see
// ScreenFile::ReadKept): the next level, or the way back to the menu, builds
// from what was read.
std::shared_ptr<const ScreenFile> ReadScreen(const std::string& name, std::string& error);
// Makes a screen read by ReadScreen (when its scene is built), its texts in
// the game's three languages, of its variant (the nodes "only" for it); a
// fault is logged (and told in error when given), and leaves the screen short.
bool BuildScreen(const ScreenFile& screen, GameObject* parent = nullptr, std::string* error = nullptr,
                 const std::string& variant = "");
// One copy of a screen's template under parent, named name (the template's
// when empty); a fault is logged and makes nothing.
GameObject* BuildFromTemplate(const ScreenFile& screen, const std::string& templateName, GameObject* parent,
                              const std::string& name, const std::string& variant = "");
// A scene that is its screen file alone, over the menu basics (the menu, the
// developer panel).
std::optional<SceneBuild> PrepareFileScene(const std::string& name, std::string& error);
// Adds a suffix to a text made from a file, shown and kept in every language
// ("PLAYER" + " 2").
void AppendToText(Text* text, const std::string& suffix);
// A prefab (named as the template) that makes a copy of a screen's template
// each time, named name.
Prefab TemplatePrefab(std::shared_ptr<const ScreenFile> screen, const std::string& templateName, const std::string& name,
                      const std::string& variant = "");

}  // namespace gb::screens
