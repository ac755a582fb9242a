/*
 * Writes and reads the block with a file's title and picture, and finds display names in files and
 * in an ini file. The quick readers share one path: take a bounded prefix of the file, check tag
 * and version, pass over what lies before the block, and let TakeGameInfo decode it. Pictures are
 * decoded into a local and copied out only when complete. The text readers clear their result once
 * the arguments pass, so a later failure leaves it empty.
 */
#include "files/game_info.h"

#include "core/byte_io.h"
#include "core/log.h"
#include "core/settings_access.h"
#include "files/file_check.h"
#include "files/file_format.h"
#include "platform/file_io.h"

#include <cstring>

namespace {

constexpr uint8_t kGameInfoTag[4] = {'G', 'M', 'H', 'D'};

bool HasTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Keeps room for a terminating zero in a field of `size`: 5 keeps 4 characters, 1 keeps none. Size
// 0 is handled apart because size - 1 would wrap round to the largest size_t and let the whole
// text through.
void CutInto(std::string& out, const std::string& text, size_t size)
{
    out.assign(text, 0, size == 0 ? 0 : std::min(text.size(), size - 1));
}

// The start of a file, at most `want` bytes of it (the quick readers look
// at no more than the header and the game-info block).
std::string ReadHead(const std::filesystem::path& path, size_t want)
{
    std::string data;
    // A failed read becomes empty data, which the callers then refuse at their tag check, so they
    // need no error path of their own for it.
    if (!platform::ReadFilePrefix(path, want, data)) data.clear();
    return data;
}

// Reads a block into the title and the picture; false on a short block or
// a wrong tag (no message).
bool TakeGameInfo(ByteReader& in, std::string* title, Thumbnail* picture)
{
    // The block is 4 + 520 + 16384 * 2 = 33292 bytes, so once this test passes the reads below
    // stay inside the data.
    if (in.Remaining() < kGameInfoBytes) {
        in.Fail();
        return false;
    }
    uint8_t tag[4];
    in.Bytes(tag, 4);
    // A wrong tag returns without marking the reader as failed. ReadGameInfo marks it for its
    // caller; the quick readers simply drop their reader.
    if (std::memcmp(tag, kGameInfoTag, 4) != 0) return false;
    std::string text = in.FixedString(kTitleFieldBytes);
    // A field with no zero in it could give 520 characters, one more than a title may have.
    if (text.size() > kMaxTitleChars) text.resize(kMaxTitleChars);
    // The picture's bytes are passed over even when nobody wants them, so the reader ends just
    // behind the block and a full load can go on with the next chunk.
    if (picture)
        for (uint16_t& w : picture->words) w = in.U16();
    else
        in.Skip(kThumbnailWords * 2);
    if (title) *title = std::move(text);
    return in.Ok();
}

// Checks the saved game's tag and version with the title reader's messages.
bool CheckSavedGameHead(ByteReader& in, bool withMessages)
{
    uint8_t tag[4] = {};
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) {
        if (withMessages) DebugPrint("Error reading file.\n");
        return false;
    }
    const uint16_t major = in.U16();
    const uint16_t minor = in.U16();
    if (!in.Ok()) {
        if (withMessages) DebugPrint("Error reading in version in formation.\n");
        return false;
    }
    // Saved games must match the version exactly, whereas scenarios are read over a range of minor
    // versions.
    if (major != kSavedGameMajor || minor != kSavedGameMinor) {
        if (withMessages) DebugPrintf("Incorrect saved game version: %i.%i\n", int(major), int(minor));
        return false;
    }
    return true;
}

// Tag 4, major 2 and minor 2 make the 8; with the name and the block that is 8 + 260 + 33292 =
// 33560 bytes.
constexpr size_t kSavedHead = 8 + kScenarioNameBytes + kGameInfoBytes;
// A scenario's version sits inside its map header, so there is no separate field for it: 4 + 20 +
// 33292 = 33316 bytes.
constexpr size_t kScenarioHead = 4 + kMapHeaderBytes + kGameInfoBytes;

}  // namespace

void WriteGameInfo(ByteWriter& out, const std::string& title, const Thumbnail* picture)
{
    // The tag goes out before the per-machine part opens, so a checksum still covers it. `own`
    // lives until the function returns, which puts both the title and the picture inside that
    // part.
    out.Bytes(kGameInfoTag, 4);
    // The title the player typed and the picture of this machine's minimap.
    const auto own = out.PerMachinePart();
    out.FixedString(title, kTitleFieldBytes);
    // The words are written even without a picture, which keeps the block at its fixed size.
    for (size_t i = 0; i < kThumbnailWords; ++i) out.U16(picture ? picture->words[i] : 0);
}

bool ReadGameInfo(ByteReader& in, std::string& title)
{
    if (!TakeGameInfo(in, &title, nullptr)) {
        DebugPrint("Fail reading in Game Info header!\n");
        in.Fail();
        return false;
    }
    return true;
}

bool ReadScenarioThumbnail(const std::filesystem::path& path, Thumbnail& picture)
{
    const std::string head = ReadHead(path, kScenarioHead);
    ByteReader in(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    uint8_t tag[4] = {}, header[kMapHeaderBytes] = {};
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) return false;
    if (!in.Bytes(header, kMapHeaderBytes) || !HasTag(header, "BRSC")) return false;
    // Only the major number, low byte first, is tested; a picture is taken from any minor version.
    if ((header[4] | (header[5] << 8)) != kScenarioMajor) return false;
    Thumbnail read;
    if (!TakeGameInfo(in, nullptr, &read)) return false;
    picture = read;
    return true;
}

