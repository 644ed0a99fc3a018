// The one reader of the address's hash, which means one of two things:
// "#studio", the grammar studio; anything else, the screen, with what a
// link names for it (#seed=N&theme=…&baud=…). Only a link that names
// something new for the screen starts it again: going to the studio and
// back, or to a bare address, leaves the screen as it is.
const STUDIO = 'studio';

function routeOf(hash) {
  const text = hash.replace(/^#/, '');
  if (text === STUDIO) return { view: 'studio', text: '' };
  return { view: 'screen', text };
}

let route = routeOf(location.hash);
// The link the screen plays: the last one opened for it.
let linkText = route.text;
const viewListeners = [];
const linkListeners = [];

window.addEventListener('hashchange', () => {
  route = routeOf(location.hash);
  for (const listener of viewListeners) listener(route.view);
  if (route.view === 'screen' && route.text !== '' && route.text !== linkText) {
    linkText = route.text;
    for (const listener of linkListeners) listener(new URLSearchParams(linkText));
  }
});

export const router = {
  // What shows: 'screen' or 'studio'.
  view: () => route.view,
  // The link the screen plays (URLSearchParams).
  link: () => new URLSearchParams(linkText),
  // listener(view) hears of each change of what shows.
  onView(listener) {
    viewListeners.push(listener);
  },
  // listener(link) hears of a link opened on the page already showing.
  onLink(listener) {
    linkListeners.push(listener);
  },
  // To the screen (its address keeps the link it plays) or the studio.
  go(view) {
    const hash = view === 'studio' ? STUDIO : linkText;
    if (location.hash.replace(/^#/, '') !== hash) location.hash = hash;
  },
};
