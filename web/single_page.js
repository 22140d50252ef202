// Makes the page that is one file: index.html with every script inside it, the module's
// script being the one that carries the module too (-sSINGLE_FILE). It plays opened from disk.
// node single_page.js WEB_FOLDER MODULE_SCRIPT OUT_HTML
'use strict';
const fs = require('fs');
const path = require('path');

const [webFolder, moduleScript, out] = process.argv.slice(2);
// Opened from disk there is nothing to install: no manifest, no service worker.
const page = fs.readFileSync(path.join(webFolder, 'index.html'), 'utf8').replace(/<link rel="manifest"[^>]*>\n?/, '');
let inlined = 0;
const single = page.replace(/<script src="([^"]+)"><\/script>/g, (tag, source) => {
  const file = source === 'glenbrassie.js' ? moduleScript : path.join(webFolder, source);
  // A script's text must not end the element it stands in.
  const text = fs.readFileSync(file, 'utf8').replace(/<\/(script)/gi, '<\\/$1');
  inlined++;
  return '<script>' + text + '</script>';
});
if (inlined === 0) throw new Error('no scripts found in index.html');
fs.writeFileSync(out, single);
