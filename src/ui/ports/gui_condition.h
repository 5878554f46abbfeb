// A condition the GUI checks once per frame while it listens (a tutorial element waiting for a
// wave, say). The GUI keeps the listener list; whoever implements one adds and removes itself.
#pragma once

namespace bulwark {

class IGuiCondition {
 public:
  virtual ~IGuiCondition() = default;
  virtual void CheckState() = 0;
};

}  // namespace bulwark
