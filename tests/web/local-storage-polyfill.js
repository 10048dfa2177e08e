// A page's local storage for the store's node test: a Map with the browser's behaviour where the
// store depends on it (a quota counted in UTF-16 units of keys and values that makes setItem
// throw QuotaExceededError, nothing changed by a refused write) and a switch that makes writes
// fail after a number of them, standing for a tab closed part-way through a flush.
(function() {
  const items = new Map();
  const control = {quota: null, writesLeft: null};
  // A write, or the moment the tab closes when the count of writes left has run out.
  function write() {
    if (control.writesLeft === null) return;
    if (control.writesLeft <= 0) throw new Error('the tab was closed');
    control.writesLeft--;
  }
  function used() {
    // No destructuring here: the optimiser of Debian's emscripten mangles it.
    let n = 0;
    items.forEach(function(v, k) { n += k.length + v.length; });
    return n;
  }
  const storage = {
    get length() { return items.size; },
    key(i) { return i < items.size ? Array.from(items.keys())[i] : null; },
    getItem(k) { return items.has(String(k)) ? items.get(String(k)) : null; },
    setItem(k, v) {
      k = String(k);
      v = String(v);
      write();
      const after = used() - (items.has(k) ? k.length + items.get(k).length : 0) + k.length + v.length;
      if (control.quota !== null && after > control.quota) {
        const e = new Error('Setting the value of \'' + k + '\' exceeded the quota.');
        e.name = 'QuotaExceededError';
        e.code = 22;
        throw e;
      }
      items.set(k, v);
    },
    removeItem(k) {
      write();
      items.delete(String(k));
    },
    clear() { items.clear(); },
  };
  globalThis.localStorage = storage;
  // The page's own events (storage, pagehide), dispatched by the test.
  if (typeof globalThis.addEventListener !== 'function') {
    const page = new EventTarget();
    globalThis.addEventListener = page.addEventListener.bind(page);
    globalThis.removeEventListener = page.removeEventListener.bind(page);
    globalThis.dispatchEvent = page.dispatchEvent.bind(page);
  }
  globalThis.hexhordeTestStorage = {
    control: control,
    used: used,
    // An event of the page; `key` for a storage event, `persisted` for a pagehide.
    dispatch(type, key, persisted) {
      const event = new Event(type);
      event.key = key;
      event.persisted = !!persisted;
      globalThis.dispatchEvent(event);
    },
    reset() {
      items.clear();
      control.quota = null;
      control.writesLeft = null;
    },
  };
})();
