/*
 * Checks that stored user settings come back as they were saved when they pass their tests, and as
 * defaults when they do not. The first three tests hand ReadUserSettingsFrom an in-memory map
 * wrapped by ReaderOf, so no file is involved. The fixture tests go through a SettingsStore on a
 * file in a temporary folder, with SaveUserSettings and LoadUserSettings. Both halves share
 * ExpectDefaults, which takes the effects level as an argument because that default depends on the
 * mhz value passed to the read.
 */
#include "core/log.h"
#include "core/user_settings.h"

#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Stored values by name, as raw bytes.
using Stored = std::map<std::string, std::vector<uint8_t>>;

// Puts each value down low byte first whatever the host's order, so 500 becomes f4 01 00 00. The
// cast to unsigned comes before the shift so that -1 gives four ff bytes.
std::vector<uint8_t> Le32(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// The returned function holds a reference to the map, not a copy, so the map must outlive it. The
// temporary Stored{} in the first test lasts until the end of its full expression, which covers
// the read.
SettingsReadFn ReaderOf(const Stored& stored)
{
    return [&stored](const char* name, void* buffer, uint32_t size) -> uint32_t {
        auto it = stored.find(name);
        // A missing name and a value longer than the buffer both give 0 and leave the buffer
        // untouched. A shorter value is copied with its true size, so the caller has to compare
        // sizes itself.
        if (it == stored.end() || it->second.size() > size) return 0;
        std::memcpy(buffer, it->second.data(), it->second.size());
        return static_cast<uint32_t>(it->second.size());
    };
}

void ExpectDefaults(const UserSettings& s, int32_t effectsLevel)
{
    EXPECT_EQ(s.scrollSpeed, 900);
    EXPECT_EQ(s.pixelsPerScroll, 35);
    EXPECT_EQ(s.gameVolume, 90);
    EXPECT_EQ(s.cdVolume, 90);
    EXPECT_EQ(s.colorDepth, 1);
    EXPECT_EQ(s.resolution, 0);
    EXPECT_EQ(s.toolbar, 2);
    EXPECT_EQ(s.gameStyle, 0);
    EXPECT_EQ(s.difficulty, 2);
    EXPECT_EQ(s.maxMessages, 20);
    // Copied into vectors because comparing the arrays directly would compare their addresses.
    EXPECT_EQ(std::vector<int32_t>(s.showType, s.showType + 4), (std::vector<int32_t>{1, 1, 1, 1}));
    EXPECT_EQ(std::vector<int32_t>(s.gameSpeeds, s.gameSpeeds + 3), (std::vector<int32_t>{200, 100, 50}));
    EXPECT_EQ(s.autoHelp, 1);
    EXPECT_EQ(s.effectsLevel, effectsLevel);
    EXPECT_EQ(s.unitIconState, 1);
    EXPECT_EQ(s.popupState, 1);
}

}  // namespace

TEST(UserSettings, DefaultsAndEffectsLevelBySpeed)
{
    Stored everything;
    // 500 is a valid scroll speed, so if the flag were ignored it would replace the 900 that
    // ExpectDefaults wants.
    everything["ScrollSpeed"] = Le32({500});
    // With the defaults flag nothing is read.
    ExpectDefaults(ReadUserSettingsFrom(ReaderOf(everything), true, 200), 3);
    ExpectDefaults(ReadUserSettingsFrom(ReaderOf(Stored{}), false, 0), 1);

    struct Case {
        uint32_t mhz;
        int32_t level;
    };
    // The speeds sit on both sides of each step: up to 133 gives level 1, 134 to 175 gives 2, and
    // 176 upwards gives 3.
    const Case cases[] = {{0, 1}, {133, 1}, {134, 2}, {175, 2}, {176, 3}, {1000, 3}};
    for (const Case& c : cases) EXPECT_EQ(DefaultEffectsLevel(c.mhz), c.level) << c.mhz;
}

