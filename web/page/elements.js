// The page's elements that its script works with (index.html).
const byId = (id) => document.getElementById(id);

export const elements = {
  header: document.querySelector('header'),
  screenBox: byId('screen'),
  screenText: byId('text'),
  keyboard: byId('keyboard'),
  keybar: byId('keybar'),
  typeKey: byId('type-key'),
  hint: document.querySelector('.rotate-hint'),
  statusBox: document.querySelector('.status'),
  statusLine: byId('status'),
  linkNote: byId('link-note'),
  findingsCount: byId('findings-count'),
  restartButton: byId('restart'),
  grammarLabel: byId('grammar-name'),
  grammarNote: byId('grammar-note'),
  fileInput: byId('grammar-file'),
  shippedButton: byId('shipped'),
  seedLabel: byId('seed'),
  shareButton: byId('share'),
  shareLine: document.querySelector('.share-line'),
  shareLink: byId('share-link'),
  attractButton: byId('attract'),
  recordButton: byId('record'),
  pictureButton: byId('picture'),
  animationButton: byId('animation'),
};

// A line of the page's own (not the program's) below the screen.
export function say(text) {
  elements.statusLine.textContent = text;
}

// Whether the page is used by touch alone (a phone): the keys under the
// screen answer the prompt, and the keyboard is not focused by itself.
export const touchOnly = window.matchMedia('(pointer: coarse)');

// The keyboard back to the screen after a click on one of the page's
// buttons, so that Enter goes on showing batches rather than pressing the
// button again. Not on a touch screen, where it would bring up the
// device's keyboard, nor while the studio shows.
export function backToScreen() {
  if (touchOnly.matches || document.body.classList.contains('studio-open')) return;
  elements.keyboard.focus();
}
