// The session to keep: "Record", its recording as asciicast v2 (made by
// the same C++ writer in the module as the terminal's velmoran --record);
// "Picture", the screen as a PNG; "Animation", the recording as an
// animated GIF; each downloaded as a file named by the seed.
import { state } from './state.js';
import { elements, say, backToScreen } from './elements.js';
import { FULL_ROWS } from './layout.js';
import { screenRows, screenCanvas, recordingGif, PICTURE_PX } from './picture.js';

// A file the browser downloads: bytes (or a Blob) of type, named name.
export function download(bytes, type, name) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

const fileName = (extension) => `velmoran-${state.seed === null ? 'screen' : `seed-${state.seed}`}.${extension}`;

// The screen's colours, as its theme has them.
function screenColours() {
  const style = getComputedStyle(elements.screenBox);
  return {
    background: style.backgroundColor,
    text: style.color,
    echo: style.getPropertyValue('--echo').trim(),
  };
}

// The screen's text as pieces in their colours: the program's text, and
// the echo of typed lines (and the line being typed) in the echo's.
function screenPieces(colours) {
  const pieces = [];
  const walk = document.createTreeWalker(elements.screenText, NodeFilter.SHOW_TEXT);
  for (let node = walk.nextNode(); node !== null; node = walk.nextNode()) {
    if (node.parentElement.closest('.cursor')) continue;
    pieces.push({ text: node.data, colour: node.parentElement.closest('.echo') ? colours.echo : colours.text });
  }
  return pieces;
}

// The screen as a canvas: its last rows, as a terminal of 25 rows shows
// them, at size px.
export function screenPicture(size = PICTURE_PX) {
  const colours = screenColours();
  const { canvas, draw } = screenCanvas(FULL_ROWS, size);
  draw(screenRows(state.run.module, screenPieces(colours)), colours.background);
  return canvas;
}

// The recording of this run so far, as text.
export const recordingText = () => new TextDecoder('utf-8').decode(state.run.recording(FULL_ROWS));

// The recording as an animated GIF (bytes).
export const recordingAnimation = (size = PICTURE_PX) =>
  recordingGif(state.run.module, recordingText(), FULL_ROWS, screenColours(), size);

function ready() {
  if (state.run !== null && state.run.module !== null) return true;
  say('Nothing to keep yet: the program has not started.');
  return false;
}

export function followRecord() {
  elements.recordButton.addEventListener('click', () => {
    backToScreen();
    if (ready()) download(state.run.recording(FULL_ROWS), 'application/x-asciicast', fileName('cast'));
  });
  elements.pictureButton.addEventListener('click', () => {
    backToScreen();
    if (!ready()) return;
    screenPicture().toBlob((blob) => download(blob, 'image/png', fileName('png')), 'image/png');
  });
  elements.animationButton.addEventListener('click', () => {
    backToScreen();
    if (!ready()) return;
    say('Making the animation…');
    // After the line above is drawn: a long recording takes a while.
    setTimeout(() => {
      download(recordingAnimation(), 'image/gif', fileName('gif'));
      say('The animation is made.');
    }, 0);
  });
}
