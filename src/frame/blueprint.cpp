// The blueprint dictionary.
#include "frame/blueprint.h"

namespace bulwark {

bool BlueprintDictionary::Add(std::shared_ptr<const Blueprint> blueprint) {
  if (!blueprint || blueprint->GetId().empty()) return false;
  if (_byId.count(blueprint->GetId()) != 0) return false;
  _byId[blueprint->GetId()] = blueprint.get();
  _ordered.push_back(std::move(blueprint));
  return true;
}

const Blueprint* BlueprintDictionary::Find(const std::string& id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : it->second;
}

}  // namespace bulwark
