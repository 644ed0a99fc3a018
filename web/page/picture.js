// Pictures that keep the kana: the screen as a PNG, and a recording as an
// animated GIF (gifenc, from npm), drawn in the screen's own font,
// DotGothic16, one byte a column: a character is as many columns as its
// Shift-JIS bytes (as the module's encoder makes them), so half-width kana
// and their voicing marks are one column each, as the screen shows them.
import { GIFEncoder } from 'gifenc';
import { typedBytes } from './program.js';

const COLUMNS = 80;
const ROW_EM = 1.25;
const PADDING_EM = 0.5;
// DotGothic16 is drawn on a grid of 16 dots: at 16 px its dots are pixels.
export const PICTURE_PX = 16;
// The shades from the background to the text's colour in an animation.
const SHADES = 16;
// An animation's frames are a tenth of a second at the shortest: what a
// line speed shows meanwhile comes in one, and the file is the smaller
// for it (a line that scrolls the screen changes every pixel).
const FRAME_S = 0.1;

// text's last lines, as many as rows can show (the line being written
// among them).
function keepLastLines(text, rows) {
  let at = text.length;
  for (let n = 0; n <= rows && at > 0; n += 1) at = text.lastIndexOf('\n', at - 1);
  return at > 0 ? text.slice(at + 1) : text;
}

// Columns a character takes, by the module's Shift-JIS.
function columnsOf(module, widths, char) {
  let columns = widths.get(char);
  if (columns === undefined) {
    columns = Math.max(1, typedBytes(module, char).length);
    widths.set(char, columns);
  }
  return columns;
}

// The screen's rows of pieces ({ text, colour }): each row a list of
// { char, column, colour }; a line longer than 80 columns goes on in the
// next row, a character that would pass the 80th column with it.
export function screenRows(module, pieces) {
  const widths = new Map();
  const rows = [[]];
  let column = 0;
  for (const { text, colour } of pieces) {
    for (const char of text) {
      if (char === '\r') continue;
      if (char === '\n') {
        rows.push([]);
        column = 0;
        continue;
      }
      const columns = columnsOf(module, widths, char);
      if (column + columns > COLUMNS) {
        rows.push([]);
        column = 0;
      }
      rows[rows.length - 1].push({ char, column, colour });
      column += columns;
    }
  }
  return rows;
}

// A canvas for rows rows at size px, and how to draw the last rows of a
// screen on it in colours { background, text }.
export function screenCanvas(rowsShown, size) {
  const canvas = document.createElement('canvas');
  const padding = PADDING_EM * size;
  canvas.width = Math.round((COLUMNS / 2) * size + 2 * padding);
  canvas.height = Math.round(rowsShown * ROW_EM * size + 2 * padding);
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const font = `${size}px "DotGothic16"`;
  context.font = font;
  // As CSS places a line's glyphs: centred in the row's height.
  const metrics = context.measureText('あA');
  const ascent = metrics.fontBoundingBoxAscent;
  const descent = metrics.fontBoundingBoxDescent;
  const baseline = (ROW_EM * size - (ascent + descent)) / 2 + ascent;
  const draw = (rows, background) => {
    context.fillStyle = background;
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.font = font;
    context.textBaseline = 'alphabetic';
    const first = Math.max(0, rows.length - rowsShown);
    for (let r = first; r < rows.length; r += 1) {
      const y = padding + (r - first) * ROW_EM * size + baseline;
      for (const { char, column, colour } of rows[r]) {
        context.fillStyle = colour;
        context.fillText(char, padding + (column * size) / 2, y);
      }
    }
  };
  return { canvas, context, draw };
}

// "#rrggbb" or "rgb(r, g, b)" as [r, g, b].
function rgbOf(colour) {
  const probe = document.createElement('canvas').getContext('2d');
  probe.fillStyle = colour;
  const hex = probe.fillStyle;
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
}

// A recording (asciicast v2 text) as an animated GIF at size px, rows
// rows high, in colours { background, text }: a frame an event, shown
// until the next one; after the first, a frame holds only the pixels
// that changed, the others transparent over the last. The last frame is
// the screen the recording ends on.
export function recordingGif(module, cast, rowsShown, colours, size = PICTURE_PX) {
  const events = cast
    .split('\n')
    .slice(1)
    .filter((line) => line !== '')
    .map((line) => JSON.parse(line))
    .filter((event) => event[1] === 'o');
  const { canvas, context, draw } = screenCanvas(rowsShown, size);
  const back = rgbOf(colours.background);
  const fore = rgbOf(colours.text);
  // The shades between the two colours; the last entry is transparent.
  const palette = [];
  for (let i = 0; i < SHADES; i += 1)
    palette.push(back.map((b, c) => Math.round(b + ((fore[c] - b) * i) / (SHADES - 1))));
  const TRANSPARENT = palette.length;
  palette.push([0, 0, 0]);
  while (palette.length < 32) palette.push([0, 0, 0]);
  // The channel the two colours differ most in tells a pixel's shade.
  let channel = 0;
  for (let c = 1; c < 3; c += 1) if (Math.abs(fore[c] - back[c]) > Math.abs(fore[channel] - back[channel])) channel = c;
  const span = fore[channel] - back[channel] || 1;

  const gif = GIFEncoder();
  const pixels = canvas.width * canvas.height;
  let last = null;
  let text = '';
  // The frames: the events of each FRAME_S shown at once, at the last one's
  // time; a frame lasts until the next.
  const frames = [];
  for (const [time, , data] of events) {
    const open = frames.length > 0 && time - frames[frames.length - 1].from < FRAME_S;
    if (open) {
      frames[frames.length - 1].text += data;
      frames[frames.length - 1].time = time;
    } else {
      frames.push({ from: time, time, text: data });
    }
  }
  for (let f = 0; f < frames.length; f += 1) {
    // Only the lines that can still show are kept: no more than a row each.
    text = keepLastLines(text + frames[f].text, rowsShown);
    draw(screenRows(module, [{ text, colour: colours.text }]), colours.background);
    const rgba = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const index = new Uint8Array(pixels);
    for (let p = 0; p < pixels; p += 1) {
      const t = (rgba[p * 4 + channel] - back[channel]) / span;
      index[p] = Math.min(SHADES - 1, Math.max(0, Math.round(t * (SHADES - 1))));
    }
    const frame = last === null ? index : index.map((v, p) => (v === last[p] ? TRANSPARENT : v));
    const delay = f + 1 < frames.length ? Math.max(20, (frames[f + 1].time - frames[f].time) * 1000) : 2000;
    gif.writeFrame(frame, canvas.width, canvas.height, {
      palette: last === null ? palette : undefined,
      delay,
      transparent: last !== null,
      transparentIndex: TRANSPARENT,
      dispose: 1,
    });
    last = index;
  }
  gif.finish();
  return gif.bytes();
}
