/*
 * Runs the settings store against real files in temporary folders: values go in under a key path
 * and a name, and come back through the same store or a second one on the same file. Reads return
 * the stored size, or 0 when there is nothing usable, and the tests hold the store to leaving the
 * caller's buffer alone in that case. The last test needs no file; it changes the process
 * environment to see which folder is chosen, then puts the environment back.
 */
#include "platform/settings_store.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace platform;

namespace {
const char* kUser = "Software\\Veldmark\\Emberfall\\UserSettings";
}

TEST(SettingsStore, RoundTripsTypedValuesWithExactSizes)
{
    TempDir dir;
    // The "cfg" folder does not exist yet, so the first write has to create it as well as the
    // file.
    SettingsStore store(dir / "cfg" / "settings.cfg");
    EXPECT_EQ(store.Check(), SettingsStatus::Missing);

    // Read as little-endian 32-bit numbers these are 200, 100 and 50.
    const uint8_t speeds[12] = {200, 0, 0, 0, 100, 0, 0, 0, 50, 0, 0, 0};
    const uint8_t autoHelp = 0;
    const char version[] = "3.0";  // with its zero: 4 bytes
    const char path[] = "C:\\Music\\\"quoted\"\n";
    ASSERT_TRUE(store.WriteBinary(kUser, "GameSpeeds", speeds, sizeof speeds));
    ASSERT_TRUE(store.WriteBinary(kUser, "AutoHelp", &autoHelp, 1));
    ASSERT_TRUE(store.WriteString("Software\\Veldmark\\Emberfall", "Version", version, sizeof version));
    // The size here leaves out the terminating zero, while Version above counts it. The
    // backslashes, quotes and newline would break a quoted one-line value if they were stored raw.
    ASSERT_TRUE(store.WriteString("Software\\Veldmark\\Emberfall", "MusicDir", path, sizeof path - 1));
    // The top bit is set, so the number is beyond the range of int32_t and must come back
    // unsigned.
    ASSERT_TRUE(store.WriteNumber("Software\\Veldmark\\Emberfall\\Network Settings", "Port", 0xDEADBEEFu));
    EXPECT_EQ(store.Check(), SettingsStatus::Ok);

    uint8_t buf[12] = {};
    // Key and value names match whatever their case, here and for AUTOHELP below.
    EXPECT_EQ(store.Read(kUser, "gamespeeds", buf, sizeof buf), 12u);
    EXPECT_EQ(std::memcmp(buf, speeds, 12), 0);
    // Starts at 7 so that a stored 0 can be told from a read that wrote nothing.
    uint8_t help = 7;
    EXPECT_EQ(store.Read("software\\veldmark\\emberfall\\usersettings", "AUTOHELP", &help, 1), 1u);
    EXPECT_EQ(help, 0);
    // The key as the caller builds it, "%s%s" of product key and subkey.
    char text[32];
    // With no zero in the buffer beforehand, the string compare below passes only if the fourth
    // byte read is the stored terminator.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(store.Read(std::string("Software\\Veldmark\\Emberfall") + "", "Version", text, sizeof text), 4u);
    EXPECT_STREQ(text, "3.0");
    std::string music;
    // A backslash at the end of the key still names the same key.
    ASSERT_TRUE(store.ReadString("Software\\Veldmark\\Emberfall\\", "MusicDir", music));
    EXPECT_EQ(music, "C:\\Music\\\"quoted\"\n");
    uint32_t port = 0;
    ASSERT_TRUE(store.ReadNumber("Software\\Veldmark\\Emberfall\\Network Settings", "Port", port));
    EXPECT_EQ(port, 0xDEADBEEFu);

    // Rewriting one value keeps the others.
    const int32_t scroll = 900;
    ASSERT_TRUE(store.WriteBinary(kUser, "ScrollSpeed", &scroll, 4));
    ASSERT_TRUE(store.WriteBinary(kUser, "ScrollSpeed", &scroll, 4));
    EXPECT_EQ(store.Read(kUser, "GameSpeeds", buf, sizeof buf), 12u);
    // A second store on the same file (another process) sees the values.
    SettingsStore other(store.File());
    int32_t readBack = 0;
    // The first store is still alive, so its writes must already be in the file without waiting
    // for a close.
    EXPECT_EQ(other.Read(kUser, "ScrollSpeed", &readBack, 4), 4u);
    EXPECT_EQ(readBack, 900);
}

