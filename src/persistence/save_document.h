// The save document: every saved entity of the world as one JSON array, and
// the way back from that text to entities.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "persistence/serialization_helper.h"
#include "platform/ecs/world.h"

namespace bulwark {

// The compact UTF-8 document of the world's entities with Serializable, in
// the Serializable filter's order, each as an object of its registered
// components in the order the entity gained them. Entities already marked
// for destruction are left out. Text that is not valid UTF-8 is written with
// replacement characters rather than failing the save.
std::string WriteDocument(World& world);

struct ReadDocumentResult {
  // The text was a JSON array within the context's limits; only then were
  // entities created.
  bool Readable = false;
  size_t EntitiesRead = 0;
  // Why the text was not readable.
  std::string Error;
  // The values of a readable document that were replaced by defaults.
  SaveRepairs Repairs;
};

// Makes one new entity per array element, with Serializable and every
// registered component found in the element. Never throws; text that is not
// a JSON array, or one with more entities or components than the context's
// limits, creates nothing.
ReadDocumentResult ReadDocument(std::string_view text, World& world,
                                const SerializationContext& context);

// True when the text is a JSON array within the limits, i.e. ReadDocument
// would accept it.
bool IsReadableDocument(std::string_view text, const SaveLimits& limits = {});

}  // namespace bulwark
