// A course on every drive, as the window's launcher lays out the player's folder: drive A
// GLENLINK and drive B KILDRUM, brought up to date at every start; drives C and D the player's
// own, the same two courses until the player puts one there. Each drive keeps its own saved
// game. The browser keeps each file under its place in the folder: "distance.clb", "hold.dat",
// "rounds.tsv", "rounds/round-1.keys", "drive-a/CONTINUE.GME", "drive-c/COURSE.DAT" ...
(function (root) {
  'use strict';

  // The kept rounds (rounds.js) live in the game's own folder.
  var Rounds = root.GlenRounds || (typeof require === 'function' ? require('./rounds.js') : null);

  var HOME = '/player';
  var LETTERS = ['a', 'b', 'c', 'd'];
  var SHIPPED = { a: '/course', b: '/course-b', c: '/course', d: '/course-b' };
  var OWN = { c: true, d: true }; // the player's own drives
  var HOME_FILES = ['distance.clb', 'hold.dat'];
  var SAVED_GAME = 'CONTINUE.GME';

  function folderOf(letter) {
    return HOME + '/drive-' + letter;
  }

  function plainName(name) {
    return typeof name === 'string' && name.length > 0 && name.length <= 64 && name[0] !== '.' &&
      /^[\x21-\x7e][\x20-\x7e]*$/.test(name) && !/[\\/:]/.test(name);
  }
  function sameName(a, b) {
    return a.toLowerCase() === b.toLowerCase();
  }

  // Files of a drive that belong to the player, never to its course: the saved game, and the
  // saved games kept aside as NAME.GME when another course came onto the drive.
  function isPlayersOnDrive(name) {
    return /\.gme$/i.test(name) || HOME_FILES.some(function (h) {
      return sameName(h, name);
    });
  }

  // {letter, name} of a stored key (letter null for the game's own folder), or null for a key
  // that names no file of the folder.
  function parseKey(key) {
    if (typeof key !== 'string') return null;
    var home = HOME_FILES.filter(function (h) {
      return sameName(h, key);
    })[0];
    if (home) return { letter: null, name: home };
    var round = Rounds.storedName(key);
    if (round) return { letter: null, name: round };
    if (sameName(key, SAVED_GAME)) return { letter: null, name: SAVED_GAME }; // from before the drives
    var m = /^drive-([a-d])\/(.+)$/.exec(key);
    if (!m || !plainName(m[2])) return null;
    // Only the player's own drives keep a course; A and B keep only saved games.
    if (!OWN[m[1]] && !isPlayersOnDrive(m[2])) return null;
    return { letter: m[1], name: m[2] };
  }
  function keyOf(letter, name) {
    return letter ? 'drive-' + letter + '/' + name : name;
  }
  // The key under which a file of the folder is kept, or null for one that is not kept (a
  // shipped course's file, a temporary).
  function keyOfPath(path) {
    if (path.indexOf(HOME + '/') !== 0) return null;
    var rest = path.slice(HOME.length + 1);
    var parsed = parseKey(rest);
    if (!parsed || (parsed.letter === null && parsed.name === SAVED_GAME)) return null;
    if (parsed.letter && !isPlayersOnDrive(parsed.name)) return null; // the game writes no course
    return keyOf(parsed.letter, parsed.name);
  }

  // The course's name: COURSE.DAT's first item, as the game reads it (up to a comma or the line
  // end, blanks and quotes round it taken off).
  function courseName(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length && i < 200; i++) {
      var c = bytes[i];
      if (c === 13 || c === 10 || c === 44) break;
      text += String.fromCharCode(c);
    }
    return text.trim().replace(/^"/, '').replace(/"$/, '').trim();
  }

  // The files that make the course named by COURSE.DAT among `files` ([{name, bytes}]): COURSE.DAT
  // and the pictures NAME.uN and NAME.lN; {files, name} or {error}.
  function courseFiles(files) {
    var dat = files.filter(function (f) {
      return sameName(f.name, 'COURSE.DAT');
    });
    if (dat.length !== 1) return { error: dat.length ? 'it holds COURSE.DAT twice' : 'it holds no COURSE.DAT' };
    var name = courseName(dat[0].bytes);
    if (!/^[A-Za-z0-9_-]{1,8}$/.test(name))
      return { error: 'its course name "' + name.slice(0, 60) + '" is not 1-8 letters, digits, - or _' };
    var picture = new RegExp('^' + name.replace(/-/g, '\\-') + '\\.[ul][0-9]+$', 'i');
    var kept = [{ name: 'COURSE.DAT', bytes: dat[0].bytes }];
    files.forEach(function (f) {
      if (picture.test(f.name)) kept.push({ name: f.name, bytes: f.bytes });
    });
    return { files: kept, name: name };
  }

  function exists(FS, path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  function filesIn(FS, folder) {
    return FS.readdir(folder).filter(function (n) {
      return n !== '.' && n !== '..' && FS.isFile(FS.stat(folder + '/' + n).mode);
    });
  }
  function mkdirs(FS) {
    [HOME].concat(LETTERS.map(folderOf)).forEach(function (f) {
      if (!exists(FS, f)) FS.mkdir(f);
    });
  }
  // The drive's course files (everything but the player's) go; the player's stay.
  function clearCourse(FS, letter) {
    var folder = folderOf(letter);
    filesIn(FS, folder).forEach(function (n) {
      if (!isPlayersOnDrive(n)) FS.unlink(folder + '/' + n);
    });
  }
  function copyShipped(FS, letter) {
    var from = SHIPPED[letter];
    if (!exists(FS, from)) return;
    filesIn(FS, from).forEach(function (n) {
      if (!isPlayersOnDrive(n)) FS.writeFile(folderOf(letter) + '/' + n, FS.readFile(from + '/' + n));
    });
  }

  // The course on each drive: [{letter, name, own}], `own` when the player put it there.
  function courses(FS, owned) {
    return LETTERS.map(function (letter) {
      var folder = folderOf(letter);
      var dat = filesIn(FS, folder).filter(function (n) {
        return sameName(n, 'COURSE.DAT');
      })[0];
      return { letter: letter, name: dat ? courseName(FS.readFile(folder + '/' + dat)) : '', own: !!owned[letter] };
    });
  }

  // The folder where the module's check reads (src/web_checks.cpp), holding only `files` while
  // `body(folder)` runs.
  function inCheckFolder(FS, files, body) {
    var folder = '/check';
    FS.mkdir(folder);
    try {
      files.forEach(function (f) {
        FS.writeFile(folder + '/' + f.name, f.bytes);
      });
      return body(folder);
    } finally {
      filesIn(FS, folder).forEach(function (n) {
        FS.unlink(folder + '/' + n);
      });
      FS.rmdir(folder);
    }
  }

  // The player's folder with the drives, at the first start. `stored` are the browser's files
  // ([{key, bytes}]); `check(kind, folder)` is the game's reader ("" or the reason). Returns
  // {owned: {c, d}, changes: {puts, deletes} for the storage, messages: [text]}. A stored file
  // the game cannot read is left out of the folder (and kept in the storage until the game
  // saves over it), so that it never stops every start. [mend: stored-file-passed-over]
  function setUp(FS, stored, check, kinds) {
    mkdirs(FS);
    var messages = [];
    var changes = { puts: [], deletes: [] };
    var byKey = {};
    stored.forEach(function (f) {
      var parsed = parseKey(f.key);
      if (parsed) byKey[keyOf(parsed.letter, parsed.name)] = { parsed: parsed, bytes: f.bytes, key: f.key };
    });
    // Today's saved game from before the drives: it was played on GLENLINK, drive A's course.
    if (byKey[SAVED_GAME]) {
      var old = byKey[SAVED_GAME];
      if (!byKey['drive-a/' + SAVED_GAME]) {
        byKey['drive-a/' + SAVED_GAME] = { parsed: { letter: 'a', name: SAVED_GAME }, bytes: old.bytes };
        changes.puts.push({ key: 'drive-a/' + SAVED_GAME, bytes: old.bytes });
        changes.deletes.push(old.key);
      } else {
        messages.push('An older saved game is kept aside: drive A has a saved game of its own.');
      }
      delete byKey[SAVED_GAME];
    }

    var owned = {};
    LETTERS.forEach(function (letter) {
      var own = Object.keys(byKey).filter(function (k) {
        return byKey[k].parsed.letter === letter && !isPlayersOnDrive(byKey[k].parsed.name);
      });
      if (OWN[letter] && own.some(function (k) {
        return sameName(byKey[k].parsed.name, 'COURSE.DAT');
      })) {
        owned[letter] = true;
        own.forEach(function (k) {
          FS.writeFile(folderOf(letter) + '/' + byKey[k].parsed.name, byKey[k].bytes);
        });
      } else {
        copyShipped(FS, letter);
      }
    });

    function checked(kind, files, what) {
      var reason = inCheckFolder(FS, files, function (folder) {
        return check(kind, folder);
      });
      if (reason) messages.push('Your stored ' + what + ' cannot be read (' + reason + ') and is not used.');
      return !reason;
    }
    HOME_FILES.forEach(function (name) {
      var f = byKey[name];
      if (!f) return;
      var kind = name === 'distance.clb' ? kinds.ClubTable : kinds.Snapshot;
      var what = name === 'distance.clb' ? 'club values (distance.clb)' : name;
      if (checked(kind, [{ name: name, bytes: f.bytes }], what)) FS.writeFile(HOME + '/' + name, f.bytes);
    });
    Object.keys(byKey).forEach(function (k) {
      var f = byKey[k];
      if (!f.parsed.letter || !isPlayersOnDrive(f.parsed.name)) return;
      var folder = folderOf(f.parsed.letter);
      if (!sameName(f.parsed.name, SAVED_GAME)) { // a round kept aside: read when it is back
        FS.writeFile(folder + '/' + f.parsed.name, f.bytes);
        return;
      }
      var dat = filesIn(FS, folder).filter(function (n) {
        return sameName(n, 'COURSE.DAT');
      })[0];
      var files = [{ name: SAVED_GAME, bytes: f.bytes }];
      if (dat) files.push({ name: 'COURSE.DAT', bytes: FS.readFile(folder + '/' + dat) });
      if (checked(kinds.SavedGame, files, 'saved game on drive ' + f.parsed.letter.toUpperCase()))
        FS.writeFile(folder + '/' + SAVED_GAME, f.bytes);
    });
    // The rounds' table keeps a damaged line as it stands (the panel names it), and a recording
    // is read when it is watched: neither stops a start.
    Object.keys(byKey).forEach(function (k) {
      var f = byKey[k];
      if (f.parsed.letter || !Rounds.storedName(f.parsed.name)) return;
      writeHomeFile(FS, f.parsed.name, f.bytes);
    });
    shippedClubs(FS, false);
    return { owned: owned, changes: changes, messages: messages };
  }

  // A file of the game's own folder by its key ("rounds/round-1.keys" in its folder).
  function writeHomeFile(FS, name, bytes) {
    var slash = name.lastIndexOf('/');
    if (slash > 0 && !exists(FS, HOME + '/' + name.slice(0, slash))) FS.mkdir(HOME + '/' + name.slice(0, slash));
    FS.writeFile(HOME + '/' + name, bytes);
  }

  // The club values the game ships with, until the player saves their own (or, with `again`,
  // in place of the player's).
  function shippedClubs(FS, again) {
    var shipped = SHIPPED.a + '/distance.clb';
    if ((again || !exists(FS, HOME + '/distance.clb')) && exists(FS, shipped))
      FS.writeFile(HOME + '/distance.clb', FS.readFile(shipped));
  }

  // At every start: the shipped courses afresh on every drive that holds no course of the
  // player's, and the game's arguments.
  function refresh(FS, owned) {
    LETTERS.forEach(function (letter) {
      if (!owned[letter]) copyShipped(FS, letter);
    });
    shippedClubs(FS, false);
  }
  function programArguments() {
    var args = ['--home', HOME];
    LETTERS.forEach(function (letter) {
      args.push('--drive', letter + '=' + folderOf(letter));
    });
    return args;
  }
  // The drives a round is watched on: the player's, once their folder is set up, else the
  // shipped courses where the player's would stand (a link's viewer has no folder opened). The
  // replay only reads them: it plays on copies.
  function watchDrives(folderReady) {
    var args = [];
    LETTERS.forEach(function (letter) {
      args.push('--drive', letter + '=' + (folderReady ? folderOf(letter) : SHIPPED[letter]));
    });
    return args;
  }

  // Puts the course `course` ({name, files}) on drive `letter` of the folder and says what the
  // storage must change: the old course's files go, the new ones come, and a saved game of
  // another course is kept aside as OLDNAME.GME (and NAME.GME, kept aside before, comes back).
  // `storedKeys` are the keys the storage holds now.
  function putCourse(FS, letter, course, storedKeys) {
    var folder = folderOf(letter);
    var changes = { puts: [], deletes: [] };
    var said = [];
    var oldDat = filesIn(FS, folder).filter(function (n) {
      return sameName(n, 'COURSE.DAT');
    })[0];
    var oldName = oldDat ? courseName(FS.readFile(folder + '/' + oldDat)) : '';
    storedKeys.forEach(function (key) {
      var parsed = parseKey(key);
      if (parsed && parsed.letter === letter && !isPlayersOnDrive(parsed.name)) changes.deletes.push(key);
    });
    var moves = [];
    if (oldName && /^[A-Za-z0-9_-]{1,8}$/.test(oldName) && !sameName(oldName, course.name)) {
      var aside = oldName + '.GME';
      if (exists(FS, folder + '/' + SAVED_GAME)) {
        if (exists(FS, folder + '/' + aside))
          return { error: 'the round stored on drive ' + letter.toUpperCase() + ' for ' + oldName + ' cannot be kept aside: ' + aside + ' is there already' };
        moves.push([SAVED_GAME, aside]);
        said.push('the round stored for ' + oldName + ' is kept aside');
      }
      var back = filesIn(FS, folder).filter(function (n) {
        return sameName(n, course.name + '.GME');
      })[0];
      if (back && (!exists(FS, folder + '/' + SAVED_GAME) || moves.length)) {
        moves.push([back, SAVED_GAME]);
        said.push('the round stored for ' + course.name + ' is back');
      }
    }
    clearCourse(FS, letter);
    // Both moves read first: one's target may be the other's source.
    var moved = moves.map(function (m) {
      var bytes = FS.readFile(folder + '/' + m[0]);
      FS.unlink(folder + '/' + m[0]);
      changes.deletes.push(keyOf(letter, m[0]));
      return { name: m[1], bytes: bytes };
    });
    moved.forEach(function (m) {
      FS.writeFile(folder + '/' + m.name, m.bytes);
      changes.puts.push({ key: keyOf(letter, m.name), bytes: m.bytes });
    });
    course.files.forEach(function (f) {
      FS.writeFile(folder + '/' + f.name, f.bytes);
      changes.puts.push({ key: keyOf(letter, f.name), bytes: f.bytes });
    });
    // A key both deleted and put stays.
    changes.deletes = changes.deletes.filter(function (k) {
      return !changes.puts.some(function (p) {
        return p.key === k;
      });
    });
    return { changes: changes, said: said };
  }

  var api = {
    HOME: HOME, LETTERS: LETTERS, SAVED_GAME: SAVED_GAME, folderOf: folderOf, parseKey: parseKey, keyOf: keyOf,
    keyOfPath: keyOfPath, courseName: courseName, courseFiles: courseFiles, isPlayersOnDrive: isPlayersOnDrive,
    inCheckFolder: inCheckFolder, setUp: setUp, refresh: refresh, programArguments: programArguments,
    watchDrives: watchDrives, writeHomeFile: writeHomeFile,
    putCourse: putCourse, courses: courses, shippedClubs: shippedClubs,
  };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenDrives = api;
})(this);
