// "Record": the present run's recording, asciicast v2 as the terminal's
// velmoran --record writes it (made by the same C++ writer in the module),
// downloaded as a file.
import { state } from './state.js';
import { elements, say, backToScreen } from './elements.js';
import { FULL_ROWS } from './layout.js';

// A file the browser downloads: bytes of type, named name.
export function download(bytes, type, name) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The file's name: the seed, so that a recording says which screen it is.
export const fileName = (extension) => `velmoran-${state.seed === null ? 'screen' : `seed-${state.seed}`}.${extension}`;

export function followRecord() {
  elements.recordButton.addEventListener('click', () => {
    backToScreen();
    if (state.run === null || state.run.module === null) {
      say('Nothing to record yet.');
      return;
    }
    download(state.run.recording(FULL_ROWS), 'application/x-asciicast', fileName('cast'));
  });
}
