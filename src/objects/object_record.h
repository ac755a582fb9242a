// The object save record: a 149-byte BaseObject part, then the class part
// (180 bytes for a StaticObject, 180 + 636 for an AnimateObject), written
// and read field by field, little-endian, at fixed offsets.
//
// Loading is two-phase: BaseObject::Load reads and checks one record and,
// only when the whole record is sound, hands the object to the sink that
// puts it into the world's lists; BaseObject::ResolveIds turns the saved
// references into objects once every object of the file exists.
#pragma once

#include <cstdint>

#include "map/hex_types.h"
#include "objects/object_state.h"

class BaseObject;
class ByteReader;
class ByteWriter;
class StaticObject;

// The place types as the record stores them, field by field.
void WriteWorld(ByteWriter& out, const WorldPos& p);
WorldPos ReadWorld(ByteReader& in);
void WriteHex(ByteWriter& out, const HexPos& p);
HexPos ReadHex(ByteReader& in);
void WriteCoord(ByteWriter& out, const HexCoord& c);
HexCoord ReadCoord(ByteReader& in);
// A direction as three bytes: direction, level step, valid flag.
void WriteDirection(ByteWriter& out, const HexDirection& d);
HexDirection ReadDirection(ByteReader& in);

// Where a loaded object joins the world: the lists of the game state and the
// sector list of its hex. Implemented by the game state's object loader.
class ObjectLoadSink {
public:
    virtual ~ObjectLoadSink() = default;
    // Every loaded object joins the DrawList.
    virtual void InsertIntoDrawList(BaseObject& obj) = 0;
    // A stat-bearing object with an owner 0..8 joins that player's list:
    // structures (category 8..23) and planned sites at the back, the rest at
    // the front.
    virtual void InsertIntoPlayerList(StaticObject& obj, int player, bool atBack) = 0;
    // By its update group (ObjectFlags bits 3..7).
    virtual void InsertIntoObjectList(StaticObject& obj) = 0;
    // Into the sector list of its hex.
    virtual void LinkIntoSector(StaticObject& obj) = 0;
};

// Checks of loaded values that index tables. A type must be in range and
// filled by a set-up in the type table.
bool IsLoadableType(int32_t type);
bool IsLoadableOwner(int32_t owner);          // -1 or 0..8
bool IsLoadableFacing(int32_t facing);        // -1 (none) or 0..11
bool IsLoadableDirection(uint8_t direction);  // 0..5 or 255 (none)
bool IsLoadableLevelStep(int8_t step);        // -1..1
// The work kinds of the work actions, 0..76, and the two special kinds 98
// and 99.
bool IsLoadableWorkKind(uint8_t kind);
// World coordinates a loaded object may have: ten times the largest map in
// every direction, so that sums and differences of two stay in 32 bits.
inline constexpr int32_t kMaxLoadedCoordinate = 1 << 28;
// Hex levels a loaded object may have in its positions: far above the
// highest ground, so that a level difference times a world unit's 1024 stays
// in 32 bits.
inline constexpr int32_t kMaxLoadedLevel = 1 << 16;
bool IsLoadableLevel(int32_t level);
// Hex columns and rows a loaded object may have in its positions: the
// farthest whose centres still lie at loadable coordinates (odd columns half
// a row lower), since an object goes to the centres of its destination,
// station and waypoints and must save again from there. That is still ten
// times the largest map's side, and a distance between two stays in 32 bits.
inline constexpr int32_t kMaxLoadedHex = (kMaxLoadedCoordinate - kWorldOddShift) / kWorldRow < kMaxLoadedCoordinate / kWorldColumn
                                             ? (kMaxLoadedCoordinate - kWorldOddShift) / kWorldRow
                                             : kMaxLoadedCoordinate / kWorldColumn;
static_assert(int64_t(kMaxLoadedHex) * kWorldRow + kWorldOddShift <= kMaxLoadedCoordinate &&
                  int64_t(kMaxLoadedHex) * kWorldColumn <= kMaxLoadedCoordinate,
              "the centre of every loadable hex is a loadable position");
static_assert(int64_t(kMaxLoadedLevel) * kWorldLevel + kWorldLevel - 1 <= kMaxLoadedCoordinate,
              "every world height of a loadable level is a loadable coordinate");
