// Serves a folder (the built site) on 127.0.0.1 and prints its address.
// node serve.js FOLDER [PORT]   (port 0: any free one)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A server for FOLDER; resolves to {server, url} once it listens. It serves only regular files
// whose real path (links followed) lies inside the folder, opened without waiting, so that a
// link out of the site or a FIFO planted in it can neither leak a file nor stall the server.
// [mend: server-site-files-only]
function serve(folder, port) {
  const root = fs.realpathSync(path.resolve(folder));
  const notFound = (response) => response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    } catch (e) {
      response.writeHead(400).end();
      return;
    }
    // A NUL makes the file calls throw, which would end the server for every later request.
    if (name.includes('\0')) {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const inside = (file) => file === root || file.startsWith(root + path.sep);
    // Only files inside the folder: no address can reach beyond it.
    const file = path.resolve(root, '.' + path.posix.normalize(name));
    if (!inside(file)) {
      response.writeHead(403).end();
      return;
    }
    fs.realpath(file, (error, real) => {
      if (error || !inside(real)) {
        notFound(response);
        return;
      }
      // O_NONBLOCK: opening a FIFO waits for a writer that never comes.
      fs.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK | fs.constants.O_NOFOLLOW, (openError, fd) => {
        if (openError) {
          notFound(response);
          return;
        }
        const close = () => fs.close(fd, () => {});
        fs.fstat(fd, (statError, stat) => {
          if (statError || !stat.isFile()) {
            close();
            notFound(response);
            return;
          }
          response.writeHead(200, {
            'Content-Type': TYPES[path.extname(real)] || 'application/octet-stream',
            'Content-Length': stat.size,
            'Cache-Control': 'no-cache',
          });
          if (request.method === 'HEAD') {
            close();
            response.end();
            return;
          }
          const stream = fs.createReadStream(null, { fd, autoClose: true });
          stream.on('error', () => response.destroy());
          stream.pipe(response);
        });
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: 'http://127.0.0.1:' + server.address().port + '/' });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  serve(folder || '.', Number(port || 8080)).then(({ url }) => {
    console.log('Glenbrassie: ' + url + ' (Ctrl+C stops)');
  }, (error) => {
    console.error('serve: ' + error.message);
    process.exit(1);
  });
}
