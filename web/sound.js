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

  var SILENCE_TO_SUSPEND = 1; // seconds without a note before the audio is suspended

  // The audio's life on the page. The context is made at the first key or click (browsers
  // allow no sooner). A running context costs the tab as much again as the game while nothing
  // plays, so after a second of silence it is suspended, and it is resumed before the next
  // note. Resuming takes a moment: the notes queued meanwhile sound that much later, each
  // whole, never cut at its start. `makeContext` makes an AudioContext (or throws); `clock` is
  // the page's clock in seconds; `timers` is {set(fn, ms), clear(id)}; `play` plays one note
  // (playSquare's arguments).
  function Beeper(makeContext, clock, timers, play) {
    this.makeContext = makeContext;
    this.clock = clock;
    this.timers = timers;
    this.play = play || playSquare;
    this.context = null; // null: not made yet; false: none to be had
    this.idle = false; // suspended here after a silence (not by the browser)
    this.resuming = false;
    this.pending = []; // notes waiting for the resume: [frequency, start, end] on the page's clock
    this.lag = 0; // seconds the notes sound after their queued times, since the last resume
    this.quietFrom = 0; // the page's time at which the last note has sounded
    this.timer = null;
  }
  // At a key or a click: makes the context, or resumes one the browser held back. A context
  // suspended for silence stays so until a note comes.
  Beeper.prototype.start = function () {
    if (this.context === null) {
      try {
        this.context = this.makeContext() || false;
      } catch (e) {
        this.context = false;
      }
      if (this.context) {
        this.quietFrom = this.clock();
        this.armSilence();
      }
    }
    if (this.context && this.context.state === 'suspended' && !this.idle && !this.resuming) {
      var self = this;
      this.context.resume().then(function () {
        self.armSilence();
      }, function () {});
    }
  };
  // A note of the queue, from start to end on the page's clock.
  Beeper.prototype.note = function (frequency, start, end) {
    var context = this.context;
    if (!context) return;
    if (this.idle || this.resuming) {
      this.pending.push([frequency, start, end]);
      if (!this.resuming) this.resume();
      return;
    }
    if (context.state !== 'running') return; // held back by the browser: unheard, as before
    this.schedule(frequency, start, end);
  };
  Beeper.prototype.schedule = function (frequency, start, end) {
    var offset = this.context.currentTime - this.clock() + this.lag;
    this.play(this.context, frequency, start + offset, end + offset);
    this.quietFrom = Math.max(this.quietFrom, end + this.lag);
    this.armSilence();
  };
  Beeper.prototype.resume = function () {
    var self = this;
    this.idle = false;
    this.resuming = true;
    this.context.resume().then(function () {
      self.resuming = false;
      var pending = self.pending;
      self.pending = [];
      // The first note waiting starts now, and the others keep their distance from it.
      self.lag = pending.length ? Math.max(0, self.clock() - pending[0][1]) : 0;
      for (var i = 0; i < pending.length; i++) self.schedule(pending[i][0], pending[i][1], pending[i][2]);
      if (!pending.length) self.armSilence();
    }, function () {
      self.resuming = false;
      self.pending = [];
      self.idle = true; // the next note tries again
    });
  };
  Beeper.prototype.armSilence = function () {
    var self = this;
    if (this.timer !== null) this.timers.clear(this.timer);
    var wait = Math.max(0, this.quietFrom - this.clock()) + SILENCE_TO_SUSPEND;
    this.timer = this.timers.set(function () {
      self.timer = null;
      self.quiet();
    }, Math.ceil(wait * 1000));
  };
  Beeper.prototype.quiet = function () {
    if (this.resuming || this.idle || !this.context || this.context.state !== 'running') return;
    if (this.clock() < this.quietFrom + SILENCE_TO_SUSPEND) {
      this.armSilence();
      return;
    }
    this.idle = true;
    this.lag = 0;
    this.context.suspend().catch(function () {});
  };

  var api = { NoteQueue: NoteQueue, playSquare: playSquare, Beeper: Beeper, SILENCE_TO_SUSPEND: SILENCE_TO_SUSPEND };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenSound = api;
})(this);
