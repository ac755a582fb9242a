// The display, sound and trace commands and the SHOW words.
#include "console/console_display.h"
#include "console/console_switches.h"
#include "console_world.h"
#include "core/log.h"
#include "core/terrain_detail.h"

#include <gtest/gtest.h>

namespace {

// Console lines that change display, sound and trace state are run here one at a time, and each
// test then compares the replies, the fake host's records and the process-wide variables with what
// it expects. Those variables outlive a test, so the fixture copies them before each test and puts
// them back afterwards. Rows in a table often build on the state left by the row before, so their
// order matters.
class ConsoleDisplay : public ConsoleWorldTest {
protected:
    void SetUp() override
    {
        ConsoleWorldTest::SetUp();
        // The braces fill the struct by position, so this list must keep the order of the members
        // of saved. The level is zeroed only after it has been copied.
        saved = {DebugDisplayLevel.load(), TerrainDetailMode, TerrainDetailThreshold, HasMmx, SyncTraceEnabled.load()};
        DebugDisplayLevel = 0;
    }
    void TearDown() override
    {
        DebugDisplayLevel = saved.level;
        TerrainDetailMode = saved.shading;
        TerrainDetailThreshold = saved.phong;
        HasMmx = saved.mmx;
        SyncTraceEnabled = saved.trace;
        ConsoleWorldTest::TearDown();
    }

    struct {
        uint32_t level;
        uint8_t shading;
        int32_t phong;
        uint8_t mmx;
        bool trace;
    } saved{};
};

}  // namespace

TEST_F(ConsoleDisplay, ShowWordsSetTheDebugLevel)
{
    // The level carries from row to row. "show 12" names no known level, so it leaves the 3 set by
    // "show MARK" and the reply still describes level 3.
    const struct {
        const char* line;
        uint32_t level;
        const char* current;
    } cases[] = {
        {"show health", 18, "18:Show unit health\n"}, {"show 18", 18, "18:Show unit health\n"},
        {"show MARK", 3, "3:Show Marked Hexes(red=ACTIVE,blue=STATIC)\n"},
        {"show 12", 3, "3:Show Marked Hexes(red=ACTIVE,blue=STATIC)\n"},
        {"show 03", 3, "3:Show Marked Hexes(red=ACTIVE,blue=STATIC)\n"},
        {"show tri", 6, "6:Outline triangles and Backface clip lines \n"},
        {"show none", 0, "0:OFF\n"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(DebugDisplayLevel.load(), c.level) << c.line;
        EXPECT_EQ(host.Replies(), (std::vector<std::string>{c.current, "\n"})) << c.line;
    }
    EXPECT_FALSE(Run("show"));
    EXPECT_EQ(Output(), "Function \"SHOW\" requires one parameter.\n\n");

    EXPECT_TRUE(Run("show list"));
    const auto replies = host.Replies();
    // 23 levels, one blank line, then the two lines a show command ends with: 26. Level 12 is
    // missing from the list, which is why index 12 holds level 13.
    ASSERT_EQ(replies.size(), 23u + 1u + 2u);
    EXPECT_EQ(replies[0], "0:OFF\n");
    EXPECT_EQ(replies[12], "13:Center on Tribe Attacker\n");
    EXPECT_EQ(replies[22], "99:Show Ocean hexes\n");
    EXPECT_EQ(replies[23], "\n");

    // Unlike show, debug accepts a number that has no description.
    EXPECT_TRUE(Run("debug 12"));
    EXPECT_EQ(host.Replies(), (std::vector<std::string>{"Debug level: 12\n", "12:UNKNOWN\n", "\n"}));
    EXPECT_TRUE(Run("debug 22"));
    EXPECT_TRUE(Run("debug"));
    // Without a number the level moves by itself: from 22 it goes to 0, and the next bare word
    // takes it from 0 to 1.
    EXPECT_EQ(DebugDisplayLevel.load(), 0u);
    EXPECT_TRUE(Run("debug"));
    EXPECT_EQ(DebugDisplayLevel.load(), 1u);
}

TEST_F(ConsoleDisplay, SoundLevels)
{
    EXPECT_FALSE(Run("sound 5"));
    EXPECT_EQ(Output(), "No DIRECT SOUND MANAGER!\n");
    // Without this the command stops at the missing sound manager, as just checked.
    host.sound = true;
    host.levels[5] = 90;
    // "sound 5" must run before "sound 5 200", because it expects the seeded volume 90. The 200 is
    // cut to 127. Ids 162 and -1 get the usage text, yet the line still counts as handled.
    const struct {
        const char* line;
        std::vector<std::string> replies;
        int32_t played;  // -1: none
    } cases[] = {
        {"sound", {"Sound values updated from file!\n"}, -1},
        {"sound 5", {"Sound:5 Volume:90\n"}, 5},
        {"sound 5 200", {"Sound values updated to file!\n", "Sound:5 Volume:127\n"}, 5},
        {"sound 162", {"Sound [id# [volume]]\n"}, -1},
        {"sound -1 4", {"Sound [id# [volume]]\n"}, -1},
        {"sound many", {"Sound values updated from file!\n"}, -1},
    };
    for (const auto& c : cases) {
        host.played.clear();
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(host.played, c.played < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.played}) << c.line;
    }
    EXPECT_EQ(host.levels[5], 127);
    // The whole list is compared, so a plain query and the two refused ids must not touch the
    // sound file.
    EXPECT_EQ(host.syncs, (std::vector<std::string>{"read+write", "write", "read+write"}));
}

