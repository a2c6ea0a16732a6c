#pragma once
// The build order of scenes: one explicit list. A scene's build index is its
// place in this list, and "next level" loads the scene after the current one.

namespace gb {

class SceneList;

void RegisterBuildOrder(SceneList& scenes);

}  // namespace gb
