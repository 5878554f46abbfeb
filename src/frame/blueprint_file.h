// What every blueprint file does once its entries are read: add them in file order.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "frame/blueprint.h"
#include "platform/log/log.h"

namespace bulwark {

// Adds the blueprints of one file's entries (each with a `Blueprint` and the `Asset` it came
// from) to `out` in file order. The first blueprint of an id wins and later ones are dropped
// without a word; an entry with an empty id is logged and skipped.
template <class Entry>
void AddBlueprintsInFileOrder(std::vector<Entry>& entries, BlueprintDictionary& out) {
  for (Entry& entry : entries) {
    if (entry.Blueprint->GetId().empty()) {
      Log::Engine().error("Почему то ID пустой: " + entry.Asset);
      continue;
    }
    out.Add(std::move(entry.Blueprint));
  }
}

}  // namespace bulwark
