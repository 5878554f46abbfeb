// Default handling of failed invariant checks.
#include "platform/ecs/assert.h"

#include <stdexcept>
#include <string>

namespace bulwark {
namespace {

void DefaultHandler(const char* expression, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", file, line, expression, message);
  std::fflush(stderr);
  std::abort();
}

AssertHandler g_handler = &DefaultHandler;

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = g_handler;
  g_handler = handler != nullptr ? handler : &DefaultHandler;
  return previous;
}

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
  g_handler(expression, message, file, line);
  // A handler that returns would let the program run on a broken invariant.
  std::abort();
}

}  // namespace bulwark
