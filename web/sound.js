// The beeper's queue: each note starts when the ones before it have played, whether it is heard
// or not, so that the game keeps the same time muted, before the first key starts the audio, or
// without Web Audio at all. Times are seconds on one clock (the page's).
(function (root) {
  'use strict';

  function NoteQueue() {
    this.notes = []; // {start, end}, oldest first
  }
  // Queues a note of `seconds` at `now`; returns its start and end.
  NoteQueue.prototype.queue = function (now, seconds) {
    this.drop(now);
    var last = this.notes.length ? this.notes[this.notes.length - 1].end : now;
    var start = Math.max(now, last);
    var note = { start: start, end: start + Math.max(0, seconds) };
    this.notes.push(note);
    return note;
  };
  // Queued notes not yet started.
  NoteQueue.prototype.waiting = function (now) {
    this.drop(now);
    var n = 0;
    for (var i = 0; i < this.notes.length; i++) if (this.notes[i].start > now) n++;
    return n;
  };
  NoteQueue.prototype.drop = function (now) {
    while (this.notes.length && this.notes[0].end <= now) this.notes.shift();
  };

  var VOLUME = 0.1; // a beeper, not a siren: a square wave is loud
  var RAMP = 0.003; // fades in and out so that no note clicks

  // Plays a square wave of frequency from start to end (AudioContext times) on context.
  function playSquare(context, frequency, start, end) {
    if (!(frequency >= 20 && frequency <= 20000) || end - start < 2 * RAMP) return;
    var oscillator = context.createOscillator();
    var gain = context.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    gain.gain.setValueAtTime(0, start);
    gain.gain.linearRampToValueAtTime(VOLUME, start + RAMP);
    gain.gain.setValueAtTime(VOLUME, end - RAMP);
    gain.gain.linearRampToValueAtTime(0, end);
    oscillator.connect(gain).connect(context.destination);
    oscillator.start(start);
    oscillator.stop(end);
  }

  var api = { NoteQueue: NoteQueue, playSquare: playSquare };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenSound = api;
})(this);
