// The grammar the screen plays: the shipped one, a file chosen with the
// button or dropped on the page, played at once and kept for the next
// visit (kept_grammar.js), or a grammar a link carries (link.js), for the
// visit only.
import { readChosenFile, droppedFile } from '../shared/files.js';
import { state } from './state.js';
import { elements, say, backToScreen } from './elements.js';
import { start } from './run.js';
import { keepChoice } from './kept_grammar.js';
import { grammarOfLink, LINKED_NAME } from './link.js';

// The grammar the screen's own controls choose, played at once and kept.
// door: the studio's door (door.js), told of it.
function choose(chosen, door) {
  state.choice = chosen;
  start();
  keepChoice(chosen);
  door.grammarChosen(chosen);
}

// The grammar link (URLSearchParams) carries, if it carries one, as the
// grammar of this visit: never kept, so that the reader's own file stays
// kept as it was. A link that cannot be read is refused in one line
// beside the grammar's name, and the shipped grammar plays.
export async function useLinkedGrammar(link, door) {
  const g = link.get('g');
  if (g === null) return;
  const read = await grammarOfLink(g);
  if (read.refused !== undefined) {
    state.choice = null;
    door.grammarChosen(null);
    elements.grammarNote.textContent = ` (the link's grammar was refused: ${read.refused}; the shipped grammar plays)`;
    return;
  }
  state.choice = { name: LINKED_NAME, bytes: read.bytes, linked: true };
  door.grammarChosen(state.choice);
  elements.grammarNote.textContent = ' (from the link, for this visit)';
}

async function useFile(file, door) {
  const read = await readChosenFile(file, state.constants.largestGrammar, 'loaded');
  if (read.refused !== undefined) {
    say(`${read.refused}.`);
    door.grammarChosen({ name: file.name, bytes: null });
    return;
  }
  choose({ name: file.name, bytes: read.bytes }, door);
}

// The grammar file's controls: the button, the shipped grammar, a drop
// anywhere on the page (into the studio while it is open). Each shows
// the screen it starts.
export function followGrammarControls(door, showScreen) {
  const { fileInput, shippedButton } = elements;
  fileInput.addEventListener('change', () => {
    if (fileInput.files.length > 0) {
      showScreen();
      useFile(fileInput.files[0], door);
    }
    fileInput.value = '';
  });
  shippedButton.addEventListener('click', () => {
    showScreen();
    backToScreen();
    choose(null, door);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dragging');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    const file = droppedFile(event);
    if (file === null) return;
    if (door.studioOpen()) door.dropped(file);
    else useFile(file, door);
  });
}
