// The technology table: for each of the 29 technologies and each player slot
// whether it is owned, allowed, or at which level it stands, and a fixed
// description of every technology (name text, base cost, chain, research
// category). The per-player part is saved as the "TECH" chunk.
#pragma once

#include <cstdint>
#include <string>

#include "world/technology_id.h"

class BaseObject;
class ByteReader;
class ByteWriter;

constexpr int kTechPlayerSlots = 9;     // player slots 0..8
constexpr int kResearchCategoryCount = 8;
constexpr uint8_t kNoResearchCategory = 255;
constexpr int kTechStateBytes = 56;     // one saved record
constexpr int kTechChunkBodyBytes = kTechnologyCount * kTechStateBytes;  // 1624

// The saved, per-player state of one technology.
struct TechnologyState {
    uint8_t owned[kTechPlayerSlots] = {};    // meaningful for on/off technologies
    uint8_t allowed[kTechPlayerSlots] = {};  // 1: the player may research and use it
    int32_t level[kTechPlayerSlots] = {};    // -1 on/off technology, else its level

    bool operator==(const TechnologyState&) const = default;
};

// The fixed description of one technology (memory only).
struct TechnologyInfo {
    int32_t nameText = 0;       // text id of its name
    int32_t baseCost = 2000;
    int32_t previous = -1;      // previous technology of its chain (0 for the first)
    int32_t next = -1;          // next technology of its chain (itself for the last)
    uint8_t category = kNoResearchCategory;  // research category 0..7, 255 none
    uint8_t display[7] = {};    // display flags and icon numbers; unused here
    const char* key = "";       // key name in the research file of the console
};

class TechnologyTable {
public:
    TechnologyTable() { SetDefaults(); }

    // Fills every technology with its starting state and description.
    void SetDefaults();

    // The "TECH" chunk: tag and the 29 saved records. Read refuses (false) a
    // short chunk, a wrong tag, or a level research cannot give (see
    // IsReachableLevel); the table keeps what it had then.
    bool Write(ByteWriter& out) const;
    bool Read(ByteReader& in);

    // Research cost for a player: base cost for an on/off technology, base x
    // 2^(level - 1) for a levelled one (levels 0 and 1 cost the base); 0 for an
    // invalid technology.
    int32_t GetCost(int32_t tech, int32_t player) const;
    int32_t GetLevel(int32_t tech, int32_t player) const;
    // The highest level research can raise a levelled technology to: the
    // first level whose cost saturates at INT32_MAX, which no research pays
    // (progress would have to reach the saturated figure itself). 18 to 22
    // for the base costs of the table; -1 for an on/off or invalid technology.
    int32_t MaxLevel(int32_t tech) const;
    // Whether play can give the level: -1 for an on/off technology, 0 up to
    // MaxLevel for a levelled one.
    bool IsReachableLevel(int32_t tech, int32_t level) const;
    bool IsOwned(int32_t player, int32_t tech) const;
    bool IsOwnedByOwnerOf(BaseObject* object, int32_t tech) const;
    bool HasTechLevel(int32_t player, int32_t tech, int32_t minLevel) const;
    bool IsAllowed(int32_t player, int32_t tech) const;
    bool IsAllowedForOwnerOf(BaseObject* object, int32_t tech) const;
    // Returns the previous owned flag; levelled technologies always end unowned.
    bool SetOwned(int32_t tech, int32_t player, bool owned);
    void SetAllowed(int32_t tech, int32_t player, bool allowed);
    // Owns every on/off technology for one player, or for all with -1.
    void GrantSwitchTechs(int32_t player);

    // Research category of the fixed category table: -1 for 0, 24 and
    // out-of-range values.
    static int32_t GetCategory(int32_t tech);
    // The category byte of the description (8 for tech above 28).
    int32_t GetTechCategory(int32_t tech) const;
    int32_t GetNextInChain(int32_t tech) const;
    // Technology required to build an object type, 0 for none.
    static int32_t RequiredTechForType(int32_t type);

    int32_t FirstResearchable(int32_t category, int32_t player) const;
    int32_t SecondResearchable(int32_t category, int32_t player) const;
    int32_t NextCategory(int32_t category, int32_t player) const;
    bool HasNothingLeftToResearch(int32_t player) const;

    // A research building finished its owner's current research.
    void CompleteResearch(BaseObject* building);
    // After a scenario has been read: fills chains and picks each tribe's research.
    void SetupScenario();

    std::string FormatNextLevelText(int32_t tech) const;
    std::string FormatResearchText(int32_t tech) const;
    std::string FormatCompletedText(int32_t tech) const;

    // A levelled technology keeps a level 0.. for the player; an on/off one -1.
    bool IsLevelled(int32_t tech, int32_t player) const
    {
        return Valid(tech) && ValidPlayer(player) && state[tech].level[player] >= 0;
    }

    TechnologyState state[kTechnologyCount];
    TechnologyInfo info[kTechnologyCount];
    // Whether the technology rises by levels (else it is owned or not); fixed
    // by the table's defaults, whatever a player's saved level says.
    static bool IsLevelledTechnology(int32_t tech);

private:
    static bool Valid(int32_t tech) { return tech >= 0 && tech < kTechnologyCount; }
    static bool ValidPlayer(int32_t p) { return p >= 0 && p < kTechPlayerSlots; }
    bool IsResearchable(int32_t tech, int32_t player) const;
    std::string FormatLevelText(int32_t tech, int32_t extra) const;
};
