// Feeds arbitrary bytes to the save reader, then checks that whatever it
// made of them is written as a document that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "frame/blueprint.h"
#include "persistence/component_registration.h"
#include "persistence/save_document.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

const bulwark::BlueprintDictionary& Blueprints() {
  static const bulwark::BlueprintDictionary dictionary = [] {
    bulwark::BlueprintDictionary d;
    d.Add(std::make_shared<bulwark::TowerBlueprint>("Archer", bulwark::TowerType::Hero));
    d.Add(std::make_shared<bulwark::TowerBlueprint>("Ballista",
                                                    bulwark::TowerType::BackgroundTurret));
    d.Add(std::make_shared<bulwark::Blueprint>("Zombie"));
    return d;
  }();
  return dictionary;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (bulwark::ComponentRegistration::Register(), true);
  (void)registered;
  const bulwark::SerializationContext context{&Blueprints()};
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  bulwark::World world;
  bulwark::ReadDocumentResult read = bulwark::ReadDocument(text, world, context);
  Check(read.Readable == bulwark::IsReadableDocument(text));
  Check(read.Readable || world.EntityCount() == 0);
  const std::string first = bulwark::WriteDocument(world);
  if (!read.Readable) {
    Check(first == "[]");
    return 0;
  }
  // Reading settles every value into its saved form; from then on a save
  // and a load change nothing.
  bulwark::World again;
  bulwark::ReadDocumentResult reread = bulwark::ReadDocument(first, again, context);
  Check(reread.Readable);
  Check(reread.EntitiesRead == read.EntitiesRead);
  Check(bulwark::WriteDocument(again) == first);
  return 0;
}
