// Scenes in build order, and loading them at the end of a frame.

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace gb {

// The entry takes count() as it stands before the append, so the first scene gets index 0, and
// count() - 1 names that same slot once the list has grown.
int SceneList::Register(std::string name, ScenePrepare prepare) {
  order_.push_back({std::move(name), std::move(prepare), count()});
  return count() - 1;
}

void SceneList::RegisterExtra(std::string name, ScenePrepare prepare) {
  extras_.push_back({std::move(name), std::move(prepare), -1});
}

// Only the prepare step changes; the name and build index stay, so lookups by either still reach
// the entry. With a duplicate name only the first match changes, which is the one Find returns.
bool SceneList::Replace(const std::string& name, ScenePrepare prepare) {
  for (std::vector<SceneEntry>* list : {&order_, &extras_}) {
    for (SceneEntry& scene : *list) {
      if (scene.name != name) continue;
      scene.prepare = std::move(prepare);
      return true;
    }
  }
  return false;
}

// The pointer leads into the list's own vector, so a later Register or RegisterExtra can move the
// entries and leave it dangling; use it before registering more.
const SceneEntry* SceneList::Find(const std::string& name) const {
  for (const std::vector<SceneEntry>* list : {&order_, &extras_}) {
    for (const SceneEntry& scene : *list) {
      if (scene.name == name) return &scene;
    }
  }
  return nullptr;
}

const SceneEntry* SceneList::At(int buildIndex) const {
  return buildIndex >= 0 && buildIndex < count() ? &order_[static_cast<size_t>(buildIndex)] : nullptr;
}

int SceneList::IndexOf(const std::string& name) const {
  const SceneEntry* scene = Find(name);
  return scene ? scene->buildIndex : -1;
}

std::string SceneList::Names() const {
  std::string names;
  for (const std::vector<SceneEntry>* list : {&order_, &extras_}) {
    for (const SceneEntry& scene : *list) names += (names.empty() ? "" : ", ") + scene.name;
  }
  return names;
}

// Only notes the wish. There is one pending slot for both overloads, so the last request made
// before ProcessSceneLoad replaces any earlier one.
void Engine::RequestLoad(const std::string& name) {
  pendingLoad_ = LoadKind::kByName;
  pendingLoadName_ = name;
}

void Engine::RequestLoad(int buildIndex) {
  pendingLoad_ = LoadKind::kByIndex;
  pendingLoadIndex_ = buildIndex;
}

void Engine::ProcessSceneLoad() {
  if (pendingLoad_ == LoadKind::kNone) return;
  const LoadKind kind = pendingLoad_;
  // Cleared before the load, not after: a request made while the new scene builds then stays
  // pending for the next call, and a request that fails is not tried again.
  pendingLoad_ = LoadKind::kNone;
  if (kind == LoadKind::kByName) {
    const SceneEntry* scene = scenes_.Find(pendingLoadName_);
    if (!scene) {
      Debug::Log("Scene \"" + pendingLoadName_ + "\" is not in the build order; nothing was loaded");
      return;
    }
    Load(*scene, nullptr);
    return;
  }
  const SceneEntry* scene = scenes_.At(pendingLoadIndex_);
  if (!scene) {
    Debug::Log("Scene index " + std::to_string(pendingLoadIndex_) + " is outside the build order (" +
               std::to_string(scenes_.count()) + " scenes); nothing was loaded");
    return;
  }
  Load(*scene, nullptr);
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
  const SceneEntry* scene = scenes_.At(buildIndex);
  if (!scene) {
    const std::string message = "no scene has build index " + std::to_string(buildIndex);
    if (error) *error = message;
    Debug::Log(message);
    return false;
  }
  return Load(*scene, error);
}

bool Engine::LoadSceneNow(const std::string& name, std::string* error) {
  const SceneEntry* scene = scenes_.Find(name);
  if (!scene) {
    const std::string message = "no scene is named \"" + name + "\"";
    if (error) *error = message;
    Debug::Log(message);
    return false;
  }
  return Load(*scene, error);
}

// activeScene_ changes after the unload, so it still names the old scene while that scene's
// objects are destroyed. The build scope closes before the services hear of the load.
bool Engine::Load(const SceneEntry& scene, std::string* error) {
  // Taken before anything goes: preparing may register no scene, but the
  // entry is the list's own.
  const std::string name = scene.name;
  const int buildIndex = scene.buildIndex;
  std::string problem;
  std::optional<SceneBuild> build = scene.prepare(problem);
  if (!build) {
    if (error) *error = problem;
    Debug::Log("Scene \"" + name + "\" was not loaded: " + problem);
    return false;
  }
  UnloadScene();
  activeScene_ = {name, buildIndex};
  {
    BuildScope scope(*this);
    (*build)();
  }
  ForEachService([](EngineService& s) { s.OnSceneLoaded(); });
  FlushDestroys();  // second singletons remove themselves before any Start
  return true;
}

void Engine::UnloadScene() {
  unloading_ = true;
  // Every slot may come free: room for all at once, rather than growing
  // the free lists while the heap is full of what the scene let go.
  freeComponentSlots_.reserve(componentSlots_.size());
  freeObjectSlots_.reserve(objectSlots_.size());
  ForEachService([](EngineService& s) { s.BeforeSceneUnload(); });
  // What an OnDestroy makes while its scene ends goes with the scene too.
  for (int round = 0; round < 64; ++round) {
    std::vector<ObjectRef> doomed;
    // Gathered into refs first, because destroying a root changes roots_ and would upset a loop
    // still walking it. Persistent roots are passed over and live on into the next scene.
    for (GameObject* root : roots_) {
      if (!root->persistent_) doomed.emplace_back(root);
    }
    if (doomed.empty()) break;
    for (ObjectRef& ref : doomed) DestroyImmediate(ref.get());
  }
  destroyQueue_.clear();
  delayedDestroys_.clear();
  unloading_ = false;
  ForEachService([](EngineService& s) { s.AfterSceneUnload(); });
}

void SceneManager::LoadScene(const std::string& name) { Engine::Current().RequestLoad(name); }
void SceneManager::LoadScene(int buildIndex) { Engine::Current().RequestLoad(buildIndex); }
SceneInfo SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

}  // namespace gb
