// The grammar studio: a grammar's UTF-8 source in an editor (editor.js),
// checked by natterix's own checks as it is typed, sampled with the steps
// that made each phrase, built into the Shift-JIS data file and played on
// the forum screen. Every answer comes from the module's C++ side
// (web/bridge.cpp), in an instance of the module of the studio's own, in
// which the program never runs; this script only moves text and bytes and
// draws. Opened by #studio in the address.
'use strict';

(() => {
  const DRAFT_KEY = 'velmoran.studio.draft';
  const CHECK_DELAY_MS = 300;   // after typing stops
  const PHRASES = 10;
  const FINDINGS_SHOWN = 200;
  const LARGEST_SEED = 4294967295;   // as natterix sample --seed takes

  const utf8Decoder = new TextDecoder('utf-8');
  const utf8Encoder = new TextEncoder();

  // ---- The module's C++ side ----------------------------------------------

  let module = null;
  const ready = createVelmoran({
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  }).then((m) => {
    module = m;
    return m;
  });

  const { GRAMMAR, SOURCE, cString, withGrammar } = velmoranBridge;

  // [the call's number, a copy of its result's bytes], for the grammar
  // file named name (null: no name).
  function callWithGrammar(name, bytes, call) {
    return withGrammar(module, name, bytes, call, (answer, result) => [answer, result.slice()]);
  }

  // natterix check's findings of a grammar file, and its rules.
  function check(name, bytes) {
    const [, out] = callWithGrammar(name, bytes, (n) => module._webCheckGrammar(n));
    return JSON.parse(utf8Decoder.decode(out));
  }

  // count phrases of rule ('' : 文) with seed, or the findings' lines
  // when the grammar does not load.
  function sample(name, bytes, rule, seed, count) {
    const rulePtr = cString(module, rule).at;
    try {
      const [made, out] = callWithGrammar(name, bytes, (n) => module._webSampleGrammar(n, rulePtr, seed, count));
      const text = utf8Decoder.decode(out);
      return made < 0 ? { failed: text } : JSON.parse(text);
    } finally {
      module._free(rulePtr);
    }
  }

  // natterix build's bytes, or the findings' lines.
  function build(name, bytes) {
    const [outcome, out] = callWithGrammar(name, bytes, (n) => module._webReadGrammar(n));
    return outcome === GRAMMAR.FINDINGS ? { failed: utf8Decoder.decode(out) } : { data: out, asIs: outcome === GRAMMAR.AS_IS };
  }

  // A grammar file as a source's text: a Shift-JIS data file decoded, a
  // UTF-8 source as it is (its byte-order mark dropped), or null when a
  // byte of it is no character.
  function sourceText(bytes) {
    const [outcome, out] = callWithGrammar(null, bytes, () => module._webSourceText());
    if (outcome === SOURCE.ALREADY) return { text: utf8Decoder.decode(bytes).replace(/^\uFEFF/, ''), decoded: false };
    return outcome === SOURCE.DECODED ? { text: utf8Decoder.decode(out), decoded: true } : null;
  }

  const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

  // ---- The studio's elements ------------------------------------------------

  const el = (tag, props = {}, ...children) => {
    const node = Object.assign(document.createElement(tag), props);
    node.append(...children);
    return node;
  };
  const button = (text, id) => el('button', { type: 'button', id, textContent: text });

  const shippedButton = button('Shipped grammar', 'studio-shipped');
  const starterButton = button('Starter', 'studio-starter');
  const fileInput = el('input', { type: 'file', id: 'studio-file', accept: '.txt,text/plain' });
  const loadLabel = el('label', { className: 'button' }, 'Open a source…', fileInput);
  const playButton = button('Play', 'studio-play');
  const sourceButton = button('Download source', 'studio-download-source');
  const dataButton = button('Download Natterix.dat', 'studio-download-data');
  const closeLink = el('a', { href: '#', className: 'button', id: 'studio-close', textContent: 'Back to the screen' });
  const nameLabel = el('span', { id: 'studio-name' });
  const note = el('span', { id: 'studio-note' });
  const editorBox = el('div', { id: 'studio-editor' });
  const summary = el('p', { id: 'studio-summary' });
  const findingList = el('ol', { id: 'studio-findings' });
  const ruleSelect = el('select', { id: 'studio-rule', 'aria-label': 'rule' });
  const seedInput = el('input', { type: 'number', id: 'studio-seed', min: '0', max: String(LARGEST_SEED), value: '1' });
  const rerollButton = button('Reroll', 'studio-reroll');
  const phraseList = el('ol', { id: 'studio-phrases' });
  const derivation = el('pre', { id: 'studio-derivation' });

  const studio = el('section', { id: 'studio', lang: 'en', hidden: true },
    el('div', { className: 'studio-bar' },
      shippedButton, starterButton, loadLabel, playButton, sourceButton, dataButton, closeLink,
      el('span', { className: 'grammar' }, 'Source: ', nameLabel, note)),
    el('div', { className: 'studio-panes' },
      editorBox,
      el('div', { className: 'studio-side' },
        el('h2', { textContent: 'Findings' }), summary, findingList,
        el('h2', { textContent: 'Phrases' }),
        el('p', { className: 'studio-sample' },
          el('label', {}, 'from ', ruleSelect), ' ', el('label', {}, 'seed ', seedInput), ' ', rerollButton),
        phraseList,
        el('h2', { textContent: 'Where it came from' }), derivation)));
  document.body.append(studio);

  // ---- The source ------------------------------------------------------------

  let sourceName = 'natterix.txt';
  let editor = null;
  let checked = null;   // the last check's answer
  let checkTimer = 0;

  const sourceBytes = () => utf8Encoder.encode(editor.text());

  function keepDraft() {
    try {
      localStorage.setItem(DRAFT_KEY, JSON.stringify({ name: sourceName, text: editor.text() }));
      note.textContent = '';
    } catch (e) {
      note.textContent = ` (the draft is not kept: the browser's storage refused it: ${e.name || e.message})`;
    }
  }
  function keptDraft() {
    try {
      const kept = JSON.parse(localStorage.getItem(DRAFT_KEY));
      return kept && typeof kept.text === 'string' ? kept : null;
    } catch (e) {
      return null;
    }
  }

  // The check, and the draft's keeping, wait for typing to stop.
  function onChange() {
    clearTimeout(checkTimer);
    checkTimer = setTimeout(() => {
      keepDraft();
      refresh();
    }, CHECK_DELAY_MS);
  }

  // Keys typed just before the page goes are kept all the same.
  window.addEventListener('pagehide', () => {
    if (editor !== null) keepDraft();
  });

  function use(name, text) {
    sourceName = name;
    nameLabel.textContent = name;
    editor.setText(text);
    keepDraft();
    clearTimeout(checkTimer);
    refresh();
  }

  async function fetchText(file) {
    const response = await fetch(`studio/${file}`);
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    return response.text();
  }
  async function useShipped(file) {
    try {
      use(file, await fetchText(file));
    } catch (e) {
      note.textContent = ` (could not be had: ${e.message})`;
    }
  }
  shippedButton.addEventListener('click', () => useShipped('natterix.txt'));
  starterButton.addEventListener('click', () => useShipped('starter.txt'));

  // A file opened in the studio: a UTF-8 source, or a Shift-JIS data file
  // decoded into one (named .txt, as its source).
  fileInput.addEventListener('change', () => {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (file) openFile(file);
  });
  async function openFile(file) {
    if (file.size > createVelmoran.largestGrammar) {
      note.textContent = ` (${file.name} was not opened: it is larger than the page takes)`;
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      note.textContent = ` (${file.name} could not be read: ${e.message})`;
      return;
    }
    await ready;
    openBytes(file.name, bytes);
  }
  function openBytes(name, bytes) {
    let source;
    try {
      source = sourceText(bytes);
    } catch (e) {
      note.textContent = ` (${name} was not opened: ${e.message})`;
      return false;
    }
    if (source === null) {
      note.textContent = ` (${name} was not opened: it holds bytes that are no Shift-JIS characters, which a source cannot hold)`;
      return false;
    }
    if (!source.decoded) {
      use(name, source.text);
      let utf8 = true;
      try {
        new TextDecoder('utf-8', { fatal: true }).decode(bytes);
      } catch (e) {
        utf8 = false;
      }
      if (!utf8) note.textContent = ` (bytes of ${name} that are no UTF-8 show as \uFFFD)`;
      return true;
    }
    use(name.replace(/(\.dat)?$/i, '.txt'), source.text);
    // Built again, the source gives the file back, unless a character has
    // two Shift-JIS forms or the lines ended in CR LF.
    const again = build(sourceName, sourceBytes());
    note.textContent = again.data && sameBytes(again.data, bytes)
      ? ` (from the Shift-JIS ${name})`
      : ` (from the Shift-JIS ${name}; its Natterix.dat is not byte for byte the file)`;
    return true;
  }

  // ---- Findings --------------------------------------------------------------

  function refresh() {
    if (module === null || editor === null) return;
    const bytes = sourceBytes();
    const started = performance.now();
    try {
      checked = check(sourceName, bytes);
    } catch (e) {
      summary.textContent = `Not checked: ${e.message}.`;
      return;
    }
    studio.dataset.checkMs = (performance.now() - started).toFixed(1);
    showFindings(checked.findings);
    editor.showFindings(checked.findings);
    showRules(checked.rules);
    showPhrases(bytes);
    studio.dataset.refreshMs = (performance.now() - started).toFixed(1);
  }

  function showFindings(findings) {
    const errors = findings.filter((f) => f.error).length;
    summary.textContent = findings.length === 0
      ? 'natterix check finds nothing.'
      : `${errors} error${errors === 1 ? '' : 's'}, ${findings.length - errors} warning${findings.length - errors === 1 ? '' : 's'}.`;
    findingList.textContent = '';
    for (const finding of findings.slice(0, FINDINGS_SHOWN)) {
      const item = el('li', { className: finding.error ? 'error' : 'warning' });
      item.dataset.kind = finding.kind;
      item.dataset.line = finding.line;
      const text = el('button', { type: 'button', className: 'finding', textContent: finding.text.replace(/\n$/, '') });
      text.addEventListener('click', () => editor.goTo(finding.line, finding.column));
      item.append(text);
      if (finding.fix) {
        const fix = el('button', { type: 'button', className: 'fix', textContent: `Write ${finding.fix.to}` });
        fix.addEventListener('click', () => {
          if (editor.applyFix(finding)) {
            clearTimeout(checkTimer);
            refresh();
          }
        });
        item.append(' ', fix);
      }
      findingList.append(item);
    }
    if (findings.length > FINDINGS_SHOWN) findingList.append(el('li', { textContent: `… and ${findings.length - FINDINGS_SHOWN} more` }));
  }

  // ---- Phrases ---------------------------------------------------------------

  function showRules(rules) {
    const was = ruleSelect.value;
    ruleSelect.textContent = '';
    ruleSelect.append(el('option', { value: '', textContent: '文 (the start)' }));
    for (const rule of rules) {
      if (rule.name === '文') continue;
      ruleSelect.append(el('option', { value: rule.name, textContent: `${rule.name} (line ${rule.line})` }));
    }
    ruleSelect.value = rules.some((r) => r.name === was) ? was : '';
  }

  // The seed typed, or null when it is no number natterix would take.
  function seed() {
    const text = seedInput.value.trim();
    if (!/^[0-9]+$/.test(text)) return null;
    const value = Number(text);
    return value <= LARGEST_SEED ? value : null;
  }

  function showPhrases(bytes = sourceBytes()) {
    phraseList.textContent = '';
    derivation.textContent = '';
    const seeded = seed();
    if (seeded === null) {
      phraseList.append(el('li', { className: 'failed', textContent: `No phrases: the seed is a number from 0 to ${LARGEST_SEED}.` }));
      return;
    }
    let made;
    try {
      // The bridge takes the seed as an int: the same 32 bits.
      made = sample(sourceName, bytes, ruleSelect.value, seeded | 0, PHRASES);
    } catch (e) {
      phraseList.append(el('li', { textContent: `No phrases: ${e.message}.` }));
      return;
    }
    if (made.failed !== undefined) {
      phraseList.append(el('li', { className: 'failed', textContent: 'No phrases: the grammar does not load (see the findings).' }));
      return;
    }
    for (const phrase of made.phrases) {
      const item = el('li');
      const text = el('button', { type: 'button', className: 'phrase', textContent: phrase.text === '' ? '(empty)' : phrase.text });
      text.addEventListener('click', () => {
        for (const other of phraseList.querySelectorAll('.chosen')) other.classList.remove('chosen');
        text.classList.add('chosen');
        showDerivation(phrase);
      });
      item.append(text);
      phraseList.append(item);
    }
  }

  // A phrase's steps, a line each as natterix sample --trace writes them
  // (indented as the expansion nested); a step of a line goes there.
  function showDerivation(phrase) {
    derivation.textContent = '';
    const lines = phrase.trace.replace(/\n$/, '').split('\n');
    lines.forEach((line, i) => {
      const step = phrase.steps[i];
      const node = el('span', { className: 'step', textContent: line });
      if (step && step.line > 0) {
        node.classList.add('goes');
        node.title = `line ${step.line}`;
        node.addEventListener('click', () => editor.goTo(step.line, 0));
      }
      derivation.append(node, '\n');
    });
  }

  ruleSelect.addEventListener('change', () => showPhrases());
  seedInput.addEventListener('change', () => showPhrases());
  rerollButton.addEventListener('click', () => {
    seedInput.value = String(Math.floor(Math.random() * (LARGEST_SEED + 1)));
    showPhrases();
  });

  // ---- Play and downloads ------------------------------------------------------

  playButton.addEventListener('click', () => {
    window.velmoranPlay(sourceName, sourceBytes());
    location.hash = '';
  });

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = el('a', { href: url, download: name });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }
  sourceButton.addEventListener('click', () => download(sourceName, sourceBytes(), 'text/plain;charset=utf-8'));
  dataButton.addEventListener('click', () => {
    const made = build(sourceName, sourceBytes());
    if (made.failed !== undefined) {
      summary.textContent = 'No Natterix.dat: the source cannot be turned into Shift-JIS (see the findings).';
      return;
    }
    download('Natterix.dat', made.data, 'application/octet-stream');
  });

  // ---- A grammar file loaded on the page -----------------------------------------

  // All of natterix check's findings about a file chosen for the screen,
  // below it, where the program's own message says only the first.
  const loadedBox = el('div', { id: 'loaded-findings', lang: 'en', hidden: true });
  document.getElementById('status').parentElement.after(loadedBox);
  async function checkLoaded(file) {
    loadedBox.hidden = true;
    // The screen refuses a larger file unread; so does this.
    if (file.size > createVelmoran.largestGrammar) return;
    await ready;
    let bytes;
    let answer;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
      answer = check(file.name, bytes);
    } catch (e) {
      loadedBox.hidden = true;
      return;
    }
    loadedBox.textContent = '';
    loadedBox.hidden = answer.findings.length === 0;
    if (answer.findings.length === 0) return;
    const lines = answer.findings.slice(0, FINDINGS_SHOWN).map((f) => f.text.replace(/\n$/, ''));
    if (answer.findings.length > FINDINGS_SHOWN) lines.push(`… and ${answer.findings.length - FINDINGS_SHOWN} more`);
    const edit = button('Edit it in the studio', 'loaded-edit');
    edit.addEventListener('click', () => {
      if (openBytes(file.name, bytes)) location.hash = '#studio';
    });
    loadedBox.append(el('p', { textContent: `natterix check ${file.name}:` }), el('pre', { textContent: lines.join('\n') }), edit);
  }
  // Seen before the screen's own handlers take the file (capturing). The
  // screen's own buttons show the screen, where their file plays.
  document.addEventListener('change', (event) => {
    if (event.target.id !== 'grammar-file' || event.target.files.length === 0) return;
    checkLoaded(event.target.files[0]);
    if (!studio.hidden) location.hash = '';
  }, true);
  // A file dropped while the studio is open is opened in it, and the
  // screen goes on with what it plays; elsewhere the screen takes it.
  document.addEventListener('drop', (event) => {
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (!file) return;
    if (studio.hidden) {
      checkLoaded(file);
      return;
    }
    event.preventDefault();
    event.stopPropagation();
    document.body.classList.remove('dragging');
    openFile(file);
  }, true);
  document.getElementById('shipped').addEventListener('click', () => {
    loadedBox.hidden = true;
    if (!studio.hidden) location.hash = '';
  });

  // ---- Opening -------------------------------------------------------------------

  function showStudio() {
    const open = location.hash === '#studio';
    studio.hidden = !open;
    document.body.classList.toggle('studio-open', open);
    if (open && editor !== null) editor.view.requestMeasure();
  }
  window.addEventListener('hashchange', showStudio);
  showStudio();

  (async () => {
    const draft = keptDraft();
    let text = draft ? draft.text : '';
    if (draft) sourceName = draft.name || sourceName;
    else {
      try {
        text = await fetchText('natterix.txt');
      } catch (e) {
        note.textContent = ` (the shipped source could not be had: ${e.message})`;
      }
    }
    nameLabel.textContent = sourceName;
    editor = studioEditor.createEditor(editorBox, text, onChange);
    await ready;
    refresh();
    studio.dataset.ready = 'true';
  })();
})();
