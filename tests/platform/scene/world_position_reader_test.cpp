// World positions read with each parent chain worked out once: bit for bit what the scene gives.
#include "platform/scene/world_position_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace bulwark {
namespace {

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A chain `depth` deep under a free root, each link turned, scaled and moved by awkward amounts,
// with two children under its last link.
struct Chain {
  std::shared_ptr<SceneObject> Root;
  std::vector<SceneObject*> Leaves;
};

Chain MakeChain(int depth) {
  Chain chain;
  chain.Root = SceneObject::Create("root");
  chain.Root->Local = Transform{glm::vec3(0.3f, -1.7f, 2.9f), EulerDegrees({13.0f, 47.0f, -5.0f}),
                                glm::vec3(1.1f, 0.9f, 1.3f)};
  SceneObject* last = chain.Root.get();
  for (int i = 0; i < depth; ++i) {
    SceneObject* link = last->CreateChild("link" + std::to_string(i)).get();
    const auto f = static_cast<float>(i + 1);
    link->Local = Transform{glm::vec3(0.7f * f, 0.11f, -0.37f * f),
                            EulerDegrees({3.3f * f, -29.0f + f, 17.0f / f}),
                            glm::vec3(1.0f + 0.07f * f, 1.0f, 0.93f)};
    last = link;
  }
  for (int i = 0; i < 2; ++i) {
    SceneObject* leaf = last->CreateChild("leaf" + std::to_string(i)).get();
    leaf->Local.Position = glm::vec3(1.234567f * static_cast<float>(i + 1), -0.5f, 7.654321f);
    chain.Leaves.push_back(leaf);
  }
  return chain;
}

class WorldPositionReaderTest : public ::testing::TestWithParam<int> {};

TEST_P(WorldPositionReaderTest, GivesTheScenesPositionsBitForBitUnderChainsOfAnyDepth) {
  // Deeper than the reader keeps, too: those are asked of the scene.
  const Chain chain = MakeChain(GetParam());
  WorldPositionReader reader;
  for (int pass = 0; pass < 2; ++pass) {
    for (SceneObject* leaf : chain.Leaves)
      EXPECT_TRUE(SameBits(reader.Of(*leaf), leaf->WorldPosition())) << leaf->Name();
  }
  EXPECT_TRUE(SameBits(reader.Of(*chain.Root), chain.Root->WorldPosition()));
}

INSTANTIATE_TEST_SUITE_P(Depths, WorldPositionReaderTest, ::testing::Values(0, 1, 2, 5, 12));

TEST(WorldPositionReaderTest, AParentMovedAfterAClearIsReadWhereItIsNow) {
  const Chain chain = MakeChain(2);
  SceneObject* leaf = chain.Leaves[0];
  WorldPositionReader reader;
  const glm::vec3 before = reader.Of(*leaf);
  leaf->Parent()->Local.Position += glm::vec3(5.0f, 0.0f, 0.0f);
  reader.Clear();
  const glm::vec3 after = reader.Of(*leaf);
  EXPECT_FALSE(SameBits(before, after));
  EXPECT_TRUE(SameBits(after, leaf->WorldPosition()));
}

}  // namespace
}  // namespace bulwark
