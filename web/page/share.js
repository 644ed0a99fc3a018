// Share: the link to the present screen, copied where the browser lets
// the page copy, else shown to be copied by hand. A grammar of one's own
// travels in the link itself (link.js), unless its link would be too long
// to carry, which the page then says.
import { state } from './state.js';
import { elements, say, backToScreen } from './elements.js';
import { settingsLinkParts } from './settings.js';
import { linkOfGrammar } from './link.js';

const withSettings = (link) => [link, ...settingsLinkParts()].join('&');

// The link to the present screen of the shipped grammar: its seed, and
// each setting a link carries when it is not the page's own default. The
// lines typed are not in it: whoever opens it types their own.
const shippedLink = () => withSettings(`${location.href.replace(/#.*$/, '')}#seed=${state.seed}`);

// The link to a grammar's screen at the present seed (the studio's Share):
// { link }, or { tooLong: what to say } past the longest link.
export async function grammarLink(bytes) {
  const link = withSettings(await linkOfGrammar(bytes, state.seed === null ? 0 : state.seed));
  const longest = state.constants.longestLink;
  if (link.length <= longest) return { link };
  return {
    tooLong:
      `the link to this grammar would be ${link.length} characters, past the ${longest} that a link carries well ` +
      '(chats and mail cut longer ones); send it as a page instead (Save as a page), or its source as a file',
  };
}

// The link shown, and copied where the browser lets the page; what to say
// of it (to: what it is the link to).
export async function offerLink(input, link, to) {
  input.value = link;
  try {
    // A browser that asks the user first may never answer.
    await Promise.race([
      navigator.clipboard.writeText(link),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('no answer')), 2000)),
    ]);
    return `Link copied, to ${to}.`;
  } catch (e) {
    // No clipboard (a page opened from disk, a browser that asks first):
    // the link is there to be copied by hand, and the focus with it.
    input.select();
    return `The link to ${to} is below; copy it from there.`;
  }
}

export function followShare() {
  const { shareButton, shareLink, shareLine } = elements;
  shareButton.addEventListener('click', async () => {
    if (state.seed === null) {
      say('Nothing to share yet: the program has not started.');
      backToScreen();
      return;
    }
    let made;
    try {
      made = state.shipped ? { link: shippedLink() } : await grammarLink(state.choice.bytes);
    } catch (e) {
      say(`No link: ${e.message}.`);
      backToScreen();
      return;
    }
    if (made.tooLong !== undefined) {
      shareLine.hidden = true;
      say(`No link: ${made.tooLong}.`);
      backToScreen();
      return;
    }
    shareLine.hidden = false;
    const said = await offerLink(
      shareLink,
      made.link,
      state.shipped ? 'this screen' : 'this screen, its grammar in the link',
    );
    say(said);
    // Copied: back to the screen; else the focus stays on the link, to copy.
    if (said.startsWith('Link copied')) backToScreen();
  });
}
