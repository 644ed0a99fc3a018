// Input: the keyboard (typing, pasting, composing, Enter, Backspace,
// Ctrl-D) and the keys under the screen on a touch screen, sent to the
// program's reads as a pipe would hand them over.
import { state } from './state.js';
import { elements, say } from './elements.js';
import { typing, showPending, appendToScreen, scrollToEnd } from './screen.js';
import { wakeAudio } from './bell.js';
import { typedBytes } from './program.js';
import { start } from './run.js';

const { keyboard, keybar, screenBox } = elements;

// Typed text goes to the module this many UTF-16 units at a time, so
// that a long paste takes little of its memory at once.
const TYPED_BLOCK = 4096;

// Sends lines (without their line feeds) as one piece of input, as a
// pipe would hand them over: echoed at once, converted to Shift-JIS a
// block at a time, queued for the program's reads.
function sendLines(lines) {
  const text = lines.join('\n') + '\n';
  const echo = document.createElement('span');
  echo.className = 'echo';
  echo.textContent = text;
  state.run.inTurn(() => {
    showPending();
    state.run.record(text);
    appendToScreen(echo);
    scrollToEnd();
  });
  try {
    for (let at = 0; at < text.length;) {
      let end = Math.min(text.length, at + TYPED_BLOCK);
      // A character beyond the Basic Multilingual Plane is two units,
      // which stay in one block.
      const last = text.charCodeAt(end - 1);
      if (end < text.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
      state.run.type(typedBytes(state.run.module, text.slice(at, end)));
      at = end;
    }
  } catch (e) {
    say(`The typed text was not sent: ${e.message}.`);
  }
}

// Text typed, pasted or composed: every line end sends the line before
// it, and the lines of a paste go as one piece.
function typeText(text) {
  if (state.run === null || state.run.finished) return;
  const parts = text.replace(/\r\n?/g, '\n').split('\n');
  const rest = parts.pop();
  if (parts.length > 0 && state.run.module !== null) {
    parts[0] = typing.textContent + parts[0];
    typing.textContent = '';
    sendLines(parts);
  } else {
    // Before the program has started, a line end sends nothing.
    typing.textContent += parts.join('');
  }
  typing.textContent += rest;
  scrollToEnd();
}

// The keyboard's and the key bar's answers.
export function followInput() {
  keyboard.addEventListener('keydown', (event) => {
    wakeAudio();
    if (event.isComposing) return;
    if (state.run !== null && state.run.finished && event.key === 'Enter') {
      event.preventDefault();
      start();
      return;
    }
    if (event.key === 'Enter') {
      event.preventDefault();
      typeText('\n');
    } else if (event.key === 'Backspace') {
      event.preventDefault();
      typing.textContent = [...typing.textContent].slice(0, -1).join('');
    } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
      // The end of the input, as Ctrl-D at the start of a line is on a
      // terminal; the program's own end-of-input path runs.
      event.preventDefault();
      if (state.run !== null && typing.textContent === '') state.run.endInput();
    }
    // Ctrl-C does nothing to the program, which ignores it; the browser
    // may still copy a selection with it.
  });
  keyboard.addEventListener('input', (event) => {
    if (event.isComposing) return;
    typeText(keyboard.value);
    keyboard.value = '';
  });
  keyboard.addEventListener('compositionend', () => {
    typeText(keyboard.value);
    keyboard.value = '';
  });
  keyboard.addEventListener('paste', (event) => {
    event.preventDefault();
    typeText(event.clipboardData.getData('text/plain'));
  });
  screenBox.addEventListener('click', () => {
    wakeAudio();
    if (!window.getSelection().toString()) keyboard.focus();
  });
  // The cursor blinks only while typing goes to the screen.
  keyboard.addEventListener('focus', () => screenBox.classList.add('focused'));
  keyboard.addEventListener('blur', () => screenBox.classList.remove('focused'));

  // On a touch screen the keys under the screen answer the prompt: each
  // sends its line as typing it and Enter would (what was typed before
  // goes with it, as on the keyboard), and "Type a line…" brings up the
  // device's keyboard. They keep the focus where it was, so that the
  // device's keyboard, if open, stays open.
  for (const key of keybar.querySelectorAll('[data-line]')) {
    key.addEventListener('pointerdown', (event) => event.preventDefault());
    key.addEventListener('click', () => {
      wakeAudio();
      if (state.run !== null && state.run.finished) {
        start();
        return;
      }
      typeText(key.dataset.line + '\n');
    });
  }
  elements.typeKey.addEventListener('click', () => {
    wakeAudio();
    keyboard.focus();
  });
}
