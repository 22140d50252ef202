// Writes small zips for the tests, sound or damaged on purpose: each entry
// {name, bytes, method (0 stored, 8 deflated), and what to falsify: crc, size, flags}.
'use strict';
const zlib = require('node:zlib');
const { crc32 } = require('../../web/zip_reader.js');

function makeZip(entries) {
  const locals = [];
  const centrals = [];
  let offset = 0;
  for (const e of entries) {
    const bytes = Buffer.from(e.bytes);
    const method = e.method === undefined ? 8 : e.method;
    const data = method === 8 ? zlib.deflateRawSync(bytes) : bytes;
    const name = Buffer.from(e.name, 'latin1');
    const crc = e.crc === undefined ? crc32(bytes) : e.crc;
    const size = e.size === undefined ? bytes.length : e.size;
    const head = (mark, length) => {
      const b = Buffer.alloc(length);
      b.writeUInt32LE(mark, 0);
      return b;
    };
    const local = head(0x04034b50, 30);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(e.flags || 0, 6);
    local.writeUInt16LE(method, 8);
    local.writeUInt32LE(crc, 14);
    local.writeUInt32LE(data.length, 18);
    local.writeUInt32LE(size, 22);
    local.writeUInt16LE(name.length, 26);
    const central = head(0x02014b50, 46);
    central.writeUInt16LE(20, 4);
    central.writeUInt16LE(20, 6);
    central.writeUInt16LE(e.flags || 0, 8);
    central.writeUInt16LE(method, 10);
    central.writeUInt32LE(crc, 16);
    central.writeUInt32LE(data.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offset, 42);
    locals.push(local, name, data);
    centrals.push(central, name);
    offset += local.length + name.length + data.length;
  }
  const directory = Buffer.concat(centrals);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return new Uint8Array(Buffer.concat([...locals, directory, end]));
}

module.exports = { makeZip };
