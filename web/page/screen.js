// The screen's text: the program's text and the echo of typed lines,
// drawn a little at a time, with the line being typed and the cursor after
// them, and as much scrollback as a terminal keeps.
import { state } from './state.js';
import { elements } from './elements.js';

const { screenBox, screenText } = elements;

// The screen keeps this much text, as a terminal keeps its scrollback.
const SCROLLBACK_CHARS = 2000000;
export const typing = document.createElement('span');
typing.className = 'echo typing';
export const cursor = document.createElement('span');
cursor.className = 'cursor';
cursor.textContent = ' ';

// The screen is blocks of whole lines, then the line being written: the
// program's text and the echo of typed lines as pieces inline before
// the typing and the cursor. A block, once there, is not laid out again,
// so a draw costs what it adds rather than the whole scrollback.
const BLOCK_CHARS = 16384;
const isBlock = (node) => node.nodeName === 'DIV';

export function resetScreen() {
  screenText.textContent = '';
  state.pending = '';
  state.shownChars = 0;
  typing.textContent = '';
  cursor.hidden = false;
  screenText.append(typing, cursor);
}

// Moves the pieces of the line being written, through the last line end
// among them, into blocks of about BLOCK_CHARS, cut after line ends; the
// text after that line end stays on the line being written.
function sealLines() {
  let last = typing.previousSibling;
  while (last !== null && !isBlock(last) && !last.textContent.includes('\n')) last = last.previousSibling;
  if (last === null || isBlock(last)) return;
  if (last.nodeType === Node.TEXT_NODE) {
    const cut = last.data.lastIndexOf('\n') + 1;
    if (cut < last.data.length) last.splitText(cut);
  }
  const anchor = last.nextSibling;
  let first = last;
  while (first.previousSibling !== null && !isBlock(first.previousSibling)) first = first.previousSibling;
  const pieces = [];
  for (let piece = first; piece !== anchor; piece = piece.nextSibling) pieces.push(piece);

  let block = null;
  let room = 0;
  let rows = 0;
  const add = (node) => {
    if (block === null) {
      block = document.createElement('div');
      room = BLOCK_CHARS;
      rows = 0;
    }
    const text = node.textContent;
    block.append(node);
    room -= text.length;
    for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) rows += 1;
  };
  // A block's height before it is laid out, for the scroll bar (style.css).
  const close = () => {
    block.style.setProperty('--rows', rows);
    screenText.insertBefore(block, anchor);
    block = null;
  };
  const roomLeft = () => (block === null ? BLOCK_CHARS : room);
  for (const piece of pieces) {
    if (piece.nodeType !== Node.TEXT_NODE || piece.data.length <= roomLeft()) {
      add(piece);
      if (room <= 0) close();
      continue;
    }
    // A long stretch of text is cut after line ends; a line longer than
    // a block is a block of its own.
    const text = piece.data;
    piece.remove();
    let from = 0;
    while (from < text.length) {
      const left = roomLeft();
      if (text.length - from <= left) {
        add(document.createTextNode(text.slice(from)));
        if (room <= 0) close();
        break;
      }
      let cut = text.lastIndexOf('\n', from + left - 1) + 1;
      if (cut <= from) {
        if (block !== null) {
          close();
          continue;
        }
        cut = text.indexOf('\n', from + left) + 1 || text.length;
      }
      add(document.createTextNode(text.slice(from, cut)));
      close();
      from = cut;
    }
  }
  if (block !== null) close();
}

// The oldest text past the scrollback goes: whole pieces, then the
// front of the oldest one left.
function trimFront(parent, excess) {
  while (excess > 0 && parent.firstChild !== null && parent.firstChild !== typing) {
    const first = parent.firstChild;
    const length = first.textContent.length;
    if (length <= excess) {
      first.remove();
      excess -= length;
    } else {
      if (first.nodeType === Node.TEXT_NODE) first.deleteData(0, excess);
      else trimFront(first, excess);
      excess = 0;
    }
  }
}

export function appendToScreen(node) {
  screenText.insertBefore(node, typing);
  grown(node.textContent.length);
}
// What the screen does once it holds added more characters.
function grown(added) {
  state.shownChars += added;
  sealLines();
  if (state.shownChars > SCROLLBACK_CHARS) {
    trimFront(screenText, state.shownChars - SCROLLBACK_CHARS);
    state.shownChars = SCROLLBACK_CHARS;
  }
}

// Draws the program's text that came since the last draw: the page
// draws when the program waits or ends, and now and then while it works
// through input that was already there (a pasted block).
export function showPending() {
  if (state.pending === '') return;
  // Of a stretch longer than the scrollback, only its end would stay.
  if (state.pending.length > SCROLLBACK_CHARS) state.pending = state.pending.slice(-SCROLLBACK_CHARS);
  // Text drawn a little at a time (at a line speed) goes on the line's
  // own text rather than into a node of its own each time.
  const last = typing.previousSibling;
  if (last !== null && last.nodeType === Node.TEXT_NODE) {
    last.appendData(state.pending);
    const added = state.pending.length;
    state.pending = '';
    grown(added);
    scrollToEnd();
    return;
  }
  appendToScreen(document.createTextNode(state.pending));
  state.pending = '';
  scrollToEnd();
}
export function scheduleDraw() {
  if (state.drawScheduled) return;
  state.drawScheduled = true;
  setTimeout(() => {
    state.drawScheduled = false;
    showPending();
  }, 0);
}

// The screen kept at its end, where the newest text is.
export function scrollToEnd() {
  screenBox.scrollTop = screenBox.scrollHeight;
}
