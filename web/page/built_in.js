// A one-file page of one's own grammar (web/single_file.py --grammar, or
// the studio's Save as a page) carries that grammar as its shipped one,
// in a JSON element of the page: { name, bytes (base64) }. The site and
// the plain one-file page have none, and play the module's own.

// The page's own grammar, { name, bytes }, or null; read once.
let builtIn;
export function builtInGrammar() {
  if (builtIn !== undefined) return builtIn;
  builtIn = null;
  const element = document.getElementById('velmoran-grammar');
  if (element !== null) {
    const { name, bytes } = JSON.parse(element.textContent);
    builtIn = { name, bytes: Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0)) };
  }
  return builtIn;
}
