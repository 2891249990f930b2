// The page's service worker: keeps the page's files after the first visit, so that the
// courseware starts again without a network. Each build names its cache by its own version
// (filled in by tools/web.sh from the files' contents); a new build's worker fills a new cache
// and removes the old ones once it takes over.
'use strict';
const VERSION = '@ZV_BUILD@';
const CACHE = 'zelvora-' + VERSION;
// Relative to this worker, which lies beside index.html.
const FILES = [
  './',
  'index.html',
  'zelvora.js',
  'zelvora.wasm',
  'zelvora.data',
  // Both editions are kept, so that the switch of language works without a network too.
  'en/data.vo',
  'manifest.webmanifest',
  'icons/zelvora-32.png',
  'icons/zelvora-192.png',
  'icons/zelvora-512.png',
];

// Each file is asked of the server again (a copy the browser keeps from the page's own load is
// taken when the server says it is still current), so that the cache never mixes two builds.
self.addEventListener('install', event => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', event => {
  event.waitUntil(
    caches
      .keys()
      .then(names => Promise.all(names.filter(n => n.startsWith('zelvora-') && n !== CACHE).map(n => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The page's own files come from the cache (the page with any address parameters is the same
// page); everything else, such as a script of ?script=, goes to the network as it is.
self.addEventListener('fetch', event => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  const scope = new URL('./', self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const rel = url.pathname.slice(scope.pathname.length);
  const name = rel === '' ? './' : rel;
  if (!FILES.includes(name)) return;
  event.respondWith(
    caches.open(CACHE).then(cache => cache.match(name === './' ? 'index.html' : name).then(hit => hit || fetch(req))),
  );
});
