// The screen's size: the most text the window has room for.
import { elements } from './elements.js';

const { header, keybar, statusBox, screenBox, hint } = elements;

// high, with 0.5em of padding around and a 2px border. Its font size is
// the most that the window has room for: all 80 columns always, and 25
// rows, as an 80x25 monitor, where the height allows; a short window
// (a phone held sideways) keeps fewer rows before it takes smaller text.
const COLUMNS_EM = 40;
const ROW_EM = 1.25;
const PADDING_EM = 1;
const BORDERS_PX = 4;
// A pixel more than the 80 columns, so that glyph advances rounded up
// never push the 80th column to the next row (the 81st needs 0.5em).
const SLACK_PX = 1;
export const FULL_ROWS = 25;
const FEWEST_ROWS = 12;
const READABLE_PX = 16;
// On a phone held sideways, what style.css leaves around the screen: the
// header (the controls' row and the facts' below it), the status line and
// the keys beside the screen, for the hint's forecast of the text there.
const SIDEWAYS_HEADER_PX = 66;
const SIDEWAYS_STATUS_PX = 18;
const SIDEWAYS_KEYS_PX = 68 + 8;
// The keys under the screen: a finger's size, growing on a tall phone
// into the room below the status line, up to twice that.
const KEY_PX = 44;
const KEY_MOST_PX = 88;
// Turning the phone is suggested where it makes the text this much larger.
const WORTH_TURNING = 1.2;
const SIDE_PX = 8; // main's padding, each side (style.css)

// The screen's font size and rows in a room of width by height pixels
// (around the screen's own padding and borders); upright: a portrait
// phone, which has the height and keeps the width's size.
function fitted(roomWidth, roomHeight, upright) {
  const byWidth = Math.max(1, roomWidth / (COLUMNS_EM + PADDING_EM));
  const byHeight = (rows) => Math.max(1, roomHeight / (rows * ROW_EM + PADDING_EM));
  let rows = FULL_ROWS;
  let size = Math.min(byWidth, byHeight(rows));
  if (size < READABLE_PX && byWidth > size) {
    const wanted = Math.min(byWidth, READABLE_PX);
    rows = Math.max(FEWEST_ROWS, Math.min(FULL_ROWS, Math.floor((roomHeight / wanted - PADDING_EM) / ROW_EM)));
    size = Math.min(byWidth, byHeight(rows));
  }
  if (upright && byHeight(rows) < byWidth) size = byWidth;
  // Whole hundredths of a pixel, rounded down, so that 80 columns never
  // come out a hair wider than the room.
  return { size: Math.floor(size * 100) / 100, rows };
}

export function fitScreen() {
  const root = document.documentElement;
  const keysShown = getComputedStyle(keybar).display !== 'none';
  const beside = keysShown && getComputedStyle(keybar).gridColumnStart === '2';
  const upright = window.innerHeight > window.innerWidth;
  root.style.setProperty('--key-height', `${KEY_PX}px`);
  const keysWide = beside ? keybar.offsetWidth + 8 : 0;
  const keysHigh = keysShown && !beside ? keybar.offsetHeight + 6 : 0;
  const roomWidth = root.clientWidth - 2 * SIDE_PX - BORDERS_PX - SLACK_PX - keysWide;
  const roomHeight =
    window.innerHeight - header.offsetHeight - statusBox.offsetHeight - keysHigh - hint.offsetHeight - BORDERS_PX - 16;
  const { size, rows } = fitted(roomWidth, roomHeight, upright);
  root.style.setProperty('--screen-size', `${size}px`);
  root.style.setProperty('--rows', rows);
  if (upright && keysShown) {
    tellSideways(size);
    // The room left below the status line, for the keys (the help below
    // it may go below the window's edge).
    const spare = window.innerHeight - 6 - (statusBox.getBoundingClientRect().bottom + window.scrollY);
    if (spare > 0) root.style.setProperty('--key-height', `${Math.min(KEY_MOST_PX, KEY_PX + spare)}px`);
  }
  screenBox.scrollTop = screenBox.scrollHeight;
}

// The hint to turn the phone says what it gains: the text that much
// larger (the same fit, for the window turned), or, where it gains
// little, that there is nothing to turn for.
function tellSideways(size) {
  const width = window.innerHeight - 2 * SIDE_PX - BORDERS_PX - SLACK_PX - SIDEWAYS_KEYS_PX;
  const height = window.innerWidth - SIDEWAYS_HEADER_PX - SIDEWAYS_STATUS_PX - BORDERS_PX - 16;
  const sideways = fitted(width, height, false);
  const gain = sideways.size / size;
  hint.dataset.sidewaysSize = String(sideways.size);
  hint.textContent =
    gain >= WORTH_TURNING
      ? `All 80 columns are on the screen; turned sideways, the phone shows them ${gain.toFixed(1)} times as large ` +
        `(${Math.round(sideways.size)} px against ${Math.round(size)} px).`
      : 'All 80 columns are on the screen.';
}

// The screen follows the window: fitted when it changes, and again once
// the browser has laid the page out for its new shape (a phone turned
// reports its new size before its new layout).
export function followWindow() {
  const refit = () => {
    fitScreen();
    requestAnimationFrame(fitScreen);
  };
  window.addEventListener('resize', refit);
  window.addEventListener('orientationchange', refit);
  // A control given the focus in the row of controls that scrolls sideways
  // (a short window) is scrolled into view, a link as a button is.
  elements.header.addEventListener('focusin', (event) => {
    const shown = event.target.closest('label') || event.target;
    shown.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  });
}
