// The page's settings, as one table: a row says a setting's name, its
// values (strings, as the storage, a link and the control hold them) and
// its default, the key it is kept under for the next visit, the key a
// link names it by (none: a link does not carry it), its control on the
// page (a choice: a <select> whose options are its values; a toggle: a
// button pressed for "1", its label the same either way, as a toggle's
// is), and how it applies. A setting a link carries says what it takes
// (takes), for the line that tells a link's value ignored; one whose
// text has a reading of its own (read: text to its value, or null) is
// read so, kept or linked. A control on the page is
// one row here and its markup in index.html.
import { readKept, keep } from '../shared/storage.js';
import { state } from './state.js';
import { lineSpeedOf } from './program.js';
import { listed } from './link_note.js';
import { elements, backToScreen } from './elements.js';

const byId = (id) => document.getElementById(id);
const options = (id) => [...byId(id).options].map((o) => o.value);
const ON_OFF = ['0', '1'];
const OFF = '0';

export const SETTINGS = [
  {
    name: 'theme',
    values: () => options('theme'),
    default: 'white',
    storageKey: 'velmoran.theme',
    linkKey: 'theme',
    control: { id: 'theme', kind: 'choice' },
    takes: () => `the themes are ${listed(options('theme'))}`,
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
    // Off, or a speed read as velmoran --baud reads one (in the module),
    // for a link and the storage alike.
    read: (text) => {
      if (text === OFF) return OFF;
      const baud = lineSpeedOf(text);
      return baud === null ? null : String(baud);
    },
    takes: () => `the line speeds are ${listed(state.constants.lineSpeeds)}, or ${OFF} for none`,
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

// The setting's value that text (kept, or in a link) names, or null: by
// the row's own reading, else one of its values as it is.
function valueOf(row, text) {
  if (text === null || text === undefined) return null;
  if (row.read) return row.read(text);
  return row.values().includes(text) ? text : null;
}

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
// Returns what it ignored, each as link_note.js says it.
export function settingsFromLink(link) {
  const ignored = [];
  for (const row of SETTINGS) {
    if (row.linkKey === null || !link.has(row.linkKey)) continue;
    const value = valueOf(row, link.get(row.linkKey));
    if (value !== null) set(row, value);
    else ignored.push({ key: row.linkKey, value: link.get(row.linkKey), takes: row.takes() });
  }
  return ignored;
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
// Returns what of the link it ignored, as settingsFromLink.
export function startSettings(link) {
  offerLineSpeeds();
  for (const row of SETTINGS) {
    const kept = readKept(row.storageKey);
    set(row, valueOf(row, kept) ?? row.default);
    const control = byId(row.control.id);
    const chosen = (value) => {
      set(row, value);
      keep(row.storageKey, value);
      if (row.control.kind === 'toggle') backToScreen();
    };
    if (row.control.kind === 'choice') control.addEventListener('change', () => chosen(control.value));
    else control.addEventListener('click', () => chosen(state.settings[row.name] === '1' ? '0' : '1'));
  }
  return settingsFromLink(link);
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
