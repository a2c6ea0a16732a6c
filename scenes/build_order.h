#pragma once
// The build order of scenes: one explicit list. A scene's build index is its
// place in this list, and "next level" loads the scene after the current one.

#include <string>

namespace gb {

class SceneList;

void RegisterBuildOrder(SceneList& scenes);

// Adds a level scene built from any map file (at the end of the build order,
// unless a scene of that name is there); returns its build index, or -1 with
// error set to "FILE: what is wrong".
int RegisterLevelFile(SceneList& scenes, const std::string& path, std::string& error);

}  // namespace gb
