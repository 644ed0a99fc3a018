// The one door between the page and the grammar studio (studio/, a script
// of its own that the one-file page leaves out): what the page offers the
// studio, published as window.velmoranPage, and what the studio, once it
// comes, answers through it. The studio reaches the page through nothing
// else.
import { elements } from './elements.js';
import { showFindingsCount } from './findings_count.js';

// page: { play(name, bytes), go(view), view(), grammarLink(bytes),
// builtInGrammar() } of the
// page's own parts.
export function openDoor(page) {
  let studio = null;
  const chosenListeners = [];

  // The page's side, for its own parts.
  const inside = {
    // Whether the studio is showing (and so takes a dropped file).
    studioOpen: () => studio !== null && page.view() === 'studio',
    showView(view) {
      const open = view === 'studio' && studio !== null;
      document.body.classList.toggle('studio-open', open);
      if (studio !== null) studio.show(open);
    },
    grammarChosen(chosen) {
      for (const listener of chosenListeners) listener(chosen);
    },
    dropped(file) {
      studio.openFile(file);
    },
  };
  const door = {
    // Plays a grammar file's bytes on the screen, for this visit (the file
    // kept for the next visit stays as it was), and shows the screen.
    play(name, bytes) {
      page.play(name, bytes);
      // Its findings below the screen, as for a file loaded there.
      inside.grammarChosen({ name, bytes, fromStudio: true });
      page.go('screen');
    },
    // The link to a grammar's screen (share.js's grammarLink): resolves to
    // { link } or { tooLong: why there is none }.
    grammarLink: (bytes) => page.grammarLink(bytes),
    // The grammar a saved page carries as its shipped one, or null
    // (built_in.js's builtInGrammar).
    builtInGrammar: () => page.builtInGrammar(),
    // The screen, or the studio ('screen', 'studio').
    go: (view) => page.go(view),
    // listener(chosen) hears of each grammar the screen's own controls
    // choose: { name, bytes } for a file (bytes null when the page refused
    // it unread; linked: true for a grammar a link carried, fromStudio:
    // true for the studio's Play, kept: true for the file kept from the
    // last visit), null for the shipped grammar.
    onGrammarChosen(listener) {
      chosenListeners.push(listener);
    },
    // A place below the screen for node.
    placeBelowScreen(node) {
      elements.statusBox.after(node);
    },
    // The findings about the screen's grammar file listed in node, below
    // the screen (and so perhaps below the window's fold), counted on the
    // status line: { errors, warnings }, or null for none listed.
    findingsBelow(counts, node) {
      showFindingsCount(counts, node);
    },
    // The studio's side: show(open) shows or hides it, openFile(file)
    // opens a file dropped while it is open.
    attachStudio(side) {
      studio = side;
      inside.showView(page.view());
    },
  };

  window.velmoranPage = door;
  return inside;
}
