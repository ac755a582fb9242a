// The object-type table: the one table that says what every kind of game
// object, every hex item and every ritual is. Built by Reset from the
// built-in values of the per-type set-up routines (src/objects/types/),
// optionally overridden from "Definitions.ini". Written only by the game
// thread while no world is drawn; read by everyone.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "objects/object_type.h"
#include "objects/object_type_id.h"

// What the table reads of other subsystems. Each member may be left empty;
// an empty member gives the value the game has while that subsystem does not
// exist (no display yet, no map, no game controller, no text table).
struct ObjectTypeServices {
    // The display's art-set flag: true when the 16-bit art set is in use.
    // Empty: the flag is clear (8-bit art).
    std::function<bool()> UseArt16;
    // True when a map exists and its climate is the snow climate (3).
    // Empty: no map.
    std::function<bool()> IsSnowMap;
    // The fourth element of the game controller's "ShowType" user setting;
    // negative (or empty) while no game controller exists.
    std::function<int32_t()> ShowTypeSetting;
    // The localised name of ritual 1..26. Empty: an empty name.
    std::function<std::string(int)> RitualText;
    // Folder that holds "Definitions.ini". Empty: the current directory.
    std::function<std::string()> DefinitionsDir;
    // True while a network game is being set up or played: the local
    // "Definitions.ini" is then never applied. Empty: single machine.
    std::function<bool()> IsNetworkGame;
};

class ObjectTypeTable {
public:
    // Builds the table by Reset.
    explicit ObjectTypeTable(ObjectTypeServices services = {});
    // Stores the defaults into every record before the table goes away.
    ~ObjectTypeTable();

    ObjectTypeTable(const ObjectTypeTable&) = delete;
    ObjectTypeTable& operator=(const ObjectTypeTable&) = delete;

    // Replaces the services; takes effect at the next Reset or look-up.
    void SetServices(ObjectTypeServices services) { services_ = std::move(services); }
    const ObjectTypeServices& Services() const { return services_; }

    // Rebuilds every record from the built-in values: defaults, then every
    // set-up with the art set and climate read once now, then the rituals.
    void Reset(int ignored = 0);
    // The set-ups of Reset with given flags (Reset reads them from the services).
    void RunSetups(bool art8, bool snow);
    // Stores the defaults into all type, hex-item and ritual records; leaves
    // HeldObjectOffsets alone.
    void SetDefaults();
    // Derives the computed fields of one type (first images, set counts,
    // durations, HitTime, launch offsets, BodyHeight). No-op unless the type's
    // NeedsFinalize is set. Every object-type set-up ends with it.
    void FinalizeType(int type);

    // First image of the extra set of an animation record, or -1.
    int32_t GetExtraSetFrame(int type, int animation) const;
    // Image range [first, end) of facings 4 and 5 of the first six-facing
    // animation whose range starts after `after`; (-1, -1) when none or the
    // type does not mirror its facings.
    std::pair<int32_t, int32_t> GetFacingSetRange(int type, int32_t after) const;
    std::pair<int32_t, int32_t> GetFirstFacingSetRange(int type) const { return GetFacingSetRange(type, -1); }

    // Refusal sound (index 5), acknowledge sound (index 8), select sound
    // (index 9, with the type rules); -2 for none.
    int32_t GetActionSound(int type) const;
    int32_t GetAcknowledgeSound(int type) const;
    int32_t GetSelectSound(int type) const;

    // Copies the name of a carried item kind into buffer[0..size), padding
    // with zero bytes; the result always ends in a zero byte (size > 0).
    void GetItemKindName(int itemKind, char* buffer, size_t size) const;
    // The same as a string.
    std::string ItemKindName(int itemKind) const;
    // Sprite file of a hex item: its snow path on a snow map when it has one.
    const char* GetItemSpritePath(int hexItem) const;

    // The type's flammability class (type flag bits 0-1) and whether it is
    // built from materials and carries building costs (type flag bit 2).
    uint8_t GetFlammability(int type) const;
    bool IsConstructionType(int type) const;

