// Reads the files of a zip (a course packed by glenbrassie-course pack): its central directory,
// each entry stored or deflated (the browser's DecompressionStream), with caps on the number of
// entries and their sizes so that a hostile zip costs little, and plain names only.
(function (root) {
  'use strict';

  var LIMITS = {
    entries: 256,
    entryBytes: 8 << 20,
    totalBytes: 64 << 20,
  };
  var END_MARK = 0x06054b50, CENTRAL_MARK = 0x02014b50, LOCAL_MARK = 0x04034b50;
  var END_SIZE = 22, CENTRAL_SIZE = 46, LOCAL_SIZE = 30;

  function refuse(why) {
    throw new Error('it is not a course zip: ' + why);
  }

  var crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (var n = 0; n < 256; n++) {
        var c = n;
        for (var k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    var crc = 0xffffffff;
    for (var i = 0; i < bytes.length; i++) crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
    return (crc ^ 0xffffffff) >>> 0;
  }

  // A name as a course holds it: a plain file name or holes/NAME, printable ASCII, no dot first.
  function plainName(name) {
    function plain(part) {
      return part.length > 0 && part.length <= 64 && part[0] !== '.' && /^[\x20-\x7e]+$/.test(part) &&
        !/[\\/:]/.test(part);
    }
    if (name.indexOf('holes/') === 0) return plain(name.slice(6));
    return plain(name);
  }

  function nameText(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    return text;
  }
  function shown(name) {
    var text = name.replace(/[^\x20-\x7e]/g, '?');
    return text.length > 60 ? text.slice(0, 60) + '…' : text;
  }

  // Inflates `data` to exactly `size` bytes, stopping as soon as it would give more.
  function inflate(data, size, name) {
    if (typeof DecompressionStream !== 'function') return Promise.reject(new Error('this browser cannot unpack a zip'));
    var stream = new Blob([data]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    var reader = stream.getReader();
    var out = new Uint8Array(size);
    var filled = 0;
    function next() {
      return reader.read().then(function (step) {
        if (step.done) {
          if (filled !== size) refuse(shown(name) + ' is damaged');
          return out;
        }
        if (filled + step.value.length > size) {
          reader.cancel().catch(function () {});
          refuse(shown(name) + ' unpacks larger than it says');
        }
        out.set(step.value, filled);
        filled += step.value.length;
        return next();
      });
    }
    return next().catch(function (error) {
      if (/not a course zip/.test(error.message)) throw error;
      refuse(shown(name) + ' is damaged');
    });
  }

  // The entries of the zip in `bytes` (a Uint8Array): a promise of [{name, bytes}], the folders
  // left out and one folder that holds everything taken off the names. Rejects with the reason.
  function readZip(bytes, limits) {
    limits = limits || LIMITS;
    return Promise.resolve().then(function () {
      var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
      var end = -1;
      for (var at = bytes.length - END_SIZE; at >= 0 && at >= bytes.length - END_SIZE - 65535; at--) {
        if (view.getUint32(at, true) === END_MARK) {
          end = at;
          break;
        }
      }
      if (end < 0) refuse('no zip directory in it');
      var count = view.getUint16(end + 10, true);
      var directorySize = view.getUint32(end + 12, true);
      var directoryAt = view.getUint32(end + 16, true);
      if (view.getUint16(end + 4, true) !== 0 || view.getUint16(end + 8, true) !== count)
        refuse('it is split over several disks');
      if (count > limits.entries) refuse('it holds more than ' + limits.entries + ' files');
      if (directoryAt + directorySize > end) refuse('its directory lies outside it');

      var entries = [];
      var at2 = directoryAt;
      var total = 0;
      for (var i = 0; i < count; i++) {
        if (at2 + CENTRAL_SIZE > end || view.getUint32(at2, true) !== CENTRAL_MARK) refuse('its directory is damaged');
        var flags = view.getUint16(at2 + 8, true);
        var method = view.getUint16(at2 + 10, true);
        var crc = view.getUint32(at2 + 16, true);
        var packed = view.getUint32(at2 + 20, true);
        var size = view.getUint32(at2 + 24, true);
        var nameLength = view.getUint16(at2 + 28, true);
        var extraLength = view.getUint16(at2 + 30, true);
        var commentLength = view.getUint16(at2 + 32, true);
        var local = view.getUint32(at2 + 42, true);
        if (at2 + CENTRAL_SIZE + nameLength > end) refuse('its directory is damaged');
        var name = nameText(bytes.subarray(at2 + CENTRAL_SIZE, at2 + CENTRAL_SIZE + nameLength));
        at2 += CENTRAL_SIZE + nameLength + extraLength + commentLength;
        if (flags & 1) refuse(shown(name) + ' is encrypted');
        if (method !== 0 && method !== 8) refuse(shown(name) + ' is packed in a way this page does not read');
        if (size > limits.entryBytes || (total += size) > limits.totalBytes)
          refuse(shown(name) + ' is too large for a course\'s file');
        if (method === 0 && packed !== size) refuse(shown(name) + ' is damaged');
        entries.push({ name: name, method: method, crc: crc, packed: packed, size: size, local: local });
      }

      // One folder around everything (a zip of a folder) is no part of the names.
      var top = '';
      if (entries.length && entries[0].name.indexOf('/') > 0) {
        var first = entries[0].name.slice(0, entries[0].name.indexOf('/') + 1);
        if (first !== 'holes/' && entries.every(function (e) {
          return e.name.indexOf(first) === 0;
        })) top = first;
      }
      var seen = {};
      var files = [];
      entries.forEach(function (e) {
        var name = e.name.slice(top.length);
        if (name === '' || name === 'holes/') return; // the folders themselves
        if (!plainName(name)) refuse('it holds "' + shown(name) + '", which no course does');
        if (seen[name.toLowerCase()]) refuse(shown(name) + ' is in it twice');
        seen[name.toLowerCase()] = true;
        if (e.local + LOCAL_SIZE > bytes.length || view.getUint32(e.local, true) !== LOCAL_MARK)
          refuse(shown(name) + ' is damaged');
        var dataAt = e.local + LOCAL_SIZE + view.getUint16(e.local + 26, true) + view.getUint16(e.local + 28, true);
        if (dataAt + e.packed > bytes.length) refuse(shown(name) + ' is damaged');
        files.push({ name: name, entry: e, data: bytes.subarray(dataAt, dataAt + e.packed) });
      });
      return files.reduce(function (done, f) {
        return done.then(function (list) {
          var unpacked = f.entry.method === 0 ? Promise.resolve(f.data.slice()) : inflate(f.data, f.entry.size, f.name);
          return unpacked.then(function (out) {
            if (crc32(out) !== f.entry.crc) refuse(shown(f.name) + ' is damaged');
            list.push({ name: f.name, bytes: out });
            return list;
          });
        });
      }, Promise.resolve([]));
    });
  }

  // Whether `bytes` begin as a zip does.
  function isZip(bytes) {
    return bytes.length >= 4 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 3 && bytes[3] === 4;
  }

  var api = { LIMITS: LIMITS, readZip: readZip, isZip: isZip, crc32: crc32 };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenZip = api;
})(this);
