// Every spell balance of the content pack, by id: the heroes' promotion stages name their spell
// by it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "abilities/ability_balance.h"

namespace bulwark {

// Holds its balances for the life of the game: ability records and spell commands point at them.
class AbilityCatalogue {
 public:
  // False (and nothing stored) when the id is empty or already taken.
  bool Add(std::shared_ptr<AbilityBalance> balance);
  // Null for an unknown id.
  const AbilityBalance* Find(const std::string& id) const;
  // In the order they were added; editable while the content is being linked.
  const std::vector<std::shared_ptr<AbilityBalance>>& InLoadOrder() const { return _ordered; }
  size_t Size() const { return _ordered.size(); }

 private:
  std::vector<std::shared_ptr<AbilityBalance>> _ordered;
  std::map<std::string, const AbilityBalance*, std::less<>> _byId;
};

}  // namespace bulwark
