// The editor's ways about rule names: completion of a name after the
// expansion and join markers, going to a rule's definition (F12, or
// Ctrl-click on a name in an expansion), the list of the places that use
// a rule (Shift-F12), and renaming a rule everywhere (F2). Which names
// are rules, where each is defined and which pieces name it are
// natterix's answers (the check's rule list, and webGrammarUses through
// the worker); the editor only finds the piece the cursor is in, by the
// markers the module names, as it does to colour them.
import { autocompletion } from '@codemirror/autocomplete';
import { EditorView, keymap } from '@codemirror/view';
import { studio } from './state.js';
import { parts, el } from './elements.js';
import { ask } from './calls.js';

// The piece of an expansion at pos: { name, from, to }, or null when pos
// is in no expansion.
function pieceAt(state, pos) {
  const { expansion, join } = studio.constants.markers;
  const line = state.doc.lineAt(pos);
  if (!line.text.startsWith(expansion)) return null;
  const at = pos - line.from;
  if (at < expansion.length) return null;
  let from = expansion.length;
  for (;;) {
    const next = line.text.indexOf(join, from);
    const to = next < 0 ? line.text.length : next;
    if (at <= to) return { name: line.text.slice(from, to), from: line.from + from, to: line.from + to };
    from = to + join.length;
  }
}

const rules = () => (studio.checked === null ? [] : studio.checked.rules);

// Rule names after the expansion marker or a join marker, as typed so far.
function ruleCompletion(context) {
  const piece = pieceAt(context.state, context.pos);
  if (piece === null) return null;
  const typed = context.state.sliceDoc(piece.from, context.pos);
  if (typed === '' && !context.explicit) return null;
  return {
    from: piece.from,
    to: piece.to,
    options: rules().map((rule) => ({ label: rule.name, detail: `line ${rule.line}`, type: 'variable' })),
    validFor: (text) => !text.includes(studio.constants.markers.join),
  };
}

const say = (text) => {
  parts.note.textContent = text;
};

// The rule named at pos, defined: the cursor to its header.
function goToDefinition(view, pos) {
  const piece = pieceAt(view.state, pos);
  if (piece === null || piece.name === '') return false;
  const rule = rules().find((r) => r.name === piece.name);
  if (rule === undefined) say(` (no rule is named ${piece.name})`);
  else studio.editor.goTo(rule.line, 0);
  return true;
}

// The name at the cursor: a piece of an expansion, or a rule's header.
function nameAtCursor(view) {
  const pos = view.state.selection.main.head;
  const piece = pieceAt(view.state, pos);
  if (piece !== null) return piece.name;
  const line = view.state.doc.lineAt(pos);
  const { rule } = studio.constants.markers;
  return line.number > 1 && line.text.startsWith(rule) ? line.text.slice(rule.length) : '';
}

// The places that use name, listed under the phrases, each going there.
export async function showUses(name) {
  if (name === '') return;
  let found;
  try {
    found = (await ask('uses', { rule: name })).answer;
  } catch (e) {
    say(` (where ${name} is used is not known: ${e.message})`);
    return;
  }
  parts.usesTitle.hidden = false;
  if (found.failed !== undefined) {
    parts.usesList.replaceChildren(el('li', { textContent: 'The grammar does not load (see the findings).' }));
    return;
  }
  parts.usesTitle.textContent = `Where ${name} is used`;
  const items = found.uses.map((use) => {
    const go = el('button', { type: 'button', className: 'finding', textContent: `line ${use.line}` });
    go.addEventListener('click', () => studio.editor.goTo(use.line, use.column));
    return el('li', {}, go);
  });
  if (found.line > 0) {
    const go = el('button', { type: 'button', className: 'finding', textContent: `defined on line ${found.line}` });
    go.addEventListener('click', () => studio.editor.goTo(found.line, 0));
    items.unshift(el('li', {}, go));
  }
  if (found.uses.length === 0) items.push(el('li', { textContent: 'No expansion names it.' }));
  parts.usesList.replaceChildren(...items);
  parts.usesList.dataset.rule = name;
}

// Renames the rule name to another, its header and every piece that names
// it, in one change (undone at once); false when the text has moved on
// from what the module read.
export async function renameRule(name, renamed) {
  const { join, rule: ruleMarker } = studio.constants.markers;
  if (renamed === '' || renamed === name || renamed.includes(join) || renamed.includes('\n')) return false;
  const found = (await ask('uses', { rule: name })).answer;
  if (found.failed !== undefined || found.line === 0) {
    say(
      ` (${name} was not renamed: ${found.failed !== undefined ? 'the grammar does not load' : 'no rule is named so'})`,
    );
    return false;
  }
  const doc = studio.editor.view.state.doc;
  const header = doc.line(found.line);
  const changes = [{ from: header.from + ruleMarker.length, to: header.to, insert: renamed }];
  if (doc.sliceString(changes[0].from, changes[0].to) !== name) return false;
  for (const use of found.uses) {
    const from = studio.editor.offsetOf(use.line, use.column);
    const to = from + name.length;
    if (doc.sliceString(from, to) !== name) return false;
    changes.push({ from, to, insert: renamed });
  }
  studio.editor.view.dispatch({ changes });
  say(` (${name} renamed ${renamed}: its header and ${found.uses.length} use${found.uses.length === 1 ? '' : 's'})`);
  return true;
}

function askRename(view) {
  const name = nameAtCursor(view);
  if (name === '') return false;
  const renamed = window.prompt(`Rename the rule ${name} everywhere to:`, name);
  if (renamed !== null) renameRule(name, renamed.trim());
  return true;
}

// The editor's extensions for all this.
export function ruleTools() {
  return [
    autocompletion({ override: [ruleCompletion] }),
    keymap.of([
      { key: 'F12', run: (view) => goToDefinition(view, view.state.selection.main.head) },
      {
        key: 'Shift-F12',
        run: (view) => {
          showUses(nameAtCursor(view));
          return true;
        },
      },
      { key: 'F2', run: askRename },
    ]),
    EditorView.domEventHandlers({
      mousedown(event, view) {
        if (!(event.ctrlKey || event.metaKey)) return false;
        const pos = view.posAtCoords({ x: event.clientX, y: event.clientY });
        if (pos === null || !goToDefinition(view, pos)) return false;
        event.preventDefault();
        return true;
      },
    }),
  ];
}
