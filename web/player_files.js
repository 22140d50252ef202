// The player's own files, which the browser keeps and the page moves between machines: which
// names they have, and whether an upload can be one of them. Each drive's saved game travels as
// CONTINUE-A.GME ... CONTINUE-D.GME; a CONTINUE.GME alone is drive A's (GLENLINK's, as it was
// before every drive had a course).
(function (root) {
  'use strict';

  var NAMES = ['CONTINUE-A.GME', 'CONTINUE-B.GME', 'CONTINUE-C.GME', 'CONTINUE-D.GME', 'distance.clb', 'hold.dat'];
  var SAVED_GAMES = { 'continue.gme': 'a', 'continue-a.gme': 'a', 'continue-b.gme': 'b', 'continue-c.gme': 'c',
    'continue-d.gme': 'd' };
  var MAX_TEXT_BYTES = 65536;
  var IMAGE_MARK = 0xfd; // a screen image's first byte
  var IMAGE_HEADER = 7;
  // The kept rounds' files (rounds.js) travel with these.
  var rounds = root.GlenRounds || (typeof require === 'function' ? require('./rounds.js') : null);

  // The player's file of that name, spelled as the game spells it, or null.
  function playerFileName(name) {
    var lower = String(name).toLowerCase();
    if (lower === 'continue.gme') return 'CONTINUE.GME';
    for (var i = 0; i < NAMES.length; i++) if (NAMES[i].toLowerCase() === lower) return NAMES[i];
    return null;
  }

  // The drive whose saved game the file of that name is, or null.
  function savedGameDrive(name) {
    return SAVED_GAMES[String(name).toLowerCase()] || null;
  }

  function isItemText(bytes) {
    for (var i = 0; i < bytes.length; i++) {
      var b = bytes[i];
      if (!((b >= 32 && b < 127) || b === 9 || b === 10 || b === 13 || b === 26)) return false;
    }
    return true;
  }

  // {name} when `bytes` can be the player's file `name`, else {error}: a message for the page.
  // A file that only looks right may still be damaged; the game then reports it as it would
  // on disk.
  function checkUpload(name, bytes) {
    var file = playerFileName(name);
    var round = !file && rounds ? rounds.checkUpload(name, bytes) : null;
    if (round) return round;
    if (!file) return { error: name + ' is not one of the player\'s files (' + NAMES.join(', ') + ', rounds.tsv, round-N.keys) nor a course' };
    if (file === 'hold.dat') {
      if (bytes.length < IMAGE_HEADER || bytes[0] !== IMAGE_MARK || bytes.length > IMAGE_HEADER + 65536)
        return { error: name + ' is not a screen image' };
    } else if (bytes.length === 0 || bytes.length > MAX_TEXT_BYTES || !isItemText(bytes)) {
      return { error: name + ' is not a file of the game\'s items' };
    }
    return { name: file };
  }

  // All the uploads ([{name, bytes}]) or none: {files: [{name, bytes}]} or {error}.
  function checkUploads(uploads) {
    var files = [];
    if (!uploads.length) return { error: 'no file chosen' };
    for (var i = 0; i < uploads.length; i++) {
      var checked = checkUpload(uploads[i].name, uploads[i].bytes);
      if (checked.error) return { error: checked.error + '; nothing was changed' };
      files.push({ name: checked.name, bytes: uploads[i].bytes });
    }
    return { files: files };
  }

  var api = { NAMES: NAMES, playerFileName: playerFileName, savedGameDrive: savedGameDrive, checkUpload: checkUpload, checkUploads: checkUploads };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenFiles = api;
})(this);
