// The spell command of every kind: a copy of the ability record it was made from, cast the way
// the record's kind casts; and the pieces the kinds' casts share.
#pragma once

#include <string>
#include <utility>

#include "abilities/ability_animation.h"
#include "battle/spell_command.h"
#include "platform/ecs/world.h"

namespace bulwark {

template <class Record>
class SpellCommand final : public ISpellCommand {
 public:
  using Kind = typename Record::Kind;

  // The animation outlives every battle, like the game's scheduler behind it.
  SpellCommand(Record record, IAbilityAnimation& animation)
      : _record(std::move(record)), _animation(&animation) {}

  void CastSpell(World& world) const override { Kind::Cast(world, _record, *_animation); }
  const std::string& GetIcon() const override { return Kind::Icon(_record); }
  std::string GetId() const override { return Kind::Id(_record); }
  const Record& GetRecord() const { return _record; }

 private:
  Record _record;
  IAbilityAnimation* _animation;
};

// A cast that the kind's system applies later in the step: an ability entity with a copy of the
// record and ApplyAbility.
template <class Record>
void CreateAbilityEntity(World& world, const Record& record) {
  const Entity ability = world.NewEntity();
  world.Get<Record>(ability) = record;
  world.Get<ApplyAbility>(ability);
}

// A cast that lasts the spell's time at the record's level: the ability entity, and the caster's
// ability clip for that time.
template <class Record>
void CastTimedSpell(World& world, const Record& record, IAbilityAnimation& animation) {
  CreateAbilityEntity(world, record);
  const float time =
      record.AbilityBalance != nullptr ? record.AbilityBalance->GetTime(record.Level) : 0.0f;
  animation.OnAbilityStart(record.HeroEntity, {}, time);
}

// The balance's icon and id; none without a balance.
template <class Balance>
const std::string& IconOf(const Balance* balance) {
  static const std::string none;
  return balance != nullptr ? balance->Icon : none;
}

template <class Balance>
std::string IdOf(const Balance* balance) {
  return balance != nullptr ? balance->Id : std::string();
}

}  // namespace bulwark
