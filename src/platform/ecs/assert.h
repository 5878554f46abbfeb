// Invariant checks that stay on in every build: a broken invariant is a
// programming error, reported with a message and stopped at once.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace bulwark {

// Replaceable handler, so that a test can turn a failed check into a
// recoverable failure instead of ending the process.
using AssertHandler = void (*)(const char* expression, const char* message, const char* file,
                               int line);

AssertHandler SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expression, const char* message, const char* file,
                               int line);

}  // namespace bulwark

#define BW_ASSERT(condition, message)                                   \
  do {                                                                  \
    if (!(condition)) {                                                 \
      ::bulwark::AssertFailed(#condition, message, __FILE__, __LINE__); \
    }                                                                   \
  } while (false)
