#pragma once

#include <cstdint>

// Carries the failure of an object's construction: 0 while good, 1 once it
// failed; never reset.
class Error {
 public:
  std::int16_t error = 0;
};
