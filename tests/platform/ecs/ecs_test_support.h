// Helpers shared by the entity world tests: failed checks as exceptions.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/ecs/assert.h"

namespace bulwark::testing {

// What a failed invariant check turns into while a ScopedThrowingAsserts lives.
struct AssertFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline void ThrowingAssertHandler(const char* expression, const char* message, const char*, int) {
  throw AssertFailure(std::string(expression) + ": " + message);
}

// Replaces the process-ending handler for the lifetime of the object.
class ScopedThrowingAsserts {
 public:
  ScopedThrowingAsserts() : _previous(SetAssertHandler(&ThrowingAssertHandler)) {}
  ~ScopedThrowingAsserts() { SetAssertHandler(_previous); }
  ScopedThrowingAsserts(const ScopedThrowingAsserts&) = delete;
  ScopedThrowingAsserts& operator=(const ScopedThrowingAsserts&) = delete;

 private:
  AssertHandler _previous;
};

}  // namespace bulwark::testing
