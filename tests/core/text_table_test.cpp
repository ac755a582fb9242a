/*
 * Follows text lookup by number from an INI file on disk, through the number tables for jobs,
 * rituals, item kinds and others, to the returned string. Each fixture test writes its file to a
 * folder of its own, loads it and compares lookups; TearDown frees the table because loaded texts
 * outlast a test. A number without a text gives an empty string and not null, which callers may
 * rely on.
 */
#include "core/settings_access.h"
#include "core/text_table.h"
#include "objects/job_id.h"
#include "objects/object_texts.h"
#include "objects/ritual_id.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("emberfall_text_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        FreeTextTable();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path Write(const std::string& name, const std::string& text)
    {
        const auto path = dir_ / name;
        // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end
        // of this statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(TextTableTest, LooksUpIdsAndGivesEmptyTextOtherwise)
{
    // Key 5 stands under another section and must not be found. The capitals of [TEXT] differ from
    // the other tests' [Text], and both load.
    std::string ini = "; texts\r\n[Other]\r\n5=wrong section\r\n[TEXT]\r\n";
    // Keys match as written, so 07 does not supply text 7.
    ini += "0=Guard\r\n1=Sentry\r\n07=leading zero\r\n8=\r\n";
    ini += "45=Word\\nNext\r\n";
    // 589 is the last number that gets a text; 590 and -1 are ignored although the file has them.
    ini += "589=The last\r\n590=beyond\r\n-1=negative\r\n";
    // Longer than a text may be: 4999 characters of the 6000 survive.
    ini += "100=" + std::string(6000, 'a') + "\r\n";
    ASSERT_TRUE(LoadTextTableFrom(Write("text.ini", ini)));

    struct Case {
        int32_t id;
        std::string expected;
    };
    const Case cases[] = {
        {0, "Guard"},      {1, "Sentry"}, {7, ""}, {8, ""}, {5, ""},
        {45, "Word \nNext"}, {589, "The last"}, {590, ""}, {-1, ""}, {100, std::string(4999, 'a')},
    };
    for (const Case& c : cases) {
        // Has to stop the test on null, because building a std::string from a null pointer is
        // undefined.
        ASSERT_NE(GetText(c.id), nullptr);
        EXPECT_EQ(std::string(GetText(c.id)), c.expected) << c.id;
    }

    // Enumerations map through their tables onto the loaded texts.
    EXPECT_STREQ(GetJobText(IdIndex(JobId::Guard)), "Guard");
    EXPECT_STREQ(GetJobText(IdIndex(JobId::Sentry)), "Sentry");
    // Shaman leads to text 45, whose stored backslash and n became a blank and a line break.
    EXPECT_STREQ(GetRitualText(IdIndex(RitualId::Shaman)), "Word \nNext");

    FreeTextTable();
    EXPECT_STREQ(GetText(0), "");
}

TEST_F(TextTableTest, EnumerationTablesAndFallBacks)
{
    // Each text names its own id, so the lookups show which id they chose.
    // Keys and text ids are written as numbers on purpose: they pin the
    // tables' own numbers, which the named ids would only restate.
    std::string ini = "[Text]\n";
    for (int id = 0; id < kTextCount; ++id) ini += std::to_string(id) + "=t" + std::to_string(id) + "\n";
    ASSERT_TRUE(LoadTextTableFrom(Write("text.ini", ini)));

    struct Case {
        const char* (*lookup)(int32_t);
        int32_t key;
        const char* expected;
    };
    // Keys are not offsets into the texts: species 2, 5 and 11 give 576, 577 and 578. Fall-backs
    // differ by table: ritual keys 0 and 27 both give 108, item kind 31 gives the 148 of kind 2,
    // and object type 6, species 18 and warrior 1 give empty text.
    const Case cases[] = {
        {GetRitualText, 1, "t45"},      {GetRitualText, 4, "t183"},     {GetRitualText, 26, "t224"},
        {GetRitualText, 0, "t108"},     {GetRitualText, 27, "t108"},    {GetJobText, 0, "t20"},
        {GetJobText, 15, "t551"},       {GetJobText, -1, "t146"},       {GetJobText, 17, "t150"},
        {GetJobText, 12, "t2"},         {GetItemKindText, 0, "t21"},    {GetItemKindText, 2, "t148"},
        {GetItemKindText, 6, "t179"},   {GetItemKindText, 30, "t193"},  {GetItemKindText, 200, "t195"},
        {GetItemKindText, 201, "t194"}, {GetItemKindText, 202, "t196"}, {GetItemKindText, 31, "t148"},
        {GetObjectTypeText, 0, "t498"}, {GetObjectTypeText, 5, "t503"}, {GetObjectTypeText, 21, "t224"},
        {GetObjectTypeText, 48, "t519"}, {GetObjectTypeText, 57, "t97"}, {GetObjectTypeText, 82, "t221"},
        {GetObjectTypeText, 102, "t531"}, {GetObjectTypeText, 6, ""},   {GetObjectTypeText, 103, ""},
        {GetSpeciesText, 2, "t576"},    {GetSpeciesText, 5, "t577"},    {GetSpeciesText, 11, "t578"},
        {GetSpeciesText, 17, "t581"},   {GetSpeciesText, 18, ""},       {GetWarriorText, 0, "t582"},
        {GetWarriorText, 3, "t583"},    {GetWarriorText, 10, "t584"},   {GetWarriorText, 1, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.lookup(c.key), c.expected) << c.key;
}

TEST_F(TextTableTest, MissingFileLeavesEveryTextEmpty)
{
    ASSERT_TRUE(LoadTextTableFrom(Write("text.ini", "[Text]\n3=three\n")));
    EXPECT_STREQ(GetText(3), "three");
    EXPECT_FALSE(LoadTextTableFrom(dir_ / "absent.ini"));
    // A failed load also drops the texts loaded before, so no stale text remains.
    EXPECT_STREQ(GetText(3), "");
    // The item kind still maps to number 148, which now has no text.
    EXPECT_STREQ(GetItemKindText(2), "");
}

TEST(IniValues, BackslashNBecomesBlankAndLineBreak)
{
    struct Case {
        std::string stored;
        std::optional<std::string> expected;
    };
    // The literals double each backslash, so the fourth case stores two backslashes and an n: the
    // first stays and the second forms the break with the n. A backslash before anything else is
    // kept, and an empty value gives no value at all, not an empty string.
    const Case cases[] = {
        {"a\\nb", std::string("a \nb")},
        {"lone \\ backslash", std::string("lone \\ backslash")},
        {"\\n", std::string(" \n")},
        {"\\\\n", std::string("\\ \n")},
        {"ends with \\", std::string("ends with \\")},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandIniValue(c.stored), c.expected) << c.stored;
}
