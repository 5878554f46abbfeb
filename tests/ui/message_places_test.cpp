// Where the messages and hints stand: those that can be up at once never cover each other, the
// level-up stays clear of the field's middle, and a tutorial hint stands beside what its arrow
// points at, covering neither the object nor the arrow.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/label.h"
#include "ui/battle_hud.h"
#include "ui/gui_kit.h"
#include "ui/resource_notifier.h"
#include "ui/spell_battle_slot.h"
#include "ui/tutorial_arrow.h"

namespace bulwark {
namespace {

bool Overlap(const GuiRect& a, const GuiRect& b) {
  return a.Min.x < b.Max.x && b.Min.x < a.Max.x && a.Min.y < b.Max.y && b.Min.y < a.Max.y;
}

std::string Describe(const GuiRect& r) {
  return "(" + std::to_string(r.Min.x) + ", " + std::to_string(r.Min.y) + ")-(" +
         std::to_string(r.Max.x) + ", " + std::to_string(r.Max.y) + ")";
}

class MessagePlacesTest : public testing::GuiFixture {
 protected:
  // The place an element stands when fully shown: its layout at full scale, shown or not (a
  // message grows from nothing as it appears, a window from a third).
  GuiRect PlaceOf(const std::string& name) {
    SceneObject* object = gui.Root().FindInChildren(name, true);
    EXPECT_NE(object, nullptr) << name;
    if (object == nullptr) return {};
    std::vector<std::pair<SceneObject*, glm::vec3>> scales;
    for (SceneObject* o = object; o != nullptr; o = o->Parent()) {
      scales.emplace_back(o, o->Local.Scale);
      o->Local.Scale = glm::vec3(1.0f);
    }
    const GuiRect rect = gui.GetCanvas().CanvasRectOf(*object);
    for (auto& [o, scale] : scales)
      o->Local.Scale = scale;
    return rect;
  }
};

using Pair = std::pair<std::string, std::string>;
class MessagesShownTogetherTest : public MessagePlacesTest,
                                  public ::testing::WithParamInterface<Pair> {};

TEST_P(MessagesShownTogetherTest, StandApart) {
  const GuiRect a = PlaceOf(GetParam().first);
  const GuiRect b = PlaceOf(GetParam().second);
  EXPECT_FALSE(Overlap(a, b)) << GetParam().first << " " << Describe(a) << " covers "
                              << GetParam().second << " " << Describe(b);
}

// What can be on the screen at once: the end of a battle's panels, hint, result and advert offer;
// a level-up at any time in a battle and at its end; the battle's bars and buttons.
INSTANTIATE_TEST_SUITE_P(
    Screens, MessagesShownTogetherTest,
    ::testing::Values(
        Pair{"DefeatPanel", "AdvertisingMessage"}, Pair{"DefeatHintPanel", "AdvertisingMessage"},
        Pair{"VictoryPanel", "AdvertisingMessage"}, Pair{"ResultWindowFrame", "AdvertisingMessage"},
        Pair{"LevelUpPanel", "WavePanel"}, Pair{"LevelUpPanel", "BossHpView"},
        Pair{"LevelUpPanel", "WaveMessage"}, Pair{"LevelUpPanel", "VictoryPanel"},
        Pair{"LevelUpPanel", "DefeatPanel"}, Pair{"LevelUpPanel", "DefeatHintPanel"},
        Pair{"LevelUpPanel", "TextOnlyMessage"}, Pair{"LevelUpPanel", "AdvertisingMessage"},
        Pair{"WaveMessage", "TextOnlyMessage"}, Pair{"PauseButton", "BossHpView"},
        Pair{"PauseButton", "WavePanel"}, Pair{"SpeedButton", "BossHpView"},
        Pair{"SpeedButton", "WavePanel"}, Pair{"PauseButton", "TopPanel"},
        Pair{"WallHpBar", "ManaCounter"}, Pair{"WallHpBar", "EndBattleButton"}));

TEST_F(MessagePlacesTest, TheLevelUpStandsClearOfTheFieldsMiddle) {
  const glm::vec2 size = gui.GetCanvas().ReferenceSize();
  const GuiRect middle{glm::vec2(0.0f, size.y * 0.5f - 100.0f),
                       glm::vec2(size.x, size.y * 0.5f + 100.0f)};
  EXPECT_FALSE(Overlap(PlaceOf("LevelUpPanel"), middle)) << Describe(PlaceOf("LevelUpPanel"));
}

struct HintCase {
  std::string Target;
  GameActiveMode Mode;
};

class TutorialHintTest : public MessagePlacesTest,
                         public ::testing::WithParamInterface<HintCase> {};

TEST_P(TutorialHintTest, StandsBesideItsObjectAndClearOfTheArrow) {
  const HintCase& c = GetParam();
  gui.RefreshMainScreen(c.Mode);
  if (c.Target == "SummonAbilityButton") {
    SpellBattleSlot* slot = gui.GetBattleHud()->TakeSpellSlot();
    ASSERT_NE(slot, nullptr);
    slot->Object()->SetName(c.Target);
  }
  if (c.Target == "PubUpgradeButton") {
    gui.OpenWindow(WindowKind::PubWindow, WindowPriority::Low, Entity{});
    Advance(0.6f);
  }
  // As a step does it: its pop-up first, then the arrow.
  gui.ShowCommonMessage(Text{"tutorial_castle_upgrade", {}}, 4.0f);
  ASSERT_TRUE(gui.PointTutorialArrowAtGui(c.Target));
  Advance(0.4f);
  const GuiRect hint = PlaceOf("CommonMessage");
  const GuiRect target = PlaceOf(c.Target);
  const glm::vec2 centre = gui.GetCanvas().CanvasRectOf(gui.Root()).Center();
  GuiRect arrow = gui.TutorialArrowReach();
  arrow.Min += centre;
  arrow.Max += centre;
  EXPECT_FALSE(Overlap(hint, target))
      << "hint " << Describe(hint) << ", object " << Describe(target);
  EXPECT_FALSE(Overlap(hint, arrow)) << "hint " << Describe(hint) << ", arrow " << Describe(arrow);
  // On the screen, under the top bar.
  const glm::vec2 size = gui.GetCanvas().ReferenceSize();
  EXPECT_GE(hint.Min.x, 0.0f);
  EXPECT_LE(hint.Max.x, size.x);
  EXPECT_GE(hint.Min.y, 0.0f);
  EXPECT_LE(hint.Max.y, size.y - Gui::TopBarHeight);

  // Once the arrow goes, the notice is back in its own place for the next one.
  gui.HideTutorialArrow();
  gui.ShowCommonMessage(Text{"coming_soon", {}}, 1.0f);
  EXPECT_EQ(gui.CommonMessage->Object()->Layout->AnchoredPosition, Gui::CommonMessagePlace);
}

INSTANTIATE_TEST_SUITE_P(
    TutorialTargets, TutorialHintTest,
    ::testing::Values(HintCase{"BattleButton", GameActiveMode::PrepareBattle},
                      HintCase{"UpgradeDefendersButton", GameActiveMode::PrepareBattle},
                      HintCase{"UpgradeCastleButton", GameActiveMode::PrepareBattle},
                      HintCase{"TownButton", GameActiveMode::PrepareBattle},
                      HintCase{"SummonAbilityButton", GameActiveMode::Battle},
                      HintCase{"PubUpgradeButton", GameActiveMode::Town}),
    [](const auto& info) { return info.param.Target; });

struct BadgeCase {
  std::string Badge;
  std::string Label;
  std::string Short;
  std::string Long;
};

class BadgeFitTest : public MessagePlacesTest, public ::testing::WithParamInterface<BadgeCase> {};

TEST_P(BadgeFitTest, ALongerNumberWidensTheBadgeInwardsAndItStaysOnTheScreen) {
  const BadgeCase& c = GetParam();
  SceneObject* badge = gui.Root().FindInChildren(c.Badge, true);
  ASSERT_NE(badge, nullptr);
  Label* label = badge->FindChild(c.Label)->GetBehaviour<Label>();
  ASSERT_NE(label, nullptr);
  label->Value = c.Short;
  FitWidthToText(*badge, *label, badge->Layout->Size.y, 10.0f);
  const GuiRect before = PlaceOf(c.Badge);
  label->Value = c.Long;
  FitWidthToText(*badge, *label, badge->Layout->Size.y, 10.0f);
  const GuiRect after = PlaceOf(c.Badge);
  EXPECT_GT(after.Width(), before.Width());
  // At least the width of its digits at the font size, a digit being over half the size wide.
  EXPECT_GE(after.Width(), static_cast<float>(c.Long.size()) * label->FontSize * 0.6f);
  // The edge its pivot names stays, so the badge grows away from the screen's edge.
  const bool pinnedRight = badge->Layout->Pivot.x == 1.0f;
  EXPECT_FLOAT_EQ(pinnedRight ? after.Max.x : after.Min.x,
                  pinnedRight ? before.Max.x : before.Min.x);
  // Swollen by its wobble it is still wholly on the screen.
  badge->Local.Scale = glm::vec3(ResourceNotifier::DefaultScaleValue);
  const GuiRect swollen = gui.GetCanvas().CanvasRectOf(*badge);
  badge->Local.Scale = glm::vec3(1.0f);
  EXPECT_LE(swollen.Max.x, gui.GetCanvas().ReferenceSize().x) << Describe(swollen);
  EXPECT_GE(swollen.Min.x, 0.0f) << Describe(swollen);
}

INSTANTIATE_TEST_SUITE_P(Badges, BadgeFitTest,
                         ::testing::Values(BadgeCase{"TalentPointBadge", "TalentPointBadgeAmount",
                                                     "1", "101"},
                                           BadgeCase{"LevelBarBadge", "LevelBarLevel", "1", "12"}),
                         [](const auto& info) { return info.param.Badge; });

}  // namespace
}  // namespace bulwark
