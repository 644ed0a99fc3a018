// The keyboard as attract mode reads it: the terminal at a descriptor put
// in a mode where each key comes at once, is not echoed and sends no
// signal (Ctrl-C and Ctrl-Z are keys like any other, and any key ends
// attract mode), and put back as it was. Output is left as it is, so
// line ends show as the viewer's do.
#pragma once

namespace raw_keyboard {

// Puts the terminal at fd in that mode, if fd is one; false when it is no
// terminal (keys then come as bytes from whatever fd is). Once only.
bool take(int fd);
// Puts the terminal back as it was, dropping keys typed but not read (the
// rest of an arrow key's sequence, say), so that none reaches the shell.
// Nothing when take did not change it. Async-signal-safe: a handler of a
// signal that ends the session calls it.
void giveBack();

}   // namespace raw_keyboard
