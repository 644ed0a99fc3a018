// Save as a page's file: the one-file page (velmoran-page.html,
// web/single_file.py) with a grammar built in as its shipped one, made
// from the one-file page itself where the studio runs in it (opened from
// disk, where nothing can be fetched), else from the site's copy. Each
// large part of the file is the text of an element velmoran-NAME; the
// file's outline, with @@velmoran:NAME@@ where each part goes, is the
// element velmoran-outline; filled with the parts' texts it is the file
// again, byte for byte.

const PART = /@@velmoran:([a-z]+)@@/g;

const carried = (doc, name) => {
  const element = doc.getElementById(`velmoran-${name}`);
  return element === null ? null : element.textContent;
};

// bytes in base64, a piece at a time (too many for one call's arguments).
function toBase64(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}

// The page's own grammar's element as single_file.py's grammar_element
// writes it (compact JSON, "<" escaped so that nothing in a name ends it).
function grammarElement(name, bytes) {
  const json = JSON.stringify({ name, bytes: toBase64(bytes) }).replaceAll('<', '\\u003c');
  return `<script type="application/json" id="velmoran-grammar">${json}</script>\n`;
}

// The one-file page with the grammar file name (its bytes as they are) as
// its shipped grammar, as make web GRAMMAR=FILE writes it. Resolves to its
// text; rejects saying why there is none.
export async function onePageWith(name, bytes) {
  let doc = document;
  if (carried(doc, 'outline') === null) {
    const response = await fetch('velmoran-page.html');
    if (!response.ok) throw new Error(`velmoran-page.html: ${response.status}`);
    doc = new DOMParser().parseFromString(await response.text(), 'text/html');
    if (carried(doc, 'outline') === null) throw new Error('velmoran-page.html is not the one-file page');
  }
  let missing = null;
  const page = JSON.parse(carried(doc, 'outline')).replace(PART, (mark, part) => {
    if (part === 'grammar') return grammarElement(name, bytes);
    const text = carried(doc, part);
    if (text === null) missing = part;
    return text ?? '';
  });
  if (missing !== null) throw new Error(`the page's part ${missing} is missing`);
  return page;
}
