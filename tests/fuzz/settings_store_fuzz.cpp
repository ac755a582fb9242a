// The settings file: any content reads as values or as missing ones, and a
// value read back is never longer than the buffer it goes into.
#include "fuzz_harness.h"
#include "fuzz_file.h"
#include "platform/temp_dir.h"

#include "platform/settings_store.h"

#include <cstdlib>
#include <cstring>

// Writes the input out as the settings file, then reads every key and name pair in three ways,
// whatever type the file gives the value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const platform::SettingsStore store(WriteFuzzFile("settings.cfg", data, size));
    (void)store.Check();
    for (const char* key : {"Software\\Veldmark\\Emberfall", "Software\\Veldmark\\Emberfall\\UserSettings"}) {
        for (const char* name : {"Version", "MusicDir", "AVIDir", "ScrollSpeed", "GameVolume", "Blob"}) {
            // The buffer has 16 bytes but Read is told 12, so byte 12 is a guard: a value running
            // one byte over replaces its 0xa5.
            uint8_t buffer[16];
            std::memset(buffer, 0xa5, sizeof buffer);
            const uint32_t got = store.Read(key, name, buffer, 12);
            if (got > 12 || buffer[12] != 0xa5) std::abort();
            std::string text;
            (void)store.ReadString(key, name, text);
            uint32_t number = 0;
            (void)store.ReadNumber(key, name, number);
        }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    TempDir dir;
    platform::SettingsStore store(dir / "settings.cfg");
    const uint8_t speed[4] = {0x84, 0x03, 0, 0};
    store.WriteBinary("Software\\Veldmark\\Emberfall\\UserSettings", "ScrollSpeed", speed, sizeof speed);
    // The length 3 leaves out the terminating zero, while the 7 for "music/" (six characters)
    // takes it in, so the seed holds a string of each sort.
    store.WriteString("Software\\Veldmark\\Emberfall", "Version", "1.2", 3);
    store.WriteString("Software\\Veldmark\\Emberfall", "MusicDir", "music/", 7);
    store.WriteNumber("Software\\Veldmark\\Emberfall\\UserSettings", "GameVolume", 80);
    // The seed is the file's text as the store wrote it, copied out as bytes.
    const std::string text = TempDir::Read(store.File());
    return {std::vector<uint8_t>(text.begin(), text.end())};
}
