#pragma once
// The game in a browser page: the page's frames drive the session, which
// outlives main(); the player's saves come from the browser's storage first.

#include "app/command_line.h"

namespace gb {

// Loads the saves, then starts the session and hands it the page's frames.
// Returns at once; the game runs on in the page.
void RunInPage(Options options);

}  // namespace gb
