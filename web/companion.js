// The companion beside the screen: the keys that answer the game's question as buttons, a full
// keyboard a tap away, what the question means, the score against par and why a stroke went
// astray. It shows what the module's companion says (its JSON) and only ever types keys, as a
// keyboard does: the game cannot tell a tap from a key.
(function (root) {
  'use strict';

  // The key-script names of the keys that are not characters, as the console's key texts.
  var NAMED = { Enter: '\r', Esc: '\x1b', Space: ' ', Backspace: '\b' };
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
  };

  var api = { Companion: Companion, keyOfName: keyOfName, REPEATING: REPEATING };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenCompanion = api;
})(this);
