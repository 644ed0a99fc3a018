// The browser's storage, every use of it guarded: a browser may refuse
// the page its storage altogether ("block all cookies", a file opened from
// disk), and then even looking at localStorage or indexedDB throws. The
// page and the studio work all the same; what they would have kept lasts
// the visit.

// The text kept under key, or null (none, or no storage).
export function readKept(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

// Keeps value under key; null when kept, else the browser's refusal.
export function keep(key, value) {
  try {
    window.localStorage.setItem(key, value);
    return null;
  } catch (e) {
    return e;
  }
}

// The page's database (IndexedDB) and its one store of files, named name.
function openDatabase(name) {
  return new Promise((resolve, reject) => {
    const request = window.indexedDB.open('velmoran', 1);
    request.onupgradeneeded = () => request.result.createObjectStore(name);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// What act asks of the store, once its transaction is through: a write
// may be refused when it commits, after the request itself went well. A
// storage that throws rejects.
export async function storeAction(store, mode, act) {
  const db = await openDatabase(store);
  try {
    return await new Promise((resolve, reject) => {
      const transaction = db.transaction(store, mode);
      const request = act(transaction.objectStore(store));
      transaction.oncomplete = () => resolve(request.result);
      transaction.onabort = () => reject(transaction.error || request.error);
    });
  } finally {
    db.close();
  }
}

// The reason a storage gave for a refusal, in a word where it has one.
export function refusal(e) {
  return e && e.name && e.name !== 'Error' ? e.name : (e && e.message) || String(e);
}
