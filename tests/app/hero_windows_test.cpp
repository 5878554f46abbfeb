// The hero choice list, the hero card and the talents window in a running game: what they show
// for the slot or talent they are about, and what their buttons do through the town's services.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "console_test_support.h"
#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/blueprint.h"
#include "frame/singleton_components.h"
#include "frame/talents.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "town/tower_settings_system.h"
#include "town/tower_slot.h"
#include "town/tower_slot_system.h"
#include "town/town_components.h"
#include "ui/choose_hero_slot.h"
#include "ui/choose_hero_window.h"
#include "ui/game_button.h"
#include "ui/game_tab_button.h"
#include "ui/gui_kit.h"
#include "ui/hero_window.h"
#include "ui/talent_button.h"
#include "ui/talents_window.h"

namespace bulwark {
namespace {

using Json = nlohmann::ordered_json;

// Tests act through console commands, as a player would, and then read the live window objects and
// the console's state. OpenCard builds on OpenList, and both need the slot to be usable already,
// so a test that needs a higher castle calls SetCastle first.
class HeroWindowsTest : public console_test::ConsoleSessionTest {
 protected:
  HeroWindowsTest() : ConsoleSessionTest(5) {}

  Game& TheGame() { return _session->GetGame(); }
  World& GameWorld() { return TheGame().GetWorld(); }
  // The cast is to a reference, so a window of another class throws std::bad_cast instead of
  // giving null. The same holds for the two getters below.
  ChooseHeroWindow& Choose() {
    return dynamic_cast<ChooseHeroWindow&>(
        *_session->GetGui().Window(WindowKind::ChooseHeroWindow));
  }
  HeroWindow& Hero() {
    return dynamic_cast<HeroWindow&>(*_session->GetGui().Window(WindowKind::HeroWindow));
  }
  TalentsWindow& TalentsCard() {
    return dynamic_cast<TalentsWindow&>(*_session->GetGui().Window(WindowKind::TalentsWindow));
  }

  // Writes the component directly and runs no step, so the tests call it before they open the
  // window that shows the amount.
  void SetResource(const char* id, int64_t amount) {
    GameWorld().Get<Resource>(TheGame().ResourceSystem->GetResourceEntity(id)).Amount = amount;
  }
  int64_t Amount(const char* id) { return TheGame().ResourceSystem->GetResource(id).Amount; }
  // Setting the value alone is not all: the event entity announces the change, and the step lets
  // the systems handle it before the test goes on.
  void SetCastle(int32_t level) {
    GameWorld().Get<CastleLevel>(TheGame().SingletonEntity).SetValue(level);
    GameWorld().Get<CastleStatsUpdateEvent>(GameWorld().NewEntity());
    ASSERT_EQ(Run("step")["ok"], true);
  }
  // The pointer is dereferenced unchecked, so the id must be one the settings system knows. A
  // tower not yet bought has progress too, with IsOpen false.
  const CharacterProgress& Progress(const std::string& id) {
    return *TheGame().TowerSettingsSystem->GetCharacterProgress(id);
  }

