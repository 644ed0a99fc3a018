// Share: the link to the present screen, copied where the browser lets
// the page copy, else shown to be copied by hand.
import { state } from './state.js';
import { elements, say, backToScreen } from './elements.js';
import { settingsLinkParts } from './settings.js';

// The link to the present screen: its seed, and each setting a link
// carries when it is not the page's own default. The lines typed are not
// in it: whoever opens it types their own.
function linkToScreen() {
  const parts = [`seed=${state.seed}`, ...settingsLinkParts()];
  return `${location.href.replace(/#.*$/, '')}#${parts.join('&')}`;
}

export function followShare() {
  const { shareButton, shareLink, shareLine } = elements;
  shareButton.addEventListener('click', async () => {
    if (state.seed === null) {
      say('Nothing to share yet: the program has not started.');
      backToScreen();
      return;
    }
    const link = linkToScreen();
    shareLink.value = link;
    shareLine.hidden = false;
    const what = state.shipped
      ? 'this screen'
      : 'this seed only: the grammar you loaded stays on this machine, and the link plays the shipped grammar';
    try {
      // A browser that asks the user first may never answer.
      await Promise.race([
        navigator.clipboard.writeText(link),
        new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), 2000)),
      ]);
      say(`Link copied, to ${what}.`);
      backToScreen();
    } catch (e) {
      // No clipboard (a page opened from disk, a browser that asks first):
      // the link is there to be copied by hand, and the focus with it.
      shareLink.select();
      say(`The link to ${what} is below; copy it from there.`);
    }
  });
}
