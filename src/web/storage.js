// The data folder of the browser build: /data, kept file by file in IndexedDB ("vestara-data",
// store "files": path -> {contents, timestamp}). It is loaded before main() runs; after that the
// connection stays open, so that a save starts in the same task as the commits that asked for it
// (the game calls Module.vestaraSave at the end of a frame or driver command with a commit):
// the changed files are read and put, the removed ones deleted, in one transaction committed at
// once, so a reload or a closed tab right after a payment still finds it. The page saves again
// when it is hidden or left. Module.vestaraSaved() is true once every save has completed.
(function () {
  var kRoot = '/data', db = null, saved = {}, savedAt = 0, pending = 0;

  function walk(dir, out) {
    FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var path = dir + '/' + name, st = FS.stat(path);
      if (FS.isDir(st.mode)) walk(path, out); else if (FS.isFile(st.mode)) out[path] = st.mtime.getTime();
    });
    return out;
  }

  function makeParents(path) {
    var parts = path.split('/'), dir = '';
    for (var i = 1; i < parts.length - 1; i++) {
      dir += '/' + parts[i];
      try { FS.mkdir(dir); } catch (e) { /* already there */ }
    }
  }

  function save() {
    if (!db) return;
    var now = walk(kRoot, {}), tx = db.transaction('files', 'readwrite'), store = tx.objectStore('files'), changed = 0;
    Object.keys(now).forEach(function (path) {
      // A file stamped in the millisecond of the last save may have changed after it.
      if (saved[path] === now[path] && now[path] < savedAt) return;
      store.put({ contents: FS.readFile(path), timestamp: now[path] }, path);
      changed++;
    });
    Object.keys(saved).forEach(function (path) {
      if (!(path in now)) { store.delete(path); changed++; }
    });
    saved = now;
    savedAt = Date.now();
    if (!changed) return;
    pending++;
    tx.oncomplete = function () { pending--; };
    tx.onerror = tx.onabort = function () {
      pending--;
      saved = {};  // unknown what reached the store: the next save writes everything again
      console.error('web: the saved data could not be written (' + (tx.error || 'aborted') + ')');
    };
    if (tx.commit) tx.commit();
  }

  Module.vestaraSave = save;
  Module.vestaraSaved = function () { return pending === 0; };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(kRoot);
    addRunDependency('vestara-data');
    var done = function (why) {
      if (why) console.warn('web: the saved data could not be read (' + why + '); starting fresh');
      removeRunDependency('vestara-data');
    };
    var open;
    try { open = indexedDB.open('vestara-data', 1); } catch (e) { done(e); return; }
    open.onupgradeneeded = function () { open.result.createObjectStore('files'); };
    open.onerror = function () { done(open.error); };
    open.onsuccess = function () {
      db = open.result;
      var store = db.transaction('files', 'readonly').objectStore('files'), cursor = store.openCursor();
      cursor.onerror = function () { done(cursor.error); };
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) { done(); return; }
        var path = String(c.key);
        if (path.indexOf(kRoot + '/') === 0 && path.indexOf('/../') < 0) {
          makeParents(path);
          FS.writeFile(path, c.value.contents);
          FS.utime(path, c.value.timestamp, c.value.timestamp);
          saved[path] = c.value.timestamp;
        }
        c.continue();
      };
    };
  });
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') save(); });
    window.addEventListener('pagehide', save);
  }
})();
