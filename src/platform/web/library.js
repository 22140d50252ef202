// What the module calls on the page: each function hands over to Module.page (web/page.js),
// which owns the keys, the canvas, the sound and the storage. The waits suspend the module
// (Asyncify) and give the browser its turn until the page wakes it.
mergeInto(LibraryManager.library, {
  glen_web_take_key: function (out, size) {
    var key = Module.page.takeKey();
    var n = Math.min(key.length, size);
    for (var i = 0; i < n; i++) HEAPU8[out + i] = key.charCodeAt(i);
    return n;
  },
  glen_web_discard_keys: function () {
    Module.page.discardKeys();
  },
  glen_web_wait: function (milliseconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.waitForKey(milliseconds, wakeUp);
    });
  },
  glen_web_sleep: function (seconds) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.sleep(seconds, wakeUp);
    });
  },
  glen_web_show: function (rgba, width, height) {
    Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
  },
  glen_web_tone: function (frequency, seconds) {
    Module.page.tone(frequency, seconds);
  },
  glen_web_notes_waiting: function () {
    return Module.page.notesWaiting();
  },
  glen_web_file_saved: function (path) {
    Module.page.fileSaved(UTF8ToString(path));
  },
  glen_web_companion: function (json) {
    Module.page.companion(UTF8ToString(json));
  },
  glen_web_arguments: function (out, size) {
    return stringToUTF8(Module.page.programArguments().join('\n'), out, size);
  },
  glen_web_ended: function (status, message) {
    var text = UTF8ToString(message);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.ended(status, text, wakeUp);
    });
  },
});
