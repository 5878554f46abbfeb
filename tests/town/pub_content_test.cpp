// The pub balance as the content pack writes it, and the shipped pub's fit with the start of a
// game.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/content_loader.h"
#include "frame/content_reader.h"
#include "frame/pub_upgrade_balance.h"

namespace bulwark {
namespace {

// Reads a file of the real content pack, whose folder is set by the build. The error is dropped,
// so callers can tell only whether there is a text and must check that before using it.
std::optional<std::string> ReadPackFile(std::string_view relative) {
  std::optional<ContentError> error;
  return ContentReader::ReadFile(std::filesystem::path(BULWARK_CONTENT_DIR) / relative, error);
}

// The values differ from the defaults, 5 against 8 and 80 against 300, so a field the parser
// skipped would be noticed. The lists have different contents, which also catches two of them
// being swapped.
TEST(PubContentTest, ReadsEveryField) {
  PubUpgradeBalance balance;
  std::optional<ContentError> error = ParsePubBalance(R"({
    "IncomePeriod": 5, "UnlockCost": 80, "IncomePerMinute": [60, 120],
    "UpgradeSoftCost": [400], "UpgradeBoltsCost": [1, 3]})",
                                                      "pub.json", balance);
  // The message is evaluated only when the check fails, that is when there is an error, so the
  // empty optional is not dereferenced on success.
  ASSERT_FALSE(error.has_value()) << error->Message();
  EXPECT_EQ(balance.IncomePeriod, 5.0f);
  EXPECT_EQ(balance.UnlockCost, 80.0f);
  EXPECT_EQ(balance.IncomePerMinute, (std::vector<int32_t>{60, 120}));
  EXPECT_EQ(balance.UpgradeSoftCost, std::vector<int32_t>{400});
  EXPECT_EQ(balance.UpgradeBoltsCost, (std::vector<int32_t>{1, 3}));
}

// An empty object is accepted, and the income list simply stays empty. The numbers repeat the
// defaults of the struct.
TEST(PubContentTest, MissingFieldsKeepTheDefaults) {
  PubUpgradeBalance balance;
  ASSERT_FALSE(ParsePubBalance("{}", "pub.json", balance).has_value());
  EXPECT_EQ(balance.IncomePeriod, 8.0f);
  EXPECT_EQ(balance.UnlockCost, 300.0f);
  EXPECT_TRUE(balance.IncomePerMinute.empty());
}

struct BrokenPub {
  const char* Name;
  const char* Text;
  const char* Path;
  const char* Expected;
};

void PrintTo(const BrokenPub& c, std::ostream* os) {
  *os << c.Name;
}

class BrokenPubContentTest : public ::testing::TestWithParam<BrokenPub> {};

// 42 is not the default unlock cost of 300, so both a partly stored result and a reset to the
// defaults would be caught.
TEST_P(BrokenPubContentTest, IsRefusedAndLeavesTheBalanceAlone) {
  PubUpgradeBalance balance;
  balance.UnlockCost = 42.0f;
  std::optional<ContentError> error = ParsePubBalance(GetParam().Text, "pub.json", balance);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->File, "pub.json");
  EXPECT_EQ(error->Path, GetParam().Path);
  EXPECT_EQ(error->Expected, GetParam().Expected);
  EXPECT_EQ(balance.UnlockCost, 42.0f);
}

// The limits differ: a period of 0 is refused, while costs and incomes may be 0. A fraction is
// refused for its type, so its message names no lower limit as the one for -3 does. The messages
// are compared exactly, including the order of the field names.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenPubContentTest,
    ::testing::Values(
        BrokenPub{"ZeroPeriod", R"({"IncomePeriod": 0})", "/IncomePeriod",
                  "a number greater than 0"},
        BrokenPub{"NegativeUnlock", R"({"UnlockCost": -1})", "/UnlockCost",
                  "a number of at least 0"},
        BrokenPub{"NegativeIncome", R"({"IncomePerMinute": [45, -3]})", "/IncomePerMinute/1",
                  "an integer of at least 0"},
        BrokenPub{"FractionalBolts", R"({"UpgradeBoltsCost": [1.5]})", "/UpgradeBoltsCost/0",
                  "an integer"},
        BrokenPub{"MistypedField", R"({"IncomePeriode": 8})", "/IncomePeriode",
                  "only the fields IncomePeriod, UnlockCost, IncomePerMinute, UpgradeSoftCost, "
                  "UpgradeBoltsCost"}));

// The tutorial tops "Soft" up to 100 and asks for the pub to be built with the Bolts a new player
// holds.
TEST(PubContentTest, TheShippedPubCanBeBuiltWithTheTutorialsGift) {
  std::optional<std::string> pubText = ReadPackFile(ContentFiles::PubBalance);
  std::optional<std::string> resourcesText = ReadPackFile(ContentFiles::Resources);
  // Both files are required, because the texts are dereferenced below.
  ASSERT_TRUE(pubText && resourcesText);
  PubUpgradeBalance pub;
  std::vector<ResourceDescription> resources;
  ASSERT_FALSE(ParsePubBalance(*pubText, "pub.json", pub).has_value());
  ASSERT_FALSE(ParseResources(*resourcesText, "resources.json", resources).has_value());
  // If no resource is called Bolts, -1 remains and the comparison with the starting stock fails
  // for any cost of 0 or more.
  int64_t initialBolts = -1;
  for (const ResourceDescription& resource : resources) {
    if (resource.Id == "Bolts") initialBolts = resource.InitialValue;
  }
  // Both costs are those of building the pub, though the Soft getter is asked with 0 and the Bolts
  // getter with 1. The limit of 100 is the tutorial's gift, so raising the price in the content
  // above it would leave a new player stuck.
  EXPECT_LE(pub.GetUpgradeSoftCostForLevel(0), 100);
  EXPECT_LE(pub.GetUpgradeBoltsCostForLevel(1), 2);
  EXPECT_LE(pub.GetUpgradeBoltsCostForLevel(1), initialBolts);
  EXPECT_GT(pub.GetIncomeForLevel(1), 0);
  // Every level earns more and costs more than the one before, also where the formulas take over.
  for (int32_t level = 1; level <= 40; ++level) {
    // Strictly greater, so two equal neighbours fail too. The pairs run up to levels 40 and 41,
    // which covers the step from the last listed value to the first computed one as long as the
    // lists are shorter than that.
    EXPECT_GT(pub.GetIncomePerMinuteForLevel(level + 1), pub.GetIncomePerMinuteForLevel(level))
        << "level " << level;
    EXPECT_GT(pub.GetUpgradeSoftCostForLevel(level + 1), pub.GetUpgradeSoftCostForLevel(level))
        << "level " << level;
  }
}

}  // namespace
}  // namespace bulwark
