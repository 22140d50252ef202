// Keeps one release of the page, its scripts and the module (the course is inside the module)
// so that the page starts and plays with no network. A release is kept whole under its own
// name: a new one is fetched complete before it is used, a page asks for the files of its own
// release, and the release before the newest is kept for a page still running from it.
'use strict';

var RELEASE = '@RELEASE@';
var FILES = @FILES@; // the site's files, each asked for as NAME?release=RELEASE
var PREFIX = 'glenbrassie-';

function releaseOf(url) {
  return new URL(url).searchParams.get('release');
}

self.addEventListener('install', function (event) {
  // Any file that cannot be fetched fails the install: the old release (or the network) goes on.
  event.waitUntil(caches.open(PREFIX + RELEASE).then(function (cache) {
    return cache.addAll(FILES.map(function (name) {
      return new Request(name + '?release=' + RELEASE, { cache: 'reload' });
    }));
  }).then(function () {
    return self.skipWaiting();
  }, function (error) {
    // Nothing of a release that could not be kept whole stays.
    return caches.delete(PREFIX + RELEASE).then(function () {
      throw error;
    });
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    var ours = names.filter(function (n) {
      return n.indexOf(PREFIX) === 0 && n !== PREFIX + RELEASE;
    });
    // The newest other release stays for a page that is still running from it.
    return Promise.all(ours.slice(0, -1).map(function (n) {
      return caches.delete(n);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var url = new URL(request.url);
  var release = releaseOf(request.url);
  var key;
  if (request.mode === 'navigate') {
    // A start: this release's page, whatever the query (the clock, the date).
    key = new URL('index.html?release=' + RELEASE, self.location.href).href;
    release = RELEASE;
  } else if (release) {
    key = url.href;
  } else if (FILES.indexOf(url.pathname.slice(url.pathname.lastIndexOf('/') + 1)) >= 0) {
    // The manifest's icons, asked for by the browser under their bare names.
    release = RELEASE;
    key = url.href + '?release=' + RELEASE;
  } else {
    return;
  }
  event.respondWith(caches.open(PREFIX + release).then(function (cache) {
    return cache.match(key);
  }).then(function (kept) {
    return kept || fetch(request);
  }));
});
