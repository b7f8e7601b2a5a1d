// Keeps every file of the page (the list the build wrote) so that the
// page opens and works without the network once it has been loaded.
const cacheName = 'tarn-playground';

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = await (await fetch('assets/files.json', { cache: 'no-store' })).json();
    const cache = await caches.open(cacheName);
    await cache.addAll(files);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

// The network first, so that a rebuilt page is seen at once; the cache
// when the network is gone.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    try {
      const response = await fetch(event.request);
      if (response.ok && new URL(event.request.url).origin === location.origin) {
        cache.put(event.request, response.clone());
      }
      return response;
    } catch (e) {
      const hit = await cache.match(event.request, { ignoreSearch: true });
      if (hit) return hit;
      throw e;
    }
  })());
});
