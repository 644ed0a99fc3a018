// Reading, writing and opening descriptors: the one place that copes with
// a signal that interrupts a call, with a write that takes only part of
// its bytes, and with a file that would block its open for good.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>

// Reads at most size bytes from fd into to, again when a signal interrupts
// the read. Returns how many were read, 0 at the end of the input, -1 on
// an error (errno says which).
ssize_t readSome(int fd, char* to, std::size_t size);

// The same, except that a signal that sets stop (from its handler)
// interrupts the read: then -1 with errno EINTR.
ssize_t readSomeUnless(int fd, char* to, std::size_t size, const volatile std::sig_atomic_t& stop);

// Writes all size bytes at data to fd. False when a write fails (errno
// says why; EIO for a write that took nothing).
bool writeAll(int fd, const char* data, std::size_t size);

// Opens path for reading. A named pipe without a writer would block the
// open for good (and the interrupt key may be ignored): it is opened
// without blocking, then set back to blocking reads. Returns the
// descriptor, the caller's to close, or -1 (errno says why).
int openForReading(const char* path);
