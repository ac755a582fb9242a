// Program entry and the process-wide values that start-up fixes before any
// thread or window exists. Every value lives for the whole process.
#pragma once

#include "core/terrain_detail.h"  // the terrain detail settings and HasMmx live there
#include "platform/message_box.h"

#include <cstdint>
#include <functional>
#include <string>

// Folder the program runs in (the current directory at start), ending with a
// separator. Every data path is ProgramDir followed by a relative path.
extern std::string ProgramDir;
// Settings key below which every stored setting of the program lives.
extern std::string ProductKey;
// Folder of the music and ambience files; always ends with a separator.
extern std::string MusicDir;
// Folder of the movies; always ends with a separator.
extern std::string AviDir;

// 0 sound and music, 1 no music ("music-"), 2 no sound at all ("sound-").
extern int32_t SoundMode;
// 2, 3 or 4 by installed memory; sizes the display's terrain buffer.
extern uint32_t MemoryClass;
// 1 reduced sound set (8-bit samples), 2 full set (16-bit samples).
extern uint8_t SoundSet;
// Processor clock in MHz, 0 when not measured; chooses the default effects level.
extern uint32_t CpuMhz;
// 1 when the 8-bit / 16-bit art set is installed.
extern uint8_t HasArt8;
extern uint8_t HasArt16;
// 8 or 16: the art set and display depth the program prefers.
extern uint8_t ArtDepth;
// 8 or 16: the desktop's colour depth at start (any other counts as 16);
// windowed mode uses it.
extern uint8_t DesktopDepth;
// Initially 1; cleared by "keinenblut+".
extern uint8_t BloodEnabled;

// The settings the command line gives, found by a plain substring search of
// the lower-cased line. Kept apart from WinMain so it can be checked alone.
struct CommandLineWords {
    bool server = false;
    bool memoryOverride = false;
    uint64_t memoryBytes = 0;   // valid when memoryOverride
    bool speedGiven = false;
    uint32_t speedMhz = 0;      // valid when speedGiven
    int mmx = -1;               // -1 untouched, 0 "mmx-", 1 "mmx+"
    int32_t soundMode = 0;
    bool noBlood = false;
    bool fullScreen = false;    // "fullscreen": start in full screen
    // "play:NAME": play scenario NAME at once (for headless runs); empty
    // when not given. "ticks:N": end the program once N ticks are played.
    std::string playScenario;
    int64_t playTicks = -1;
};

// Lower-cases `commandLine` in place and reads the words from it.
CommandLineWords ParseCommandLine(std::string& commandLine);

// Memory class and sound set for an installed memory size; false when the
// memory is too small to run at all.
bool ClassifyMemory(uint64_t bytes, uint32_t& memoryClass, uint8_t& soundSet);

// The process entry: runs start-up and then the game thread on the calling
// thread; returns the process exit code (0 after the memory refusal, 1 when no
// art is installed, -1 when the user gives up on the boot movie, otherwise the
// server's or the game thread's result).
int32_t WinMain(std::string commandLine);

// Turns SIGINT and SIGTERM into a close request of the program; during a
// start-up message box, into the end of the program with that box's exit
// code. The program's first and last steps.
void StartQuitSignalHandling();
void StopQuitSignalHandling();

// Shows a start-up box through `show` (which returns the answer); while it is
// open, a close request ends the program at once with `exitCodeOnClose`,
// the code the box's own way out gives.
platform::MessageBoxAnswer ShowStartUpBox(const std::function<platform::MessageBoxAnswer()>& show,
                                          int exitCodeOnClose);

// The music and movie folders from the "MusicDir" and "AVIDir" settings
// ("16Bit\" appended to the music folder; movies default to "avi\" in the
// program folder).
void ReadDataFolders();
// Music without "amb01.wav" and movies without "Boot.avi" are looked for in
// the disc's folders on `cdDrive`.
void FallBackToDiscFolders(char cdDrive);
// The art depth to use: the preferred one, or the other when only the other
// art set is installed.
uint8_t ChooseArtDepth(uint8_t preferred, bool hasArt8, bool hasArt16);

// Drive letter of the first CD-ROM drive holding the boot movie; 0 when none.
char FindCdDrive();

// True when the display, sound and network services the program needs exist.
bool CheckDirectX();
