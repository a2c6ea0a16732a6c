#pragma once
// The build order of scenes: one explicit list. A scene's build index is its
// place in this list, and "next level" loads the scene after the current one.
// Test maps and demos are registered apart, reachable by name only.

#include <optional>
#include <string>

namespace gb {

class SceneList;

void RegisterBuildOrder(SceneList& scenes);

// Makes a level scene of a map file, named after the file: it replaces the
// scene of that name for the run, or joins the scenes outside the build
// order. Returns the scene's name, or nothing with error set to
// "FILE: what is wrong".
std::optional<std::string> RegisterLevelFile(SceneList& scenes, const std::string& path, std::string& error);

}  // namespace gb
