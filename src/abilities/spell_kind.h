// What a kind of spell is. Each kind is one struct in its own file, listed once in
// spell_kinds.h; the content loader, the spell factory and the spell commands reach the kinds only
// through that list, so a new kind is its file, its line in the list, and its content.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "abilities/ability_animation.h"
#include "abilities/ability_balance.h"
#include "frame/blueprint.h"
#include "frame/content_reader.h"
#include "platform/ecs/world.h"

namespace bulwark {

// A kind of spell K describes itself whole:
//   K::Name      the word content writes in an entry's "Kind".
//   K::Type      the ability type its balance answers; a balance that claims another gives no
//                spell.
//   K::Balance   its designer data, an AbilityBalance.
//   K::Record    what a fighter carries: the component the kind's systems look for on the hero,
//                and the data its spell command holds. Names its kind as Record::Kind.
//   K::Read(object, blueprints, balance)
//                reads the entry's own fields (those of every spell are read by the loader).
//   K::Give(world, hero, balance, level) -> Record
//                puts the record, and whatever else the kind's systems read, on the hero.
//   K::TakeAway(world, hero)
//                takes off what Give put on.
//   K::Cast(world, record, animation)
//                what a tap on the hero does once the mana is paid.
//   K::Icon(record), K::Id(record)
//                the spell button's icon, and its id (the button is named Id + "Button").
// A kind may also have K::Link(file, blueprints, balance) -> std::optional<ContentError>, run once
// every blueprint is loaded, for what its entries name among blueprints read after the spells.
template <class K>
concept SpellKind = std::derived_from<typename K::Balance, AbilityBalance> &&
    std::same_as<typename K::Record::Kind, K> &&
    requires(ContentObject& object, const BlueprintDictionary& blueprints,
             typename K::Balance& read, const typename K::Balance& balance, World& world,
             Entity hero, int32_t level, const typename K::Record& record,
             IAbilityAnimation& animation) {
  { K::Name } -> std::convertible_to<std::string_view>;
  { K::Type } -> std::convertible_to<AbilityType>;
  K::Read(object, blueprints, read);
  { K::Give(world, hero, balance, level) } -> std::same_as<typename K::Record>;
  K::TakeAway(world, hero);
  K::Cast(world, record, animation);
  { K::Icon(record) } -> std::same_as<const std::string&>;
  { K::Id(record) } -> std::same_as<std::string>;
};

// The kinds, in the order content errors list them.
template <SpellKind... Kinds>
struct SpellKindList {
  // Calls fn.template operator()<K>() for each kind in order until one answers true; whether one
  // did.
  template <class Fn>
  static bool Any(Fn&& fn) {
    return (fn.template operator()<Kinds>() || ...);
  }
};

}  // namespace bulwark
