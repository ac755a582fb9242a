/*
 * Writes and reads the fixed-size settings chunk of a saved game. Write and Read go through the
 * fields in the same order, and that order is the file layout, so a change to one must be matched
 * in the other and in kGlobalsBlockBytes. Read fills a local block, tests its ranges and hands it
 * over only when all the tests pass.
 */
#include "files/globals_block.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "world/race_id.h"

#include <cstring>

namespace {

constexpr size_t kTitleBytes = 520;

// Both ends count as inside: 50 and 200 are valid game speeds, 49 and 201 are not.
bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

}  // namespace

void GlobalsBlock::Write(ByteWriter& out) const
{
    // Only the tag stays outside the per-machine part, which lasts until the function returns.
    out.Bytes("GLOB", 4);
    // The controller's settings and the view of this machine.
    const auto own = out.PerMachinePart();
    out.I32(gameSpeed);
    out.I32(scrollSpeed);
    out.I32(pixelsPerScroll);
    out.I32(gameVolume);
    out.I32(cdVolume);
    out.Bytes(furtherSettings, sizeof furtherSettings);
    out.I32(colorDepth);
    out.I32(resolution);
    out.I32(toolbar);
    out.I32(gameStyle);
    out.I32(difficulty);
    out.I32(campaignRace);
    // The 3 rows of 10 go out as one run of 30 bytes, so entry [1][3] is byte 13 counted from 0.
    out.Bytes(campaignProgress, sizeof campaignProgress);
    out.U8(firstView);
    out.U8(scenarioModified);
    out.FixedString(title, kTitleBytes);
    out.I32(mission);
    out.I32(maxMessages);
    for (int32_t v : showType) out.I32(v);
    for (int32_t v : gameSpeeds) out.I32(v);
    out.I32(speedIndex);
    out.I32(autoHelp);
    out.I32(effectsLevel);
    out.I32(unitIconState);
    out.I32(popupState);
    out.U8(savedHelp);
    out.U8(tailReserved1);
    out.U8(localPlayerOut);
    out.U8(tailReserved3);
    for (int32_t v : view) out.I32(v);
}

bool GlobalsBlock::Read(ByteReader& in, GlobalsBlock& out)
{
    // Asking for the whole block first keeps the reads below, and the scan of the raw title field,
    // inside the data.
    if (in.Remaining() < kGlobalsBlockBytes) {
        in.Fail();
        DebugPrint("Globals block cut short.\n");
        return false;
    }
    char tag[4] = {};
    in.Bytes(tag, 4);
    if (std::memcmp(tag, "GLOB", 4) != 0) {
        DebugPrint("Globals block refused: wrong tag.\n");
        return false;
    }
    GlobalsBlock g;
    g.gameSpeed = in.I32();
    g.scrollSpeed = in.I32();
    g.pixelsPerScroll = in.I32();
    g.gameVolume = in.I32();
    g.cdVolume = in.I32();
    in.Bytes(g.furtherSettings, sizeof g.furtherSettings);
    g.colorDepth = in.I32();
    g.resolution = in.I32();
    g.toolbar = in.I32();
    g.gameStyle = in.I32();
    g.difficulty = in.I32();
    g.campaignRace = in.I32();
    in.Bytes(g.campaignProgress, sizeof g.campaignProgress);
    g.firstView = in.U8();
    g.scenarioModified = in.U8();
    // The field's start must be taken before FixedString moves the reader past it, since the
    // search for a zero looks at the raw 520 bytes.
    const uint8_t* titleField = in.Current();
    const bool terminated = std::memchr(titleField, 0, kTitleBytes) != nullptr;
    g.title = in.FixedString(kTitleBytes);
    g.mission = in.I32();
    g.maxMessages = in.I32();
    for (int32_t& v : g.showType) v = in.I32();
    for (int32_t& v : g.gameSpeeds) v = in.I32();
    g.speedIndex = in.I32();
    g.autoHelp = in.I32();
    g.effectsLevel = in.I32();
    g.unitIconState = in.I32();
    g.popupState = in.I32();
    g.savedHelp = in.U8();
    g.tailReserved1 = in.U8();
    g.localPlayerOut = in.U8();
    g.tailReserved3 = in.U8();
    for (int32_t& v : g.view) v = in.I32();
    if (!in.Ok()) return false;

    const char* bad = nullptr;
    // The first misfit ends the chain, so the log names a single reason. Fields with no test here,
    // such as the resolution, the toolbar and the view, are taken as read.
    if (!InRange(g.gameSpeed, 50, 200)) bad = "game speed";
    else if (!InRange(g.scrollSpeed, 250, 1000) || !InRange(g.pixelsPerScroll, 2, 50)) bad = "scrolling";
    else if (!InRange(g.gameVolume, 0, 100) || !InRange(g.cdVolume, 0, 100)) bad = "volume";
    else if (!InRange(g.colorDepth, 0, 1)) bad = "colour depth";
    else if (!InRange(g.campaignRace, ToUnderlying(RaceId::None), ToUnderlying(RaceId::Saurian))) bad = "campaign race";
    else if (!InRange(g.mission, -1, 11)) bad = "campaign mission";
    else if (!terminated) bad = "title";
    else if (!InRange(g.maxMessages, 0, 100)) bad = "message limit";
    else if (!InRange(g.speedIndex, 0, 2)) bad = "speed index";
    else if (!InRange(g.effectsLevel, 1, 3)) bad = "effects level";
    else if (!InRange(g.unitIconState, 0, 2) || !InRange(g.popupState, 0, 2)) bad = "icon state";
    // Testing `bad` first keeps an earlier finding from being overwritten by these loops. Speeds
    // of 200, 100 and 40 are refused as "game speeds" if nothing before them failed.
    for (int32_t v : g.showType)
        if (!bad && !InRange(v, 0, 2)) bad = "show type";
    for (int32_t v : g.gameSpeeds)
        if (!bad && !InRange(v, 50, 200)) bad = "game speeds";
    if (bad) {
        DebugPrintf("Globals block refused: %s out of range.\n", bad);
        return false;
    }
    out = std::move(g);
    return true;
}
