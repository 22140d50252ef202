// The page's keyboard: key events become the console's key texts, as in the window: printable
// characters as they are typed, Enter "\r", Esc "\x1b", Backspace "\b", Tab "\t", the extended
// keys "\0" and their scan code; the keypad's digits whatever Num Lock says.
(function (root) {
  'use strict';

  var EXTENDED = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77,
    Home: 71, End: 79, PageUp: 73, PageDown: 81, Insert: 82, Delete: 83,
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
  };
  var NAMED = { Enter: '\r', Escape: '\x1b', Backspace: '\b', Tab: '\t' };
  // By the key's place, so that Num Lock off still gives digits.
  var KEYPAD = {
    Numpad0: '0', Numpad1: '1', Numpad2: '2', Numpad3: '3', Numpad4: '4',
    Numpad5: '5', Numpad6: '6', Numpad7: '7', Numpad8: '8', Numpad9: '9',
    NumpadDecimal: '.', NumpadEnter: '\r',
  };

  // The key text of a keydown event ({key, code, ctrlKey, altKey, metaKey, isComposing,
  // getModifierState}), or null when the key is not the game's: with Ctrl, Alt or the system
  // key it stays the browser's shortcut (AltGr characters are typed text).
  function keyText(event) {
    if (event.isComposing) return null;
    var altGraph = typeof event.getModifierState === 'function' && event.getModifierState('AltGraph');
    var key = event.key;
    var printable = typeof key === 'string' && key.length === 1 && key >= ' ' && key <= '~';
    if (printable && altGraph) return key;
    if (event.ctrlKey || event.altKey || event.metaKey) return null;
    if (Object.prototype.hasOwnProperty.call(KEYPAD, event.code)) return KEYPAD[event.code];
    if (printable) return key;
    if (Object.prototype.hasOwnProperty.call(NAMED, key)) return NAMED[key];
    if (Object.prototype.hasOwnProperty.call(EXTENDED, key)) return '\0' + String.fromCharCode(EXTENDED[key]);
    return null;
  }

  // What the page itself does with a key: Alt+Enter switches full screen, Alt+P saves the
  // screen as a picture (F11 and F12, the window's keys, are kept by browsers), F2 shows or
  // hides the companion.
  function pageAction(event) {
    // F2 shows or hides the companion: the game takes no F keys.
    if (event.key === 'F2' && !event.altKey && !event.ctrlKey && !event.metaKey) return 'companion';
    if (event.altKey && !event.ctrlKey && !event.metaKey) {
      if (event.key === 'Enter') return 'fullscreen';
      if (event.code === 'KeyP') return 'screenshot';
    }
    return null;
  }

  // Keys typed ahead, as the console's keyboard buffer holds them: the oldest are kept and keys
  // typed into a full buffer are lost.
  function KeyBuffer(capacity) {
    this.capacity = capacity || 15;
    this.keys = [];
  }
  KeyBuffer.prototype.push = function (key) {
    if (this.keys.length < this.capacity) this.keys.push(key);
  };
  KeyBuffer.prototype.take = function () {
    return this.keys.length ? this.keys.shift() : '';
  };
  KeyBuffer.prototype.clear = function () {
    this.keys.length = 0;
  };

  var api = { keyText: keyText, pageAction: pageAction, KeyBuffer: KeyBuffer };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenKeys = api;
})(this);
