/*
 * Checks that settings, ini text and the text table are read from and written to the right places.
 * The fixture redirects the global folder, key and config variable before each test body and puts
 * the two globals back afterwards. Tests then seed the store or drop files into the folder, call
 * the readers and compare. The last test goes full circle: one controller writes its settings and
 * a second one reads them back.
 */
#include "app/game_controller.h"
#include "app/program_entry.h"
#include "core/settings_access.h"
#include "core/text_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Points the program folder and the settings store at a fresh temporary
// folder for the length of a test.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep runs going on at the same time out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("emberfall_access_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "config");
        savedDir_ = ProgramDir;
        savedKey_ = ProductKey;
        ProgramDir = dir_.string() + "/";
        ProductKey = "Software\\Veldmark\\Emberfall";
        ::setenv("EMBERFALL_CONFIG_DIR", (dir_ / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // The loaded texts outlive a test body, so they are dropped before the next test.
        FreeTextTable();
        ProgramDir = savedDir_;
        ProductKey = savedKey_;
        ::unsetenv("EMBERFALL_CONFIG_DIR");
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
    std::string savedDir_, savedKey_;
};

}  // namespace

TEST_F(ProgramFolderTest, RegistryValuesLiveUnderTheProductKey)
{
    // Low byte first: 0x84 + 0x03 * 256 = 132 + 768 = 900.
    const uint8_t data[4] = {0x84, 0x03, 0, 0};
    EXPECT_TRUE(RegWriteBinary("\\UserSettings", "ScrollSpeed", data, sizeof data));
    // Length 3 leaves out the terminator, so the read below also returns 3 and the text is
    // compared by length.
    EXPECT_TRUE(RegWriteString("", "Version", "1.2", 3));

    uint8_t buffer[8];
    std::memset(buffer, 0xee, sizeof buffer);
    EXPECT_EQ(RegReadBinary("\\UserSettings", "ScrollSpeed", buffer, sizeof buffer), 4u);
    EXPECT_EQ(buffer[0] | (buffer[1] << 8), 900);

    char text[16] = {};
    EXPECT_EQ(RegReadString("", "Version", text, sizeof text), 3u);
    EXPECT_EQ(std::string(text, 3), "1.2");

    // Missing values and keys read nothing and leave the buffer alone.
    std::memset(buffer, 0xee, sizeof buffer);
    EXPECT_EQ(RegReadBinary("\\UserSettings", "Missing", buffer, sizeof buffer), 0u);
    EXPECT_EQ(RegReadBinary("\\Network Settings", "ScrollSpeed", buffer, sizeof buffer), 0u);
    // Version was stored under the empty subkey, so looking in another one finds nothing.
    EXPECT_EQ(RegReadString("\\UserSettings", "Version", text, sizeof text), 0u);
    EXPECT_EQ(buffer[0], 0xee);
}

TEST_F(ProgramFolderTest, IniFilesAreFoundInTheProgramFolderInAnyLetterCase)
{
    // The doubled backslash puts a literal \n into the file, which the reader turns into a space
    // and a line break. Section and key are also asked for in another case.
    Write("Objectives.INI", "[Mission1]\nText=Find\\nthe fire\nCount=12\nEmpty=\n");
    EXPECT_EQ(IniReadString("objectives.ini", "mission1", "text"), std::string("Find \nthe fire"));
    // An empty value reads the same as an absent key.
    EXPECT_EQ(IniReadString("objectives.ini", "Mission1", "Empty"), std::nullopt);
    EXPECT_EQ(IniReadString("objectives.ini", "Mission1", "Absent"), std::nullopt);
    EXPECT_EQ(IniReadString("absent.ini", "Mission1", "Text"), std::nullopt);
    EXPECT_EQ(IniReadInt("objectives.ini", "Mission1", "Count"), 12);
    // Zero stands for a missing number, so callers can't tell it from a stored 0.
    EXPECT_EQ(IniReadInt("objectives.ini", "Mission1", "Absent"), 0);
    EXPECT_EQ(IniReadInt("absent.ini", "Mission1", "Count"), 0);
}

TEST_F(ProgramFolderTest, TextTableLoadsFromTheProgramFolder)
{
    Write("Text.ini", "[Text]\n401=Network\n589=Last\n");
    ReloadTextTable();
    EXPECT_STREQ(GetText(401), "Network");
    EXPECT_STREQ(GetText(589), "Last");
    EXPECT_STREQ(GetText(0), "");

    // A reload without the file must empty the table, not keep the old texts.
    std::filesystem::remove(dir_ / "Text.ini");
    ReloadTextTable();
    EXPECT_STREQ(GetText(401), "");
}

TEST_F(ProgramFolderTest, GameControllerKeepsItsUserSettings)
{
    const uint32_t savedMhz = CpuMhz;
    {
        GameController controller;
        CpuMhz = 150;
        controller.ReadUserSettings(false);  // no file yet: defaults
        EXPECT_EQ(controller.scrollSpeed, 900);
        EXPECT_EQ(controller.effectsLevel, 2);
        EXPECT_EQ(TerrainDetailThreshold, 2500);

        controller.scrollSpeed = 300;
        controller.gameSpeeds[2] = 60;
        controller.showType[0] = 0;
        controller.autoHelp = 0;
        controller.effectsLevel = 3;
        controller.WriteUserSettings();
    }
    // A stored value that fails its test falls back on its own.
    const uint8_t bad[4] = {0xff, 0xff, 0xff, 0xff};
    // As a signed 32-bit number these bytes are -1. They are stored after WriteUserSettings so
    // that its values can't replace them.
    ASSERT_TRUE(RegWriteBinary("\\UserSettings", "Difficulty", bad, sizeof bad));
    {
        GameController controller;
        controller.ReadUserSettings(false);
        EXPECT_EQ(controller.scrollSpeed, 300);
        EXPECT_EQ(controller.gameSpeeds[2], 60);
        EXPECT_EQ(controller.showType[0], 0);
        EXPECT_EQ(controller.autoHelp, 0);
        EXPECT_EQ(controller.difficulty, 2);
        EXPECT_EQ(controller.effectsLevel, 3);
        // The threshold follows the effects level: 2500 at level 2, 0 at level 3.
        EXPECT_EQ(TerrainDetailThreshold, 0);

        // The store still holds 300 and 3, so 900 and 2 can only be defaults.
        controller.ReadUserSettings(true);  // defaults only, nothing read
        EXPECT_EQ(controller.scrollSpeed, 900);
        EXPECT_EQ(controller.effectsLevel, 2);
    }
    CpuMhz = savedMhz;
}
