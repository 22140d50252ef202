// The player's kept rounds on the page: the table (rounds.tsv) and the recordings
// (rounds/round-N.keys) among the player's stored files, a recording as a link's fragment
// (#watch=, raw deflate in base64url, as the program's --share makes it), and the panel that
// lists the rounds with Watch and Share beside each. The table is read by the module itself
// (Module._glen_web_round_table), so the panel lists exactly what --rounds lists.
(function (root) {
  'use strict';

  var TABLE = 'rounds.tsv';
  var FOLDER = 'rounds';
  var RECORDING_NAME = /^round-[0-9]{1,9}\.keys$/;
  var PART_MARK = '{# glenbrassie round part}';
  var MAX_TABLE_BYTES = 4 << 20;
  // As the program's own limit for a recording or a link's: a round is some tens of kilobytes.
  var MAX_RECORDING_BYTES = 8 << 20;
  var LINK_KEY = 'watch=';

  // The stored name ('rounds.tsv' or 'rounds/round-N.keys') of a path within the player's
  // folder, or null when it is none of the rounds' files.
  function storedName(path) {
    var text = String(path);
    if (text === TABLE) return TABLE;
    var slash = text.indexOf('/');
    if (slash < 0 || text.slice(0, slash) !== FOLDER) return null;
    var name = text.slice(slash + 1);
    return RECORDING_NAME.test(name) ? FOLDER + '/' + name : null;
  }

  // The name a stored file is downloaded as (there are no folders in a download), and back.
  function downloadName(stored) {
    return stored === TABLE ? TABLE : stored.slice(FOLDER.length + 1);
  }
  function uploadName(name) {
    var text = String(name);
    if (text.toLowerCase() === TABLE) return TABLE;
    return RECORDING_NAME.test(text.toLowerCase()) ? FOLDER + '/' + text.toLowerCase() : null;
  }

  function startsWith(bytes, text) {
    if (bytes.length < text.length) return false;
    for (var i = 0; i < text.length; i++) if (bytes[i] !== text.charCodeAt(i)) return false;
    return true;
  }

  // An upload that is one of the rounds' files: {name} (its stored name) or {error}; null when
  // the name is not one of theirs. A table's damaged line is kept and named by the panel, so
  // only a table that is plainly no table (binary, too long) is refused here.
  function checkUpload(name, bytes) {
    var stored = uploadName(name);
    if (!stored) return null;
    if (stored === TABLE) {
      if (bytes.length > MAX_TABLE_BYTES || bytes.indexOf(0) >= 0) return { error: name + ' is not a table of rounds' };
    } else if (bytes.length > MAX_RECORDING_BYTES || !startsWith(bytes, PART_MARK)) {
      return { error: name + ' is not the recording of a kept round' };
    }
    return { name: stored };
  }

  // ---- Links ------------------------------------------------------------------------------
  var ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

  function base64url(bytes) {
    var out = '';
    var i = 0;
    for (; i + 2 < bytes.length; i += 3) {
      var n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
      out += ALPHABET[(n >> 18) & 63] + ALPHABET[(n >> 12) & 63] + ALPHABET[(n >> 6) & 63] + ALPHABET[n & 63];
    }
    var left = bytes.length - i;
    if (left > 0) {
      var m = (bytes[i] << 16) | (left === 2 ? bytes[i + 1] << 8 : 0);
      out += ALPHABET[(m >> 18) & 63] + ALPHABET[(m >> 12) & 63];
      if (left === 2) out += ALPHABET[(m >> 6) & 63];
    }
    return out;
  }

  // Either alphabet, padded or not (as the program reads them); null for anything else.
  function fromBase64(text) {
    var s = String(text).replace(/=+$/, '');
    var out = new Uint8Array(Math.floor((s.length * 6) / 8));
    var n = 0, bits = 0, at = 0;
    for (var i = 0; i < s.length; i++) {
      var c = s[i];
      var v = ALPHABET.indexOf(c);
      if (c === '+') v = 62;
      else if (c === '/') v = 63;
      if (v < 0) return null;
      n = ((n << 6) | v) & 0xffffff;
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        out[at++] = (n >> bits) & 0xff;
      }
    }
    if (bits >= 6) return null; // one character alone is no byte
    return out;
  }

  function streamBytes(readable, limit) {
    var reader = readable.getReader();
    var chunks = [], total = 0;
    function next() {
      return reader.read().then(function (r) {
        if (r.done) {
          var all = new Uint8Array(total), at = 0;
          chunks.forEach(function (c) {
            all.set(c, at);
            at += c.length;
          });
          return all;
        }
        total += r.value.length;
        if (total > limit) {
          reader.cancel().catch(function () {});
          throw new Error('longer than a round can be');
        }
        chunks.push(r.value);
        return next();
      });
    }
    return next();
  }

  function through(kind, bytes, limit) {
    var stream = kind === 'compress' ? new CompressionStream('deflate-raw') : new DecompressionStream('deflate-raw');
    var writer = stream.writable.getWriter();
    // A broken stream fails the reading side; the writing side's failure says nothing more.
    writer.write(bytes).catch(function () {});
    writer.close().catch(function () {});
    return streamBytes(stream.readable, limit);
  }

  // The recording's bytes as a link's fragment (without "#watch=").
  function toFragment(bytes) {
    return through('compress', bytes, Infinity).then(base64url);
  }

  // The recording of a fragment, or null when the fragment is broken (not base64url, not
  // deflate, cut short, or not a recording).
  function fromFragment(fragment) {
    var packed = fromBase64(fragment);
    if (!packed || !packed.length) return Promise.resolve(null);
    return through('decompress', packed, MAX_RECORDING_BYTES).then(function (bytes) {
      return startsWith(bytes, PART_MARK) ? bytes : null;
    }, function () {
      return null;
    });
  }

  // The fragment of an address's hash "#watch=...", or null when it asks for no round.
  function linkFragment(hash) {
    var text = String(hash || '').replace(/^#/, '');
    return text.indexOf(LINK_KEY) === 0 ? text.slice(LINK_KEY.length) : null;
  }

  // The page's address for a link: without its query (a fixed clock is the sharer's) or hash.
  function linkFor(location, fragment) {
    return location.origin + location.pathname + '#' + LINK_KEY + fragment;
  }

  function signed(n) {
    return n > 0 ? '+' + n : String(n);
  }

  // ---- The panel (on the page only) ---------------------------------------------------------
  // `page`: {tableText() -> Uint8Array|null, readRecording(name) -> Uint8Array|null,
  // roundTable(bytes) -> {rounds, damaged}, watch(bytes), location}.
  function Panel(page) {
    this.page = page;
    this.element = document.getElementById('rounds');
    this.body = document.getElementById('rounds-body');
    this.notes = document.getElementById('rounds-notes');
    this.linkBox = document.getElementById('rounds-link');
    this.linkField = document.getElementById('rounds-link-text');
    this.linkNote = document.getElementById('rounds-link-note');
    var panel = this;
    document.getElementById('rounds-button').addEventListener('click', function () {
      if (panel.shown()) panel.hide();
      else panel.show();
    });
    document.getElementById('rounds-close').addEventListener('click', function () {
      panel.hide();
    });
    this.linkField.addEventListener('focus', function () {
      panel.linkField.select();
    });
  }
  Panel.prototype.shown = function () {
    return this.element.classList.contains('shown');
  };
  Panel.prototype.hide = function () {
    this.element.classList.remove('shown');
    if (this.page.hidden) this.page.hidden();
  };
  Panel.prototype.show = function () {
    this.element.classList.add('shown');
    this.linkBox.style.display = 'none';
    this.refresh();
  };
  Panel.prototype.refresh = function () {
    var panel = this;
    var text = this.page.tableText();
    var table = text && text.length ? this.page.roundTable(text) : { rounds: [], damaged: [] };
    this.body.textContent = '';
    if (!table) {
      this.notes.textContent = 'Your rounds are listed once the game has loaded.';
      return;
    }
    var notes = table.damaged.map(function (d) {
      return 'Line ' + d.line + ' of ' + TABLE + ' is damaged and left out (it is kept as it stands).';
    });
    if (!table.rounds.length) notes.push('No rounds kept yet: every round you finish or store is kept here.');
    this.notes.textContent = notes.join('\n');
    table.rounds.forEach(function (r) {
      var row = document.createElement('tr');
      var cells = [r.number, r.date, r.time, r.player, r.course, r.handicap, r.class, r.holes, r.score, r.par,
        signed(r.againstPar), r.best ? '*' : r.finished ? '' : 'stored, to be continued'];
      cells.forEach(function (value) {
        var cell = document.createElement('td');
        cell.textContent = String(value);
        row.appendChild(cell);
      });
      var actions = document.createElement('td');
      [['Watch', function () {
        panel.watch(r);
      }], ['Share', function () {
        panel.share(r);
      }]].forEach(function (a) {
        var button = document.createElement('button');
        button.textContent = a[0];
        button.className = a[0].toLowerCase();
        button.addEventListener('click', a[1]);
        actions.appendChild(button);
      });
      row.appendChild(actions);
      row.dataset.round = String(r.number);
      panel.body.appendChild(row);
    });
  };
  Panel.prototype.recording = function (r) {
    var bytes = this.page.readRecording(r.recording);
    if (!bytes || !bytes.length) {
      this.notes.textContent = 'The recording of round ' + r.number + ', ' + r.recording + ', is not among your files.';
      return null;
    }
    return bytes;
  };
  Panel.prototype.watch = function (r) {
    var bytes = this.recording(r);
    if (!bytes) return;
    this.hide();
    this.page.watch(bytes);
  };
  Panel.prototype.share = function (r) {
    var panel = this;
    var bytes = this.recording(r);
    if (!bytes) return;
    toFragment(bytes).then(function (fragment) {
      var link = linkFor(panel.page.location, fragment);
      panel.linkField.value = link;
      panel.linkBox.style.display = '';
      var copied = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard.writeText(link)
        : Promise.reject(new Error('no clipboard'));
      return copied.then(function () {
        panel.linkNote.textContent = 'The link to round ' + r.number + ' is copied (' + link.length + ' characters).';
      }, function () {
        panel.linkNote.textContent = 'The browser did not let the page copy the link to round ' + r.number +
          ': copy it from here (' + link.length + ' characters).';
        panel.linkField.focus();
      });
    }).catch(function (e) {
      panel.linkNote.textContent = 'The link could not be made: ' + String(e && e.message ? e.message : e);
      panel.linkBox.style.display = '';
    });
  };

  var api = {
    TABLE: TABLE, FOLDER: FOLDER, storedName: storedName, downloadName: downloadName, checkUpload: checkUpload,
    base64url: base64url, fromBase64: fromBase64, toFragment: toFragment, fromFragment: fromFragment,
    linkFragment: linkFragment, linkFor: linkFor, Panel: Panel,
  };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenRounds = api;
})(this);
