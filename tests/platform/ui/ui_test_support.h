// Helpers for the GUI tests: element construction and rectangle comparison.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/scene/scene.h"
#include "platform/ui/gui_rect.h"

namespace bulwark {

inline std::ostream& operator<<(std::ostream& os, const GuiRect& r) {
  return os << "[(" << r.Min.x << ", " << r.Min.y << ") - (" << r.Max.x << ", " << r.Max.y << ")]";
}

namespace testing {

inline ::testing::AssertionResult Near(const GuiRect& actual, const GuiRect& expected,
                                       float tolerance = 1e-3f) {
  const float error =
      glm::max(glm::length(actual.Min - expected.Min), glm::length(actual.Max - expected.Max));
  if (error <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not near " << expected;
}

inline ::testing::AssertionResult Near(glm::vec2 actual, glm::vec2 expected,
                                       float tolerance = 1e-3f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near ("
                                       << expected.x << ", " << expected.y << ")";
}

// An element with a point anchor at the bottom left of its parent, its pivot
// at its bottom left: `min` and `size` are then its rectangle in the parent.
inline std::shared_ptr<SceneObject> AddBox(Scene& gui, const std::string& name, glm::vec2 min,
                                           glm::vec2 size, SceneObject* parent = nullptr) {
  auto o = gui.CreateObject(name, parent);
  o->Layout = RectLayout{{0, 0}, {0, 0}, {0, 0}, min, size};
  return o;
}

}  // namespace testing
}  // namespace bulwark
