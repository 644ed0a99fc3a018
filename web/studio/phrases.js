// Phrases of the source: a rule (the start symbol, or one from the list), a
// seed, and ten phrases as natterix sample --seed makes them; the
// derivation of the phrase the author opens, alone, as natterix sample
// --trace shows it (within its bounds: "… and K more steps"), each step
// going to its line.
import { studio } from './state.js';
import { parts, el } from './elements.js';
import { ask } from './calls.js';

const PHRASES = 10;

// The rule list, made again only when the rules (or their lines) changed
// (the worker does not send them again when they did not).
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

// natterix sample --seed's seeds that are each their own phrases (a
// larger one plays a seed of these, as its --help says).
const largestSeed = () => studio.constants.largestDistinctSeed;

// The seed typed, or null when it is no number natterix would take.
function seed() {
  const text = parts.seedInput.value.trim();
  if (!/^[0-9]+$/.test(text)) return null;
  const value = Number(text);
  return value <= largestSeed() ? value : null;
}

const failedLine = (text) => el('li', { className: 'failed', textContent: text });

// What the phrases and the derivation shown were made of (rule, seed and,
// for the derivation, the phrase's index), in their data-made, so that an
// answer that comes after the author asked for another is not drawn, and
// the tests know what they see.
let phrasesAsked = '';
let derivationAsked = '';

function drawPhrases(made, ...items) {
  if (made !== phrasesAsked) return;
  parts.phraseList.replaceChildren(...items);
  parts.phraseList.dataset.made = made;
  derivationAsked = '';
  parts.derivation.textContent = '';
}

export async function showPhrases() {
  const seeded = seed();
  const rule = parts.ruleSelect.value;
  const asked = `${rule}|${parts.seedInput.value}`;
  phrasesAsked = asked;
  if (seeded === null) {
    drawPhrases(asked, failedLine(`No phrases: the seed is a number from 0 to ${largestSeed()}.`));
    return;
  }
  let made;
  try {
    made = (await ask('phrases', { rule, seed: seeded, count: PHRASES })).answer;
  } catch (e) {
    drawPhrases(asked, failedLine(`No phrases: ${e.message}.`));
    return;
  }
  if (made.failed !== undefined) {
    drawPhrases(asked, failedLine('No phrases: the grammar does not load (see the findings).'));
    return;
  }
  drawPhrases(
    asked,
    ...made.phrases.map((phrase, index) => {
      const text = el('button', {
        type: 'button',
        className: 'phrase',
        textContent: phrase.text === '' ? '(empty)' : phrase.text,
      });
      text.addEventListener('click', () => {
        for (const other of parts.phraseList.querySelectorAll('.chosen')) other.classList.remove('chosen');
        text.classList.add('chosen');
        showDerivation({ rule, seed: seeded, index });
      });
      return el('li', {}, text);
    }),
  );
}

// The steps of one phrase, a line each as natterix sample --trace writes
// them (indented as the expansion nested); a step of a line goes there.
async function showDerivation(which) {
  const asked = `${which.rule}|${which.seed}|${which.index}`;
  derivationAsked = asked;
  parts.derivation.dataset.made = '';
  parts.derivation.textContent = 'Deriving…';
  const draw = (...nodes) => {
    if (asked !== derivationAsked) return;
    parts.derivation.replaceChildren(...nodes);
    parts.derivation.dataset.made = asked;
  };
  let made;
  try {
    made = (await ask('derivation', which)).answer;
  } catch (e) {
    draw(`No derivation: ${e.message}.`);
    return;
  }
  if (made.failed !== undefined) {
    draw('No derivation: the grammar does not load (see the findings).');
    return;
  }
  if (made.short !== undefined) {
    draw(`No derivation: ${made.short} (the phrases and the check go on).`);
    return;
  }
  const lines = made.trace.replace(/\n$/, '').split('\n');
  const nodes = [];
  lines.forEach((line, i) => {
    const step = made.steps[i];
    const node = el('span', { className: 'step', textContent: line });
    if (step && step.line > 0) {
      node.classList.add('goes');
      node.title = `line ${step.line}`;
      node.addEventListener('click', () => studio.editor.goTo(step.line, 0));
    }
    nodes.push(node, '\n');
  });
  draw(...nodes);
}

// The rule, the seed and Reroll.
export function followPhraseControls() {
  parts.ruleSelect.addEventListener('change', () => showPhrases());
  parts.seedInput.addEventListener('change', () => showPhrases());
  parts.rerollButton.addEventListener('click', () => {
    parts.seedInput.value = String(Math.floor(Math.random() * (largestSeed() + 1)));
    showPhrases();
  });
}
