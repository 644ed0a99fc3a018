/*
 * Runs commands under faketime through runCommand, so the program and date can be given the same
 * frozen second.
 */
#include "tests/support/frozen_clock.h"

#include <cstdlib>

bool haveFaketime() {
  const char* const argv[] = {"faketime", "2026-01-01 00:00:00", "true", nullptr};
  return runCommand(".", "", argv).status == 0;
}

std::string asanBesideFaketime() {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options are separated by colons, and an empty first one is harmless when the variable is
  // unset.
  return std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0";
}

RunResult programAt(const std::string& dir, const char* time, const std::string& input) {
  std::string options = asanBesideFaketime();
  const char* const argv[] = {"env", options.c_str(), "faketime", "-f", time, VELMORAN_BINARY, nullptr};
  return runCommand(dir, input, argv);
}

std::uint32_t seedAt(const char* time) {
  const char* const argv[] = {"faketime", "-f", time, "date", "+%s", nullptr};
  // Second 65537 gives seed 1. std::stoul throws if date printed no number.
  return static_cast<std::uint32_t>(std::stoul(runCommand(".", "", argv).out)) & 0xFFFFu;
}
