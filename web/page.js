// The page around the module: the console's screen in the canvas, its keyboard, its beeper, the
// player's folder kept in the browser's storage, and the buttons. The module calls Module.page
// (src/platform/web/library.js); tests and tools call window.glenbrassie.
(function () {
  'use strict';

  var PLAYER = '/player';
  var COURSE = '/course';
  var IDLE_WAKE_LIMIT = 15; // keys typed ahead, as on the console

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
    var text = GlenKeys.keyText(event);
    if (text === null) return;
    // Keys the game takes neither scroll the page nor reach the browser's own shortcuts.
    event.preventDefault();
    typeKey(text);
  });
  // A key typed on the keyboard or tapped on the companion: into the console's buffer, once.
  function typeKey(text) {
    startAudio();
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
  var audio = null; // the AudioContext, made at the first key or click as browsers require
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
  function startAudio() {
    var AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (audio === null && AudioContextClass) {
      try {
        audio = new AudioContextClass();
      } catch (e) {
        audio = false;
      }
    }
    if (audio && audio.state === 'suspended') audio.resume().catch(function () {});
  }
  function now() {
    return performance.now() / 1000;
  }
  function tone(frequency, seconds) {
    var note = notes.queue(now(), seconds);
    if (audio && audio.state === 'running' && !muted && frequency > 0) {
      var offset = audio.currentTime - now();
      GlenSound.playSquare(audio, frequency, note.start + offset, note.end + offset);
    }
  }

  // ---- The player's folder ----------------------------------------------------------------
  var database = null;
  var restored = []; // [{name, bytes}] from storage, written into the folder at the first run
  var folderReady = false;
  var pendingWrites = 0;
  var settledListeners = [];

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
        var name = GlenFiles.playerFileName(c.key);
        if (name && c.value instanceof Uint8Array) files.push({ name: name, bytes: c.value });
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
  function settle() {
    if (pendingWrites > 0) return;
    var listeners = settledListeners;
    settledListeners = [];
    listeners.forEach(function (f) {
      f();
    });
  }
  // Written through at once: a closed tab loses nothing that the game had saved.
  function store(name, bytes) {
    if (!database) return;
    pendingWrites++;
    var done = function () {
      pendingWrites--;
      settle();
    };
    try {
      var transaction = database.transaction('player', 'readwrite');
      transaction.objectStore('player').put(bytes, name);
      transaction.oncomplete = done;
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
    var name = GlenFiles.playerFileName(path.slice(path.lastIndexOf('/') + 1));
    if (name) store(name, Module.FS.readFile(path));
  }
  function exists(path) {
    try {
      Module.FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  // As the window's launcher does: the course copied afresh beside the player's own files,
  // and every drive and the game's own folder there.
  function prepareFolder() {
    var FS = Module.FS;
    if (!folderReady) {
      FS.mkdir(PLAYER);
      restored.forEach(function (file) {
        FS.writeFile(PLAYER + '/' + file.name, file.bytes);
      });
      restored = [];
      folderReady = true;
    }
    FS.readdir(COURSE).forEach(function (name) {
      if (name === '.' || name === '..' || GlenFiles.playerFileName(name)) return;
      FS.writeFile(PLAYER + '/' + name, FS.readFile(COURSE + '/' + name));
    });
    if (!exists(PLAYER + '/distance.clb') && exists(COURSE + '/distance.clb'))
      FS.writeFile(PLAYER + '/distance.clb', FS.readFile(COURSE + '/distance.clb'));
  }
  function programArguments() {
    prepareFolder();
    var args = ['--disk', PLAYER, '--home', PLAYER];
    if (params.has('clock')) args.push('--clock=' + params.get('clock'));
    if (params.has('date')) args.push('--date=' + params.get('date'));
    return args;
  }

  document.getElementById('download').addEventListener('click', function () {
    var found = 0;
    GlenFiles.NAMES.forEach(function (name) {
      var path = PLAYER + '/' + name;
      if (folderReady && exists(path)) {
        download(name, new Blob([Module.FS.readFile(path)], { type: 'application/octet-stream' }));
        found++;
      }
    });
    say(found ? 'Downloaded ' + found + ' file' + (found > 1 ? 's' : '') + '.' : 'There are no files of yours yet.');
    canvas.focus();
  });
  document.getElementById('upload').addEventListener('change', function (event) {
    var chosen = Array.prototype.slice.call(event.target.files || []);
    event.target.value = '';
    Promise.all(chosen.map(function (file) {
      return file.arrayBuffer().then(function (buffer) {
        return { name: file.name, bytes: new Uint8Array(buffer) };
      });
    })).then(function (uploads) {
      var checked = GlenFiles.checkUploads(uploads);
      if (checked.error) {
        say(checked.error + '.');
        return;
      }
      checked.files.forEach(function (file) {
        if (folderReady) Module.FS.writeFile(PLAYER + '/' + file.name, file.bytes);
        else restored.push(file);
        store(file.name, file.bytes);
      });
      say('Uploaded ' + checked.files.map(function (f) {
        return f.name;
      }).join(', ') + '.');
      canvas.focus();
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

  // ---- The end of a run -------------------------------------------------------------------
  var endedStatus = null;
  function ended(status, text, again) {
    endedStatus = status;
    try {
      window.localStorage.setItem('glenbrassie.played', '1');
    } catch (e) {
      /* a first game then lasts for this page only */
    }
    wake();
    keys.clear();
    document.getElementById('ended-text').textContent = status === 0 ? 'The game has ended.'
      : status === 2 ? 'The game could not start.'
        : 'The game stopped at an error that it does not handle.';
    document.getElementById('ended-detail').textContent = text.trim();
    var button = document.getElementById('again');
    button.style.display = '';
    button.onclick = function () {
      endedPanel.classList.remove('shown');
      endedStatus = null;
      canvas.focus();
      again();
    };
    endedPanel.classList.add('shown');
    button.focus();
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
      Module.addRunDependency('player-folder');
      openStorage().then(function (db) {
        database = db;
        return readStored(db);
      }).then(function (files) {
        restored = files;
      }, function (error) {
        database = null;
        storageRefused(String(error && error.message ? error.message : error));
      }).then(function () {
        Module.removeRunDependency('player-folder');
      });
    }],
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
  };

  layout();
})();