TEST(SettingsStore, MissingOrWrongSizedReadsLeaveTheBufferAlone)
{
    TempDir dir;
    SettingsStore store(dir / "settings.cfg");
    // Stands for a caller's default, which has to survive each read that returns 0.
    int32_t value = 35;
    EXPECT_EQ(store.Read(kUser, "PixelsPerScroll", &value, 4), 0u);  // no file
    EXPECT_EQ(value, 35);

    const uint8_t twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(store.WriteBinary(kUser, "ShowType", twelve, sizeof twelve));
    EXPECT_EQ(store.Read(kUser, "Absent", &value, 4), 0u);
    EXPECT_EQ(value, 35);
    // Stored value larger than the buffer: refused, nothing written.
    uint8_t small[4] = {9, 9, 9, 9};
    EXPECT_EQ(store.Read(kUser, "ShowType", small, sizeof small), 0u);
    EXPECT_EQ(small[0], 9);
    EXPECT_EQ(small[3], 9);
    // Stored value smaller than the buffer: only its bytes are filled.
    uint8_t large[16];
    std::memset(large, 0xAA, sizeof large);
    EXPECT_EQ(store.Read(kUser, "ShowType", large, sizeof large), 12u);
    // Index 11 is the last stored byte and index 12 the first one past it, which must keep its
    // fill.
    EXPECT_EQ(large[11], 12);
    EXPECT_EQ(large[12], 0xAA);
    uint32_t n = 77;
    // A 12-byte binary value is not a number, so the call fails and n keeps its 77.
    EXPECT_FALSE(store.ReadNumber(kUser, "ShowType", n));
    EXPECT_EQ(n, 77u);
    // Names that cannot be stored are refused.
    EXPECT_FALSE(store.WriteNumber(kUser, "", 1));
    // In the file "=" parts a name from its value, "]" closes a key and a newline ends the line,
    // so none of these names could be read back.
    EXPECT_FALSE(store.WriteNumber(kUser, "a=b", 1));
    EXPECT_FALSE(store.WriteNumber("Bad]Key", "x", 1));
    EXPECT_FALSE(store.WriteNumber(kUser, "line\nbreak", 1));
}

TEST(SettingsStore, MalformedFileGivesDefaultsAndIsReported)
{
    TempDir dir;
    auto file = dir.Write("settings.cfg",
                          "garbage before any key\n"
                          "[Software\\Veldmark\\Emberfall\\UserSettings]\n"
                          "ScrollSpeed=hex:8403\n"
                          "Difficulty=hex:0\n"       // odd digit count
                          "MaxMessages=dword:99999999999\n"
                          "GameVolume=sz:\"unterminated\n"
                          "CDVolume=what:1\n"
                          "[unclosed\n");
    SettingsStore store(file);
    EXPECT_EQ(store.Check(), SettingsStatus::Malformed);
    int32_t v = -5;
    // Each of these lines is damaged in its own way, and none may change v or spoil the sound line
    // for ScrollSpeed.
    for (const char* name : {"Difficulty", "MaxMessages", "GameVolume", "CDVolume"}) {
        EXPECT_EQ(store.Read(kUser, name, &v, 4), 0u) << name;
        EXPECT_EQ(v, -5) << name;
    }
    uint16_t s = 0;
    EXPECT_EQ(store.Read(kUser, "ScrollSpeed", &s, 2), 2u);  // a sound line still reads
    // The hex digits 8403 are the bytes 0x84 and 0x03, low byte first: 0x0384 is 900.
    EXPECT_EQ(s, 900);
    // Writing into a malformed file works and keeps its other lines.
    ASSERT_TRUE(store.WriteNumber(kUser, "Difficulty", 2));
    uint32_t d = 0;
    // The new number must win over the damaged Difficulty line that was already in the file.
    EXPECT_TRUE(store.ReadNumber(kUser, "Difficulty", d));
    EXPECT_EQ(d, 2u);
    EXPECT_NE(TempDir::Read(file).find("garbage before any key"), std::string::npos);

    // A folder where the file should be: unreadable, reported, reads give 0.
    std::filesystem::create_directories(dir / "asdir.cfg");
    SettingsStore folder(dir / "asdir.cfg");
    EXPECT_EQ(folder.Check(), SettingsStatus::Malformed);
    EXPECT_EQ(folder.Read(kUser, "ScrollSpeed", &v, 4), 0u);
    EXPECT_FALSE(folder.WriteNumber(kUser, "ScrollSpeed", 1));
}

TEST(SettingsStore, ConfigDirFollowsTheEnvironment)
{
    // In order of precedence: the first is used before the second, and HOME comes last.
    const char* names[] = {"EMBERFALL_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
    std::string saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        // An unset variable and an empty one both leave an empty string in saved, so this flag
        // decides between setenv and unsetenv at the end.
        had[i] = v != nullptr;
        // Copied at once, because the setenv calls below may invalidate the pointer getenv
        // returned.
        if (v) saved[i] = v;
    }
    ::setenv("HOME", "/home/player", 1);
    ::unsetenv("EMBERFALL_CONFIG_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ConfigDir(), std::filesystem::path("/home/player/.config/emberfall"));
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME counts as unset, so the folder still comes from HOME.
    EXPECT_EQ(ConfigDir(), std::filesystem::path("/home/player/.config/emberfall"));
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(ConfigDir(), std::filesystem::path("/xdg/emberfall"));
    ::setenv("EMBERFALL_CONFIG_DIR", "/own/dir", 1);
    // This variable names the folder itself, so no "emberfall" is added to it.
    EXPECT_EQ(ConfigDir(), std::filesystem::path("/own/dir"));
    EXPECT_EQ(SettingsStore().File(), std::filesystem::path("/own/dir/settings.cfg"));
    for (int i = 0; i < 3; ++i) {
        if (had[i]) ::setenv(names[i], saved[i].c_str(), 1);
        else ::unsetenv(names[i]);
    }
}
