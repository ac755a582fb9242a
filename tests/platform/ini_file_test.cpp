/*
 * Checks reading, listing, adding, replacing and deleting ini entries, both through functions that
 * take a path and through an IniFile held in memory. The path tests write a file into a temporary
 * folder, call the functions and compare the values or the whole text of the file. The in-memory
 * test compares an edited IniFile with one parsed anew from its own output.
 */
#include "platform/ini_file.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

using namespace platform;

namespace {

// Four tests share this text, so a changed line alters expected values, key lists and look-ups
// together. It repeats a key and a section in another case on purpose, and has one line without an
// equals sign.
const char* kSample =
    "; texts of the game\r\n"
    "[Text]\r\n"
    "7=seven\r\n"
    "07=leading zero\r\n"
    "  Name  =  padded value  \r\n"
    "Quoted=\"  in quotes  \"\r\n"
    "Empty=\r\n"
    "Number= 42abc\r\n"
    "Negative=-17\r\n"
    "NotNumber=abc\r\n"
    "Dup=first\r\n"
    "dup=second\r\n"
    "no equals sign here\r\n"
    "[Other]\r\n"
    "7=other seven\r\n"
    "[TEXT]\r\n"
    "Late=in repeated section\r\n";

}  // namespace

TEST(IniFile, ReadsStringsWithWindowsRules)
{
    TempDir dir;
    auto file = dir.Write("text.ini", kSample);
    struct Case { const char* section; const char* key; const char* def; const char* expect; };
    const Case cases[] = {
        {"Text", "7", "", "seven"},
        {"text", "07", "", "leading zero"},     // "07" is its own key
        {"Other", "07", "dflt", "dflt"},        // and never matches "7"
        {"TEXT", "name", "", "padded value"},   // names and values trimmed, case-insensitive
        {"Text", "Quoted", "", "  in quotes  "},
        {"Text", "Empty", "dflt", ""},          // present but empty: no default
        {"Text", "Dup", "", "first"},           // first occurrence wins
        {"Text", "Late", "dflt", "dflt"},       // only the first section of a name counts
        {"Other", "7", "", "other seven"},
        {"Missing", "7", "dflt  ", "dflt"},     // default loses trailing blanks
        {"Text", "no equals sign here", "x", "x"},
    };
    for (const Case& c : cases) {
        char buf[64];
        // Filling the buffer with a visible character makes a missing terminator show up in the
        // string comparison.
        std::memset(buf, 'Z', sizeof buf);
        uint32_t n = IniGetString(file, c.section, c.key, c.def, buf, sizeof buf);
        EXPECT_STREQ(buf, c.expect) << c.section << "/" << c.key;
        EXPECT_EQ(n, std::strlen(c.expect)) << c.section << "/" << c.key;
    }
    EXPECT_EQ(IniGetString(dir / "absent.ini", "Text", "7", "none", 5000), "none");
}

