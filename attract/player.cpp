/*
 * Runs a program as a child joined to us by two pipes. startPlayer fills a Player with the child's
 * id and our pipe ends; endPlayer closes those ends, then reaps the child, so it belongs after a
 * successful start.
 */
#include "attract/player.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

void closeBoth(int pipe[2]) {
  close(pipe[0]);
  close(pipe[1]);
}

}   // namespace

bool startPlayer(char* const argv[], Player& player) {
  int in[2];
  int out[2];
  // Close-on-exec keeps stray pipe ends out of the child; a copy of in[1] there would stop its
  // input from ever ending.
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    closeBoth(in);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  int error = posix_spawnp(&player.pid, argv[0], &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While we held out[1], reading player.output would never reach end of file.
  close(in[0]);
  close(out[1]);
  if (error != 0) {
    close(in[1]);
    close(out[0]);
    // posix_spawnp returns its error, and the closes above may change errno, so it is set last.
    errno = error;
    return false;
  }
  player.input = in[1];
  player.output = out[0];
  return true;
}

int endPlayer(Player& player) {
  if (player.input >= 0) close(player.input);
  if (player.output >= 0) close(player.output);
  player.input = player.output = -1;
  int status = 0;
  while (waitpid(player.pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}
