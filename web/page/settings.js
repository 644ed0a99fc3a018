// The page's settings, as one table: a row says a setting's name, its
// values (strings, as the storage, a link and the control hold them) and
// its default, the key it is kept under for the next visit, the key a
// link names it by (none: a link does not carry it), its control on the
// page (a choice: a <select> whose options are its values; a toggle: a
// button pressed for "1", its label the same either way, as a toggle's
// is), and how it applies. A control on the page is
// one row here and its markup in index.html.
import { readKept, keep } from '../shared/storage.js';
import { state } from './state.js';
import { elements, backToScreen } from './elements.js';

const byId = (id) => document.getElementById(id);
const options = (id) => [...byId(id).options].map((o) => o.value);
const ON_OFF = ['0', '1'];

export const SETTINGS = [
  {
    name: 'theme',
    values: () => options('theme'),
    default: 'white',
    storageKey: 'velmoran.theme',
    linkKey: 'theme',
    control: { id: 'theme', kind: 'choice' },
    apply(value) {
      for (const theme of this.values()) document.body.classList.toggle(`theme-${theme}`, theme === value);
    },
  },
  {
    name: 'baud',
    // "off", then the line speeds the module names.
    values: () => options('baud'),
    default: '0',
    storageKey: 'velmoran.baud',
    linkKey: 'baud',
    control: { id: 'baud', kind: 'choice' },
    // A line speed chosen during a run takes effect at once.
    apply(value) {
      if (state.run !== null && !state.run.finished) state.run.setBaud(Number(value));
    },
  },
  {
    name: 'crt',
    values: () => ON_OFF,
    default: '0',
    storageKey: 'velmoran.crt',
    linkKey: null,
    control: { id: 'crt', kind: 'toggle' },
    apply(value) {
      elements.screenBox.classList.toggle('crt', value === '1');
    },
  },
  {
    name: 'muted',
    values: () => ON_OFF,
    default: '0',
    storageKey: 'velmoran.muted',
    linkKey: null,
    control: { id: 'sound', kind: 'toggle' },
    apply() {},
  },
];

const allowed = (row, value) => value !== null && value !== undefined && row.values().includes(value);

function show(row) {
  const value = state.settings[row.name];
  const control = byId(row.control.id);
  if (row.control.kind === 'choice') {
    control.value = value;
  } else {
    control.setAttribute('aria-pressed', value === '1' ? 'true' : 'false');
  }
}

function set(row, value) {
  state.settings[row.name] = value;
  show(row);
  row.apply(value);
}

// The values a link (URLSearchParams) names rightly; the others stay.
export function settingsFromLink(link) {
  for (const row of SETTINGS) {
    if (row.linkKey !== null && link.has(row.linkKey) && allowed(row, link.get(row.linkKey)))
      set(row, link.get(row.linkKey));
  }
}

// The link's part for the settings: each one a link carries, when it is
// not the page's default.
export function settingsLinkParts() {
  return SETTINGS.filter((row) => row.linkKey !== null && state.settings[row.name] !== row.default).map(
    (row) => `${row.linkKey}=${state.settings[row.name]}`,
  );
}

// The line speeds as the module names them (viewer/line_speed.h), each an
// option of the line speed's control after "off".
function offerLineSpeeds() {
  const choice = byId('baud');
  for (const speed of state.constants.lineSpeeds) choice.append(new Option(`${speed} bps`, String(speed)));
}

// Each setting as kept from the last visit (else its default), then as
// the link names it; each control follows its setting and keeps it.
export function startSettings(link) {
  offerLineSpeeds();
  for (const row of SETTINGS) {
    const kept = readKept(row.storageKey);
    set(row, allowed(row, kept) ? kept : row.default);
    const control = byId(row.control.id);
    const chosen = (value) => {
      set(row, value);
      keep(row.storageKey, value);
      if (row.control.kind === 'toggle') backToScreen();
    };
    if (row.control.kind === 'choice') control.addEventListener('change', () => chosen(control.value));
    else control.addEventListener('click', () => chosen(state.settings[row.name] === '1' ? '0' : '1'));
  }
  settingsFromLink(link);
}

// The table as the page's tests walk it.
export const settingsRows = () =>
  SETTINGS.map(({ name, default: fallback, storageKey, linkKey, control }) => ({
    name,
    values: SETTINGS.find((r) => r.name === name).values(),
    default: fallback,
    storageKey,
    linkKey,
    control: control.id,
    kind: control.kind,
  }));
