// Names the release of a built site: a hash of its files goes into index.html (every script the
// page loads is asked for as NAME?release=HASH, and the page learns the name) and into the
// service worker, with the list of the files it keeps. Run again on a changed site, it names the
// new release.
// node release.js SITE_FOLDER WEB_FOLDER
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [site, web] = process.argv.slice(2);
const FILES = ['index.html', 'page.js', 'keys.js', 'companion.js', 'sound.js', 'rounds.js', 'player_files.js',
  'zip_reader.js', 'drives.js', 'uploads.js', 'tab_lock.js', 'glenbrassie.js',
  'glenbrassie.wasm', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

const withoutRelease = (text) => text.replace(/\?release=[0-9a-f]*/g, '').replace(/content="[0-9a-f]*" name="glen-release"/, 'content="" name="glen-release"');
const page = withoutRelease(fs.readFileSync(path.join(site, 'index.html'), 'utf8'));
const hash = crypto.createHash('sha256');
for (const name of FILES) hash.update(name === 'index.html' ? page : fs.readFileSync(path.join(site, name)));
const release = hash.digest('hex').slice(0, 16);

const released = page
  .replace(/<script src="([^":?]+)"><\/script>/g, `<script src="$1?release=${release}"></script>`)
  .replace('href="manifest.webmanifest"', `href="manifest.webmanifest?release=${release}"`)
  .replace('content="" name="glen-release"', `content="${release}" name="glen-release"`);
fs.writeFileSync(path.join(site, 'index.html'), released);
const worker = fs.readFileSync(path.join(web, 'service_worker.js'), 'utf8')
  .replace("'@RELEASE@'", JSON.stringify(release))
  .replace('@FILES@', JSON.stringify(FILES));
fs.writeFileSync(path.join(site, 'service_worker.js'), worker);
