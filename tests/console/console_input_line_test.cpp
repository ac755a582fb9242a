// The in-game console line: opening, typing, Enter, Esc, and keys kept from
// the hotkeys while it is open.
#include "console/console_input_line.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kEnter = 0x0D, kEscape = 0x1B, kBackspace = 0x08, kKeyA = 0x41, kF1 = 0x70;

// Types text the way the window delivers it: a key press, then its character.
void Type(ConsoleInputLine& box, const std::string& text, std::string& submitted)
{
    for (char c : text) {
        box.OnKeyDown(uint32_t(uint8_t(c)), submitted);
        box.OnChar(uint32_t(uint8_t(c)));
    }
}

}  // namespace

TEST(ConsoleInputLine, OpensTypesAndHandsOverTheLine)
{
    ConsoleInputLine box;
    std::string submitted = "untouched";
    // Closed: keys and characters belong to the game.
    EXPECT_FALSE(box.OnKeyDown(kKeyA, submitted));
    EXPECT_FALSE(box.OnKeyUp(kKeyA));
    EXPECT_FALSE(box.OnChar('a'));
    EXPECT_EQ(box.Shown(), "");

    EXPECT_TRUE(box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted));
    EXPECT_TRUE(box.OnChar('`'));  // the open key's own character stays out
    EXPECT_EQ(box.Shown(), "> _");
    Type(box, "init 2x", submitted);
    EXPECT_TRUE(box.OnKeyDown(kBackspace, submitted));
    EXPECT_EQ(box.Shown(), "> init 2_");
    // Open: every key is the box's, so no hotkey fires.
    EXPECT_TRUE(box.OnKeyDown(kF1, submitted));
    EXPECT_TRUE(box.OnKeyUp(kF1));
    EXPECT_TRUE(box.OnChar('\t'));
    EXPECT_EQ(submitted, "untouched");

    EXPECT_TRUE(box.OnKeyDown(kEnter, submitted));
    EXPECT_EQ(submitted, "init 2");
    EXPECT_TRUE(box.IsOpen());  // open for the answer
    EXPECT_EQ(box.Shown(), "> _");
    EXPECT_TRUE(box.OnKeyDown(kEscape, submitted));

    // Esc throws the line away; the next one starts empty.
    submitted.clear();
    box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted);
    Type(box, "quit", submitted);
    EXPECT_TRUE(box.OnKeyDown(kEscape, submitted));
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(submitted, "");
    box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted);
    box.OnChar('~');
    EXPECT_EQ(box.Shown(), "> _");
}

TEST(ConsoleInputLine, HoldsAtMostOneCommandText)
{
    ConsoleInputLine box;
    std::string submitted;
    box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted);
    box.OnChar('`');
    for (size_t i = 0; i < ConsoleInputLine::kMaxLength + 20; ++i) box.OnChar('x');
    box.OnKeyDown(kEnter, submitted);
    EXPECT_EQ(submitted, std::string(ConsoleInputLine::kMaxLength, 'x'));
}

TEST(ConsoleInputLine, StaysOpenForTheAnswerAndPagesThroughIt)
{
    ConsoleInputLine box;
    std::string submitted;
    box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted);
    Type(box, "help", submitted);
    EXPECT_TRUE(box.OnKeyDown(kEnter, submitted));
    EXPECT_EQ(submitted, "help");
    // Open for the answer, with an empty line; the open key does nothing more.
    EXPECT_TRUE(box.IsOpen());
    EXPECT_TRUE(box.OnKeyDown(ConsoleInputLine::kOpenKey, submitted));
    EXPECT_TRUE(box.OnChar('`'));
    EXPECT_EQ(box.Shown(), "> _");

    std::vector<std::string> log;
    for (int i = 0; i < 30; ++i) log.push_back("line " + std::to_string(i));
    log.back() = "a\tb";
    std::vector<std::string> shown = box.Answers(log);
    ASSERT_EQ(shown.size(), ConsoleInputLine::kAnswerLines);
    EXPECT_EQ(shown.front(), "line 18");
    EXPECT_EQ(shown.back(), "a   b");
    constexpr uint32_t kPageUp = 0x21, kPageDown = 0x22;
    box.OnKeyDown(kPageUp, submitted);
    EXPECT_EQ(box.Answers(log).back(), "line 17");
    box.OnKeyDown(kPageUp, submitted);
    box.OnKeyDown(kPageUp, submitted);
    // No further back than the oldest, and the page full.
    EXPECT_EQ(box.Answers(log).front(), "line 0");
    EXPECT_EQ(box.Answers(log).size(), ConsoleInputLine::kAnswerLines);
    box.OnKeyDown(kPageUp, submitted);
    EXPECT_EQ(box.Answers(log).size(), ConsoleInputLine::kAnswerLines);
    // Page Down from the top moves on at once.
    box.OnKeyDown(kPageDown, submitted);
    EXPECT_EQ(box.Answers(log).front(), "line 12");
    box.OnKeyDown(kPageDown, submitted);
    EXPECT_EQ(box.Answers(log).back(), "a   b");
    // A log shorter than a page shows whole.
    EXPECT_EQ(box.Answers({"one", "two"}).size(), 2u);

    // Enter on the empty line closes the box.
    submitted = "untouched";
    EXPECT_TRUE(box.OnKeyDown(kEnter, submitted));
    EXPECT_FALSE(box.IsOpen());
    EXPECT_EQ(submitted, "untouched");
}
