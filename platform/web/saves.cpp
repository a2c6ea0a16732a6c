#include "platform/web/saves.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "platform/log/log.h"

namespace gb::web {
namespace {

std::function<void()>& Ready() {
  static std::function<void()> ready;
  return ready;
}

std::function<void()>& Copied() {
  static std::function<void()> copied;
  return copied;
}

std::function<void()>& Settled() {
  static std::function<void()> settled;
  return settled;
}

int gKept = 0;
bool gRefused = false;  // said once until a copy goes through again

}  // namespace

// SDL's folder for saves is always under /libsdl in a browser.
// SDL's folder for saves is always under /libsdl in a browser. The page may
// hold the game back until this tab is the one that writes the saves
// (Module.gridblastSavesOwned, a promise): only then are they read.
EM_JS(void, MountSavesFolder, (), {
  var owned = Module['gridblastSavesOwned'] || Promise.resolve();
  owned.then(function() {
    try {
      FS.mkdir('/libsdl');
    } catch (e) {
    }
    try {
      FS.mount(IDBFS, {}, '/libsdl');
      FS.syncfs(true, function(err) {
        Module['_gridblast_saves_loaded'](err ? 1 : 0);
      });
    } catch (e) {
      setTimeout(function() {
        Module['_gridblast_saves_loaded'](1);
      }, 0);
    }
  });
});

EM_JS(int, CopyOnItsWay, (), {
  var saves = Module['gridblastSaves'];
  return saves && saves.busy ? 1 : 0;
});

EM_JS(void, CopySavesFolder, (), {
  // One copy at a time; a request during a copy makes one more after it.
  var saves = Module['gridblastSaves'] || (Module['gridblastSaves'] = {busy: false, again: false});
  if (saves.busy) {
    saves.again = true;
    return;
  }
  saves.busy = true;
  FS.syncfs(false, function(err) {
    var again = saves.again;
    saves.busy = false;
    saves.again = false;
    Module['_gridblast_saves_copy_ended'](err ? 1 : 0);
    if (again && !saves.busy) {
      Module['_gridblast_copy_again']();
    } else if (!saves.busy && saves.settling) {
      saves.settling = false;
      Module['_gridblast_saves_settled']();
    }
  });
});

// One more copy after any on its way; once it has ended, the saves settled.
EM_JS(void, SettleSavesFolder, (), {
  var saves = Module['gridblastSaves'] || (Module['gridblastSaves'] = {busy: false, again: false});
  saves.settling = true;
});

void LoadSaves(std::function<void()> ready) {
  Ready() = std::move(ready);
  MountSavesFolder();
}

void KeepSaves() { CopySavesFolder(); }

bool Copying() { return CopyOnItsWay() != 0; }

void WhenCopied(std::function<void()> next) { Copied() = std::move(next); }

void Settle(std::function<void()> done) {
  Settled() = std::move(done);
  SettleSavesFolder();
  KeepSaves();
}

int savesKept() { return gKept; }

// What the page's storage calls back (C names the page can reach).
extern "C" {

EMSCRIPTEN_KEEPALIVE void gridblast_saves_loaded(int failed) {
  if (failed) Debug::Log("Saves: the browser's storage cannot be read; this run keeps its saves in memory");
  std::function<void()> ready = std::move(Ready());
  if (ready) ready();
}

EMSCRIPTEN_KEEPALIVE void gridblast_saves_copy_ended(int failed) {
  if (failed) {
    if (!gRefused) Debug::Log("Saves: the browser's storage refused a copy of the saves; every change tries again");
    gRefused = true;
  } else {
    if (gRefused) Debug::Log("Saves: the browser's storage takes the saves again");
    gRefused = false;
    ++gKept;
  }
  if (Copied()) Copied()();
}

EMSCRIPTEN_KEEPALIVE void gridblast_copy_again() { KeepSaves(); }

EMSCRIPTEN_KEEPALIVE void gridblast_saves_settled() {
  std::function<void()> done = std::move(Settled());
  if (done) done();
}

}  // extern "C"

}  // namespace gb::web
