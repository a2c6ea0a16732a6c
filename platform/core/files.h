#pragma once
// Reading files through SDL_RWops, so the same code reads assets on a phone,
// the desktop and the browser. Asset paths are relative to the asset root.

#include <string>

namespace gb {

// Reads a whole file; on a fault returns false and sets error ("cannot open
// FILE: reason").
bool ReadFile(const std::string& path, std::string& contents, std::string& error);

// The folder that holds the game's assets: $GRIDBLAST_ASSETS when set, else
// "assets" beside the binary or one folder up, else the build's asset folder.
const std::string& AssetRoot();
// AssetRoot() + "/" + relative.
std::string AssetPath(const std::string& relative);

}  // namespace gb
