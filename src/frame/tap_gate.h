// The tutorial's say over taps on views: whether a tap counts, hearing of it afterwards, and
// whether it is pointing at an object right now.
#pragma once

#include <string>

namespace bulwark {

class ITapGate {
 public:
  virtual ~ITapGate() = default;
  // False while the tutorial wants the player to tap something else.
  virtual bool AllowTapForObject(const std::string& name) = 0;
  // Told after a tap was carried out.
  virtual void OnClick(const std::string& name) { (void)name; }
  // True while the tutorial points at the object of this name.
  virtual bool IsActiveButton(const std::string& name) {
    (void)name;
    return false;
  }
};

// The gate before there is a tutorial: every tap counts and nothing is pointed at.
class AllowAllTapGate final : public ITapGate {
 public:
  bool AllowTapForObject(const std::string&) override { return true; }
};

// The gate of a view that was given none. It holds no state, so sharing one is harmless.
inline ITapGate& DefaultTapGate() {
  static AllowAllTapGate gate;
  return gate;
}

}  // namespace bulwark
