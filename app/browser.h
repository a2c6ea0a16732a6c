#pragma once
// The game in a browser page: the page's frames drive the session, which
// outlives main(); the player's saves come from the browser's storage first.

#include "app/command_line.h"

namespace gb {

// Loads the saves, then starts the session and hands it the page's frames.
// Returns at once; the game runs on in the page.
void RunInPage(Options options);

// Under Node: a headless online match (--make, --join or --rejoin), stepped
// by the runtime's own loop so the relay's messages come between the steps.
// Returns at once; the process ends with the run.
void RunOnlineHeadless(Options options);

}  // namespace gb
