// A balance with fixed stats, whatever the progress: the shape of a mob's balance.
#pragma once

#include "town/hero_balance.h"

namespace bulwark {

// No battle system reads it: units take their stats from their unit blueprint.
class MobBalance : public BalanceProvider {
 public:
  MobBalance() = default;
  MobBalance(float damage, float hp, float attackCooldown = 1.0f)
      : _damage(damage), _hp(hp), _attackCooldown(attackCooldown) {}

  float GetDamage(const CharacterProgress*) const override { return _damage; }
  float GetHp() const override { return _hp; }
  float GetAttackCooldown(const CharacterProgress*) const override { return _attackCooldown; }

 private:
  float _damage = 0.0f;
  float _hp = 0.0f;
  float _attackCooldown = 1.0f;
};

}  // namespace bulwark
