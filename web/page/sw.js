// The page's offline copy: every file fetched from the site is kept, and is
// served from there when the network fails; while online the network's
// answer comes first, so a new build is seen at once.
const CACHE = "orvast-page";
const FILES = ["./", "index.html", "app.js", "style.css", "assets/pieces/standard.svg",
  "assets/extensions/markers/markers.svg", "engine/orvast.js", "engine/orvast.wasm", "engine/orvast-mt.js",
  "engine/orvast-mt.wasm", "engine/orvast-mt.worker.js"];

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) => Promise.all(FILES.map((file) => cache.add(file).catch(() => undefined)))),
  );
  self.skipWaiting();
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit ?? Response.error())),
  );
});
