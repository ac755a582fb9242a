#include "files/saved_game.h"

#include "core/byte_io.h"
#include "core/game_random.h"
#include "core/log.h"
#include "files/file_check.h"
#include "files/file_format.h"
#include "files/file_link.h"
#include "files/game_info.h"
#include "files/scenario_rules.h"
#include "map/hex_map.h"
#include "objects/object_type_table.h"
#include "platform/file_io.h"
#include "world/gamestate.h"
#include "world/race_id.h"
#include "world/tribe.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace {

void FileLog(const char* text) { DebugPrint(text); }

}  // namespace

namespace {

// While it lives, the tribes of slots 1..8 hold their statistics counted
// afresh from their objects, as a load counts them, so that a file read and
// written again comes out the same; afterwards they hold again what they
// held, which the next victory check and the next tick read. Writing a game
// (and so taking the world checksum) must leave the world as it was.
class RecountedTribes {
public:
    explicit RecountedTribes(Gamestate& gs) : gs_(gs)
    {
        for (int i = 1; i < kPlayerSlots; ++i) {
            Tribe* tribe = gs_.GetTribe(i);
            if (!tribe) continue;
            kept_[i] = *tribe;
            tribe->RecountStatistics(true);
        }
    }
    ~RecountedTribes()
    {
        for (int i = 1; i < kPlayerSlots; ++i)
            if (Tribe* tribe = gs_.GetTribe(i); tribe && kept_[i]) *tribe = *kept_[i];
    }
    RecountedTribes(const RecountedTribes&) = delete;
    RecountedTribes& operator=(const RecountedTribes&) = delete;

private:
    Gamestate& gs_;
    std::optional<Tribe> kept_[kPlayerSlots];
};

// Writes the running game into `out` chunk by chunk; a writer made for the
// world checksum gets zeros where the chunks declare a machine's own values.
bool BuildSavedGame(ByteWriter& out, const GameFileState& state, GlobalsBlock globals)
{
    Gamestate* gs = GetGamestate();
    HexMap* map = GetHexMap();
    if (!gs || !map || !map->cells) return false;
    const RecountedTribes recounted(*gs);

    GetFileLink().GetView(globals.view);
    out.Bytes(kFileTag, 4);
    out.U16(kSavedGameMajor);
    out.U16(kSavedGameMinor);
    out.FixedString(state.startScenario, kScenarioNameBytes);
    auto picture = std::make_unique<Thumbnail>();
    // The picture is of this machine's minimap; the checksum asks for none.
    const bool hasPicture = !out.IsForChecksum() && GetFileLink().ExportThumbnail(*picture, false);
    WriteGameInfo(out, state.title, hasPicture ? picture.get() : nullptr);
    globals.Write(out);
    if (!map->WriteMap(out)) {
        FileLog("Fail in MAP save!\n");
        return false;
    }
    if (!gs->Write(out)) {
        FileLog("Fail in GAMESTATE save!\n");
        return false;
    }
    out.Bytes("UNIT", 4);
    if (!gs->WriteObjects(out)) {
        FileLog("Fail in OBJECTS save!\n");
        return false;
    }
    out.Bytes(kFileTag, 4);
    ScenarioRules rules = GetScenarioRules();
    GatherScenarioRules(rules, *gs, map);
    rules.Write(out);
    return true;
}

}  // namespace

bool BuildSavedGameBytes(const GameFileState& state, GlobalsBlock globals, std::vector<uint8_t>& bytes)
{
    ByteWriter out(std::move(bytes));
    const bool built = BuildSavedGame(out, state, std::move(globals));
    bytes = out.Take();
    if (!built) bytes.clear();
    return built;
}

bool BuildWorldChecksumBytes(std::vector<uint8_t>& bytes)
{
    ByteWriter out = ByteWriter::ForChecksum();
    if (!BuildSavedGame(out, GameFileState{}, GlobalsBlock{})) return false;
    bytes = out.Take();
    return true;
}

bool WriteSavedGame(const std::filesystem::path& path, const GameFileState& state, GlobalsBlock globals)
{
    if (!GetHexMap() || !CheckFileUsable(path, true)) return false;
    std::vector<uint8_t> bytes;
    if (!BuildSavedGameBytes(state, std::move(globals), bytes)) return false;
    if (!platform::WriteFileAtomic(path, bytes.data(), bytes.size())) {
        DebugPrintf("Cannot create output file %s.\n", path.string().c_str());
        return false;
    }
    FileLog("Save complete!\n");
    return true;
}

bool ReadSavedGame(const std::filesystem::path& path, bool skipVersionCheck, bool keepMode, GameFileState& state,
                   GlobalsBlock& globals)
{
    if (GetHexMap()) return false;
    GetFileLink().SetLoadingProgress(0.1f);
    if (!CheckFileUsable(path, false)) return false;
    std::string data;
    if (!platform::ReadWholeFile(path, data)) {
        DebugPrintf("Cannot open input file %s.\n", path.string().c_str());
        return false;
    }
    return ReadSavedGameBytes(reinterpret_cast<const uint8_t*>(data.data()), data.size(), skipVersionCheck, keepMode,
                              state, globals);
}

