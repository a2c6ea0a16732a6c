#pragma once
// Project-wide settings every run applies before its first scene: the named
// physics layers and, when the run has physics, which layers collide.

namespace gb {

class Engine;

void ApplyProjectSettings(Engine& engine);

}  // namespace gb
