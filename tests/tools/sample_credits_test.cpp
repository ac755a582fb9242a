// The sample credits file reads as the credits screen reads it: every
// section with its lines, in file order.
#include "sample_objectives.h"

#include "platform/temp_dir.h"
#include "ui/screens/credits_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SampleCredits, EverySectionRollsWithItsLines)
{
    TempDir dir;
    const auto file = dir.Write("credits.ini", CreditsIni());
    const std::vector<std::string> lines = CreditsScreen::ReadCreditLines(file);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Design");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Programming"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "You, for playing"), lines.end());
    // Each section: its name, an empty line, at least one credit, two empty lines.
    EXPECT_EQ(lines[2].empty(), false);
    EXPECT_TRUE(lines[lines.size() - 1].empty() && lines[lines.size() - 2].empty());
}
