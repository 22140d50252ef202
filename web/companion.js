// The companion beside the screen: the keys that answer the game's question as buttons, a full
// keyboard a tap away, what the question means, the score against par and why a stroke went
// astray. It shows what the module's companion says (its JSON) and only ever types keys, as a
// keyboard does: the game cannot tell a tap from a key.
(function (root) {
  'use strict';

  // The key-script names of the keys that are not characters, as the console's key texts.
  var NAMED = { Enter: '\r', Esc: '\x1b', Space: ' ', Backspace: '\b', Right: '\0M' };
  // The pointer's keys: held, they turn it as a held key does.
  var REPEATING = { ',': true, '.': true, '<': true, '>': true };
  var REPEAT_DELAY_MS = 350;
  var REPEAT_EVERY_MS = 90;

  function keyOfName(name) {
    if (Object.prototype.hasOwnProperty.call(NAMED, name)) return NAMED[name];
    return name.length === 1 ? name : null;
  }

  // The full keyboard: rows of key-script names.
  var KEYBOARD = [
    ['1', '2', '3', '4', '5', '6', '7', '8', '9', '0'],
    ['Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P'],
    ['A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 'Backspace'],
    ['Z', 'X', 'C', 'V', 'B', 'N', 'M', ',', '.', '-'],
    ['Esc', '<', '>', 'Space', 'Enter'],
  ];
  var DIGITS = [['1', '2', '3', '4', '5', '6', '7', '8', '9'], ['0', '.', '-', 'Backspace', 'Enter']];
  var LABELS = { Backspace: '\u232b', Space: 'Space', Enter: 'Enter', Esc: 'Esc' };
  var SPOKEN = { Backspace: 'Backspace', Space: 'Space', Enter: 'Enter', Esc: 'Escape', ',': 'comma',
    '.': 'full stop', '<': 'less than', '>': 'greater than', '-': 'minus' };

  // The buttons held now, so that a button replaced while held never repeats on.
  var held = [];
  function stopAll() {
    held.slice().forEach(function (stop) {
      stop();
    });
  }

  // A key button: sends its key on a press (a tap, a click, or Enter or Space on the focused
  // button), and again while a pointer key is held.
  function keyButton(doc, name, label, send) {
    var button = doc.createElement('button');
    button.type = 'button';
    button.className = 'key';
    button.dataset.key = name;
    button.textContent = label;
    button.setAttribute('aria-label', label === name || !label ? (SPOKEN[name] || name) : label);
    var timer = null;
    function stop() {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      button.classList.remove('held');
      var at = held.indexOf(stop);
      if (at >= 0) held.splice(at, 1);
    }
    function repeat() {
      send(name);
      timer = setTimeout(repeat, REPEAT_EVERY_MS);
    }
    button.addEventListener('pointerdown', function (event) {
      if (event.button !== undefined && event.button !== 0) return;
      event.preventDefault(); // no focus moves, no text is selected, no emulated mouse follows
      stop();
      send(name);
      button.classList.add('held');
      held.push(stop);
      if (REPEATING[name]) timer = setTimeout(repeat, REPEAT_DELAY_MS);
    });
    ['pointerup', 'pointercancel', 'pointerleave', 'lostpointercapture'].forEach(function (type) {
      button.addEventListener(type, stop);
    });
    // A click the pointer already sent (detail > 0) is not sent twice; one from the keyboard is.
    button.addEventListener('click', function (event) {
      if (event.detail === 0) send(name);
    });
    button.addEventListener('contextmenu', function (event) {
      event.preventDefault();
    });
    return button;
  }

  function Companion(options) {
    var doc = options.document || root.document;
    this.doc = doc;
    this.root = options.root;
    this.typeKey = options.typeKey; // (key text)
    this.said = null;
    this.keyboardShown = false;
    this.focused = null; // the key a pad's focus stands on
    var self = this;
    doc.addEventListener('pointerup', stopAll);
    doc.addEventListener('pointercancel', stopAll);
    this.send = function (name) {
      var key = keyOfName(name);
      if (key !== null) self.typeKey(key);
    };
    this.keysBox = this.root.querySelector('#companion-keys');
    this.linesBox = this.root.querySelector('#companion-lines');
    this.scoreBox = this.root.querySelector('#companion-score');
    this.keyboardBox = this.root.querySelector('#companion-keyboard');
    this.keyboardButton = this.root.querySelector('#companion-keyboard-button');
    this.phoneInput = this.root.querySelector('#companion-phone');
    this.keyboardButton.addEventListener('click', function () {
      self.keyboardShown = !self.keyboardShown;
      self.render();
    });
    this.keyboardButton.addEventListener('pointerdown', function (event) {
      event.preventDefault();
    });
    // The phone's own keyboard: what is typed into the little field becomes keys.
    this.phoneInput.addEventListener('beforeinput', function (event) {
      event.preventDefault();
      if (event.inputType === 'deleteContentBackward') self.typeKey('\b');
      else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') self.typeKey('\r');
      else if (typeof event.data === 'string') {
        for (var i = 0; i < event.data.length; i++) {
          var c = event.data[i];
          if (c >= ' ' && c <= '~') self.typeKey(c);
        }
      }
    });
    this.phoneInput.addEventListener('keydown', function (event) {
      if (event.key === 'Enter') {
        event.preventDefault();
        self.typeKey('\r');
      }
    });
  }

  Companion.prototype.say = function (json) {
    try {
      this.said = JSON.parse(json);
    } catch (e) {
      this.said = null;
    }
    this.render();
  };

  Companion.prototype.render = function () {
    var doc = this.doc, said = this.said || { keys: [], lines: [] }, send = this.send;
    stopAll();
    var focusedKey = this.focused && this.focused.dataset.key;
    this.focused = null;
    this.keysBox.textContent = '';
    this.keysBox.dataset.question = said.question || 'none';
    (said.keys || []).forEach(function (k) {
      this.keysBox.appendChild(keyButton(doc, k.key, k.label, send));
    }, this);
    this.linesBox.textContent = '';
    (said.lines || []).forEach(function (line) {
      var p = doc.createElement('p');
      p.textContent = line;
      this.linesBox.appendChild(p);
    }, this);
    if (said.spoiled) {
      var spoiled = doc.createElement('p');
      spoiled.id = 'companion-spoiled';
      spoiled.textContent = 'The clock spoiled the stroke: ' + said.spoiled;
      this.linesBox.appendChild(spoiled);
    }
    this.scoreBox.textContent = '';
    [said.hole, said.score].forEach(function (text, i) {
      if (!text) return;
      var span = doc.createElement('span');
      span.id = i === 0 ? 'companion-hole' : 'companion-card';
      span.textContent = text;
      this.scoreBox.appendChild(span);
    }, this);
    // A line that wants digits gets the digits beside the answer keys; any other typing, or the
    // keyboard button, the full keyboard.
    var rows = this.keyboardShown || said.typing === 'letters' ? KEYBOARD : said.typing === 'digits' ? DIGITS : null;
    this.keyboardBox.textContent = '';
    this.keyboardBox.hidden = rows === null;
    this.root.classList.toggle('typing', rows !== null);
    if (rows) {
      rows.forEach(function (row) {
        var line = doc.createElement('div');
        line.className = 'row';
        row.forEach(function (name) {
          var b = keyButton(doc, name, LABELS[name] || name, send);
          if (name === 'Space') b.classList.add('wide');
          line.appendChild(b);
        });
        this.keyboardBox.appendChild(line);
      }, this);
    }
    this.keyboardButton.setAttribute('aria-pressed', this.keyboardShown ? 'true' : 'false');
    // A pad's focus stays on the same key where the new keys have it.
    if (focusedKey) {
      var again = this.root.querySelector('button.key[data-key="' + focusedKey.replace(/["\\]/g, '\\$&') + '"]');
      if (again) this.setFocus(again);
    }
  };

  // The questions where a pad's left and right turn the pointer, A hits and B goes back.
  var POINTER_QUESTIONS = { direction: true, 'putt-direction': true };
  var PAD_KEYS = { left: ',', right: '.', a: '\r', b: '\x1b' };

  // The key button nearest the focused one in a direction (dx, dy), or the first one.
  function nearest(buttons, from, dx, dy) {
    if (!from || buttons.indexOf(from) < 0) return buttons[0] || null;
    var a = from.getBoundingClientRect();
    var ax = a.left + a.width / 2, ay = a.top + a.height / 2;
    var best = null, bestScore = Infinity;
    buttons.forEach(function (b) {
      if (b === from) return;
      var r = b.getBoundingClientRect();
      var x = r.left + r.width / 2 - ax, y = r.top + r.height / 2 - ay;
      var along = x * dx + y * dy, across = Math.abs(x * dy - y * dx);
      if (along <= 0) return;
      var score = along + 2 * across;
      if (score < bestScore) {
        bestScore = score;
        best = b;
      }
    });
    return best || from;
  }

  // A pad's button ('left', 'right', 'up', 'down', 'a', 'b'): at the pointer's questions left
  // and right turn it, A hits and B goes back; at every other question the pad moves a focus
  // over the companion's keys and A presses the focused one.
  Companion.prototype.pad = function (button) {
    var question = this.said && this.said.question;
    if (POINTER_QUESTIONS[question] && PAD_KEYS[button]) {
      this.typeKey(PAD_KEYS[button]);
      return;
    }
    if (button === 'b') {
      this.typeKey('\x1b');
      return;
    }
    var buttons = Array.prototype.filter.call(this.root.querySelectorAll('button.key'), function (b) {
      return b.offsetParent !== null;
    });
    if (!buttons.length) return;
    if (button === 'a') {
      if (this.focused && buttons.indexOf(this.focused) >= 0) this.send(this.focused.dataset.key);
      else this.setFocus(buttons[0]);
      return;
    }
    var step = { left: [-1, 0], right: [1, 0], up: [0, -1], down: [0, 1] }[button];
    if (step) this.setFocus(nearest(buttons, this.focused, step[0], step[1]));
  };
  Companion.prototype.setFocus = function (button) {
    if (this.focused) this.focused.classList.remove('pad-focus');
    this.focused = button;
    if (button) {
      button.classList.add('pad-focus');
      button.focus({ preventScroll: true });
    }
  };

  // Polls the browser's pads on every frame: a button sends its press once, and left and right
  // repeat while held as the pointer keys do.
  function watchPads(companion, win) {
    var MAP = { 14: 'left', 15: 'right', 12: 'up', 13: 'down', 0: 'a', 1: 'b' };
    var held = {}; // pad button name: time of its next repeat
    function poll(now) {
      var pads = win.navigator.getGamepads ? win.navigator.getGamepads() : [];
      var down = {};
      Array.prototype.forEach.call(pads || [], function (pad) {
        if (!pad || !pad.connected) return;
        Object.keys(MAP).forEach(function (index) {
          var b = pad.buttons[index];
          if (b && (b.pressed || b.value > 0.5)) down[MAP[index]] = true;
        });
        // The left stick as the d-pad.
        if (pad.axes && pad.axes.length >= 2) {
          if (pad.axes[0] < -0.6) down.left = true;
          if (pad.axes[0] > 0.6) down.right = true;
          if (pad.axes[1] < -0.6) down.up = true;
          if (pad.axes[1] > 0.6) down.down = true;
        }
      });
      Object.keys(down).forEach(function (name) {
        if (!(name in held)) {
          held[name] = now + REPEAT_DELAY_MS;
          companion.pad(name);
        } else if ((name === 'left' || name === 'right') && now >= held[name]) {
          held[name] = now + REPEAT_EVERY_MS;
          companion.pad(name);
        }
      });
      Object.keys(held).forEach(function (name) {
        if (!down[name]) delete held[name];
      });
      win.requestAnimationFrame(poll);
    }
    win.requestAnimationFrame(poll);
  }

  var api = { Companion: Companion, keyOfName: keyOfName, REPEATING: REPEATING, watchPads: watchPads };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenCompanion = api;
})(this);
