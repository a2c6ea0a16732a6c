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

class SceneList {
 public:
  // Appends a scene to the build order; returns its build index.
  int Register(std::string name, ScenePrepare prepare);
  int IndexOf(const std::string& name) const;
  int count() const { return static_cast<int>(scenes_.size()); }
  const std::string& NameAt(int index) const { return scenes_.at(static_cast<size_t>(index)).name; }
  const ScenePrepare& PrepareAt(int index) const { return scenes_.at(static_cast<size_t>(index)).prepare; }

 private:
  struct Entry {
    std::string name;
    ScenePrepare prepare;
  };
  std::vector<Entry> scenes_;
};

// Scene loading as the game calls it; loads happen at the end of the frame.
class SceneManager {
 public:
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static SceneInfo GetActiveScene();
};

}  // namespace gb
