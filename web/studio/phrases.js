// Phrases of the source: a rule (the start, or one from the list), a
// seed, and ten phrases as natterix sample --seed makes them; a phrase's
// derivation as natterix sample --trace shows it, each step going to its
// line.
import { studio, sourceBytes } from './state.js';
import { parts, el } from './elements.js';
import { sample } from './calls.js';

const PHRASES = 10;

export function showRules(rules) {
  const was = parts.ruleSelect.value;
  parts.ruleSelect.textContent = '';
  const start = studio.constants.startSymbol;
  parts.ruleSelect.append(el('option', { value: '', textContent: `${start} (the start)` }));
  for (const rule of rules) {
    if (rule.name === start) continue;
    parts.ruleSelect.append(el('option', { value: rule.name, textContent: `${rule.name} (line ${rule.line})` }));
  }
  parts.ruleSelect.value = rules.some((r) => r.name === was) ? was : '';
}

// The seed typed, or null when it is no number natterix would take.
function seed() {
  const text = parts.seedInput.value.trim();
  if (!/^[0-9]+$/.test(text)) return null;
  const value = Number(text);
  return value <= studio.constants.largestSeed ? value : null;
}

export function showPhrases(bytes = sourceBytes()) {
  parts.phraseList.textContent = '';
  parts.derivation.textContent = '';
  const seeded = seed();
  if (seeded === null) {
    parts.phraseList.append(
      el('li', {
        className: 'failed',
        textContent: `No phrases: the seed is a number from 0 to ${studio.constants.largestSeed}.`,
      }),
    );
    return;
  }
  let made;
  try {
    // The bridge takes the seed as an int: the same 32 bits.
    made = sample(studio.sourceName, bytes, parts.ruleSelect.value, seeded | 0, PHRASES);
  } catch (e) {
    parts.phraseList.append(el('li', { textContent: `No phrases: ${e.message}.` }));
    return;
  }
  if (made.failed !== undefined) {
    parts.phraseList.append(
      el('li', { className: 'failed', textContent: 'No phrases: the grammar does not load (see the findings).' }),
    );
    return;
  }
  for (const phrase of made.phrases) {
    const item = el('li');
    const text = el('button', {
      type: 'button',
      className: 'phrase',
      textContent: phrase.text === '' ? '(empty)' : phrase.text,
    });
    text.addEventListener('click', () => {
      for (const other of parts.phraseList.querySelectorAll('.chosen')) other.classList.remove('chosen');
      text.classList.add('chosen');
      showDerivation(phrase);
    });
    item.append(text);
    parts.phraseList.append(item);
  }
}

// A phrase's steps, a line each as natterix sample --trace writes them
// (indented as the expansion nested); a step of a line goes there.
function showDerivation(phrase) {
  parts.derivation.textContent = '';
  const lines = phrase.trace.replace(/\n$/, '').split('\n');
  lines.forEach((line, i) => {
    const step = phrase.steps[i];
    const node = el('span', { className: 'step', textContent: line });
    if (step && step.line > 0) {
      node.classList.add('goes');
      node.title = `line ${step.line}`;
      node.addEventListener('click', () => studio.editor.goTo(step.line, 0));
    }
    parts.derivation.append(node, '\n');
  });
}

// The rule, the seed and Reroll.
export function followPhraseControls() {
  parts.ruleSelect.addEventListener('change', () => showPhrases());
  parts.seedInput.addEventListener('change', () => showPhrases());
  parts.rerollButton.addEventListener('click', () => {
    parts.seedInput.value = String(Math.floor(Math.random() * (studio.constants.largestSeed + 1)));
    showPhrases();
  });
}