TEST_F(ConsoleDisplay, RandWorksWithoutMapAndRepeats)
{
    EXPECT_TRUE(Run("*k rand"));
    const auto replies = host.Replies();
    // The k prefix stands for a thousand passes, with one reply for each.
    ASSERT_EQ(replies.size(), 1000u);
    for (const std::string& line : replies) EXPECT_EQ(line.rfind("Rand ", 0), 0u);
    EXPECT_TRUE(Run("mmx"));
    EXPECT_EQ(HasMmx, saved.mmx ? 0 : 1);
}

TEST_F(ConsoleDisplay, DebugValuesViewAndShading)
{
    MakeMap();
    EXPECT_FALSE(Run("fset 0 5"));
    EXPECT_EQ(Output(), "Try a value between 1 and 12, buddy.");
    EXPECT_FALSE(Run("fset 13 5"));
    // One alert for each of the two refused key numbers.
    EXPECT_EQ(host.alerts, 2);
    EXPECT_TRUE(Run("fset 3"));
    EXPECT_TRUE(Run("fkeys"));
    // Leaving out the value stores -1. Replies count from F1 at index 0, so F3 is at index 2.
    EXPECT_EQ(host.Replies()[2], "F3 Set to -1\n");

    EXPECT_TRUE(Run("view 5000 5000"));
    EXPECT_EQ(host.Replies(), (std::vector<std::string>{
                                  "Point is outside of map. Check map size with \"stat\" command.\n",
                                  "Re-orienting anyway.\n\n", "Setting view point to 5000 5000.\n\n"}));
    EXPECT_EQ(host.calls.back(), "scroll 5000 5000");
    EXPECT_FALSE(Run("view"));
    EXPECT_EQ(Output(), "Forcing redraw of terrain.\n\n");

    // The threshold is kept squared: 10 gives 100, while 300 is first cut to 255 and gives 65025.
    // The bare word comes last, so it shows that a refused line leaves 100 in place and its
    // message is the one read after the loop.
    const struct {
        const char* line;
        bool result;
        int32_t threshold;
    } cases[] = {{"phong 300", true, 255 * 255}, {"PHONG 10", true, 100}, {"phong", false, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.line), c.result) << c.line;
        EXPECT_EQ(TerrainDetailThreshold, c.threshold) << c.line;
    }
    EXPECT_EQ(Output(), "Function \"phong\" requires a value.\n\n");
    EXPECT_TRUE(Run("Shading 2"));
    EXPECT_EQ(TerrainDetailMode, 2);
    EXPECT_FALSE(Run("cache"));
    EXPECT_FALSE(Run("play"));
    EXPECT_EQ(Output(), "Function \"play\" requires a track number.\n\n");

    // The cache commands need a display; "cache" failed above while there was none. The shading
    // and phong values reported below are those set earlier in this test.
    host.display = true;
    EXPECT_TRUE(Run("cache 3"));
    EXPECT_TRUE(Run("cacheinfo"));
    EXPECT_EQ(host.Replies(), (std::vector<std::string>{"Cache Level 3\n", "Cache Count 0\n", "Cache Size 0\n",
                                                       "Shading Level 2\n", "Phong Threshold 100\n"}));
}

TEST_F(ConsoleDisplay, TraceSwitch)
{
    MakeMap();
    SyncTraceEnabled = false;
    // A switching word reports the state it found and then the result. The rows form one sequence
    // from off, and the second "traceOFF" meets a trace that is already off.
    const struct {
        const char* line;
        std::vector<std::string> replies;
        bool after;
    } cases[] = {
        {"trace", {"Trace NOT active.\n"}, false},
        {"traceON", {"Trace was NOT active.\n", "Trace ACTIVE.\n"}, true},
        {"traceSAVE", {"Trace WAS ACTIVE.\n", "Writing to trace file.\n"}, true},
        {"traceOFF", {"Trace WAS ACTIVE.\n", "Trace NOT active.\n"}, false},
        {"traceOFF", {"Trace was NOT active.\n", "Trace NOT active.\n"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Run(c.line)) << c.line;
        EXPECT_EQ(host.Replies(), c.replies) << c.line;
        EXPECT_EQ(SyncTraceEnabled.load(), c.after) << c.line;
    }
}
