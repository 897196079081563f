// Runs before the game's main(): the saved folder (/save) is the browser's IndexedDB copy, read
// in before main starts. nhSaveNow() writes it back (the game calls it after a frame that
// changed a file there); so does the page being hidden or closed. One write runs at a time; a
// request during one starts another when it ends.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('nh-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('nighthaul: the saved folder could not be read: ' + err);
    removeRunDependency('nh-save');
  });
});

(function () {
  var writing = false, again = false;
  Module['nhSaves'] = 0;  // writes finished, for the page's tests
  Module['nhSaveNow'] = function () {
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
})();