  // The slot's marker tapped as a player would; the list opens in the next step.
  void OpenList(const std::string& slotId) {
    // A failed assertion in a helper returns from the helper only; the calling test still runs on.
    ASSERT_EQ(Run("tap " + slotId)["ok"], true);
    ASSERT_EQ(Run("step")["ok"], true);
    ASSERT_TRUE(Choose().IsOpen()) << slotId;
  }
  // The list's card of the tower, tapped.
  void OpenCard(const std::string& slotId, const std::string& towerId) {
    OpenList(slotId);
    for (size_t i = 0; i < Choose().Slots().size(); ++i) {
      // The card's number depends on the list's order, so it is looked up by tower id. For
      // HeroSlot1, cool_man is second in the list and its card is ChooseHeroSlot1.
      if (BlueprintIdOf(Choose().Slots()[i]->HeroSettingsEntity()) == towerId) {
        // Comparing the hit name, not just the ok flag, shows that the tap landed on this card and
        // not on something above it.
        ASSERT_EQ(Run("tap ChooseHeroSlot" + std::to_string(i))["hit"],
                  "ChooseHeroSlot" + std::to_string(i));
        // Unlike the list, the card is open as soon as the tap returns, with no step between.
        ASSERT_TRUE(Hero().IsOpen());
        return;
      }
    }
    // Reached only when no card matched, since a match returns from inside the loop.
    FAIL() << towerId << " is not listed for " << slotId;
  }
  std::string BlueprintIdOf(Entity settings) {
    return GameWorld().Get<TowerSettings>(settings).TowerBlueprint->GetId();
  }
  // Null counts as not shown, so a test can ask about a part that may not exist.
  static bool Shown(const SceneObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
  }
  static bool Shown(const SceneBehaviour* behaviour) {
    return behaviour != nullptr && Shown(behaviour->Object());
  }
};

// Castle is the level to reach before the list is opened; 1 leaves the session as it starts.
// Towers gives the expected cards in order, and Framed is an index into it.
struct ListCase {
  std::string Name;
  std::string SlotId;
  int32_t Castle;
  std::string Title;
  std::vector<std::string> Towers;
  // The card framed as the slot's own tower; -1 for none.
  int Framed;
};

class HeroListTest : public HeroWindowsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(HeroListTest, ListsTheSlotsKindCheapestFirstAndFramesTheTowerInTheSlot) {
  const ListCase& c = GetParam();
  if (c.Castle > 1) SetCastle(c.Castle);
  OpenList(c.SlotId);
  EXPECT_EQ(Choose().Title()->Value, c.Title);
  std::vector<std::string> listed;
  for (ChooseHeroSlot* slot : Choose().Slots())
    listed.push_back(BlueprintIdOf(slot->HeroSettingsEntity()));
  // Comparing whole vectors checks the members, their number and their order at once.
  EXPECT_EQ(listed, c.Towers);
  for (size_t i = 0; i < Choose().Slots().size(); ++i) {
    ChooseHeroSlot& slot = *Choose().Slots()[i];
    EXPECT_EQ(slot.Object()->Name(), "ChooseHeroSlot" + std::to_string(i));
    // The index is cast to int so that -1 matches no card. Compared as size_t, -1 would turn into
    // a huge number and draw a sign warning.
    EXPECT_EQ(Shown(slot.SelectFrame), static_cast<int>(i) == c.Framed) << listed[i];
    // Only the tower that stands in a slot from the start is owned.
    const bool owned = static_cast<int>(i) == c.Framed;
    EXPECT_EQ(Shown(slot.HeroStatus), owned) << listed[i];
    EXPECT_EQ(Shown(slot.HeroLevel), owned) << listed[i];
    // Price and level exclude each other: an owned tower's card shows its level, any other its
    // cost. In the turret case nothing is owned, so both cards show a cost.
    EXPECT_EQ(Shown(slot.HeroCostText), !owned) << listed[i];
  }
  // Braces around one string make a JSON array of one element, which is the form the state lists
  // its windows in.
  EXPECT_EQ(State()["windows"], Json{"ChooseHeroWindow"});
}

INSTANTIATE_TEST_SUITE_P(
    Slots, HeroListTest,
    ::testing::Values(
        ListCase{
            "HeroSlot", "HeroSlot1", 1, "Heroes", {"assault_girl", "cool_man", "nailgun_girl"}, 0},
        ListCase{"TurretSlot", "TurretSlot1", 3, "Turrets", {"mortar", "frost_turret"}, -1}),
    [](const auto& info) { return info.param.Name; });

TEST_F(HeroWindowsTest, TheSlotsMarkerIsHighlightedWhileItsListIsOpenAndThenShowsEmptyAgain) {
  SetCastle(2);
  const TowerSlot& marker =
      *_session->GetScene().FindByName("HeroSlot2")->GetBehaviour<TowerSlot>();
  // A reference to the marker's own shapes, so the checks below read the current colour each time
  // without finding the marker again.
  const std::vector<Shape>& shapes = marker.Object()->Shapes;
  ASSERT_FALSE(shapes.empty());
  ASSERT_EQ(shapes.front().Color, marker.EmptyColor);
  OpenList("HeroSlot2");
  EXPECT_EQ(shapes.front().Color, marker.SelectColor);
  ASSERT_EQ(Run("tap ChooseHeroWindowCloseButton")["ok"], true);
  // No step has run since the tap, so closing the list has to restore the colour at once.
  EXPECT_EQ(shapes.front().Color, marker.EmptyColor);
  EXPECT_FALSE(Choose().IsOpen());
}

TEST_F(HeroWindowsTest, ACardOfATowerNotOwnedShowsItsStatsSpellAndPrice) {
  OpenCard("HeroSlot1", "cool_man");
  HeroWindow& hero = Hero();
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(State()["windows"], (Json{"ChooseHeroWindow", "HeroWindow"}));
  EXPECT_EQ(hero.Name->Value, "Cool Man");
  EXPECT_EQ(hero.Level->Value, "Level 1");
  EXPECT_EQ(hero.Damage->Value, "16.1");
  EXPECT_EQ(hero.AttackCooldown->Value, "1.4 s");
  EXPECT_FALSE(Shown(hero.Hp));
  EXPECT_EQ(hero.UpgradeButtonText->Value, "Buy");
  EXPECT_EQ(hero.LevelUpPrice->Value, "800");
  // Equip and Remove are for owned towers, so a card that offers Buy shows neither.
  EXPECT_FALSE(Shown(hero.EquipButton));
  EXPECT_FALSE(Shown(hero.RemoveButton));
  // The spell first, then the trait; the spell's tab is selected.
  EXPECT_EQ(hero.SkillTabsAmount(), 2u);
  EXPECT_EQ(hero.SelectedSkillTab(), 0);
  EXPECT_EQ(hero.SkillName->Value, "Grenade Volley");
  EXPECT_EQ(hero.SkillCost->Value, "\u26A1 15");
  EXPECT_TRUE(Shown(hero.ManaCostGroup));
  // Tab names count from 0, so SkillTab1 is the second tab, the trait.
  ASSERT_EQ(Run("tap HeroWindowSkillTab1")["hit"], "HeroWindowSkillTab1");
  EXPECT_EQ(hero.SelectedSkillTab(), 1);
  EXPECT_EQ(hero.SkillName->Value, "Splash Damage");
  EXPECT_FALSE(Shown(hero.ManaCostGroup));
  // The window holds more tab objects than this tower has skills; those beyond SkillTabsAmount
  // stay hidden.
  EXPECT_FALSE(Shown(hero.SkillTabs[2]));
}

// The counterpart of cool_man's card above, where the health label is hidden.
TEST_F(HeroWindowsTest, ASummonersCardShowsItsSoldiersHealth) {
  OpenCard("HeroSlot1", "assault_girl");
  EXPECT_TRUE(Shown(Hero().Hp));
  EXPECT_EQ(Hero().Hp->Value, "60");
  EXPECT_EQ(Hero().SkillName->Value, "Reinforcements");
}

TEST_F(HeroWindowsTest, ATurretsCardHasNoSkillTabs) {
  SetCastle(3);
  OpenCard("TurretSlot1", "mortar");
  EXPECT_EQ(Hero().SkillTabsAmount(), 0u);
  for (GameTabButton* tab : Hero().SkillTabs)
    EXPECT_FALSE(Shown(tab));
  EXPECT_EQ(Hero().Damage->Value, "13.8");
}

TEST_F(HeroWindowsTest, BuyingEquipsAnEmptySlotThenLevelsUpAndTheLabelsFollow) {
  // Enough for both purchases below: 2500 - 800 = 1700 for buying, then 1700 - 1200 = 500 for the
  // level-up.
  SetResource(ResourceIds::Soft, 2500);
  SetCastle(2);
  OpenCard("HeroSlot2", "cool_man");
  ASSERT_EQ(Run("tap HeroWindowBuyButton")["ok"], true);
  // The price is taken within the tap itself; the slot and the labels are read only after the step
  // that follows.
  EXPECT_EQ(Amount(ResourceIds::Soft), 1700);
  Run("step");
  Json state = State();
  EXPECT_EQ(state["towers"]["HeroSlot2"], "cool_man");
  EXPECT_TRUE(Progress("cool_man").IsOpen);
  EXPECT_EQ(Hero().UpgradeButtonText->Value, "Level up");
  EXPECT_EQ(Hero().LevelUpPrice->Value, "1200");
  EXPECT_TRUE(Shown(Hero().RemoveButton));
  EXPECT_FALSE(Shown(Hero().EquipButton));
  // The list under the card follows too.
  ChooseHeroSlot& card = *Choose().Slots()[1];
  EXPECT_TRUE(Shown(card.HeroStatus));
  EXPECT_TRUE(Shown(card.SelectFrame));
  EXPECT_EQ(card.HeroLevel->Value, "Level 1");

  // The same button as before: once the tower is owned, a tap levels it up instead of buying it.
  ASSERT_EQ(Run("tap HeroWindowBuyButton")["ok"], true);
  Run("step");
  EXPECT_EQ(Amount(ResourceIds::Soft), 500);
  EXPECT_EQ(Progress("cool_man").Level, 2);
  EXPECT_EQ(Hero().Level->Value, "Level 2");
  EXPECT_EQ(Hero().Damage->Value, "17.7");
  EXPECT_EQ(Hero().LevelUpPrice->Value, "1500");
  EXPECT_EQ(Choose().Slots()[1]->HeroLevel->Value, "Level 2");
  // Both purchases were affordable, so no refusal was shown.
  EXPECT_EQ(State()["messages"], Json::array());
}

TEST_F(HeroWindowsTest, ShortOfSoftTheBuyButtonShowsTheMessageAndChangesNothing) {
  // Short of cool_man's price of 800, so the purchase has to be refused.
  SetResource(ResourceIds::Soft, 399);
  SetCastle(2);
  OpenCard("HeroSlot2", "cool_man");
  // Greyed, yet it still answers.
  EXPECT_EQ(Hero().LevelUpButton->Object()->GetBehaviour<Image>()->Color, GuiPalette::Disabled);
  ASSERT_EQ(Run("tap HeroWindowBuyButton")["hit"], "HeroWindowBuyButton");
  Run("step");
  Json state = State();
  EXPECT_EQ(state["messages"], Json{"NotEnoughSoftMessage"});
  EXPECT_EQ(Amount(ResourceIds::Soft), 399);
  // A slot with no tower reads as JSON null, which compares equal to nullptr.
  EXPECT_EQ(state["towers"]["HeroSlot2"], nullptr);
  EXPECT_FALSE(Progress("cool_man").IsOpen);
  EXPECT_EQ(Hero().UpgradeButtonText->Value, "Buy");
}

TEST_F(HeroWindowsTest, RemoveEmptiesTheSlotAndEquipPutsTheTowerBack) {
  OpenCard("HeroSlot1", "assault_girl");
  ASSERT_TRUE(Shown(Hero().RemoveButton));
  ASSERT_EQ(Run("tap HeroWindowRemoveButton")["hit"], "HeroWindowRemoveButton");
  Run("step");
  EXPECT_EQ(State()["towers"]["HeroSlot1"], nullptr);
  // Removing a tower does not take it from the player: the card offers to equip it again, not to
  // buy it.
  EXPECT_TRUE(Shown(Hero().EquipButton));
  EXPECT_FALSE(Shown(Hero().RemoveButton));
  // The tower is still listed first, as the list shows what could stand in the slot; only its
  // frame goes.
  EXPECT_FALSE(Shown(Choose().Slots()[0]->SelectFrame));

  ASSERT_EQ(Run("tap HeroWindowEquipButton")["hit"], "HeroWindowEquipButton");
  Run("step");
  EXPECT_EQ(State()["towers"]["HeroSlot1"], "assault_girl");
  EXPECT_TRUE(Shown(Hero().RemoveButton));
  EXPECT_TRUE(Shown(Choose().Slots()[0]->SelectFrame));
}

TEST_F(HeroWindowsTest, EquippingATowerFromAnotherSlotMovesIt) {
  SetResource(ResourceIds::Soft, 1000);
  SetCastle(2);
  // The tower already stands in HeroSlot1 and is owned, so its card opened from HeroSlot2 offers
  // Equip.
  OpenCard("HeroSlot2", "assault_girl");
  ASSERT_TRUE(Shown(Hero().EquipButton));
  ASSERT_EQ(Run("tap HeroWindowEquipButton")["ok"], true);
  Run("step");
  // One snapshot serves both slots, so the checks describe the same moment: a tower stands in one
  // slot at a time, and filling the second empties the first.
  Json state = State();
  EXPECT_EQ(state["towers"]["HeroSlot2"], "assault_girl");
  EXPECT_EQ(state["towers"]["HeroSlot1"], nullptr);
  EXPECT_TRUE(Shown(Hero().RemoveButton));
}

// --- Talents

TEST_F(HeroWindowsTest, TheFirstOpeningOfTheTalentsChoosesTheFirstTalentHalfASecondLater) {
  SetResource(ResourceIds::TalentPoint, 3);
  ASSERT_EQ(Run("tap TalentsButton")["hit"], "TalentsButton");
  TalentsWindow& talents = TalentsCard();
  ASSERT_TRUE(talents.IsOpen());
  EXPECT_EQ(talents.PointsAvailable->Value, "Talent points: 3");
  EXPECT_EQ(talents.TalentDescription->Value, "Pick a talent to upgrade.");
  EXPECT_FALSE(Shown(talents.TalentTitle));
  EXPECT_FALSE(Shown(talents.LevelUpButton));
  EXPECT_FALSE(Shown(talents.SelectionFrame));
  // One tile for each talent type; the learning test below relies on this when it indexes the
  // tiles by type.
  ASSERT_EQ(talents.Buttons().size(), AllTalentTypes.size());
  EXPECT_EQ(talents.Buttons().front()->Object()->Name(), "TalentButtonBonusGold");

  // The two waits stand on either side of the half second: nothing is chosen after 0.4 s, and the
  // first talent is by 0.6 s.
  Run("wait 0.4");
  EXPECT_FALSE(Shown(talents.LevelUpButton));
  Run("wait 0.2");
  EXPECT_EQ(talents.SelectedTalent(), TalentType::BonusGold);
  EXPECT_TRUE(Shown(talents.SelectionFrame));
  EXPECT_TRUE(Shown(talents.LevelUpButton));
  EXPECT_EQ(talents.TalentTitle->Value, "Scavenger");
  EXPECT_EQ(talents.BoostAmount->Value, "+5.0%");
}

// Points is what the player has before the tap on the learn button; Level, Messages and Boost are
// what is expected after it.
struct LearnCase {
  std::string Name;
  int64_t Points;
  int32_t Level;
  std::vector<std::string> Messages;
  std::string Boost;
};

class TalentLearnTest : public HeroWindowsTest, public ::testing::WithParamInterface<LearnCase> {};

TEST_P(TalentLearnTest, TheLearnButtonSpendsAPointOrSaysThereIsNone) {
  const LearnCase& c = GetParam();
  SetResource(ResourceIds::TalentPoint, c.Points);
  ASSERT_EQ(Run("tap TalentsButton")["ok"], true);
  // Tapped with no wait after the opening, so the talent is chosen by the tap and not by the
  // delayed first choice.
  ASSERT_EQ(Run("tap TalentButtonHeroesDamage")["hit"], "TalentButtonHeroesDamage");
  TalentsWindow& talents = TalentsCard();
  EXPECT_EQ(talents.SelectedTalent(), TalentType::HeroesDamage);
  EXPECT_EQ(talents.TalentTitle->Value, "Sharpshooter");
  // The same in both cases, as nothing is learnt yet; after the tap it rises to +5.0% only where a
  // point was spent.
  EXPECT_EQ(talents.BoostAmount->Value, "+2.5%");
  ASSERT_EQ(Run("tap TalentsWindowLevelUpButton")["hit"], "TalentsWindowLevelUpButton");
  Json state = State();
  EXPECT_EQ(state["talents"]["HeroesDamage"], c.Level);
  // Parentheses turn the vector into an array of its strings, so an empty vector becomes [], the
  // state's form for no messages.
  EXPECT_EQ(state["messages"], Json(c.Messages));
  // One point becomes 0, and 0 stays 0: a refused tap does not take the amount below zero.
  EXPECT_EQ(Amount(ResourceIds::TalentPoint), c.Points > 0 ? c.Points - 1 : 0);
  EXPECT_EQ(talents.PointsAvailable->Value,
            "Talent points: " + std::to_string(Amount(ResourceIds::TalentPoint)));
  EXPECT_EQ(talents.BoostAmount->Value, c.Boost);
  // The tiles stand in the order of the enum, so a type's value is its index.
  TalentButton* tile = talents.Buttons()[static_cast<size_t>(TalentType::HeroesDamage)];
  EXPECT_EQ(Shown(tile->LevelBadge), c.Level > 0);
  if (c.Level > 0) {
    EXPECT_EQ(tile->LevelText->Value, std::to_string(c.Level));
  } else {
    // The same message window serves several refusals, so its name in the state is not enough and
    // the text is compared as well.
    EXPECT_EQ(_session->GetGui().CommonMessage->Text->Value,
              "No talent points left. Level up to earn more!");
  }
}

INSTANTIATE_TEST_SUITE_P(Points, TalentLearnTest,
                         ::testing::Values(LearnCase{"WithAPoint", 1, 1, {}, "+5.0%"},
                                           LearnCase{
                                               "WithoutPoints", 0, 0, {"CommonMessage"}, "+2.5%"}),
                         [](const auto& info) { return info.param.Name; });

TEST_F(HeroWindowsTest, LearningWithNoTalentChosenAsksForOne) {
  TalentsWindow& talents = TalentsCard();
  ASSERT_FALSE(talents.SelectedTalent().has_value());
  // Called directly because the window hides its learn button until a talent is chosen, so no tap
  // could get here.
  talents.LevelUp();
  EXPECT_EQ(State()["messages"], Json{"CommonMessage"});
  EXPECT_EQ(_session->GetGui().CommonMessage->Text->Value, "Pick a talent to upgrade.");
  EXPECT_EQ(State()["talents"]["BonusGold"], 0);
}

}  // namespace
}  // namespace bulwark
