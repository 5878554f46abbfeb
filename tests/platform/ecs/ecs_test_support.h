// Helpers shared by the entity world tests: failed checks as exceptions, and the ways a filter
// member can lose its place during a pass.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ecs/assert.h"
#include "platform/ecs/world.h"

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

// How a member that comes later in a pass over a filter of <First, Second> loses what the filter
// needs, through the body run for an earlier member.
struct LossCase {
  const char* Name;
  std::function<void(World&, Entity)> Lose;
  friend void PrintTo(const LossCase& c, std::ostream* os) { *os << c.Name; }
};

template <class First, class Second>
std::vector<LossCase> WaysToLose() {
  return {LossCase{"DelFirstInclude", [](World& w, Entity e) { w.Del<First>(e); }},
          LossCase{"DelSecondInclude", [](World& w, Entity e) { w.Del<Second>(e); }},
          LossCase{"Destroy", [](World& w, Entity e) { w.Destroy(e); }},
          LossCase{"DestroyAndReuseTheIndex", [](World& w, Entity e) {
                     w.Destroy(e);
                     Entity reuse = w.NewEntity();
                     w.Get<First>(reuse).Value = 9;
                     w.Get<Second>(reuse).Value = 9;
                   }}};
}

}  // namespace bulwark::testing
