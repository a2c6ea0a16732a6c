#pragma once

#include <SDL.h>

namespace gb {

// A translucent colour laid over a rectangle of a 32-bit ARGB surface (cut to
// the surface's edges; the caller cuts it to its clip): the very pixels SDL's own blended fill makes (each
// channel c kept as c * (255 - a) / 255 + colour * a / 255, alpha as well),
// at a few instructions a pixel instead of its thirty. The start panel's
// dimmer covers the whole screen, so this is most of the first frame's fill.
void BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color);

}  // namespace gb