TEST(IniFile, TruncatesLikeTheWindowsCall)
{
    TempDir dir;
    auto file = dir.Write("t.ini", "[S]\nLong=abcdefghij\n");
    char buf[5] = {'x', 'x', 'x', 'x', 'x'};
    // The size counts the terminator, so 5 bytes hold 4 characters, and the return value is the 4
    // copied.
    EXPECT_EQ(IniGetString(file, "S", "Long", "", buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "abcd");
    char one[1] = {'x'};
    // One byte has room for the terminator alone. With size 0, below, not even that is written.
    EXPECT_EQ(IniGetString(file, "S", "Long", "", one, 1), 0u);
    EXPECT_EQ(one[0], '\0');
    char untouched[1] = {'x'};
    EXPECT_EQ(IniGetString(file, "S", "Long", "", untouched, 0), 0u);
    EXPECT_EQ(untouched[0], 'x');
    EXPECT_EQ(IniGetString(file, "S", "Long", "", 5000), "abcdefghij");
    // The limit also applies to the default and again includes the terminator: 4 leaves "def".
    EXPECT_EQ(IniGetString(file, "S", "Missing", "defaultlong", 4), "def");
}

TEST(IniFile, ReadsIntegers)
{
    TempDir dir;
    auto file = dir.Write("text.ini", kSample);
    EXPECT_EQ(IniGetInt(file, "Text", "Number", 5), 42);
    EXPECT_EQ(IniGetInt(file, "Text", "Negative", 5), -17);
    // A value without leading digits reads as 0, but an empty value gives the default. That
    // differs from the string read, which returns the empty value itself.
    EXPECT_EQ(IniGetInt(file, "Text", "NotNumber", 5), 0);
    EXPECT_EQ(IniGetInt(file, "Text", "Empty", 5), 5);
    EXPECT_EQ(IniGetInt(file, "Text", "Absent", 255), 255);
    EXPECT_EQ(IniGetInt(dir / "absent.ini", "Text", "Number", -3), -3);
    EXPECT_EQ(IniParseInt("4294967295"), -1);  // wraps, never overflows
    // The remainder is below 2^31, so the result stays positive, while 2^32 - 1 above becomes -1.
    EXPECT_EQ(IniParseInt("99999999999999999999"), 1661992959);  // 10^20 - 1 modulo 2^32
    EXPECT_EQ(IniParseInt("+8 apples"), 8);
}

TEST(IniFile, ListsSectionsAndKeys)
{
    TempDir dir;
    auto file = dir.Write("text.ini", kSample);
    // [TEXT] repeats [Text] in another case, so it is listed once, in the spelling met first.
    EXPECT_EQ(IniSectionNames(file), (std::vector<std::string>{"Text", "Other"}));
    // Keys come in file order. The second dup, the line without an equals sign and Late, which
    // stands in the repeated section, are left out.
    EXPECT_EQ(IniKeyNames(file, "text"),
              (std::vector<std::string>{"7", "07", "Name", "Quoted", "Empty", "Number", "Negative", "NotNumber",
                                        "Dup"}));
    EXPECT_TRUE(IniKeyNames(file, "Nowhere").empty());
    EXPECT_TRUE(IniSectionNames(dir / "absent.ini").empty());
}

TEST(IniFile, WriteKeepsEveryOtherLine)
{
    TempDir dir;
    auto file = dir.Write("Definitions.ini",
                          "; keep me\n"
                          "[Game]\n"
                          "Speed = 100 ; old\n"
                          "\n"
                          "# odd line\n"
                          "[Tribe]\n"
                          "Name=Clan\n");
    // Only the key's spelling survives: the blanks around the equals sign and the trailing "; old"
    // go with the old value.
    ASSERT_TRUE(IniWriteString(file, "GAME", "speed", "200"));   // replaced in place, spelling kept
    // Level goes directly below Speed, before the blank line, so the gap and the odd line still
    // stand ahead of [Tribe].
    ASSERT_TRUE(IniWriteString(file, "Game", "Level", "3"));     // added after the section's last key
    ASSERT_TRUE(IniWriteString(file, "Research", "Fire", "12"));  // new section at the end
    // The added lines end in a bare \n like the rest of this file, and the new section is set off
    // by a blank line.
    EXPECT_EQ(TempDir::Read(file),
              "; keep me\n"
              "[Game]\n"
              "Speed=200\n"
              "Level=3\n"
              "\n"
              "# odd line\n"
              "[Tribe]\n"
              "Name=Clan\n"
              "\n"
              "[Research]\n"
              "Fire=12\n");
    EXPECT_EQ(IniGetInt(file, "game", "SPEED", 0), 200);

    ASSERT_TRUE(IniDeleteKey(file, "tribe", "NAME"));
    EXPECT_EQ(IniGetString(file, "Tribe", "Name", "gone", 100), "gone");
    // Deleting its only key leaves the [Tribe] header in place.
    EXPECT_EQ(IniSectionNames(file), (std::vector<std::string>{"Game", "Tribe", "Research"}));
    // Deleting what is not there counts as success, and for an absent file it must not create one.
    EXPECT_TRUE(IniDeleteKey(file, "Tribe", "Absent"));
    EXPECT_TRUE(IniDeleteKey(dir / "absent.ini", "Tribe", "Name"));
    EXPECT_FALSE(std::filesystem::exists(dir / "absent.ini"));
}

// Lines added and removed move the sections below them: after each change
// every look-up finds what the same text finds when read afresh.
TEST(IniFile, LookUpsFollowAddedAndRemovedLines)
{
    IniFile ini;
    ini.Parse(kSample);
    // The changes are applied in turn to the same object, so each one starts from the result of
    // those before it. A removal ignores the value.
    const struct {
        bool set;
        const char* section;
        const char* key;
        const char* value;
    } changes[] = {
        {true, "text", "New", "1"},   {true, "Other", "8", "eight"}, {false, "TEXT", "Dup", ""},
        {true, "Added", "k", "v"},    {false, "Text", "07", ""},      {true, "added", "k2", "v2"},
        {true, "Third", "x", "y"},    {false, "other", "7", ""},      {true, " TEXT ", "Late", "now first"},
    };
    // Some of these keys are not yet added, or already removed, at a given step. Both objects must
    // then find nothing.
    const std::pair<const char*, const char*> lookups[] = {
        {"Text", "7"},  {"TEXT", "New"}, {"Text", "Late"},  {"Other", "7"}, {"Other", "8"},
        {"ADDED", "k"}, {"added", "k2"}, {"third", "x"},    {"Text", "Name"}, {"text", "dup"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string(c.set ? "set " : "remove ") + c.section + " " + c.key);
        if (c.set) {
            ASSERT_TRUE(ini.Set(c.section, c.key, c.value));
        } else {
            ASSERT_TRUE(ini.Remove(c.section, c.key));
        }
        IniFile fresh;
        // The fresh object has no positions carried over from earlier edits, so a difference
        // points to a stale one in ini.
        fresh.Parse(ini.Serialize());
        for (const auto& [section, key] : lookups)
            EXPECT_EQ(ini.Find(section, key), fresh.Find(section, key)) << section << " " << key;
    }
    // The blanks around " TEXT " are trimmed and the key goes into the first [Text]. The Late in
    // the repeated section was never found.
    EXPECT_EQ(ini.Find("Text", "Late"), "now first");
    EXPECT_EQ(ini.Find("Other", "8"), "eight");
    EXPECT_EQ(ini.Find("Other", "7"), std::nullopt);
    EXPECT_EQ(ini.Find("ADDED", "k2"), "v2");
    // The removal has to take both Dup=first and dup=second; otherwise the second would now be
    // found.
    EXPECT_EQ(ini.Find("Text", "dup"), std::nullopt);
}

TEST(IniFile, WriteCreatesFileAndRefusesLineBreaks)
{
    TempDir dir;
    auto file = dir / "new.ini";
    ASSERT_TRUE(IniWriteString(file, "S", "K", "v"));
    // A new file gets \r\n line ends, whereas an existing one with \n keeps them.
    EXPECT_EQ(TempDir::Read(file), "[S]\r\nK=v\r\n");
    // Written out, this value would read back as a section and a key of its own. The names below
    // are refused for like reasons: "A=B" would read back as key A, and a bracket would end the
    // header early.
    EXPECT_FALSE(IniWriteString(file, "S", "K", "v\r\n[Evil]\r\nX=1"));
    EXPECT_FALSE(IniWriteString(file, "S", "A=B", "v"));
    EXPECT_FALSE(IniWriteString(file, "S]x", "K", "v"));
    EXPECT_FALSE(IniWriteString(file, "S", "", "v"));
    EXPECT_EQ(TempDir::Read(file), "[S]\r\nK=v\r\n");
    // A write into a folder that does not exist fails and leaves no file.
    EXPECT_FALSE(IniWriteString(dir / "nofolder" / "x.ini", "S", "K", "v"));
    // No temporary files remain beside the written one.
    int count = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) { (void)e; ++count; }
    EXPECT_EQ(count, 1);
}

