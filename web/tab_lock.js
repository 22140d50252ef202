// One tab plays at a time: two tabs would store their rounds over each other's. The tab that
// plays holds a Web Lock; another tab of the page waits, says so, and may take the game over,
// which ends the play in the first tab. [mend: one-tab-plays]
(function (root) {
  'use strict';

  var NAME = 'glenbrassie-player-folder';

  // Calls `granted()` once this tab holds the lock, `elsewhere()` while another tab holds it,
  // and `lost()` when another tab took it over. Without Web Locks (an old browser) the tab just
  // plays. Returns {takeOver()}.
  function holdLock(granted, elsewhere, lost) {
    var locks = root.navigator && root.navigator.locks;
    if (!locks || typeof locks.request !== 'function') {
      granted();
      return { takeOver: function () {} };
    }
    var holding = false;
    function held(lock) {
      if (!lock) return null;
      holding = true;
      granted();
      return new Promise(function () {}); // kept for the life of the page
    }
    function fail(error) {
      if (holding && error && error.name === 'AbortError') lost();
    }
    locks.request(NAME, { ifAvailable: true }, function (lock) {
      if (!lock) elsewhere();
      return held(lock);
    }).catch(fail);
    return {
      takeOver: function () {
        if (holding) return;
        locks.request(NAME, { steal: true }, held).catch(fail);
      },
    };
  }

  var api = { NAME: NAME, holdLock: holdLock };
  if (typeof module !== 'undefined' && module.exports) module.exports = api;
  else root.GlenTabLock = api;
})(this);
