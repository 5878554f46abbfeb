// Whether two references to scene objects name the same one, without touching their counts.
#pragma once

namespace bulwark {

// Owner order compares the control blocks alone, where a lock or a copy counts atomically. A
// reference to a scene object is made from the object itself, never aliased, so sharing an owner
// means naming the same object; two empty references are alike as well.
template <class A, class B>
bool SameOwner(const A& a, const B& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace bulwark
