// The browser's local storage and the one-tab lock, for engine/store/web/. Texts cross as UTF-8
// bytes with their length (a stored text may hold a NUL); texts coming back are malloc'd and
// freed by the caller.
mergeInto(LibraryManager.library, {
  $hexhordeStorage__deps: ['malloc'],
  $hexhordeStorage: {
    lastError: '',
    // Storage that is missing or refused (a privacy setting) is null, never an exception.
    storage: function() {
      try {
        return typeof localStorage === 'undefined' ? null : localStorage;
      } catch (e) {
        hexhordeStorage.lastError = String(e && e.message || e);
        return null;
      }
    },
    text: function(ptr, len) {
      return new TextDecoder().decode(HEAPU8.subarray(ptr, ptr + len));
    },
    give: function(str, lenPtr) {
      const bytes = new TextEncoder().encode(str);
      const ptr = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, ptr);
      HEAPU8[ptr + bytes.length] = 0;
      HEAP32[lenPtr >> 2] = bytes.length;
      return ptr;
    },
    isQuota: function(e) {
      return !!e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                     e.code === 22 || e.code === 1014);
    },
    // The lock: {owner, beat} under one key; a beat older than the stale time is an owner gone.
    lockKey: 'hexhorde.lock',
    locks: {},
    nextLock: 1,
    readLock: function(storage) {
      try {
        const v = JSON.parse(storage.getItem(hexhordeStorage.lockKey));
        if (v && typeof v.owner === 'string' && typeof v.beat === 'number') return v;
      } catch (e) {
      }
      return null;
    },
    writeLock: function(storage, owner) {
      try {
        storage.setItem(hexhordeStorage.lockKey, JSON.stringify({owner: owner, beat: Date.now()}));
        return true;
      } catch (e) {
        return false;
      }
    },
    // True while the lock is still this tab's; refreshes its beat. Once another owner has been
    // seen it stays lost: that tab may have saved since, and this one's values are older.
    beat: function(handle) {
      const lock = hexhordeStorage.locks[handle];
      if (!lock || lock.lost) return false;
      const storage = hexhordeStorage.storage();
      const now = storage && hexhordeStorage.readLock(storage);
      if (!now || now.owner !== lock.owner) {
        hexhordeStorage.stop(handle, true);
        return false;
      }
      hexhordeStorage.writeLock(storage, lock.owner);
      return true;
    },
    stop: function(handle, lost) {
      const lock = hexhordeStorage.locks[handle];
      if (!lock) return;
      lock.lost = lost;
      if (lock.timer !== null) clearInterval(lock.timer);
      lock.timer = null;
      if (typeof removeEventListener === 'function') {
        removeEventListener('storage', lock.onStorage);
        removeEventListener('pagehide', lock.onHide);
      }
    },
  },

  hexhorde_ls_available__deps: ['$hexhordeStorage'],
  hexhorde_ls_available: function() {
    const storage = hexhordeStorage.storage();
    if (!storage) return 0;
    try {
      storage.getItem('hexhorde.lock');
      return 1;
    } catch (e) {
      hexhordeStorage.lastError = String(e && e.message || e);
      return 0;
    }
  },

  // The value under a key, or 0 when there is none.
  hexhorde_ls_get__deps: ['$hexhordeStorage'],
  hexhorde_ls_get: function(keyPtr, keyLen, lenPtr) {
    const storage = hexhordeStorage.storage();
    if (!storage) return 0;
    let value = null;
    try {
      value = storage.getItem(hexhordeStorage.text(keyPtr, keyLen));
    } catch (e) {
      return 0;
    }
    return value === null ? 0 : hexhordeStorage.give(value, lenPtr);
  },

  // 0 written, 1 the storage is full, 2 refused otherwise (hexhorde_ls_error says why).
  hexhorde_ls_set__deps: ['$hexhordeStorage'],
  hexhorde_ls_set: function(keyPtr, keyLen, valuePtr, valueLen) {
    const storage = hexhordeStorage.storage();
    if (!storage) return 2;
    try {
      storage.setItem(hexhordeStorage.text(keyPtr, keyLen), hexhordeStorage.text(valuePtr, valueLen));
      return 0;
    } catch (e) {
      hexhordeStorage.lastError = (e && e.name ? e.name + ': ' : '') + String(e && e.message || e);
      return hexhordeStorage.isQuota(e) ? 1 : 2;
    }
  },

  hexhorde_ls_remove__deps: ['$hexhordeStorage'],
  hexhorde_ls_remove: function(keyPtr, keyLen) {
    const storage = hexhordeStorage.storage();
    if (!storage) return 0;
    try {
      storage.removeItem(hexhordeStorage.text(keyPtr, keyLen));
      return 1;
    } catch (e) {
      hexhordeStorage.lastError = String(e && e.message || e);
      return 0;
    }
  },

  // Every key starting with the prefix, as a JSON list.
  hexhorde_ls_keys__deps: ['$hexhordeStorage'],
  hexhorde_ls_keys: function(prefixPtr, prefixLen, lenPtr) {
    const storage = hexhordeStorage.storage();
    const prefix = hexhordeStorage.text(prefixPtr, prefixLen);
    const keys = [];
    try {
      for (let i = 0; storage && i < storage.length; ++i) {
        const key = storage.key(i);
        if (key !== null && key.startsWith(prefix)) keys.push(key);
      }
    } catch (e) {
    }
    return hexhordeStorage.give(JSON.stringify(keys), lenPtr);
  },

  hexhorde_ls_error__deps: ['$hexhordeStorage'],
  hexhorde_ls_error: function(lenPtr) { return hexhordeStorage.give(hexhordeStorage.lastError, lenPtr); },

  // Takes the lock when nobody holds it or its owner has gone quiet for `staleMs`: a handle
  // (> 0) for the other calls, 0 when a live owner holds it, -1 when the lock cannot be written
  // (the storage is full; hexhorde_ls_error says why). The beat is refreshed each second (a
  // hidden tab's timers may run far less often: another tab may then take the lock over, and
  // this one notices at its next beat or flush); another tab writing its own owner into the
  // lock (the storage event) ends this one's at once.
  hexhorde_lock_take__deps: ['$hexhordeStorage', 'hexhorde_lock_release'],
  hexhorde_lock_take: function(staleMs) {
    const storage = hexhordeStorage.storage();
    if (!storage) return 0;
    const found = hexhordeStorage.readLock(storage);
    const now = Date.now();
    // A beat further in the future than the stale time (a clock set back) is as stale as an old one.
    if (found && Math.abs(now - found.beat) < staleMs) return 0;
    const owner = 'tab-' + now.toString(36) + '-' + Math.random().toString(36).slice(2);
    try {
      storage.setItem(hexhordeStorage.lockKey, JSON.stringify({owner: owner, beat: now}));
    } catch (e) {
      hexhordeStorage.lastError = (e && e.name ? e.name + ': ' : '') + String(e && e.message || e);
      return -1;
    }
    const taken = hexhordeStorage.readLock(storage);
    if (!taken || taken.owner !== owner) return 0;
    const handle = hexhordeStorage.nextLock++;
    const lock = {owner: owner, timer: null, lost: false, onStorage: null, onHide: null};
    hexhordeStorage.locks[handle] = lock;
    lock.timer = setInterval(function() { hexhordeStorage.beat(handle); }, 1000);
    if (lock.timer && typeof lock.timer.unref === 'function') lock.timer.unref();  // node: never keeps it alive
    lock.onStorage = function(event) {
      if (event.key === hexhordeStorage.lockKey) hexhordeStorage.beat(handle);
    };
    // A reload must find the lock free at once, not after the stale time. A page kept for the
    // back button (persisted) keeps it: back within the stale time it beats on; later, another
    // tab may have taken it, which its next beat sees.
    lock.onHide = function(event) {
      if (!event || !event.persisted) _hexhorde_lock_release(handle);
    };
    if (typeof addEventListener === 'function') {
      addEventListener('storage', lock.onStorage);
      addEventListener('pagehide', lock.onHide);
    }
    return handle;
  },

  // 1 while the lock is still this handle's (its beat refreshed now), else 0 for good.
  hexhorde_lock_held__deps: ['$hexhordeStorage'],
  hexhorde_lock_held: function(handle) { return hexhordeStorage.beat(handle) ? 1 : 0; },

  hexhorde_lock_release__deps: ['$hexhordeStorage'],
  hexhorde_lock_release: function(handle) {
    const lock = hexhordeStorage.locks[handle];
    if (!lock) return;
    const storage = hexhordeStorage.storage();
    const found = storage && hexhordeStorage.readLock(storage);
    if (!lock.lost && found && found.owner === lock.owner) {
      try {
        storage.removeItem(hexhordeStorage.lockKey);
      } catch (e) {
      }
    }
    hexhordeStorage.stop(handle, true);
    delete hexhordeStorage.locks[handle];
  },
});
