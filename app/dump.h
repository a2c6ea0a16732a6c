#pragma once
// The JSON dump of a run: scene, time, objects with their components' fields,
// preferences, log lines and audio sources.

#include "platform/core/field_json.h"

namespace gb {

class Engine;

Json DumpObjects(const Engine& engine);

}  // namespace gb
