// The small value types that name places in the world: a hex, a hex with a
// height, a step between hexes and a point in world space. Plain data, cheap
// to include everywhere; the arithmetic on them lives in hex_geometry.cpp.
#pragma once

#include <cstdint>

struct HexPos;
struct WorldPos;
struct WorldPoint;

// World scale: one map unit is 1024 world units.
inline constexpr int32_t kWorldColumn = 21504;   // 21 map units per column
inline constexpr int32_t kWorldRow = 24576;      // 24 map units per row
inline constexpr int32_t kWorldOddShift = 12288; // odd columns lie half a row lower
inline constexpr int32_t kWorldLevel = 1024;     // one level unit
inline constexpr int32_t kStoreyHeight = 36;     // level units per storey
inline constexpr int32_t kMaxLevel = 1022;       // highest valid level

// Directions, clockwise on screen: 0 up, 1 up-right, 2 down-right, 3 down,
// 4 down-left, 5 up-left; 255 is none.
inline constexpr uint8_t kNoDirection = 255;

// Maps any direction number to 0..5; values from -32772 up wrap as a positive
// modulo (-1 gives 5).
int NormalizeDirection(int d);

// A step between neighbouring hexes, optionally one storey up or down.
// Passed around packed as byte 0 dir, byte 1 levelStep, byte 2 valid.
struct HexDirection {
    int8_t dir = int8_t(kNoDirection);
    int8_t levelStep = 0;
    uint8_t valid = 1;

    static HexDirection None() { return HexDirection{}; }
    static HexDirection Of(int d, int step = 0, int isValid = 1)
    {
        HexDirection h;
        h.dir = int8_t(d);
        h.levelStep = int8_t(step);
        h.valid = uint8_t(isValid);
        return h;
    }
    uint8_t Dir() const { return uint8_t(dir); }

    void SetDir(int d);
    void SetNone() { *this = HexDirection{}; }
    void SetLevelStep(int s);
    uint8_t GetDir() const;
    HexDirection Rotate(int n) const;
    HexDirection RotateBack(int n) const;
    HexDirection Opposite() const;
    int8_t TurnTo(const HexDirection& other) const;

    uint32_t Packed() const { return uint32_t(uint8_t(dir)) | uint32_t(uint8_t(levelStep)) << 8 | uint32_t(valid) << 16; }
    static HexDirection FromPacked(uint32_t v) { return Of(int8_t(v & 0xff), int8_t((v >> 8) & 0xff), uint8_t((v >> 16) & 0xff)); }

    bool operator==(const HexDirection&) const = default;
};

// A hex cell by column and row. Odd columns lie half a hex lower.
struct HexCoord {
    int32_t col = -1;
    int32_t row = -1;

    static HexCoord None() { return HexCoord{}; }
    static HexCoord At(int32_t c, int32_t r) { return HexCoord{c, r}; }

    void Set(int32_t c, int32_t r) { col = c; row = r; }
    HexCoord Copy() const { return *this; }
    HexPos ToPos() const;
    void Step(int dir);
    void SetNeighbour(int32_t c, int32_t r, int dir);
    void StepBy(HexDirection d);
    void SetNeighbourBy(int32_t c, int32_t r, HexDirection d);
    HexCoord StepToward(int32_t c, int32_t r);
    WorldPoint ToWorld() const;
    WorldPos ToWorldPos() const;
    // Number of neighbour steps from this hex to (c, r).
    int32_t HexDistance(int32_t c, int32_t r) const;
    HexDirection DirectionTo(int32_t c, int32_t r) const;
    // Straight distance between the centres of this hex and (c, r) in rows,
    // rounded down; symmetric. Offsets beyond any map answer a value above
    // every spacing radius.
    int32_t CentreDistanceTo(int32_t c, int32_t r) const;

    // Whether col or row differs from this coordinate.
    bool Differs(int32_t c, int32_t r) const { return c != col || r != row; }
    bool operator==(const HexCoord&) const = default;
};

// A hex with a height in level units (0..1022; one storey is 36 units).
struct HexPos {
    int32_t col = -1;
    int32_t row = -1;
    int32_t level = -1;

    HexPos() = default;
    // Level 0, or -1 when the column or the row is negative.
    HexPos(int32_t c, int32_t r) : col(c), row(r), level((c < 0 || r < 0) ? -1 : 0) {}
    HexPos(int32_t c, int32_t r, int32_t l) : col(c), row(r), level(l) {}
    static HexPos None() { return HexPos{}; }

    void Step(HexDirection d);
    void SetNeighbourBy(int32_t c, int32_t r, int32_t l, HexDirection d);
    void SetNeighbour(int32_t c, int32_t r, int32_t l, int dir);
    WorldPos ToWorld() const;
    int32_t DistanceTo(int32_t c, int32_t r) const;
    HexDirection DirectionTo(int32_t c, int32_t r, int32_t l) const;
    HexDirection StepDirectionTo(int32_t c, int32_t r, int32_t l) const;

    bool operator==(const HexPos&) const = default;
};

// A point in world space without height (1024 units per map unit).
struct WorldPoint {
    int32_t x = 0;
    int32_t y = 0;

    HexCoord ToHexCoord() const;
    HexDirection DirectionTo(int32_t tx, int32_t ty) const;

    bool operator==(const WorldPoint&) const = default;
};

// A point in world space (1024 units per map unit).
struct WorldPos {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    HexPos ToHexPos() const;

    bool operator==(const WorldPos&) const = default;
};
