// Shared helpers for the scene tests: a behaviour that records its hooks and
// vector comparisons with a tolerance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "platform/scene/scene_object.h"

namespace bulwark::testing {

using HookLog = std::vector<std::string>;

// Appends "<tag>:<hook>" to a log shared by all copies.
class Recorder : public ClonableBehaviour<Recorder> {
 public:
  Recorder(std::shared_ptr<HookLog> log, std::string tag)
      : Log(std::move(log)), Tag(std::move(tag)) {}
  void OnEnable() override { Log->push_back(Tag + ":enable"); }
  void OnDisable() override { Log->push_back(Tag + ":disable"); }
  void OnDestroy() override { Log->push_back(Tag + ":destroy"); }

  std::shared_ptr<HookLog> Log;
  std::string Tag;
};

inline ::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                       float tolerance = 1e-4f) {
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not near ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace bulwark::testing
