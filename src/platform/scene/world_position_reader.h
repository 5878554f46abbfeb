// Reads the world positions of many objects while none of them moves, working out the local
// matrices of their parents once instead of once per child.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace bulwark {

class SceneObject;

// Gives, bit for bit, what SceneObject::WorldPosition gives: the same products in the same order
// from the same matrices. What it has worked out stands only while no object on a parent chain it
// has seen moves, is re-parented or goes; Clear() before reading again after anything did.
class WorldPositionReader {
 public:
  glm::vec3 Of(const SceneObject& object);
  // Forgets every parent seen (keeps the memory for the next round of reading).
  void Clear();

 private:
  struct Chain {
    const SceneObject* Parent = nullptr;
    // Where its matrices start in _matrices (the parent first, then up the chain), and how many.
    uint32_t First = 0;
    uint32_t Depth = 0;
    // Too deep to keep: such children are asked of the scene.
    bool Kept = false;
  };
  // The chain of `parent`, found or worked out.
  const Chain& ChainOf(const SceneObject* parent);

  std::vector<Chain> _chains;
  std::vector<glm::mat4> _matrices;
  size_t _last = 0;
};

}  // namespace bulwark