bool ReadSavedGameBytes(const uint8_t* data, size_t size, bool skipVersionCheck, bool keepMode, GameFileState& state,
                        GlobalsBlock& globals)
{
    if (GetHexMap()) return false;
    FileLink& link = GetFileLink();
    ByteReader in(data, size);
    uint8_t tag[4] = {};
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) {
        FileLog("Error reading file.\n");
        return false;
    }
    const uint16_t major = in.U16();
    const uint16_t minor = in.U16();
    if (!in.Ok()) {
        FileLog("Error reading in version in formation.\n");
        return false;
    }
    if (!skipVersionCheck && (major != kSavedGameMajor || minor != kSavedGameMinor)) {
        DebugPrintf("Incorrect saved game version: %i.%i\n", int(major), int(minor));
        return false;
    }
    link.SetLoadingProgress(0.2f);
    GameFileState read = state;
    // The name ends inside its field, as the quick readers of the choosers
    // take it: a field without a zero gives its first 259 characters.
    read.startScenario = in.FixedString(kScenarioNameBytes);
    if (!in.Ok()) return false;
    if (read.startScenario.size() > kScenarioNameBytes - 1) read.startScenario.resize(kScenarioNameBytes - 1);
    if (!ReadGameInfo(in, read.title)) {
        FileLog("Unable to read in Game information header!\n");
        return false;
    }
    DebugPrintf("Loading: %s\n", read.title.c_str());
    link.ShowLoadingFrame();
    BuildGameRandomTable();

    // The world is built from here on; any refusal takes it down again.
    auto refuse = [](const char* message) {
        if (message) FileLog(message);
        DiscardLoadedWorld();
        return false;
    };
    HexMap* map = new HexMap();
    link.SetLoadingProgress(0.3f);
    GlobalsBlock readGlobals;
    if (!GlobalsBlock::Read(in, readGlobals)) return refuse("Fail in GLOBAL VARIABLE restore!\n");
    if (!map->ReadMap(in)) return refuse("Fail in MAP restore!\n");
    Gamestate* gs = GetGamestate();
    if (!gs) return refuse("Could not create map - unknown reason.\n\n");
    if (!gs->Read(in)) return refuse("Fail in GAMESTATE restore!\n");
    map->LoadTerrainTypes(map->GetClimate());
    link.SetLoadingProgress(0.4f);
    char unit[4] = {};
    in.Bytes(unit, 4);
    if (!in.Ok() || std::string_view(unit, 4) != "UNIT") return refuse("Fail reading in UNITS header!\n");
    if (!gs->ReadObjects(in)) return refuse("Fail in OBJECTS restore!\n");
    link.SetLoadingProgress(0.5f);
    if (!in.Bytes(tag, 4) || !IsFileTag(tag)) return refuse("Fail reading in file terminator!\n");
    ScenarioRules rules;
    if (in.Remaining() < kScenarioRulesBytes) return refuse("Fail to read in Scenario Rules!\n");
    if (!ScenarioRules::Read(in, rules)) return refuse("Scenario rules refused: a victory rule lies out of range.\n");

    // Everything was read: the file's values take over. The record is kept
    // as read and not applied: the game's own blocks, read before it,
    // already gave every value it carries (the races, presence and ritual
    // levels in the tribes, the technologies, the personality with the mode,
    // threat offsets and priorities that play made of it, the climate), and
    // applying it again could only change them, so that the game would no
    // longer save as it loaded.
    GetScenarioRules() = rules;
    FileLog("Completed Restore - no known problems!\n");
    link.SetLoadingProgress(0.6f);
    for (int i = 0; i < kPlayerSlots; ++i)
        if (Tribe* tribe = gs->GetTribe(i)) tribe->RecountStatistics(true);
    gs->victoryLatched = 1;
    for (int i = 1; i < kPlayerSlots; ++i) {
        Tribe* tribe = gs->GetTribe(i);
        if (!tribe) return refuse("Saved game refused: a tribe is missing.\n");
        if (i != gs->localPlayer && tribe->CountMembers() > 0) gs->victoryLatched = 0;
    }
    read.campaignRace = readGlobals.campaignRace;
    read.mission = readGlobals.mission;
    std::memcpy(read.campaignProgress, readGlobals.campaignProgress, sizeof read.campaignProgress);
    read.localPlayerOut = readGlobals.localPlayerOut;
    if (read.campaignRace >= RaceId::Neanderthal && read.campaignRace <= RaceId::Saurian && read.mission >= 1 && read.mission <= 10 &&
        read.campaignProgress[read.campaignRace - 1][read.mission - 1]) {
        gs->result = 1;
        gs->endHandled = 1;
    }
    if (ObjectTypeTable* table = GetObjectTypeTable()) table->ResetAndReadDefinitions();
    link.ReloadSprites(WorldObjectSpriteIds());
    link.SetLoadingProgress(0.7f);
    if (!keepMode) gs->SetMode(kModeLoaded, false);
    link.SetLoadingProgress(0.8f);
    link.PrepareForPlay();
    link.SetViewOrigin(readGlobals.view[0], readGlobals.view[1]);
    map->redrawAll = 1;
    link.SetLoadingProgress(0.9f);
    // The game goes on where the player looked when saving; only a file
    // written without a view (its rectangle empty) opens on the campfire.
    const int32_t* view = readGlobals.view;
    if (view[2] <= view[0] || view[3] <= view[1]) link.CentreOnStartCampfire();
    // The file holds neither the synchronised table's read position nor the
    // local generator, and building the world drew from them.
    StartRandomAsLoaded();
    state = std::move(read);
    globals = std::move(readGlobals);
    return true;
}
