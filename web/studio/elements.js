// The studio's elements: its bar, the editor's box, the findings, the
// phrases and the derivation, made here (the page's markup holds none of
// them) and put in the page by studio.js.
export const el = (tag, props = {}, ...children) => {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
};
export const button = (text, id) => el('button', { type: 'button', id, textContent: text });

// The shipped grammar's source, to edit (the page's own Shipped grammar
// plays it instead).
const shippedButton = button('Shipped source', 'studio-shipped');
const newButton = button('New', 'studio-new');
const starterButton = button('Starter', 'studio-starter');
const nameButton = button('Name…', 'studio-rename-source');
const fileInput = el('input', { type: 'file', id: 'studio-file', accept: '.txt,.json,text/plain,application/json' });
const loadLabel = el('label', { className: 'button' }, 'Open a source…', fileInput);
// natterix import's: a Tracery grammar (JSON) or plain lists.
const importInput = el('input', {
  type: 'file',
  id: 'studio-import-file',
  accept: '.json,.txt,application/json,text/plain',
});
const importLabel = el('label', { className: 'button' }, 'Import Tracery or lists…', importInput);
// What the last import could not carry, as natterix import tells it.
const importSummary = el('p', { id: 'studio-import-summary' });
const importList = el('ol', { id: 'studio-import-findings' });
const importBox = el(
  'div',
  { id: 'studio-import', hidden: true },
  el('h2', { textContent: 'Import' }),
  importSummary,
  importList,
);
const draftButton = Object.assign(button('My draft', 'studio-my-draft'), { hidden: true });
const playButton = button('Play', 'studio-play');
const shareButton = button('Share', 'studio-share');
const savePageButton = button('Save as a page', 'studio-save-page');
const shareLink = el('input', { id: 'studio-share-link', readOnly: true, 'aria-label': 'link to this grammar' });
const shareLine = el(
  'p',
  { className: 'studio-share', hidden: true },
  el('label', {}, "Link to this grammar's screen: ", shareLink),
);
const sourceButton = button('Download source', 'studio-download-source');
const dataButton = button('Download Natterix.dat', 'studio-download-data');
const closeLink = el('a', { href: '#', className: 'button', id: 'studio-close', textContent: 'Back to the screen' });
const nameLabel = el('span', { id: 'studio-name' });
const note = el('span', { id: 'studio-note' });
const editorBox = el('div', { id: 'studio-editor' });
const summary = el('p', { id: 'studio-summary' });
const findingList = el('ol', { id: 'studio-findings' });
const ruleSelect = el('select', { id: 'studio-rule', 'aria-label': 'rule' });
// Its largest seed is natterix sample --seed's, once the module says it.
const seedInput = el('input', { type: 'number', id: 'studio-seed', min: '0', value: '1' });
const rerollButton = button('Reroll', 'studio-reroll');
const phraseList = el('ol', { id: 'studio-phrases' });
const derivation = el('pre', { id: 'studio-derivation' });
const usesTitle = el('h2', { id: 'studio-uses-title', hidden: true });
const usesList = el('ol', { id: 'studio-uses' });

const section = el(
  'section',
  { id: 'studio', lang: 'en', hidden: true },
  el(
    'div',
    { className: 'studio-bar' },
    newButton,
    shippedButton,
    starterButton,
    loadLabel,
    importLabel,
    draftButton,
    playButton,
    shareButton,
    savePageButton,
    sourceButton,
    dataButton,
    closeLink,
    el('span', { className: 'grammar' }, 'Source: ', nameLabel, ' ', nameButton, note),
  ),
  shareLine,
  el(
    'div',
    { className: 'studio-panes' },
    editorBox,
    el(
      'div',
      { className: 'studio-side' },
      importBox,
      el('h2', { textContent: 'Findings' }),
      summary,
      findingList,
      el('h2', { textContent: 'Phrases' }),
      el(
        'p',
        { className: 'studio-sample' },
        el('label', {}, 'from ', ruleSelect),
        ' ',
        el('label', {}, 'seed ', seedInput),
        ' ',
        rerollButton,
      ),
      phraseList,
      el('h2', { textContent: 'Where it came from' }),
      derivation,
      usesTitle,
      usesList,
    ),
  ),
);

export const parts = {
  section,
  newButton,
  nameButton,
  shippedButton,
  starterButton,
  fileInput,
  loadLabel,
  importInput,
  importBox,
  importSummary,
  importList,
  draftButton,
  playButton,
  shareButton,
  savePageButton,
  shareLink,
  shareLine,
  sourceButton,
  dataButton,
  closeLink,
  nameLabel,
  note,
  editorBox,
  summary,
  findingList,
  ruleSelect,
  seedInput,
  rerollButton,
  phraseList,
  derivation,
  usesTitle,
  usesList,
};
