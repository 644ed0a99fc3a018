// The visit's modes, which a link names and the page does not keep for
// the next visit: attract=1, the forum played by itself until a key or a
// tap (its control starts it too), and overlay=1, the screen alone on a
// transparent page, for a stream's browser source.
import { state } from './state.js';
import { elements } from './elements.js';

const { attractButton } = elements;

export function modesFromLink(link) {
  state.modes = { attract: link.get('attract') === '1', overlay: link.get('overlay') === '1' };
  document.body.classList.toggle('overlay', state.modes.overlay);
}

// A key or a tap on the attract control that ended attract mode is not
// also a click that starts it again.
let endedOnControl = false;

// While attract mode plays, the first key or tap anywhere ends it; the
// key does not reach the program.
function endByPerson(event) {
  if (state.run === null || state.run.attract === null) return;
  endedOnControl = event.target === attractButton;
  if (event.type === 'keydown') {
    event.preventDefault();
    event.stopPropagation();
  }
  state.run.endAttract();
}

export function attractBegun() {
  attractButton.setAttribute('aria-pressed', 'true');
  document.addEventListener('keydown', endByPerson, true);
  document.addEventListener('pointerdown', endByPerson, true);
}

export function attractEnded() {
  state.modes.attract = false;
  attractButton.setAttribute('aria-pressed', 'false');
  document.removeEventListener('keydown', endByPerson, true);
  document.removeEventListener('pointerdown', endByPerson, true);
}

// The control: the screen again, from the start, played by itself.
export function followAttractControl(start) {
  attractButton.addEventListener('click', () => {
    if (endedOnControl) {
      endedOnControl = false;
      return;
    }
    state.modes.attract = true;
    start();
  });
}
