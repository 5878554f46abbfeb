// Every kind of spell, listed once. The content loader reads an entry by the kind its "Kind"
// names, the spell factory gives a hero the spell of its balance's kind and takes every kind's
// away, and the spell command casts by its record's kind: all of them through this list, and
// each kind must be a SpellKind (spell_kind.h) for the list to compile.
#pragma once

#include <concepts>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "abilities/alternative_fire_spell.h"
#include "abilities/buff_spell.h"
#include "abilities/cooldown_spell.h"
#include "abilities/spell_kind.h"
#include "abilities/summon_spell.h"

namespace bulwark {

using SpellKinds = SpellKindList<CooldownSpell, BuffSpell, SummonSpell, AlternativeFireSpell>;

// The kinds' content names, "Cooldown, Buff, Summon, AlternativeFire".
std::string SpellKindNames();

// A balance of the kind content names `kind`, with the kind's own fields read from `object`;
// null when no kind has that name (nothing is read then).
std::shared_ptr<AbilityBalance> ReadSpellBalance(std::string_view kind, ContentObject& object,
                                                 const BlueprintDictionary& blueprints);

// Links what the balance names among blueprints loaded after the spells, for kinds that need it;
// an error names `file`.
std::optional<ContentError> LinkSpellBalance(const std::filesystem::path& file,
                                             const BlueprintDictionary& blueprints,
                                             AbilityBalance& balance);

// Calls fn.template operator()<K>(own) with the balance as the kind K it is (const when the
// balance is), when it is of a listed kind and answers that kind's ability type; whether fn was
// called.
template <class Balance, class Fn>
requires std::same_as<std::remove_const_t<Balance>, AbilityBalance>
bool WithSpellKind(Balance& balance, Fn&& fn) {
  return SpellKinds::Any([&]<class K>() {
    using Own = std::conditional_t<std::is_const_v<Balance>, const typename K::Balance,
                                   typename K::Balance>;
    if (balance.AbilityType() != K::Type) return false;
    auto* own = dynamic_cast<Own*>(&balance);
    if (own == nullptr) return false;
    fn.template operator()<K>(*own);
    return true;
  });
}

}  // namespace bulwark