    // Console look-ups. An out-of-range type or hex-item number answers an
    // empty name or 0.
    std::string GetTypeName(int type) const;
    uint8_t GetMovementClass(int type) const;
    // Flammability class of a hex item (ItemFlags bits 0-1).
    uint8_t GetItemFlammability(int hexItem) const;
    // Amount a freshly placed hex item holds (FullAmount).
    uint8_t GetItemDefaultAmount(int hexItem) const;

    // "Definitions.ini" overrides (see definitions_ini.cpp).
    bool ReadDefinitions();
    bool WriteDefinitions();
    // Reset, then ReadDefinitions; the result is ReadDefinitions'.
    bool ResetAndReadDefinitions();
    // Full path of "Definitions.ini".
    std::string DefinitionsPath() const;

    // Record access. Type numbers are 0..179; out-of-range numbers are a
    // caller error (checked in debug builds).
    // Defined here so the look-up the objects make on every update inlines
    // to an index.
    ObjectType& Type(int type)
    {
        assert(IsValidType(type));
        return Types[type];
    }
    const ObjectType& Type(int type) const { return IsValidType(type) ? Types[type] : UnfilledType(); }
    ObjectType& Type(ObjectTypeId type) { return Types[IdIndex(type)]; }
    const ObjectType& Type(ObjectTypeId type) const { return Types[IdIndex(type)]; }
    HexItemRecord& HexItem(int item);
    const HexItemRecord& HexItem(int item) const;
    RitualRecord& Ritual(int ritual);
    const RitualRecord& Ritual(int ritual) const;
    static bool IsValidType(int type) { return type >= 0 && type < kObjectTypeCount; }

    // The records, in the table's order.
    ObjectType Types[kObjectTypeCount];
    // Where a held object sits relative to its holder: [facing][holder frame
    // 0..4][x, y, height], 1/1024 map units. Filled by the catapult set-up;
    // never cleared.
    int32_t HeldObjectOffsets[kFacingCount][5][3] = {};
    HexItemRecord HexItems[kHexItemCount];
    RitualRecord Rituals[kRitualCount];

    // ---- Set-up routines of the tribe members, their remains and the
    // rituals (types/tribe_member_types.cpp, types/ritual_types.cpp). Each
    // writes only its own records over the defaults and ends with
    // FinalizeType. The other types are set up by SetupDefinitionTypes and
    // SetupAnimalRemains (types/object_definitions.h).
    void SetupNeanderthalMale(bool art8, bool snow);     // type 0
    void SetupNeanderthalFemale(bool art8, bool snow);   // type 1
    void SetupNeanderthalShaman(bool art8, bool snow);   // type 2
    void SetupCromagnonMale(bool art8, bool snow);       // type 3
    void SetupCromagnonFemale(bool art8, bool snow);     // type 4
    void SetupCromagnonShaman(bool art8, bool snow);     // type 5
    void SetupSaurian(bool art8, bool snow);             // type 10
    void SetupSaurianShaman(bool art8, bool snow);       // type 11
    void SetupSkeleton(bool art8, bool snow);            // type 131
    void SetupDecaying(bool art8, bool snow);            // type 130
    void SetupSaurianSkeleton(bool art8, bool snow);     // type 133
    void SetupDecayingSaurian(bool art8, bool snow);     // type 132
    // Rituals 1..26; the flag is not used.
    void SetupRituals(bool art8);

private:
    // What an out-of-range type number from outside reads as: an unfilled
    // type, made on first use, off the path of every valid look-up.
    static const ObjectType& UnfilledType();

    static constexpr int32_t kNoController = -1;
    // The "ShowType" setting, or kNoController.
    int32_t ShowTypeSetting() const;

    ObjectTypeServices services_;
};

// The one object-type table of the program: null before the game controller
// creates it and after shutdown. Tests make their own tables.
namespace object_type_table_detail {
extern ObjectTypeTable* current;
}
inline ObjectTypeTable* GetObjectTypeTable() { return object_type_table_detail::current; }
void SetObjectTypeTable(ObjectTypeTable* table);

// Planned sites (signposts) and structures of the current table: what a tribe
// builds, and where builders deliver wood and stone. False for a type out of
// range, or any but the signpost when there is no table. The context is not
// read: it lets the test serve as a player list's type filter as it stands.
bool IsSiteOrStructureType(int32_t type, const void* context = nullptr);