TEST(IniFile, MalformedContentNeverFails)
{
    TempDir dir;
    const char raw[] = "\xEF\xBB\xBF[Text\n=novalue\n]]]\n\0\0\xff[x]=y\n7=a=b\n[]\n\0\n8=nul\0inside\n[";
    // The text contains NUL bytes, so its length is passed explicitly, less the literal's own
    // terminator.
    auto file = dir.Write("junk.ini", std::string(raw, sizeof raw - 1));
    // The value splits at the first equals sign only, giving "a=b". The line with [x] before it
    // does not begin with the bracket, so it starts no section and 7 still belongs to Text.
    EXPECT_EQ(IniGetString(file, "Text", "7", "", 100), "a=b");  // unclosed header still names its section
    // The header [] opens a section with an empty name. The NUL is part of the value: 3 + 1 + 6 =
    // 10 characters.
    EXPECT_EQ(IniGetString(file, "", "8", "d", 100), std::string("nul\0inside", 10));
    EXPECT_EQ(IniGetString(file, "x", "y", "d", 100), "d");
    EXPECT_NO_FATAL_FAILURE(IniKeyNames(file, ""));
    ASSERT_TRUE(IniWriteString(file, "Text", "9", "nine"));
    EXPECT_EQ(IniGetString(file, "Text", "9", "", 100), "nine");
    EXPECT_EQ(TempDir::Read(file).substr(0, 3), "\xEF\xBB\xBF");  // BOM kept
}