static_assert(kMaxLoadedHex >= 10 * 1024, "far beyond the largest map");
// A column and row within kMaxLoadedHex (a hex that is no level's, such as
// a build site).
bool IsLoadableHexCoord(const HexCoord& coord);
// A loadable column and row, and a loadable level.
bool IsLoadableHex(const HexPos& hex);
// How far play may send an object from the hex it stands in with one choice
// (a roam of up to ten steps, an exploring ray, a burning run), in hexes and
// in levels. An object stands that much inside the loadable hexes, so that
// wherever it stands, what it chooses can be saved and loaded again.
inline constexpr int32_t kHexReach = 64;
inline constexpr int32_t kLevelReach = 4096;
inline constexpr int32_t kMaxStandingHex = kMaxLoadedHex - kHexReach;
inline constexpr int32_t kMaxStandingLevel = kMaxLoadedLevel - kLevelReach;
// A hex a loaded object may stand in.
bool IsStandingHex(const HexPos& hex);
// Whether a loaded object's destination, station, post or waypoint lies
// where play can put one: within kHexReach of a map of the given size (the
// empty position -1 and a roam past the edge among them), or within
// kHexReach of the hex the object stands in. Farther off, a goal could only
// send its object's route searches round rings where no map hex lies.
bool IsLoadableGoal(const HexPos& goal, const HexPos& standing, int32_t mapWidth, int32_t mapHeight);
// World coordinates within kMaxLoadedCoordinate (an anchor's bound).
bool IsLoadableWorldCoordinates(const WorldPos& position);
// A position a loaded object may stand at: coordinates within
// kMaxLoadedCoordinate in a hex it may stand in, the level its height gives
// included (the hex the object is filed under once it moves).
bool IsStandingPosition(const WorldPos& position);
// Where a loaded object may be: a standing position, a standing hex, and an
// anchor within the loadable coordinates (the anchor is no place the object
// stands in, and play leaves it far below the ground). The object reader
// refuses every other place, so play keeps to these as well.
bool IsLoadablePlace(const WorldPos& position, const HexPos& hex, const WorldPos& anchor);
// The nearest point to (x, y, z) of a box of loadable positions: columns,
// rows and levels out to the farthest standing hexes' centres. Where play
// moves an object by an amount the file gave (a landing, a flight's step, the
// end of a homing flight, a walk's step, the end of a step at its station),
// it goes no further than this.
WorldPos ClampToLoadableWorld(int64_t x, int64_t y, int64_t z);

// Velocities a loaded object may have, far above any speed the game gives,
// so that the display's arithmetic on them stays in 32 bits.
inline constexpr int32_t kMaxLoadedVelocity = 1 << 24;
bool IsLoadableVelocity(int32_t velocity);
// Times to impact a loaded flight may have, in sixteenths of a tick. The
// game writes -1 (none estimated yet), 16 or less (landing), 1000 (no impact
// in sight), or the time to cover the distance to an aim point at a speed of
// at least one unit, a speed that a rising flight's lift can make negative.
// That distance is at most the loadable world's diagonal, less than twice
// its width 2 x kMaxLoadedCoordinate.
inline constexpr int32_t kMaxLoadedImpact = 4 * kMaxLoadedCoordinate;
bool IsLoadableImpact(int32_t timeToImpact);
// The gravities a loaded object may have. The object types give -5 (what
// rises) up to 20, and some effects are made with 0. A landing takes at most
// 16 x gravity off the bounce, which for a negative gravity is a lift: the
// risers' 80 stays below the speed at which a landing flies on, a stronger
// one throws the object up again at every landing, ever higher. Above, fifty
// times the heaviest type's still keeps a tick's fall in 32 bits.
inline constexpr int32_t kMinLoadedGravity = -5;
inline constexpr int32_t kMaxLoadedGravity = 1 << 10;
bool IsLoadableGravity(int32_t gravity);
// The weight of attackers a loaded object may have against it (each counts 1
// or 2, and a lost count can leave it a little below 0): far above twice any
// number of objects, so that a hundred times it stays in 32 bits.
inline constexpr int32_t kMaxLoadedAttackerLoad = 1 << 20;
// The highest object state; a loaded action or state above it is refused.
inline constexpr uint8_t kMaxObjectState = kObjectStateCount - 1;
