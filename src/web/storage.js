// The data folder of the browser build: /data on IndexedDB. It is loaded before main() runs and
// saved after every commit (the game calls Module.vestaraSave) and whenever the page is hidden or
// left. Saves never overlap: one asked for while another runs follows it. Module.vestaraSaved()
// tells a test that every commit so far has reached IndexedDB.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('vestara-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('web: the saved data could not be read (' + err + '); starting fresh');
    removeRunDependency('vestara-data');
  });
});

(function () {
  var running = false, again = false;
  function save() {
    if (running) { again = true; return; }
    running = true;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) console.error('web: the saved data could not be written (' + err + ')');
      if (again) { again = false; save(); }
    });
  }
  Module.vestaraSave = save;
  Module.vestaraSaved = function () { return !running && !again; };
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module.calledRun) save();
    });
    window.addEventListener('pagehide', function () { if (Module.calledRun) save(); });
  }
})();
