// Runs before the game's own code under Node, where Emscripten's output
// expects a browser in a few places. Node 20 has a fetch() that cannot read a
// file path, which the loader would use for the .wasm file: without it the
// loader reads the file from the disk. SDL asks the navigator for the
// languages, as a page would; here they come from the environment, as SDL
// takes them natively.
if (typeof process === 'object') {
  if (typeof fetch === 'function') globalThis.fetch = undefined;
  if (typeof navigator === 'undefined') {
    const tag = (process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || 'en').split(/[.@]/)[0];
    const language = tag === 'C' || tag === 'POSIX' || tag === '' ? 'en' : tag.replace('_', '-');
    globalThis.navigator = { userAgent: 'node', language: language, languages: [language] };
  }
}
// The game's own settings from the environment (where its assets are, the
// store's trace, the bot's), as a native run reads them.
if (typeof process === 'object') {
  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    for (const name of Object.keys(process.env)) {
      if (name.startsWith('GRIDBLAST_')) ENV[name] = process.env[name];
    }
  });
}
