// The drawn portraits: initials from the display name, one colour per icon.
#include "ui/tower_portrait.h"

#include <string>

#include <gtest/gtest.h>

#include "ui/gui_kit.h"

namespace bulwark {
namespace {

// One display name and the initials expected for it.
struct InitialsCase {
  std::string Name;
  std::string Expected;
};

class PortraitInitialsTest : public ::testing::TestWithParam<InitialsCase> {};

TEST_P(PortraitInitialsTest, TakesTheFirstLetterOfTheFirstTwoWords) {
  EXPECT_EQ(PortraitInitials(GetParam().Name), GetParam().Expected);
}

// Lower case is raised, leading and repeated spaces are skipped, and words after the second are
// ignored, so "  Frost   Turret Mk 2" gives "FT". Text with no letter falls back to "?".
INSTANTIATE_TEST_SUITE_P(Names, PortraitInitialsTest,
                         ::testing::Values(InitialsCase{"Cool Man", "CM"},
                                           InitialsCase{"mortar", "M"},
                                           InitialsCase{"  Frost   Turret Mk 2", "FT"},
                                           InitialsCase{"", "?"}, InitialsCase{"-- !", "?"}));

TEST(PortraitColorTest, OneIconAlwaysGetsOneColourAndNoIconTheCardColour) {
  // The second argument is joined at run time, so the colour must depend on the characters and not
  // on the literal's address.
  EXPECT_EQ(PortraitColor("portrait_cool_man"),
            PortraitColor(std::string("portrait_cool_") + "man"));
  EXPECT_EQ(PortraitColor(""), GuiPalette::Card);
}

}  // namespace
}  // namespace bulwark
