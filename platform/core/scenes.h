#pragma once
// Scenes in build order. A scene is a name and a way to build its objects.
// Preparing a scene checks its content (a map file, say) and yields the build
// step, or an error; only a scene that prepared cleanly replaces the current
// one, so broken content leaves the game where it was.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gb {

using SceneBuild = std::function<void()>;
// Returns the build step, or sets error and returns nothing.
using ScenePrepare = std::function<std::optional<SceneBuild>(std::string& error)>;

struct SceneInfo {
  std::string name;
  int buildIndex = -1;
};

// A scene: its name, how to build it and its place in the build order (-1
// for a scene outside it).
struct SceneEntry {
  std::string name;
  ScenePrepare prepare;
  int buildIndex = -1;
};

class SceneList {
 public:
  // Appends a scene to the build order; returns its build index.
  int Register(std::string name, ScenePrepare prepare);
  // A scene outside the build order (a test map, a demo): it loads by name
  // only, so no build index and no "next level" ever reaches it.
  void RegisterExtra(std::string name, ScenePrepare prepare);
  // Builds the scene of that name another way for this run (a map given by
  // path stands in for the scene its file is named after); false when no
  // scene has the name.
  bool Replace(const std::string& name, ScenePrepare prepare);

  // The scene of that name (build order first), or nullptr.
  const SceneEntry* Find(const std::string& name) const;
  // The scene at a build index, or nullptr.
  const SceneEntry* At(int buildIndex) const;
  // The build index of the named scene; -1 when it is outside the build order or unknown.
  int IndexOf(const std::string& name) const;
  // Scenes in the build order.
  int count() const { return static_cast<int>(order_.size()); }
  // Every name, the build order first, for messages.
  std::string Names() const;

 private:
  std::vector<SceneEntry> order_;
  std::vector<SceneEntry> extras_;
};

// Scene loading as the game calls it; loads happen at the end of the frame.
class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static SceneInfo GetActiveScene();
};

}  // namespace gb
