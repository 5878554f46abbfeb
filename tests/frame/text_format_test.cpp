// Player-visible number texts: positional placeholders and signed gains.
#include "frame/text_format.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace bulwark {
namespace {

// Runs FormatPositional over a table of texts, arguments and expected results, and checks
// WithPlusSign with direct calls.
struct PositionalCase {
  std::string Text;
  std::vector<std::string> Args;
  std::string Expected;
};

class FormatPositionalTest : public ::testing::TestWithParam<PositionalCase> {};

TEST_P(FormatPositionalTest, FillsPlaceholdersAndLeavesSlipsAsWritten) {
  const PositionalCase& c = GetParam();
  EXPECT_EQ(FormatPositional(c.Text, c.Args), c.Expected);
}

// Placeholders go by index, so a text may use them in any order. Doubled braces come out as single
// literal ones, while an index with no argument, such as {2} with one argument, or an unclosed
// brace stays as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPositionalTest,
    ::testing::Values(PositionalCase{"Wave {0} of {1}", {"3", "30"}, "Wave 3 of 30"},
                      PositionalCase{"{1} before {0}", {"a", "b"}, "b before a"},
                      PositionalCase{"{{0}} stays", {"x"}, "{0} stays"},
                      PositionalCase{"missing {2}", {"x"}, "missing {2}"},
                      PositionalCase{"open {0", {"x"}, "open {0"}));

TEST(WithPlusSign, PutsThePlusBeforeTheAmount) {
  EXPECT_EQ(WithPlusSign("12"), "+12");
  EXPECT_EQ(WithPlusSign("2.5"), "+2.5");
  EXPECT_EQ(WithPlusSign(""), "+");
}

}  // namespace
}  // namespace bulwark
