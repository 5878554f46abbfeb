// What is done with spells by their kind, for every kind of the list.
#include "abilities/spell_kinds.h"

namespace bulwark {

// Answers the questions about spell kinds that content loading asks, by walking the SpellKinds
// list with a lambda that returns true to stop and false to go on.
std::string SpellKindNames() {
  std::string names;
  SpellKinds::Any([&]<class K>() {
    if (!names.empty()) names += ", ";
    names += K::Name;
    return false;
  });
  return names;
}

std::shared_ptr<AbilityBalance> ReadSpellBalance(std::string_view kind, ContentObject& object,
                                                 const BlueprintDictionary& blueprints) {
  std::shared_ptr<AbilityBalance> read;
  SpellKinds::Any([&]<class K>() {
    // Kinds are told apart by their exact, case-sensitive name; with no match, read stays null.
    if (K::Name != kind) return false;
    auto balance = std::make_shared<typename K::Balance>();
    K::Read(object, blueprints, *balance);
    read = std::move(balance);
    return true;
  });
  return read;
}

std::optional<ContentError> LinkSpellBalance(const std::filesystem::path& file,
                                             const BlueprintDictionary& blueprints,
                                             AbilityBalance& balance) {
  std::optional<ContentError> error;
  WithSpellKind(balance, [&]<class K>(typename K::Balance& own) {
    // Link is optional for a kind: one without it compiles to an empty body here, and the result
    // is no error.
    if constexpr (requires { K::Link(file, blueprints, own); }) {
      error = K::Link(file, blueprints, own);
    }
  });
  return error;
}

}  // namespace bulwark
