// The four family operations, the same for each of the seven buff components.
#include <gtest/gtest.h>

#include "buffs/battle_buff_system.h"
#include "buffs_fixture.h"

namespace bulwark::testing {
namespace {

// Runs the same checks once per buff component T, on the fixture's world and service. Family() is
// the service's own filter for T, which the family operations take as an argument. Since the base
// depends on T, the tests reach inherited members through this-> and name member templates with
// the template keyword.
template <class T>
class BuffFamilyTest : public BuffsTest {
 protected:
  Filter& Family() { return Buffs().template FilterOf<T>(); }
  // Some family other than T, to show that T's operations leave it alone.
  using Other = std::conditional_t<std::is_same_v<T, HealthBuff>, GoldIncomeBuff, HealthBuff>;
};

using Families =
    ::testing::Types<AttackSpeedBuff, AttackDamageBuff, GoldIncomeBuff, ExperienceIncomeBuff,
                     AbilityCooldownBuff, EnergyRegenerationBuff, HealthBuff>;
// Instantiates every TYPED_TEST below for each of the seven components, so a new family is covered
// by adding it to Families.
TYPED_TEST_SUITE(BuffFamilyTest, Families);

TYPED_TEST(BuffFamilyTest, TalentBuffIsPermanentOfItsOwnKindAsPercentOrAbsoluteValue) {
  // The same talent serves all families, so the kind of the resulting buff must come from the
  // component type and not from the talent.
  this->SetTalentLevel(TalentType::BonusExperience, 3);
  const float value = 3 * StepOf(TalentType::BonusExperience);
  // The last argument chooses where level times step goes: true fills the percentage, false the
  // absolute value. The two groups serve only to tell the buffs apart in the loop.
  this->Buffs().template CreateTalentBuff<TypeParam>(TalentType::BonusExperience,
                                                     BuffTarget::Personal, true);
  this->Buffs().template CreateTalentBuff<TypeParam>(TalentType::BonusExperience,
                                                     BuffTarget::Summon, false);
  // Without this count, an empty family would pass the loop unchecked.
  ASSERT_EQ(this->Family().Count(), 2u);
  for (Entity e : this->Family()) {
    const Buff& buff = this->_world.template Get<TypeParam>(e).Buff;
    EXPECT_EQ(buff.Type, TypeParam::Type);
    EXPECT_TRUE(buff.Permanent);
    const bool percent =
        this->_world.template Get<BuffTargetComponent>(e).Target == BuffTarget::Personal;
    // Exactly one of the two values is filled and the other stays zero.
    EXPECT_FLOAT_EQ(buff.Percent, percent ? value : 0.0f);
    EXPECT_FLOAT_EQ(buff.AbsoluteValue, percent ? 0.0f : value);
  }
}

TYPED_TEST(BuffFamilyTest, SumsCountOnlyUnmarkedBuffsOfTheAskedGroup) {
  // Only this buff and the next one count: 12 - 2 = 10 percent gives 1.1, and 4 + 1.5 = 5.5. The
  // others are in another group, marked, or in another family, with amounts large enough to show
  // if they slipped in.
  this->template AddBuff<TypeParam>(BuffTarget::BackTurrets, 12.0f, 4.0f);
  this->template AddBuff<TypeParam>(BuffTarget::BackTurrets, -2.0f, 1.5f, 3.0f);
  this->template AddBuff<TypeParam>(BuffTarget::Global, 50.0f, 50.0f);
  Entity marked = this->template AddBuff<TypeParam>(BuffTarget::BackTurrets, 70.0f, 70.0f);
  this->_world.template Get<IsDestroyEntityRequest>(marked);
  // The same group in another family is not counted.
  this->template AddBuff<typename TestFixture::Other>(BuffTarget::BackTurrets, 90.0f, 90.0f);

  auto& buffs = this->Buffs();
  EXPECT_FLOAT_EQ(
      buffs.template GetBuffsPercent<TypeParam>(this->Family(), BuffTarget::BackTurrets), 1.1f);
  EXPECT_FLOAT_EQ(
      buffs.template GetBuffsAbsoluteValue<TypeParam>(this->Family(), BuffTarget::BackTurrets),
      5.5f);
  // The question by kind reaches this family.
  EXPECT_FLOAT_EQ(buffs.GetBuffPercent(TypeParam::Type, BuffTarget::BackTurrets), 1.1f);
  // GetBuffPercent and GetBuffAbsoluteValue pick the family by kind, so these answers must equal
  // those of the direct calls above.
  EXPECT_FLOAT_EQ(buffs.GetBuffAbsoluteValue(TypeParam::Type, BuffTarget::BackTurrets), 5.5f);
  // A group without buffs gives the neutral multiplier 1 and the absolute value 0.
  EXPECT_EQ(buffs.template GetBuffsPercent<TypeParam>(this->Family(), BuffTarget::Heroes), 1.0f);
  EXPECT_EQ(buffs.template GetBuffsAbsoluteValue<TypeParam>(this->Family(), BuffTarget::Heroes),
            0.0f);
}

TYPED_TEST(BuffFamilyTest, ClearMarksTheWholeFamilyAndNoOtherOne) {
  this->template AddBuff<TypeParam>(BuffTarget::Heroes, 10.0f);
  // A second group and a timed buff, because clearing must not depend on either.
  this->template AddBuff<TypeParam>(BuffTarget::Global, 10.0f, 0.0f, 2.0f);
  Entity other = this->template AddBuff<typename TestFixture::Other>(BuffTarget::Heroes, 10.0f);
  this->Buffs().template ClearBuff<TypeParam>(this->Family());
  EXPECT_EQ(this->template LiveBuffs<TypeParam>(), 0u);
  // Checks the whole world, so a mark on an entity outside the family would raise the count above
  // two.
  EXPECT_EQ(this->template CountOf<IsDestroyEntityRequest>(), 2u);
  EXPECT_FALSE(this->_world.template Has<IsDestroyEntityRequest>(other));
}

}  // namespace
}  // namespace bulwark::testing
