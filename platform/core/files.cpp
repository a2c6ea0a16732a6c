#include "platform/core/files.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

namespace gb {

bool ReadFile(const std::string& path, std::string& contents, std::string& error, size_t maxBytes) {
  // On a phone the assets live inside the package, where only SDL sees them;
  // anything the file system does see must be a regular file.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status)) {
    if (std::filesystem::is_directory(status)) {
      error = path + ": is a folder, not a file";
      return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
      error = path + ": is not a regular file (a device, a pipe or a socket)";
      return false;
    }
  }
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + SDL_GetError();
    return false;
  }
  contents.clear();
  // Read straight into the text, sized once for the file as it says it is
  // (a file that grows meanwhile, or one of no known size, grows it as read).
  const Sint64 size = SDL_RWsize(file);
  size_t at = 0;
  contents.resize(size > 0 && static_cast<uint64_t>(size) < maxBytes ? static_cast<size_t>(size) + 1 : 16384);
  for (;;) {
    if (at == contents.size()) contents.resize(contents.size() * 2);
    const size_t got = SDL_RWread(file, contents.data() + at, 1, contents.size() - at);
    if (got == 0) break;
    at += got;
    if (at > maxBytes) {
      SDL_RWclose(file);
      contents.clear();
      error = path + ": is larger than " + std::to_string(maxBytes >> 10) + " KB, more than it can be";
      return false;
    }
  }
  contents.resize(at);
  SDL_RWclose(file);
  return true;
}

std::string PlaceInText(const std::string& text, size_t byte) {
  int line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

namespace {

bool IsDirectoryWithMarker(const std::string& dir) {
  // The asset folder always holds the generated art index.
  SDL_RWops* probe = SDL_RWFromFile((dir + "/art/atlas.txt").c_str(), "rb");
  if (!probe) return false;
  SDL_RWclose(probe);
  return true;
}

std::string FindAssetRoot() {
  if (const char* env = std::getenv("GRIDBLAST_ASSETS"); env && *env) return env;
  if (char* base = SDL_GetBasePath()) {
    const std::string dir = base;
    SDL_free(base);
    for (const std::string& candidate : {dir + "assets", dir + "../assets"}) {
      if (IsDirectoryWithMarker(candidate)) return candidate;
    }
  }
#ifdef GRIDBLAST_BUILD_ASSET_DIR
  return GRIDBLAST_BUILD_ASSET_DIR;
#else
  return "assets";
#endif
}

}  // namespace

const std::string& AssetRoot() {
  static const std::string root = FindAssetRoot();
  return root;
}

std::string AssetPath(const std::string& relative) { return AssetRoot() + "/" + relative; }

}  // namespace gb
