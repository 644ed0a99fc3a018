// The bell: the screen flashes, and a short tone sounds unless the bell
// is muted (its setting, settings.js).
import { state } from './state.js';
import { elements } from './elements.js';

export const BELL = '\u0007';

// Browsers let a page make sound only after the user did something.
export function wakeAudio() {
  if (state.audio === null && window.AudioContext) state.audio = new AudioContext();
  if (state.audio && state.audio.state === 'suspended') state.audio.resume();
}

export function ringBell() {
  const { screenBox } = elements;
  screenBox.classList.add('flash');
  clearTimeout(state.flashTimer);
  state.flashTimer = setTimeout(() => screenBox.classList.remove('flash'), 150);
  const audio = state.audio;
  if (state.settings.muted === '1' || audio === null) return;
  const now = audio.currentTime;
  const tone = audio.createOscillator();
  const gain = audio.createGain();
  tone.type = 'square';
  tone.frequency.value = 880;
  gain.gain.setValueAtTime(0.08, now);
  gain.gain.setValueAtTime(0, now + 0.12);
  tone.connect(gain).connect(audio.destination);
  tone.start(now);
  tone.stop(now + 0.13);
}
