// The "GLOB" chunk of a saved game: the game controller's settings, the
// campaign state and title, and the view position, 692 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;

inline constexpr size_t kGlobalsBlockBytes = 692;

// What a saved game says of the mission's timed help (the block's `savedHelp` byte).
// Files written before it was kept hold 0 there, and so does any other
// value: such a game goes on with the help its starting scenario gives.
inline constexpr uint8_t kSavedHelpNotKept = 0;
// The game had no help running: none was read for it, the player switched
// the hints off, or every message had been shown. A load gives it none.
inline constexpr uint8_t kSavedHelpOff = 1;
// The help was running: a load goes on with it from the saved tick.
inline constexpr uint8_t kSavedHelpRunning = 2;

struct GlobalsBlock {
    int32_t gameSpeed = 100;  // milliseconds per tick, 50..200
    int32_t scrollSpeed = 900;
    int32_t pixelsPerScroll = 35;
    int32_t gameVolume = 90;
    int32_t cdVolume = 90;
    uint8_t furtherSettings[16] = {};
    int32_t colorDepth = 1;
    int32_t resolution = 0;
    int32_t toolbar = 2;
    int32_t gameStyle = 0;
    int32_t difficulty = 2;
    int32_t campaignRace = 2;
    uint8_t campaignProgress[3][10] = {};
    uint8_t firstView = 0;
    uint8_t scenarioModified = 0;
    std::string title;  // at most 519 characters
    int32_t mission = 1;
    int32_t maxMessages = 20;
    int32_t showType[4] = {1, 1, 1, 1};
    int32_t gameSpeeds[3] = {200, 100, 50};
    int32_t speedIndex = 1;
    int32_t autoHelp = 1;
    int32_t effectsLevel = 2;
    int32_t unitIconState = 1;
    int32_t popupState = 1;
    // The block's last four bytes: the mission's timed help when the game
    // was saved (the kSavedHelp values), a byte kept as read, the local
    // player being out of the game, and another byte kept as read.
    uint8_t savedHelp = 0;
    uint8_t tailReserved1 = 0;
    uint8_t localPlayerOut = 0;
    uint8_t tailReserved3 = 0;
    int32_t view[4] = {};  // view origin x, y in world pixels, two further view values

    // Appends exactly kGlobalsBlockBytes bytes, the tag first.
    void Write(ByteWriter& out) const;
    // Reads a block into `out`. False, with `out` unchanged and one log
    // line naming the field, when the block is short, the tag is wrong or a
    // field lies outside its range (speeds, speed index, message limit, show
    // types, icon states, colour depth, campaign race and mission, effects
    // level, volumes, scrolling) or the title field holds no terminating zero.
    static bool Read(ByteReader& in, GlobalsBlock& out);

    bool operator==(const GlobalsBlock&) const = default;
};
