/*
 * Saves a terminal's settings in file-wide state, switches it to raw keys, and restores it from
 * that state.
 */
#include "attract/raw_keyboard.h"

#include <termios.h>
#include <unistd.h>

namespace raw_keyboard {
namespace {

termios saved{};
int taken = -1;

}   // namespace

bool take(int fd) {
  if (tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return false;
  // Set only after the change succeeded, so giveBack leaves an untouched terminal alone.
  taken = fd;
  return true;
}

void giveBack() {
  if (taken < 0) return;
  tcsetattr(taken, TCSANOW, &saved);
  tcflush(taken, TCIFLUSH);
}

}   // namespace raw_keyboard
