#pragma once
// The player's saves in a browser tab. The page's files live in memory; the
// folder SDL gives for saves is kept in the browser's IndexedDB storage: read
// back before the store opens, and written back whenever the store has
// changed its files, one copy at a time. The browser takes a copy of every
// file at once, and the files must not change while a copy is on its way
// (the store and its log would not fit together): the writer waits for it.

#include <functional>

namespace gb::web {

// Mounts the saves folder, reads what the browser kept, then calls `ready`
// (later, from the browser's event loop; the page may hold it back while
// another tab of the game writes the saves). A browser without the storage
// (private windows may refuse it) still calls `ready`; that run keeps its
// saves in memory and the log says so.
void LoadSaves(std::function<void()> ready);

// Copies the saves folder to the browser's storage soon.
void KeepSaves();
// True while a copy is on its way.
bool Copying();
// Called whenever a copy has ended (reached the storage or been refused).
void WhenCopied(std::function<void()> next);

// The last copy, once the store has closed: a copy after any on its way,
// then `done` (from the browser's event loop), whether it reached the
// storage or was refused.
void Settle(std::function<void()> done);

// How many copies have reached the browser's storage so far (tests).
int savesKept();

}  // namespace gb::web
