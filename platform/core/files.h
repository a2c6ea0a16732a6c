#pragma once
// Reading files through SDL_RWops, so the same code reads assets on a phone,
// the desktop and the browser. Asset paths are relative to the asset root.

#include <cstddef>
#include <string>

namespace gb {

// Reads a whole file of at most maxBytes; on a fault returns false and sets
// error ("FILE: what is wrong"). Only regular files are read: a folder, a
// device or a pipe is refused before it is opened, so nothing can block or
// pour out without end.
bool ReadFile(const std::string& path, std::string& contents, std::string& error, size_t maxBytes = 16u << 20);

// Where a byte of a text file is, as a person looks for it: "line L, column C".
std::string PlaceInText(const std::string& text, size_t byte);

// The folder that holds the game's assets: $GRIDBLAST_ASSETS when set, else
// "assets" beside the binary or one folder up, else the build's asset folder.
const std::string& AssetRoot();
// AssetRoot() + "/" + relative.
std::string AssetPath(const std::string& relative);

}  // namespace gb
