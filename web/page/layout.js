// The screen's size: the most text the window has room for.
import { elements } from './elements.js';

const { header, keybar, statusBox, screenBox } = elements;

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
export function fitScreen() {
  const side = 8; // main's padding, each side (style.css)
  const beside = getComputedStyle(keybar).display !== 'none' && getComputedStyle(keybar).gridColumnStart === '2';
  const keysWide = beside ? keybar.offsetWidth + 8 : 0;
  const keysHigh = getComputedStyle(keybar).display !== 'none' && !beside ? keybar.offsetHeight + 6 : 0;
  const roomWidth = document.documentElement.clientWidth - 2 * side - BORDERS_PX - SLACK_PX - keysWide;
  const roomHeight =
    window.innerHeight -
    header.offsetHeight -
    statusBox.offsetHeight -
    keysHigh -
    elements.hint.offsetHeight -
    BORDERS_PX -
    16;
  const byWidth = Math.max(1, roomWidth / (COLUMNS_EM + PADDING_EM));
  const byHeight = (rows) => Math.max(1, roomHeight / (rows * ROW_EM + PADDING_EM));
  let rows = FULL_ROWS;
  let size = Math.min(byWidth, byHeight(rows));
  if (size < READABLE_PX && byWidth > size) {
    const wanted = Math.min(byWidth, READABLE_PX);
    rows = Math.max(FEWEST_ROWS, Math.min(FULL_ROWS, Math.floor((roomHeight / wanted - PADDING_EM) / ROW_EM)));
    size = Math.min(byWidth, byHeight(rows));
  }
  // A portrait phone has the height: it keeps the width's size.
  if (window.innerHeight > window.innerWidth && byHeight(rows) < byWidth) size = byWidth;
  // Whole hundredths of a pixel, rounded down, so that 80 columns never
  // come out a hair wider than the room.
  size = Math.floor(size * 100) / 100;
  document.documentElement.style.setProperty('--screen-size', `${size}px`);
  document.documentElement.style.setProperty('--rows', rows);
  screenBox.scrollTop = screenBox.scrollHeight;
}

// The screen follows the window.
export function followWindow() {
  window.addEventListener('resize', fitScreen);
  window.addEventListener('orientationchange', fitScreen);
}