TEST(UserSettings, EachValueIsTestedOnRead)
{
    struct Case {
        const char* name;
        int32_t stored;
        // A pointer to member lets one table check different fields through s.*c.field.
        int32_t UserSettings::*field;
        int32_t expected;
    };
    // A number that fails its test gives the field's default, not the nearest limit: MaxMessages
    // 101 reads as 20, not 100.
    const Case cases[] = {
        {"ScrollSpeed", 249, &UserSettings::scrollSpeed, 900},
        {"ScrollSpeed", 250, &UserSettings::scrollSpeed, 250},
        {"ScrollSpeed", 1000, &UserSettings::scrollSpeed, 1000},
        {"ScrollSpeed", 1001, &UserSettings::scrollSpeed, 900},
        {"PixelsPerScroll", 1, &UserSettings::pixelsPerScroll, 35},
        {"PixelsPerScroll", 50, &UserSettings::pixelsPerScroll, 50},
        {"GameVolume", -1, &UserSettings::gameVolume, 90},
        {"GameVolume", 0, &UserSettings::gameVolume, 0},
        {"CDVolume", 101, &UserSettings::cdVolume, 90},
        {"CDVolume", 100, &UserSettings::cdVolume, 100},
        {"ColorDepth", 0, &UserSettings::colorDepth, 1},
        {"Resolution", 3, &UserSettings::resolution, 0},
        {"Toolbar", 1, &UserSettings::toolbar, 2},
        {"GameStyle", 5, &UserSettings::gameStyle, 0},
        {"Difficulty", 4, &UserSettings::difficulty, 4},
        {"Difficulty", 5, &UserSettings::difficulty, 2},
        {"MaxMessages", -1, &UserSettings::maxMessages, 20},
        {"MaxMessages", 0, &UserSettings::maxMessages, 0},
        {"MaxMessages", 100, &UserSettings::maxMessages, 100},
        {"MaxMessages", 101, &UserSettings::maxMessages, 20},
        {"UnitIconState", 2, &UserSettings::unitIconState, 2},
        {"UnitIconState", 3, &UserSettings::unitIconState, 1},
        {"PopupState", 0, &UserSettings::popupState, 0},
        {"PopupState", -1, &UserSettings::popupState, 1},
    };
    for (const Case& c : cases) {
        // A fresh map for each row, so a value from an earlier row cannot affect this one.
        Stored stored;
        stored[c.name] = Le32({c.stored});
        const UserSettings s = ReadUserSettingsFrom(ReaderOf(stored), false, 100);
        EXPECT_EQ(s.*c.field, c.expected) << c.name << " stored as " << c.stored;
    }

    // A value of the wrong size is as good as missing.
    Stored shortValue;
    // These two bytes are the low half of 500, which is in range, so only the size can make the
    // read refuse them.
    shortValue["ScrollSpeed"] = {0xf4, 0x01};
    EXPECT_EQ(ReadUserSettingsFrom(ReaderOf(shortValue), false, 100).scrollSpeed, 900);
}

TEST(UserSettings, ArraysAndEffectsLevel)
{
    Stored stored;
    // Each entry is tested by itself: 3 and -1 fall back to 1, while 2 and 0 are kept.
    stored["ShowType"] = Le32({2, 3, 0, -1});
    // A refused speed takes the default of its own position, so 40 becomes 200 and 300 becomes 50.
    stored["GameSpeeds"] = Le32({40, 150, 300});
    stored["AutoHelp"] = {0};
    // Level 7 is refused, and the level for 200 mhz, which is 3, takes its place.
    stored["EffectsLevel"] = Le32({7});
    UserSettings s = ReadUserSettingsFrom(ReaderOf(stored), false, 200);
    EXPECT_EQ(std::vector<int32_t>(s.showType, s.showType + 4), (std::vector<int32_t>{2, 1, 0, 1}));
    EXPECT_EQ(std::vector<int32_t>(s.gameSpeeds, s.gameSpeeds + 3), (std::vector<int32_t>{200, 150, 50}));
    EXPECT_EQ(s.autoHelp, 0);
    EXPECT_EQ(s.effectsLevel, 3);

    stored["EffectsLevel"] = Le32({2});
    // By speed alone these would give levels 1, 2 and 3; a valid stored level wins over all of
    // them.
    for (uint32_t mhz : {0u, 150u, 400u}) EXPECT_EQ(ReadUserSettingsFrom(ReaderOf(stored), false, mhz).effectsLevel, 2);
    stored["EffectsLevel"] = Le32({0});
    EXPECT_EQ(ReadUserSettingsFrom(ReaderOf(stored), false, 150).effectsLevel, 2);
}

class UserSettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test runs going on side by side out of each other's
        // folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("emberfall_settings_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    const std::string key_ = "Software\\Veldmark\\Emberfall\\UserSettings";
};

TEST_F(UserSettingsStoreTest, RoundTripThroughTheStore)
{
    platform::SettingsStore store(dir_ / "settings.cfg");
    UserSettings written;
    // Every value set here differs from the default the load would use, so a field lost on the way
    // shows up. That includes effects level 2, as 300 mhz would give 3.
    written.scrollSpeed = 400;
    written.pixelsPerScroll = 12;
    written.gameVolume = 0;
    written.cdVolume = 55;
    written.difficulty = 4;
    written.maxMessages = 100;
    written.showType[1] = 2;
    written.showType[3] = 0;
    written.gameSpeeds[0] = 180;
    written.autoHelp = 0;
    written.effectsLevel = 2;
    written.unitIconState = 0;
    written.popupState = 2;
    SaveUserSettings(store, key_, written);

    uint8_t raw[8] = {};
    EXPECT_EQ(store.Read(key_, "ScrollSpeed", raw, sizeof raw), 4u);
    // 400 is 0x190, so the first two bytes, 0x90 and 0x01, are enough to check the value and its
    // byte order.
    EXPECT_EQ(raw[0] | (raw[1] << 8), 400);
    EXPECT_EQ(store.Read(key_, "AutoHelp", raw, sizeof raw), 1u);
    EXPECT_EQ(store.Read(key_, "GameSpeeds", raw, sizeof raw), 0u);  // 12 bytes: too long for 8

    const UserSettings read = LoadUserSettings(store, key_, false, 300);
    EXPECT_EQ(read.scrollSpeed, 400);
    EXPECT_EQ(read.pixelsPerScroll, 12);
    EXPECT_EQ(read.gameVolume, 0);
    EXPECT_EQ(read.cdVolume, 55);
    EXPECT_EQ(read.difficulty, 4);
    EXPECT_EQ(read.maxMessages, 100);
    // The entries not set above come back as 1, 100 and 50, which are the values a new
    // UserSettings starts with.
    EXPECT_EQ(std::vector<int32_t>(read.showType, read.showType + 4), (std::vector<int32_t>{1, 2, 1, 0}));
    EXPECT_EQ(std::vector<int32_t>(read.gameSpeeds, read.gameSpeeds + 3), (std::vector<int32_t>{180, 100, 50}));
    EXPECT_EQ(read.autoHelp, 0);
    EXPECT_EQ(read.effectsLevel, 2);
    EXPECT_EQ(read.unitIconState, 0);
    EXPECT_EQ(read.popupState, 2);
}

TEST_F(UserSettingsStoreTest, MissingOrDamagedFileGivesDefaultsAndOneLogLine)
{
    Log log;
    platform::SettingsStore missing(dir_ / "none.cfg");
    ExpectDefaults(LoadUserSettings(missing, key_, false, 150), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("No user settings"), std::string::npos) << log.Lines()[0];

    const auto damaged = dir_ / "damaged.cfg";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(damaged, std::ios::binary) << "\x01\x02 this is not a settings file\n[[[\n===\n";
    platform::SettingsStore store(damaged);
    ExpectDefaults(LoadUserSettings(store, key_, false, 150), 2);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("damaged"), std::string::npos) << log.Lines()[1];

    // The defaults flag reads nothing and says nothing.
    ExpectDefaults(LoadUserSettings(missing, key_, true, 150), 2);
    EXPECT_EQ(log.Lines().size(), 2u);
}
