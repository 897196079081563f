// Runs before the game's main(). The saved folder (/save) is the browser's IndexedDB copy, read
// in before main starts, and only while this page holds the browser's lock on it: one tab of the
// game at a time (navigator.locks, held until the page goes; main refuses to start without it).
// nhSaveNow() writes the folder back (the game calls it after a frame that changed a file
// there); so does the page being hidden or closed. One write runs at a time; a request during one
// starts another when it ends.
Module['preRun'] = Module['preRun'] || [];
Module['nhLocked'] = false;
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  var benchmark = new URLSearchParams(location.search).has('benchmark');
  var read = function () {
    addRunDependency('nh-save');
    FS.syncfs(true, function (err) {
      if (err) console.error('nighthaul: the saved folder could not be read: ' + err);
      removeRunDependency('nh-save');
    });
  };
  // The benchmark keeps its store in memory and needs no lock.
  if (benchmark) return;
  if (!navigator.locks) {
    // A browser without the lock (an old one): nothing keeps a second tab away.
    Module['nhLocked'] = true;
    read();
    return;
  }
  addRunDependency('nh-lock');
  navigator.locks.request('nighthaul-save', {ifAvailable: true}, function (lock) {
    Module['nhLocked'] = !!lock;
    if (lock) read();
    removeRunDependency('nh-lock');
    // Held for as long as the page lives.
    return lock ? new Promise(function () {}) : null;
  });
});

(function () {
  var writing = false, again = false;
  Module['nhSaves'] = 0;  // writes finished, for the page's tests
  Module['nhSaveNow'] = function () {
    if (!Module['nhLocked']) return;  // another tab's folder: never written from here
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.error('nighthaul: the saved folder could not be written: ' + err);
      else Module['nhSaves']++;
      if (again) { again = false; Module['nhSaveNow'](); }
    });
  };
  var saveOnLeave = function () {
    if (typeof FS !== 'undefined' && Module['calledRun']) Module['nhSaveNow']();
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') saveOnLeave();
  });
  window.addEventListener('pagehide', saveOnLeave);

  // The browser keeps sound off until the person touches or presses something: the first such
  // event resumes the sound device's audio context.
  var resume = function () {
    var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (type) {
    window.addEventListener(type, resume, {capture: true});
  });

  // On a phone, the first tap asks for the whole screen and the landscape the drive is made for,
  // where the browser allows either (a desktop browser, or one that refuses, keeps the page as
  // it is; the game lays itself out for whatever it gets).
  var asked = false;
  window.addEventListener('pointerdown', function (e) {
    if (asked || e.pointerType !== 'touch') return;
    asked = true;
    var root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement) return;
    root.requestFullscreen({navigationUI: 'hide'}).then(function () {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('landscape');
      }
    }).catch(function () {});
  }, {capture: true});
})();
