// The page around the module: the console's screen in the canvas, its keyboard, its beeper, the
// player's folder kept in the browser's storage, and the buttons. The module calls Module.page
// (src/platform/web/library.js); tests and tools call window.glenbrassie.
(function () {
  'use strict';

  var PLAYER = GlenDrives.HOME;
  var IDLE_WAKE_LIMIT = 15; // keys typed ahead, as on the console
  // A round watched again runs on the module's own copy of the course, in a folder of its own:
  // nothing of the player's folder is read or written.
  var WATCH = '/watch';

  var params = new URLSearchParams(window.location.search);
  var stage = document.getElementById('stage');
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var picture = document.createElement('canvas'); // the screen, one pixel a pixel
  var pictureContext = picture.getContext('2d');
  var messageLine = document.getElementById('message');
  var endedPanel = document.getElementById('ended');

  function say(text) {
    messageLine.textContent = text;
  }

  // ---- Faults that nothing else reports ---------------------------------------------------
  function showFault(text) {
    document.getElementById('ended-text').textContent = 'Something went wrong; reload the page to play again.';
    document.getElementById('ended-detail').textContent = text;
    document.getElementById('again').style.display = 'none';
    endedPanel.classList.add('shown');
  }
  window.addEventListener('error', function (event) {
    showFault(String(event.message || event.error));
  });
  window.addEventListener('unhandledrejection', function (event) {
    showFault(String(event.reason));
  });

  // ---- Picture ----------------------------------------------------------------------------
  // 4:3 and as large as the stage allows, in whole device pixels, drawn without smoothing.
  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var width = stage.clientWidth, height = stage.clientHeight;
    var w = Math.min(width, (height * 4) / 3);
    var h = (w * 3) / 4;
    var deviceWidth = Math.max(1, Math.floor(w * ratio));
    var deviceHeight = Math.max(1, Math.floor(h * ratio));
    if (canvas.width !== deviceWidth || canvas.height !== deviceHeight) {
      canvas.width = deviceWidth;
      canvas.height = deviceHeight;
    }
    canvas.style.width = deviceWidth / ratio + 'px';
    canvas.style.height = deviceHeight / ratio + 'px';
    canvas.style.left = Math.floor((width - deviceWidth / ratio) / 2) + 'px';
    canvas.style.top = Math.floor((height - deviceHeight / ratio) / 2) + 'px';
    draw();
  }
  function draw() {
    context.imageSmoothingEnabled = false;
    if (picture.width > 0) context.drawImage(picture, 0, 0, canvas.width, canvas.height);
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  if (typeof ResizeObserver === 'function') new ResizeObserver(layout).observe(stage);

  var framesShown = 0, firstFrameAt = null, lastFrameAt = null;
  function show(rgba, width, height) {
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
    }
    pictureContext.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    draw();
    framesShown++;
    lastFrameAt = performance.now();
    if (firstFrameAt === null) firstFrameAt = lastFrameAt; // since the page began to load
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }

  function stamp() {
    var d = new Date();
    function two(n) {
      return (n < 10 ? '0' : '') + n;
    }
    return '' + d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' + two(d.getHours()) +
      two(d.getMinutes()) + two(d.getSeconds());
  }
  function download(name, blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  }
  // The screen pixel for pixel, as the window's screenshots are: 320x200 or 640x200.
  function screenshot() {
    if (!picture.width) return;
    picture.toBlob(function (blob) {
      if (blob) download('glenbrassie-' + stamp() + '.png', blob);
    }, 'image/png');
  }

  // ---- Keyboard ---------------------------------------------------------------------------
  var keys = new GlenKeys.KeyBuffer(IDLE_WAKE_LIMIT);
  var waiter = null; // the module, waiting for a key: {wake, timer}
  var waitingListeners = [];
  var watching = false; // a test asked for the snapshots after keys
  var keyTaken = false; // a key came since the last snapshot after a key
  var afterKey = null; // {snapshot} at the first wait for a key after the last key
  var afterKeyListeners = [];

  function wake() {
    if (!waiter) return;
    var w = waiter;
    waiter = null;
    clearTimeout(w.timer);
    w.wake();
  }
  window.addEventListener('keydown', function (event) {
    startAudio();
    var action = GlenKeys.pageAction(event);
    if (action) {
      event.preventDefault();
      if (action === 'fullscreen') toggleFullscreen();
      else if (action === 'companion') showCompanion(!companionShown);
      else screenshot();
      return;
    }
    if (event.target && event.target.tagName === 'INPUT') return;
    if (roundsPanel && roundsPanel.shown()) { // its buttons take the keys; Esc closes it
      if (event.key === 'Escape') roundsPanel.hide();
      return;
    }
    var text = GlenKeys.keyText(event);
    if (text === null) return;
    // Keys the game takes neither scroll the page nor reach the browser's own shortcuts.
    event.preventDefault();
    typeKey(text);
  });
  // A key typed on the keyboard or tapped on the companion: into the console's buffer, once.
  function typeKey(text) {
    startAudio();
    // Another tab plays: this one's keys answer nothing, but for a round watched from a link.
    if (!playsHere && !watchRun.active && !watchRun.fromLink) return;
    if (endedPanel.classList.contains('shown')) {
      if (text === '\r') document.getElementById('again').click();
      return;
    }
    keys.push(text);
    keyTaken = true;
    afterKey = null;
    wake();
  }
  window.addEventListener('pointerdown', startAudio);

  // ---- The companion ------------------------------------------------------------------------
  // Shown unless the player hid it: on touch screens and for a first game it is the way in.
  var companion = new GlenCompanion.Companion({ root: document.getElementById('companion'), typeKey: typeKey });
  GlenCompanion.watchPads(companion, window);
  var companionButton = document.getElementById('companion-button');
  var companionShown = true;
  var companionSaid = null;
  try {
    var kept = window.localStorage.getItem('glenbrassie.companion');
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    var played = window.localStorage.getItem('glenbrassie.played') === '1';
    companionShown = kept === null ? touch || !played : kept === '1';
  } catch (e) {
    companionShown = true;
  }
  function showCompanion(shown) {
    companionShown = shown;
    document.body.classList.toggle('companion-hidden', !shown);
    companionButton.setAttribute('aria-pressed', shown ? 'true' : 'false');
    try {
      window.localStorage.setItem('glenbrassie.companion', shown ? '1' : '0');
    } catch (e) {
      /* the choice then lasts for this page only */
    }
    layout();
  }
  document.body.classList.toggle('companion-hidden', !companionShown);
  companionButton.setAttribute('aria-pressed', companionShown ? 'true' : 'false');
  companionButton.addEventListener('click', function () {
    showCompanion(!companionShown);
    closeMenu();
  });
  var bar = document.getElementById('bar');
  var menuButton = document.getElementById('menu-button');
  function closeMenu() {
    bar.classList.remove('open');
    menuButton.setAttribute('aria-expanded', 'false');
  }
  menuButton.addEventListener('click', function () {
    var open = !bar.classList.contains('open');
    bar.classList.toggle('open', open);
    menuButton.setAttribute('aria-expanded', open ? 'true' : 'false');
  });
  Array.prototype.forEach.call(document.querySelectorAll('#page-menu .page-button'), function (b) {
    if (b.id !== 'upload-label') b.addEventListener('click', closeMenu);
  });

  // ---- Sound ------------------------------------------------------------------------------
  var notes = new GlenSound.NoteQueue();
  var muted = false;
  try {
    muted = window.localStorage.getItem('glenbrassie.mute') === '1';
  } catch (e) {
    muted = false;
  }
  var muteButton = document.getElementById('mute');
  function showMute() {
    muteButton.textContent = muted ? 'Sound on' : 'Sound off';
  }
  showMute();
  muteButton.addEventListener('click', function () {
    muted = !muted;
    try {
      window.localStorage.setItem('glenbrassie.mute', muted ? '1' : '0');
    } catch (e) {
      /* the choice then lasts for this page only */
    }
    showMute();
  });
  function now() {
    return performance.now() / 1000;
  }
  var beeper = new GlenSound.Beeper(function () {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    return AudioContextClass ? new AudioContextClass() : false;
  }, now, {
    set: function (f, ms) { return setTimeout(f, ms); },
    clear: function (id) { clearTimeout(id); },
  });
  function startAudio() {
    beeper.start();
  }
  function tone(frequency, seconds) {
    var note = notes.queue(now(), seconds);
    if (!muted && frequency > 0) beeper.note(frequency, note.start, note.end);
  }

  // ---- The player's folder ----------------------------------------------------------------
  // One folder a drive, each with its course and its own saved game (web/drives.js); the game's
  // own files beside them. The browser keeps each of the player's files under its place there.
  var database = null;
  var restored = []; // [{key, bytes}] from storage, set up in the folder at the first run
  var storedKeys = new Set();
  var folderReady = false;
  var folderWaiters = [];
  var owned = {}; // the drives that hold a course of the player's
  var pendingCourses = {}; // letter: course, put there when the round on that drive has ended
  var pendingWrites = 0;
  var settledListeners = [];
  var playsHere = false; // this tab holds the game (web/tab_lock.js)
  var tabLock = null;

  function storageRefused(why) {
    say('This browser does not keep the game\'s files (' + why + '): a saved game lasts only until the page closes.');
  }
  function openStorage() {
    return new Promise(function (resolve, reject) {
      var request;
      try {
        request = window.indexedDB.open('glenbrassie', 1);
      } catch (e) {
        reject(e);
        return;
      }
      request.onupgradeneeded = function () {
        request.result.createObjectStore('player');
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error('the storage is held by another page'));
      };
    });
  }
  function readStored(db) {
    return new Promise(function (resolve, reject) {
      var files = [];
      var transaction = db.transaction('player', 'readonly');
      var cursor = transaction.objectStore('player').openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (GlenDrives.parseKey(c.key) && c.value instanceof Uint8Array) {
          files.push({ key: c.key, bytes: c.value });
          storedKeys.add(c.key);
        }
        c.continue();
      };
      transaction.oncomplete = function () {
        resolve(files);
      };
      transaction.onerror = function () {
        reject(transaction.error);
      };
    });
  }
  var storageLoaded = false;
  function loadStorage() {
    if (storageLoaded) return Promise.resolve();
    storageLoaded = true;
    return openStorage().then(function (db) {
      database = db;
      return readStored(db);
    }).then(function (files) {
      restored = files;
    }, function (error) {
      database = null;
      storageRefused(String(error && error.message ? error.message : error));
    });
  }
  // This tab's turn to play (one tab at a time), then the player's files: a promise kept once
  // the tab holds the game and its storage is read.
  var turn = null;
  function takeTurn() {
    if (turn) return turn;
    turn = new Promise(function (resolve) {
      tabLock = GlenTabLock.holdLock(function () {
        playsHere = true;
        showElsewhere(null);
        loadStorage().then(resolve);
      }, function () {
        showElsewhere('The game is open in another tab of this browser.');
      }, function () {
        // Another tab plays now: this one stores nothing more and takes no keys.
        playsHere = false;
        database = null;
        keys.clear();
        showElsewhere('The game was taken over by another tab. Reload this page to play here again.');
      });
    });
    return turn;
  }
  function settle() {
    if (pendingWrites > 0) return;
    var listeners = settledListeners;
    settledListeners = [];
    listeners.forEach(function (f) {
      f();
    });
  }
  // Written through at once: a closed tab loses nothing that the game had saved. The changes
  // ({puts: [{key, bytes}], deletes: [key]}) are one transaction: all of them are kept, or none.
  function storeChanges(changes) {
    if (!database || !playsHere) return;
    if (!changes.puts.length && !changes.deletes.length) return;
    pendingWrites++;
    var done = function () {
      pendingWrites--;
      settle();
    };
    try {
      var transaction = database.transaction('player', 'readwrite');
      var files = transaction.objectStore('player');
      changes.deletes.forEach(function (key) {
        files.delete(key);
      });
      changes.puts.forEach(function (p) {
        files.put(p.bytes, p.key);
      });
      transaction.oncomplete = function () {
        changes.deletes.forEach(function (key) {
          storedKeys.delete(key);
        });
        changes.puts.forEach(function (p) {
          storedKeys.add(p.key);
        });
        done();
      };
      transaction.onabort = function () {
        storageRefused(String(transaction.error || 'refused'));
        done();
      };
    } catch (e) {
      storageRefused(String(e));
      done();
    }
  }
  function fileSaved(path) {
    var key = GlenDrives.keyOfPath(path);
    if (key) storeChanges({ puts: [{ key: key, bytes: Module.FS.readFile(path) }], deletes: [] });
    if (key === GlenRounds.TABLE && roundsPanel && roundsPanel.shown()) roundsPanel.refresh();
  }
  // The stored file's bytes as the game has them now (or as stored, before the first run), by
  // its key in the game's own folder ('rounds/round-1.keys').
  function playerFile(name) {
    if (folderReady) return exists(PLAYER + '/' + name) ? Module.FS.readFile(PLAYER + '/' + name) : null;
    for (var i = 0; i < restored.length; i++) if (restored[i].key === name) return restored[i].bytes;
    return null;
  }
  function exists(path) {
    try {
      Module.FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  // The game's own reader of a file of kind `kind` (GlenUploads.KINDS) in `folder`: "" or the reason.
  // (Called straight: ccall would take a module waiting for a key for one that is unwinding.)
  function checkIn(kind) {
    return Module.UTF8ToString(Module._glen_web_check_file(kind));
  }
  function checkFiles(kind, files) {
    return GlenDrives.inCheckFolder(Module.FS, files, function (folder) {
      return checkIn(kind, folder);
    });
  }
  function courseOn(letter) {
    var folder = GlenDrives.folderOf(letter);
    var name = Module.FS.readdir(folder).filter(function (n) {
      return n.toLowerCase() === 'course.dat';
    })[0];
    return name ? Module.FS.readFile(folder + '/' + name) : null;
  }
  // The drive the running round plays on, once it has read its course there; else null.
  function driveInPlay() {
    var json = Module.UTF8ToString(Module._glen_web_snapshot_json());
    var state = json ? JSON.parse(json).state || {} : {};
    return state.courseName && /^[a-d]$/.test(state.dataDrive) ? state.dataDrive : null;
  }
  function showDrives() {
    var text = GlenDrives.courses(Module.FS, owned).map(function (d) {
      return d.letter.toUpperCase() + ' ' + (d.name || '(none)') + (d.own ? ' (yours)' : '');
    }).join(' · ');
    document.getElementById('drives').textContent = 'Drives: ' + text;
  }
  function putCourse(letter, course) {
    var put = GlenDrives.putCourse(Module.FS, letter, course, Array.from(storedKeys));
    if (put.error) return put.error + '; nothing was changed.';
    owned[letter] = true;
    storeChanges(put.changes);
    showDrives();
    return 'Put ' + course.name + ' on drive ' + letter.toUpperCase() +
      (put.said.length ? ': ' + put.said.join(', ') : '') + '.';
  }
  // At every start, as the window's launcher does: the shipped courses afresh on the drives
  // that hold none of the player's, and every stored file read by the game before it is used.
  function prepareFolder() {
    var FS = Module.FS;
    var said = [];
    if (!folderReady) {
      var set = GlenDrives.setUp(FS, restored, checkIn, GlenUploads.KINDS);
      restored = [];
      owned = set.owned;
      storeChanges(set.changes);
      said = set.messages;
      folderReady = true;
      folderWaiters.splice(0).forEach(function (f) {
        f();
      });
    }
    Object.keys(pendingCourses).forEach(function (letter) {
      said.push(putCourse(letter, pendingCourses[letter]));
      delete pendingCourses[letter];
    });
    GlenDrives.refresh(FS, owned);
    showDrives();
    if (said.length) say(said.join(' '));
  }
  function whenFolderReady() {
    return new Promise(function (resolve) {
      if (folderReady) resolve();
      else folderWaiters.push(resolve);
    });
  }
  function programArguments() {
    if (watchRun.bytes) return watchArguments();
    prepareFolder();
    var args = GlenDrives.programArguments();
    if (params.has('clock')) args.push('--clock=' + params.get('clock'));
    if (params.has('date')) args.push('--date=' + params.get('date'));
    return args;
  }

  // ---- The player's files: downloads, uploads, the shipped club values ------------------
  document.getElementById('download').addEventListener('click', function () {
    var found = 0;
    var files = GlenDrives.LETTERS.map(function (letter) {
      return { path: GlenDrives.folderOf(letter) + '/' + GlenDrives.SAVED_GAME,
        name: 'CONTINUE-' + letter.toUpperCase() + '.GME' };
    }).concat(['distance.clb', 'hold.dat'].map(function (name) {
      return { path: PLAYER + '/' + name, name: name };
    }));
    files.forEach(function (f) {
      if (folderReady && exists(f.path)) {
        download(f.name, new Blob([Module.FS.readFile(f.path)], { type: 'application/octet-stream' }));
        found++;
      }
    });
    roundFiles().forEach(function (name) {
      download(GlenRounds.downloadName(name), new Blob([playerFile(name)], { type: 'application/octet-stream' }));
      found++;
    });
    say(found ? 'Downloaded ' + found + ' file' + (found > 1 ? 's' : '') + '.' : 'There are no files of yours yet.');
    canvas.focus();
  });

  var courseChoice = document.getElementById('course-choice');
  var chosenCourse = null;
  function offerDrives(course) {
    chosenCourse = course;
    document.getElementById('course-name').textContent = course.name;
    courseChoice.hidden = false;
    say('');
  }
  function putChosen(letter) {
    var course = chosenCourse;
    chosenCourse = null;
    courseChoice.hidden = true;
    canvas.focus();
    if (!course) return;
    if (driveInPlay() === letter) {
      pendingCourses[letter] = course;
      say(course.name + ' goes onto drive ' + letter.toUpperCase() + ' when this game ends: a round is being played there.');
      return;
    }
    say(putCourse(letter, course));
  }
  document.getElementById('put-c').addEventListener('click', function () {
    putChosen('c');
  });
  document.getElementById('put-d').addEventListener('click', function () {
    putChosen('d');
  });
  document.getElementById('put-cancel').addEventListener('click', function () {
    chosenCourse = null;
    courseChoice.hidden = true;
    say('Nothing was changed.');
    canvas.focus();
  });

  var uploading = false;
  document.getElementById('upload').addEventListener('change', function (event) {
    var chosen = Array.prototype.slice.call(event.target.files || []);
    event.target.value = '';
    if (!playsHere) {
      say(watchRun.fromLink ? 'Your files are opened when you choose Play; nothing was changed.'
        : 'The game is open in another tab; nothing was changed.');
      return;
    }
    var tooLarge = GlenUploads.refuseBySize(chosen);
    if (tooLarge) {
      say(tooLarge + '; nothing was changed.');
      return;
    }
    if (uploading) {
      say('An upload is being checked; nothing was changed.');
      return;
    }
    uploading = true;
    courseChoice.hidden = true;
    say('Checking ' + chosen.length + ' file' + (chosen.length > 1 ? 's' : '') + '…');
    whenFolderReady().then(function () {
      return GlenUploads.readChosen(chosen);
    }).then(function (uploads) {
      return GlenUploads.examine(uploads, { check: checkFiles, courseOn: courseOn });
    }).then(function (result) {
      if (result.error) {
        say(result.error + '.');
      } else if (result.course) {
        offerDrives(result.course);
      } else {
        var changes = { puts: [], deletes: [] };
        result.player.forEach(function (f) {
          if (f.letter) Module.FS.writeFile(GlenDrives.folderOf(f.letter) + '/' + f.name, f.bytes);
          else GlenDrives.writeHomeFile(Module.FS, f.name, f.bytes);
          changes.puts.push({ key: GlenDrives.keyOf(f.letter, f.name), bytes: f.bytes });
        });
        storeChanges(changes);
        if (roundsPanel.shown()) roundsPanel.refresh();
        say('Uploaded ' + result.player.map(function (f) {
          return f.given;
        }).join(', ') + '.');
      }
    }, function (error) {
      say(String(error && error.message ? error.message : error) + '; nothing was changed.');
    }).then(function () {
      uploading = false;
      canvas.focus();
    });
  });

  // The way back from club values of the player's: the saved games stay.
  document.getElementById('shipped-clubs').addEventListener('click', function () {
    canvas.focus();
    if (!playsHere) return;
    whenFolderReady().then(function () {
      GlenDrives.shippedClubs(Module.FS, true);
      storeChanges({ puts: [], deletes: storedKeys.has('distance.clb') ? ['distance.clb'] : [] });
      say('The shipped club values are back (from the next start); your saved games are kept.');
    });
  });

  document.getElementById('fullscreen').addEventListener('click', function () {
    toggleFullscreen();
    canvas.focus();
  });
  document.getElementById('screenshot').addEventListener('click', function () {
    screenshot();
    canvas.focus();
  });

  // ---- Another tab -------------------------------------------------------------------------
  var elsewhere = document.getElementById('elsewhere');
  function showElsewhere(text) {
    elsewhere.classList.toggle('shown', !!text);
    document.getElementById('elsewhere-text').textContent = text || '';
    document.getElementById('take-over').style.display = playsHere || !text ? 'none' : '';
  }
  document.getElementById('take-over').addEventListener('click', function () {
    if (tabLock) tabLock.takeOver();
  });

  // ---- The end of a run -------------------------------------------------------------------
  var endedStatus = null;
  var startAgain = null; // starts the next run, between runs
  function ended(status, text, again) {
    wake();
    keys.clear();
    if (watchRun.next) {
      // A round to watch was asked for while a game ran: it starts as that game ends.
      watchRun.bytes = watchRun.next;
      watchRun.next = null;
      watchRun.active = true;
      setTimeout(again, 0);
      return;
    }
    var watched = watchRun.active;
    watchRun.active = false;
    endedStatus = status;
    startAgain = again;
    // A round watched is no game of the viewer's (a link's viewer has nothing of the page's
    // written).
    if (!watched) {
      try {
        window.localStorage.setItem('glenbrassie.played', '1');
      } catch (e) {
        /* a first game then lasts for this page only */
      }
    }
    // A watched round ends at its recording's end (3: its keys are used up there).
    document.getElementById('ended-text').textContent = watched
      ? (status === 0 || status === 3 ? 'The round has been watched.'
        : status === 2 ? 'This round cannot be watched here.'
          : 'The replay stopped at an error that it does not handle.')
      : status === 0 ? 'The game has ended.'
        : status === 2 ? 'The game could not start.'
          : 'The game stopped at an error that it does not handle.';
    // The recording's place in the module's folder means nothing to the player.
    document.getElementById('ended-detail').textContent = watched && status === 3 ? ''
      : text.trim().replace(watched ? /^[^:\n]*: \/watch\/round\.keys: / : /^$/, '');
    var button = document.getElementById('again');
    button.style.display = '';
    button.textContent = watchRun.fromLink ? 'Play' : 'Play again';
    button.onclick = function () {
      endedPanel.classList.remove('shown');
      endedStatus = null;
      startAgain = null;
      canvas.focus();
      playAfterLink().then(again);
    };
    endedPanel.classList.add('shown');
    button.focus();
  }

  // ---- Rounds watched again ------------------------------------------------------------
  // bytes: the recording for the next run; next: one asked for while a game runs; active: the
  // run is a watched round; fromLink: the page was opened by a link to a round, and the
  // viewer's own files are not opened until the viewer plays.
  var watchRun = { bytes: null, next: null, active: false, fromLink: false };
  function watchArguments() {
    var FS = Module.FS;
    [WATCH, WATCH + '/home'].forEach(function (folder) {
      if (!exists(folder)) FS.mkdir(folder);
    });
    FS.writeFile(WATCH + '/round.keys', watchRun.bytes);
    watchRun.bytes = null;
    watchedSnapshots.length = 0;
    return ['--watch', WATCH + '/round.keys', '--home', WATCH + '/home'].concat(GlenDrives.watchDrives(folderReady));
  }
  function watchRound(bytes) {
    if (endedStatus !== null && startAgain) {
      var again = startAgain;
      watchRun.bytes = bytes;
      watchRun.active = true;
      endedPanel.classList.remove('shown');
      endedStatus = null;
      startAgain = null;
      canvas.focus();
      again();
      return;
    }
    if (!runtimeReady) return;
    if (Module._glen_web_unsaved_work() && !window.confirm('Watching ends the game under way. At the club ' +
      'question the round is stored first; elsewhere it stays as it was stored last. Watch now?')) return;
    watchRun.next = bytes;
    Module._glen_web_end_run();
    canvas.focus();
    wake();
  }
  // After a link's round: the viewer's own files, opened only now.
  function playAfterLink() {
    if (!watchRun.fromLink) return Promise.resolve();
    watchRun.fromLink = false;
    if (window.history && window.history.replaceState)
      window.history.replaceState(null, '', window.location.pathname + window.location.search);
    return takeTurn();
  }
  function linkBroken() {
    document.getElementById('ended-text').textContent = 'This link\'s round cannot be watched.';
    document.getElementById('ended-detail').textContent =
      'The link is broken: the round in it cannot be read (cut short or changed on the way?).';
    var button = document.getElementById('again');
    button.style.display = '';
    button.textContent = 'Play';
    button.onclick = function () {
      endedPanel.classList.remove('shown');
      canvas.focus();
      playAfterLink().then(function () {
        Module.removeRunDependency('watch-link');
      });
    };
    endedPanel.classList.add('shown');
  }

  // ---- The panel of rounds -------------------------------------------------------------
  var runtimeReady = false;
  function roundTable(bytes) {
    if (!runtimeReady) return null;
    var at = Module._glen_web_buffer(bytes.length);
    Module.HEAPU8.set(bytes, at);
    return JSON.parse(Module.UTF8ToString(Module._glen_web_round_table(bytes.length)));
  }
  // The stored names of the rounds' files in the player's folder.
  function roundFiles() {
    var names = [];
    if (folderReady) {
      if (exists(PLAYER + '/' + GlenRounds.TABLE)) names.push(GlenRounds.TABLE);
      if (exists(PLAYER + '/' + GlenRounds.FOLDER)) {
        Module.FS.readdir(PLAYER + '/' + GlenRounds.FOLDER).forEach(function (n) {
          var name = GlenRounds.storedName(GlenRounds.FOLDER + '/' + n);
          if (name) names.push(name);
        });
      }
    } else {
      restored.forEach(function (file) {
        if (GlenRounds.storedName(file.key)) names.push(file.key);
      });
    }
    return names;
  }
  var roundsPanel = new GlenRounds.Panel({
    tableText: function () {
      return playerFile(GlenRounds.TABLE);
    },
    readRecording: function (name) {
      var stored = GlenRounds.storedName(GlenRounds.FOLDER + '/' + name);
      return stored ? playerFile(stored) : null;
    },
    roundTable: roundTable,
    watch: watchRound,
    location: window.location,
    hidden: function () {
      canvas.focus();
    },
  });
  var watchedSnapshots = []; // for tests: each new screen of a watched round at a poll for a key
  function noteWatchedScreen() {
    var snap = window.glenbrassie.snapshot();
    var last = watchedSnapshots[watchedSnapshots.length - 1];
    if (snap && !(last && sameSnapshot(last, snap))) watchedSnapshots.push(snap);
  }

  // ---- Installed as an app -------------------------------------------------------------------
  // The release the page belongs to: its files are asked for under its name, so a page never
  // runs on the files of two releases. A worker that fails leaves the page on the network.
  var releaseMeta = document.querySelector('meta[name="glen-release"]');
  var release = releaseMeta ? releaseMeta.getAttribute('content') : '';
  var workerReady = null;
  if (release && 'serviceWorker' in navigator && /^https?:$/.test(window.location.protocol)) {
    // Resolves once a worker is installed and active (null when none could be).
    workerReady = navigator.serviceWorker.register('service_worker.js').then(function (registration) {
      return new Promise(function (resolve) {
        (function settled() {
          var coming = registration.installing || registration.waiting;
          if (!coming) resolve(registration.active ? registration : null);
          else coming.addEventListener('statechange', settled, { once: true });
        })();
      });
    }).catch(function () {
      return null;
    });
  }

  // ---- The module ---------------------------------------------------------------------------
  window.Module = {
    canvas: canvas,
    locateFile: function (name, prefix) {
      return prefix + name + (release && !/^data:/.test(name) ? '?release=' + release : '');
    },
    page: {
      takeKey: function () {
        // A watched round asks for no key from the keyboard but the watcher's: its screens are
        // taken where a key script's {snap} would be, at the game's polls.
        if (watching && watchRun.active) noteWatchedScreen();
        return keys.take();
      },
      discardKeys: function () {
        keys.clear();
      },
      waitForKey: function (milliseconds, wakeUp) {
        if (keys.keys.length) {
          wakeUp();
          return;
        }
        waiter = { wake: wakeUp, timer: setTimeout(wake, milliseconds) };
        if (keyTaken && watching) {
          // Once the module has unwound, before any timer can wake it: where a key script's
          // {snap} after that key is taken.
          keyTaken = false;
          Promise.resolve().then(function () {
            afterKey = { snapshot: window.glenbrassie.snapshot() };
            var waiting = afterKeyListeners;
            afterKeyListeners = [];
            waiting.forEach(function (f) {
              f(afterKey.snapshot);
            });
          });
        }
        var listeners = waitingListeners;
        waitingListeners = [];
        listeners.forEach(function (f) {
          f();
        });
      },
      sleep: function (seconds, wakeUp) {
        setTimeout(wakeUp, seconds * 1000);
      },
      show: show,
      tone: tone,
      notesWaiting: function () {
        return notes.waiting(now());
      },
      fileSaved: fileSaved,
      companion: function (json) {
        companionSaid = json;
        companion.say(json);
      },
      programArguments: programArguments,
      ended: ended,
    },
    preRun: [function () {
      var linked = GlenRounds.linkFragment(window.location.hash);
      if (linked === null) {
        Module.addRunDependency('player-folder');
        takeTurn().then(function () {
          Module.removeRunDependency('player-folder');
        });
        return;
      }
      // A link to a round: it plays at once, read-only, on the page's own courses; the tab's turn
      // to play and the player's files wait until the viewer plays.
      watchRun.fromLink = true;
      Module.addRunDependency('watch-link');
      GlenRounds.fromFragment(linked).then(function (bytes) {
        if (!bytes) {
          linkBroken();
          return;
        }
        watchRun.bytes = bytes;
        watchRun.active = true;
        Module.removeRunDependency('watch-link');
      });
    }],
    onRuntimeInitialized: function () {
      runtimeReady = true;
    },
    print: function (text) {
      console.log(text);
    },
    printErr: function (text) {
      console.warn(text);
    },
    onAbort: function (what) {
      showFault('The game stopped: ' + what);
    },
  };

  // For tests and tools.
  window.glenbrassie = {
    // {mode, fb, state} as a headless run's --dump writes NAME.fb and NAME.json; null between runs.
    snapshot: function () {
      var json = Module.UTF8ToString(Module._glen_web_snapshot_json());
      if (!json) return null;
      var parsed = JSON.parse(json);
      var at = Module._glen_web_snapshot_bytes();
      var size = Module._glen_web_snapshot_size();
      return { mode: parsed.mode, fb: Module.HEAPU8.slice(at, at + size), state: parsed.state };
    },
    // Resolves when the game has asked for a key and none waits.
    waiting: function () {
      return new Promise(function (resolve) {
        if (waiter && !keys.keys.length) resolve();
        else waitingListeners.push(resolve);
      });
    },
    // Resolves with the snapshot taken when the game first asked for a key after the last key
    // typed (as a headless run's {snap} after that key).
    // Starts keeping them (a page that nobody watches does not make them).
    watchKeys: function () {
      watching = true;
    },
    snapshotAfterKey: function () {
      return new Promise(function (resolve) {
        if (afterKey && !keyTaken) resolve(afterKey.snapshot);
        else afterKeyListeners.push(resolve);
      });
    },
    // The screens of the round watched last, each as it stood at a poll for a key (once a test
    // has called watchKeys()).
    get watchedSnapshots() {
      return watchedSnapshots;
    },
    // Whether the run on the page is a round watched again.
    get watchingRound() {
      return watchRun.active;
    },
    // Resolves when every file given to the storage is stored.
    settled: function () {
      return new Promise(function (resolve) {
        settledListeners.push(resolve);
        settle();
      });
    },
    // What the companion says now: {question, keys, typing, lines, score, hole, spoiled}.
    get companion() {
      return companionSaid === null ? null : JSON.parse(companionSaid);
    },
    get companionShown() {
      return companionShown;
    },
    get framesShown() {
      return framesShown;
    },
    // "none" before the first key (or without Web Audio), else the AudioContext's state.
    get audioState() {
      return beeper.context ? beeper.context.state : 'none';
    },
    get firstFrameAt() {
      return firstFrameAt;
    },
    get lastFrameAt() {
      return lastFrameAt;
    },
    get ended() {
      return endedStatus;
    },
    // This page's release ('' for the one-file page), and the service worker once it is ready.
    release: release,
    workerReady: function () {
      return workerReady || Promise.resolve(null);
    },
    get stored() {
      return database !== null;
    },
    // The course on each drive: [{letter, name, own}].
    get drives() {
      return folderReady ? GlenDrives.courses(Module.FS, owned) : [];
    },
    get playsHere() {
      return playsHere;
    },
  };

  // A link to a round opened in a tab that has the page: watched here, as from the panel.
  window.addEventListener('hashchange', function () {
    var linked = GlenRounds.linkFragment(window.location.hash);
    if (linked === null) return;
    GlenRounds.fromFragment(linked).then(function (bytes) {
      if (bytes) watchRound(bytes);
      else say('This link\'s round cannot be watched: the link is broken (cut short or changed on the way?).');
    });
  });

  function sameSnapshot(a, b) {
    if (a.mode !== b.mode || a.fb.length !== b.fb.length || JSON.stringify(a.state) !== JSON.stringify(b.state)) return false;
    for (var i = 0; i < a.fb.length; i++) if (a.fb[i] !== b.fb[i]) return false;
    return true;
  }

  layout();
})();
