#pragma once

#include <SDL.h>

namespace gb {

// A translucent colour laid over a rectangle of a 32-bit ARGB surface (cut to
// the surface's edges; the caller cuts it to its clip): the very pixels SDL's own blended fill makes (each
// channel c kept as c * (255 - a) / 255 + colour * a / 255, alpha as well),
// at a few instructions a pixel instead of its thirty. The start panel's
// dimmer covers the whole screen, so this is most of the first frame's fill.
void BlendFill(SDL_Surface* surface, const SDL_Rect& rect, SDL_Color color);

// A sprite's copy, scaled to another size, onto a rectangle that lies whole
// inside a 32-bit ARGB surface: the rectangle `from` of `source` (32-bit
// ARGB or ABGR) stretched nearest-neighbour over `to`, each channel times
// `mod` (its alpha too), blended or laid as it is. The very pixels SDL's
// software renderer makes for such a copy, at a few instructions a pixel
// instead of its forty: the interface's sprites and sliced panels are most
// of a first frame's copies. False, and nothing drawn, for a copy it does
// not take (another format, the same size, out of the surface).
bool BlendCopyScaled(SDL_Surface* target, const SDL_Rect& to, SDL_Surface* source, const SDL_Rect& from, SDL_Color mod,
                     bool blend);

}  // namespace gb
