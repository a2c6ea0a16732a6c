/*
 * Builds a JSON array with one entry for each object of the engine, inactive ones marked by their
 * flags, and inside it one entry for each of the object's components.
 */
#include "app/dump.h"

#include "platform/core/engine.h"

namespace gb {

Json DumpObjects(const Engine& engine) {
  Json objects = Json::array();
  for (GameObject* object : engine.AllObjects()) {
    Json components = Json::array();
    for (const auto& component : object->components()) {
      // A new writer for each component keeps its fields apart from the previous one's; Describe
      // fills it, and the result is then moved into the entry.
      JsonFieldWriter writer;
      component->Describe(writer);
      components.push_back({{"type", component->TypeName()},
                            {"enabled", component->enabled()},
                            {"fields", std::move(writer.result)}});
    }
    const Vector3 p = object->transform.position();
    objects.push_back({{"path", object->path()},
                       {"active", object->activeSelf()},
                       {"activeInHierarchy", object->activeInHierarchy()},
                       {"tag", object->tag},
                       {"layer", LayerMask::LayerToName(object->layer)},
                       {"position", Json::array({FloatJson(p.x), FloatJson(p.y), FloatJson(p.z)})},
                       {"rotation", FloatJson(object->transform.rotation())},
                       {"components", std::move(components)}});
  }
  return objects;
}

}  // namespace gb
