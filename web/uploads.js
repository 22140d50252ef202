// What the player uploads: their own files (the saved games, the club values, the snapshot, the
// kept rounds) or a course for drive C or D (a zip from glenbrassie-course pack, or its files).
// Every saved game, club table, snapshot and course is read by the game's own reader before
// anything is kept, and an upload is taken whole or not at all: the first fault refuses it with
// its reason. [mend: upload-read-by-game]
(function (root) {
  'use strict';

  var Files = root.GlenFiles || (typeof require === 'function' ? require('./player_files.js') : null);
  var Zip = root.GlenZip || (typeof require === 'function' ? require('./zip_reader.js') : null);
  var Drives = root.GlenDrives || (typeof require === 'function' ? require('./drives.js') : null);
  var Rounds = root.GlenRounds || (typeof require === 'function' ? require('./rounds.js') : null);

  // Sizes refused before a byte is read: reading a file of gigabytes would fail half way.
  // [mend: upload-size-first]
  var MAX_ZIP_BYTES = Zip.LIMITS.totalBytes;
  var MAX_FILE_BYTES = 1 << 20; // a course file; the player's are smaller still
  var MAX_FILES = Zip.LIMITS.entries;
  // The kinds of glen_web_check_file (src/program/game_files.h).
  var KINDS = { ClubTable: 0, Course: 1, SavedGame: 2, Snapshot: 3 };

  function megabytes(n) {
    return Math.round(n / (1 << 20)) + ' MB';
  }
  function isZipName(name) {
    return /\.zip$/i.test(name);
  }
  function refused(why) {
    return { error: why + '; nothing was changed' };
  }

  // The chosen files ([{name, size}], as File objects are) refused by their sizes alone, or null.
  function refuseBySize(chosen) {
    if (!chosen.length) return 'no file chosen';
    if (chosen.length > MAX_FILES) return 'more than ' + MAX_FILES + ' files chosen';
    var total = 0;
    for (var i = 0; i < chosen.length; i++) {
      var f = chosen[i];
      var most = isZipName(f.name) ? MAX_ZIP_BYTES : MAX_FILE_BYTES;
      if (!(f.size <= most)) return f.name + ' is too large (' + megabytes(f.size) + ') for a file of the game';
      total += f.size;
    }
    if (total > MAX_ZIP_BYTES) return 'the files chosen are too large together (' + megabytes(total) + ')';
    return null;
  }

  // A promise of [{name, bytes}] for the chosen File objects; rejects with a plain reason.
  function readChosen(chosen) {
    return Promise.all(chosen.map(function (file) {
      return Promise.resolve().then(function () {
        return file.arrayBuffer();
      }).then(function (buffer) {
        return { name: file.name, bytes: new Uint8Array(buffer) };
      }, function (error) {
        throw new Error(file.name + ' cannot be read (' + (error && error.message ? error.message : error) + ')');
      });
    }));
  }

  // `game`: {check(kind, files) -> "" or the reason, courseOn(letter) -> COURSE.DAT's bytes or
  // null}. A promise of {error} | {player: [{name, letter, bytes}]} | {course: {name, files}}.
  function examine(uploads, game) {
    var zips = uploads.filter(function (u) {
      return isZipName(u.name) || Zip.isZip(u.bytes);
    });
    var courseDat = uploads.some(function (u) {
      return u.name.toLowerCase() === 'course.dat';
    });
    if (zips.length && uploads.length > 1) return Promise.resolve(refused('a course zip goes up on its own'));
    if (zips.length) {
      return Zip.readZip(zips[0].bytes).then(function (files) {
        return examineCourse(zips[0].name, files, game);
      }, function (error) {
        return refused(zips[0].name + ': ' + error.message);
      });
    }
    if (courseDat) return Promise.resolve(examineCourse('the course', uploads, game));
    return Promise.resolve(examinePlayers(uploads, game));
  }

  function examineCourse(what, files, game) {
    var picked = Drives.courseFiles(files);
    if (picked.error) return refused(what + ' is not a sound course: ' + picked.error);
    var reason = game.check(KINDS.Course, picked.files);
    if (reason) return refused(what + ' is not a sound course: ' + reason);
    return { course: { name: picked.name, files: picked.files } };
  }

  function examinePlayers(uploads, game) {
    var shaped = Files.checkUploads(uploads);
    if (shaped.error) return shaped;
    var taken = {};
    var files = [];
    for (var i = 0; i < shaped.files.length; i++) {
      var f = shaped.files[i];
      var letter = Files.savedGameDrive(uploads[i].name);
      var target = letter ? 'drive-' + letter : f.name;
      if (taken[target]) return refused((letter ? 'the saved game of drive ' + letter.toUpperCase() : f.name) + ' is chosen twice');
      taken[target] = true;
      var reason;
      if (letter) {
        var course = game.courseOn(letter);
        var check = [{ name: Drives.SAVED_GAME, bytes: f.bytes }];
        if (course) check.push({ name: 'COURSE.DAT', bytes: course });
        reason = game.check(KINDS.SavedGame, check);
      } else if (Rounds.storedName(f.name)) {
        // A kept round's file is taken by its shape (player_files.js): the table keeps a damaged
        // line as it stands, and a recording is read by the game when it is watched.
        reason = '';
      } else {
        reason = game.check(f.name === 'distance.clb' ? KINDS.ClubTable : KINDS.Snapshot, [f]);
      }
      if (reason) return refused(uploads[i].name + ' cannot be read by the game (' + reason + ')');
      files.push({ name: letter ? Drives.SAVED_GAME : f.name, letter: letter, bytes: f.bytes, given: uploads[i].name });
    }
    return { player: files };
  }

  var api = { KINDS: KINDS, MAX_FILE_BYTES: MAX_FILE_BYTES, MAX_ZIP_BYTES: MAX_ZIP_BYTES, refuseBySize: refuseBySize,
    readChosen: readChosen, examine: examine };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenUploads = api;
})(this);
