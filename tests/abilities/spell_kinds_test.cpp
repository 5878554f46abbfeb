// Every kind of spell in the list, the same way: read from a content entry, given to a hero,
// cast and taken away again; and a kind the list does not have is refused where content names it.
#include "abilities/spell_kinds.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "abilities/ability_content_loader.h"
#include "abilities_fixture.h"
#include "battle/unit_blueprint.h"
#include "frame/blueprint.h"

namespace bulwark {
namespace {

// One entry per kind, with its own fields; the fields every spell has are added by the test.
// A kind added to the list without an entry here fails its test.
const std::map<std::string_view, std::string> kKindFields = {
    {CooldownSpell::Name, R"("TimeInSeconds": 3, "TimeInSecondsPerLevel": 1)"},
    {BuffSpell::Name, R"("BuffType": "AttackDamage", "BuffTarget": "Heroes", "TimeInSeconds": 5,
                         "PercentValue": 20)"},
    {SummonSpell::Name, R"("Blueprint": "soldier", "Count": 2, "Duration": 6, "Hp": 50)"},
    {AlternativeFireSpell::Name,
     R"("Blueprint": "grenade", "Radius": 2, "Count": 3, "AttackCooldown": 0.5)"},
};

template <class List>
struct AsTestTypes;
template <class... Kinds>
struct AsTestTypes<SpellKindList<Kinds...>> {
  using Types = ::testing::Types<Kinds...>;
};

template <class K>
class SpellKindTest : public abilities_test::AbilitiesTest {
 protected:
  SpellKindTest() {
    UnitBlueprint::Fields player;
    player.Team = TeamId::Player;
    _blueprints.Add(std::make_shared<UnitBlueprint>("soldier", player));
    _blueprints.Add(std::make_shared<BulletBlueprint>("grenade"));
  }

  // The kind's entry as the spells file holds it.
  static std::string Entry() {
    const auto fields = kKindFields.find(K::Name);
    if (fields == kKindFields.end()) return {};
    return std::string(R"([{"Kind": ")") + std::string(K::Name) +
           R"(", "Id": "spell", "ManaCost": 2, "Cooldown": 7, "Icon": "icon_spell", )" +
           fields->second + "}]";
  }

  // Ability entities of the kind cast in this step.
  int CastEntities() {
    int count = 0;
    for (Entity cast : _world.GetFilter(Include<typename K::Record, ApplyAbility>{})) {
      (void)cast;
      ++count;
    }
    return count;
  }

  BlueprintDictionary _blueprints;
};

TYPED_TEST_SUITE(SpellKindTest, AsTestTypes<SpellKinds>::Types);

TYPED_TEST(SpellKindTest, IsReadGivenCastAndTakenAway) {
  using K = TypeParam;
  const std::string entry = this->Entry();
  ASSERT_FALSE(entry.empty()) << "no test entry for the kind " << K::Name;
  const auto error =
      ParseAbilityBalances(entry, "abilities.json", this->_blueprints, this->_catalogue);
  ASSERT_FALSE(error) << error->Message();

  const auto* balance = dynamic_cast<const typename K::Balance*>(this->_catalogue.Find("spell"));
  ASSERT_NE(balance, nullptr) << K::Name;
  EXPECT_EQ(balance->AbilityType(), K::Type);
  EXPECT_EQ(balance->ManaCost, 2);
  EXPECT_FLOAT_EQ(balance->Cooldown, 7.0f);

  const Entity hero = this->AddHero();
  this->_factory.CreateSpellCommand(this->_world, hero, "spell", 2);
  ASSERT_TRUE(this->_world.template Has<typename K::Record>(hero));
  const SpellCommandComponent& command = this->_world.template Get<SpellCommandComponent>(hero);
  ASSERT_NE(command.Spell, nullptr);
  EXPECT_EQ(command.Spell->GetIcon(), "icon_spell");
  EXPECT_FALSE(command.Spell->GetId().empty());
  EXPECT_EQ(command.ManaCost, 3);
  EXPECT_FLOAT_EQ(command.Cooldown, 7.0f);

  // A cast leaves exactly one thing to act on: an ability entity for the kind's system, or the
  // hero's own routine.
  this->Cast(hero, command.Cooldown);
  EXPECT_EQ(this->CastEntities() + this->_animation.Routines, 1);

  this->_factory.CreateSpellCommand(this->_world, hero, std::string(), 2);
  EXPECT_FALSE(this->_world.template Has<typename K::Record>(hero));
  EXPECT_FALSE(this->_world.template Has<SpellCommandComponent>(hero));
}

TEST(SpellKindListTest, AKindTheListLacksIsRefusedWithTheFileThePathAndTheKinds) {
  AbilityCatalogue catalogue;
  const auto error = ParseAbilityBalances(
      R"([{"Kind": "Cooldown", "Id": "rally", "ManaCost": 1, "Cooldown": 5, "TimeInSeconds": 2},
          {"Kind": "Heal", "Id": "mend", "ManaCost": 1, "Cooldown": 5}])",
      "blueprints/abilities.json", BlueprintDictionary{}, catalogue);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->File, "blueprints/abilities.json");
  EXPECT_EQ(error->Path, "/1/Kind");
  EXPECT_EQ(error->Expected, "a spell kind (one of Cooldown, Buff, Summon, AlternativeFire)");
  EXPECT_EQ(catalogue.Size(), 0u);
}

}  // namespace
}  // namespace bulwark
