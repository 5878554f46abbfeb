// The spell balances by id.
#include "abilities/ability_catalogue.h"

#include <utility>

namespace bulwark {

bool AbilityCatalogue::Add(std::shared_ptr<AbilityBalance> balance) {
  if (balance == nullptr || balance->Id.empty() || _byId.count(balance->Id) != 0) return false;
  // Indexed before the move, which leaves `balance` null. The raw pointer stays valid as the
  // vector grows, because the shared pointer keeps the object at its address.
  _byId.emplace(balance->Id, balance.get());
  _ordered.push_back(std::move(balance));
  return true;
}

const AbilityBalance* AbilityCatalogue::Find(const std::string& id) const {
  const auto found = _byId.find(id);
  return found != _byId.end() ? found->second : nullptr;
}

}  // namespace bulwark