bool ReadSavedGameThumbnail(const std::filesystem::path& path, Thumbnail& picture, std::string* scenarioName)
{
    const std::string head = ReadHead(path, kSavedHead);
    ByteReader in(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    if (!CheckSavedGameHead(in, false)) return false;
    std::string name = in.FixedString(kScenarioNameBytes);
    if (!in.Ok()) return false;
    if (scenarioName) CutInto(*scenarioName, name, kScenarioNameBytes);
    Thumbnail read;
    if (!TakeGameInfo(in, nullptr, &read)) return false;
    picture = read;
    return true;
}

void ReadScenarioTitle(const std::filesystem::path& path, std::string& out, size_t size)
{
    // This comes before the clearing, so an empty path or a size of 0 leaves `out` as it was.
    if (path.empty() || size == 0) return;
    out.clear();
    if (!CheckFileUsable(path, false)) return;
    const std::string shown = path.string();
    std::string head;
    if (!platform::ReadFilePrefix(path, kScenarioHead, head)) {
        DebugPrintf("Cannot open input file %s.\n", shown.c_str());
        return;
    }
    ByteReader in(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    uint8_t tag[4] = {}, header[kMapHeaderBytes] = {};
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) {
        DebugPrintf("Error reading file.(%s)\n", shown.c_str());
        return;
    }
    if (!in.Bytes(header, kMapHeaderBytes)) {
        DebugPrintf("Read Failed - unable to get MAP header!(%s)\n", shown.c_str());
        return;
    }
    // Both numbers are stored low byte first: the bytes 01 00 22 00 (hex) give major 1 and minor
    // 34.
    const int major = header[4] | (header[5] << 8);
    const int minor = header[6] | (header[7] << 8);
    // Of the minor versions, 23 stops here, 35 stops at the next test, and 30 goes on with only a
    // line in the log.
    if (major != kScenarioMajor || minor < kScenarioOldestMinor) {
        DebugPrintf("Wrong Version: %i.%i(%s)\n", major, minor, shown.c_str());
        DebugPrintf("Current Version: %i.%i\n", int(kScenarioMajor), int(kScenarioMinor));
        return;
    }
    if (minor > kScenarioMinor) {
        DebugPrintf("SCENARIO NEWER THAN GAME! Wrong Version: %i.%i(%s)\n", major, minor, shown.c_str());
        DebugPrintf("File Scenario Version: %i.%i(%s)\n", major, minor, shown.c_str());
        return;
    }
    if (minor < kScenarioMinor)
        DebugPrintf("Game Scenario Version: %i.%i(%s)\n", int(kScenarioMajor), int(kScenarioMinor), shown.c_str());
    std::string title;
    if (!TakeGameInfo(in, &title, nullptr)) {
        DebugPrint("Fail reading in Game Info header!\n");
        return;
    }
    CutInto(out, title, size);
}

void ReadSavedGameTitle(const std::filesystem::path& path, std::string& out, size_t size)
{
    if (path.empty() || size == 0) return;
    out.clear();
    std::string head;
    if (!platform::ReadFilePrefix(path, kSavedHead, head)) {
        DebugPrintf("Cannot open input file %s.\n", path.string().c_str());
        return;
    }
    ByteReader in(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    if (!CheckSavedGameHead(in, true)) return;
    // The starting scenario's name lies between the version and the block; the title does not need
    // it.
    in.Skip(kScenarioNameBytes);
    if (!in.Ok()) return;
    std::string title;
    if (!TakeGameInfo(in, &title, nullptr)) {
        DebugPrint("Fail reading in Game Info header!\n");
        return;
    }
    CutInto(out, title, size);
}

void ReadSavedGameScenarioName(const std::filesystem::path& path, std::string& out, size_t size)
{
    if (path.empty() || size == 0) return;
    out.clear();
    std::string head;
    // The name ends at byte 8 + 260 = 268, so the picture behind it need not be read from disk.
    if (!platform::ReadFilePrefix(path, 8 + kScenarioNameBytes, head)) {
        DebugPrintf("Cannot open input file %s.\n", path.string().c_str());
        return;
    }
    ByteReader in(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    if (!CheckSavedGameHead(in, true)) return;
    const std::string name = in.FixedString(kScenarioNameBytes);
    if (in.Ok()) CutInto(out, name, size);
}

void GetCampaignMissionName(int32_t tribe, int32_t mission, std::string& out, size_t size)
{
    out.clear();
    if (tribe == 0 || mission == 0) return;
    const char* section = tribe == 1 ? "NEANDERTHAL" : tribe == 2 ? "CROMAGNON" : tribe == 3 ? "SAURIAN" : nullptr;
    if (!section) return;
    // Mission 4 of tribe 2 is looked up as "Name4" in the section "CROMAGNON".
    const std::string key = "Name" + std::to_string(mission);
    if (std::optional<std::string> name = IniReadString("objectives.ini", section, key.c_str()))
        CutInto(out, *name, size);
}

void GetMultiplayerScenarioName(const std::string& key, const std::filesystem::path& scenarioPath,
                                std::string& out, size_t size)
{
    out.clear();
    if (size == 0) return;
    if (std::optional<std::string> name = IniReadString("objectives.ini", "MULTIPLAYER", key.c_str()))
        CutInto(out, *name, size);
    // An entry that is present but empty comes here too, just like a missing one.
    if (out.empty()) ReadScenarioTitle(scenarioPath, out, size);
}
