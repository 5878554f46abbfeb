// World positions read with each parent chain worked out once.
#include "platform/scene/world_position_reader.h"

#include "platform/scene/scene_object.h"

namespace bulwark {
namespace {

// Parents kept at most (a crowd hangs under a handful of containers), and how deep a chain may be
// to be kept; children of any others are asked of the scene itself.
constexpr size_t kMaxChains = 32;
constexpr uint32_t kMaxDepth = 8;

}  // namespace

void WorldPositionReader::Clear() {
  _chains.clear();
  _matrices.clear();
  _last = 0;
}

const WorldPositionReader::Chain& WorldPositionReader::ChainOf(const SceneObject* parent) {
  // Siblings mostly follow each other.
  if (_last < _chains.size() && _chains[_last].Parent == parent) return _chains[_last];
  for (size_t c = 0; c < _chains.size(); ++c) {
    if (_chains[c].Parent == parent) {
      _last = c;
      return _chains[c];
    }
  }
  static const Chain kAsk{};
  if (_chains.size() >= kMaxChains) return kAsk;
  Chain chain;
  chain.Parent = parent;
  chain.First = static_cast<uint32_t>(_matrices.size());
  chain.Kept = true;
  for (const SceneObject* p = parent; p != nullptr; p = p->Parent()) {
    if (chain.Depth == kMaxDepth) {
      chain.Kept = false;
      break;
    }
    _matrices.push_back(p->Local.Matrix());
    ++chain.Depth;
  }
  if (!chain.Kept) {
    _matrices.resize(chain.First);
    chain.Depth = 0;
  }
  _chains.push_back(chain);
  _last = _chains.size() - 1;
  return _chains.back();
}

glm::vec3 WorldPositionReader::Of(const SceneObject& object) {
  const SceneObject* parent = object.Parent();
  if (parent == nullptr) return object.Local.Position;
  const Chain& chain = ChainOf(parent);
  if (!chain.Kept) return object.WorldPosition();
  // As SceneObject::WorldPosition: only the last column of the chain's product.
  glm::vec4 v(object.Local.Position, 1.0f);
  for (uint32_t k = 0; k < chain.Depth; ++k) {
    const glm::mat4& m = _matrices[chain.First + k];
    v = m[0] * v[0] + m[1] * v[1] + m[2] * v[2] + m[3] * v[3];
  }
  return glm::vec3(v);
}

}  // namespace bulwark
