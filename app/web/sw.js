// The game's files kept in the browser, so a second start is instant and
// the game plays without a network. Each build has a version of its own (a
// hash of its files): a new one is fetched in the background while the old
// one plays, and takes over once every tab of the game has closed, on the
// next start; the old version's files are then let go.
const VERSION = '@GRIDBLAST_VERSION@';
const FILES = [@GRIDBLAST_FILES@];
const CACHE = 'gridblast-' + VERSION;

self.addEventListener('install', (event) => {
  // A file asked for by its version is taken from the browser's own cache
  // (the page has just loaded it); the rest are checked again, which costs
  // no download when they are unchanged.
  const request = (file) => new Request(file, { cache: file.includes('?v=') ? 'default' : 'no-cache' });
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map(request))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('gridblast-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address may carry a language (?lang=tr): the same files.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
