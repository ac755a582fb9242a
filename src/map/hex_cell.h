// One hex cell of the map: four packed 32-bit words. This file is the only
// place that knows where each field lies; everybody else reads and writes
// cells through the named accessors below.
//
// Setters never wrap a value into its neighbours' bits: numeric fields clamp
// to their range (heights to 0..1022), flags take bit 0 of the argument.
#pragma once

#include <cstdint>

#include "core/id_enum.h"
#include "map/ground_type.h"
#include "map/liquid_type.h"

struct HexCell {
    uint32_t w0, w1, w2, w3; // left uninitialised so a large array costs one pass to fill

    // ---- word 0 ----
    int32_t Height() const { return int32_t(Get(w0, 0, 10)); }
    void SetHeight(int32_t v) { Put(w0, 0, 10, ClampLevel(v)); }
    int32_t Ground() const { return int32_t(Get(w0, 10, 6)); }
    // Types outside 0..63 are stored as GroundType::Invalid.
    void SetGround(int32_t v)
    {
        Put(w0, 10, 6, (v < 0 || v > 63) ? uint32_t(ToUnderlying(GroundType::Invalid)) : uint32_t(v));
    }
    int32_t GroundVariant() const { return int32_t(Get(w0, 16, 2)); }
    void SetGroundVariant(int32_t v) { Put(w0, 16, 2, uint32_t(v) & 3u); }
    bool LavaCooling() const { return Get(w0, 18, 1); }
    void SetLavaCooling(bool on) { Put(w0, 18, 1, on); }
    uint32_t ExploredMask() const { return Get(w0, 19, 8); }
    void SetExploredMask(uint32_t v) { Put(w0, 19, 8, v & 0xffu); }
    int32_t ItemOwner() const { return int32_t(Get(w0, 27, 4)); }
    void SetItemOwnerBits(int32_t v) { Put(w0, 27, 4, (v < 0 || v > 15) ? 0u : uint32_t(v)); }
    bool RaftHere() const { return Get(w0, 31, 1); }
    void SetRaftHere(bool on) { Put(w0, 31, 1, on); }

    // ---- word 1 ----
    LiquidType Liquid() const { return LiquidType(Get(w1, 0, 4)); }
    void SetLiquid(LiquidType v) { Put(w1, 0, 4, Clamp(ToUnderlying(v), 15)); }
    int32_t LiquidLevel() const { return int32_t(Get(w1, 4, 10)); }
    void SetLiquidLevel(int32_t v) { Put(w1, 4, 10, ClampLevel(v)); }
    int32_t Item() const { return int32_t(Get(w1, 14, 7)); }
    void SetItemBits(int32_t v) { Put(w1, 14, 7, Clamp(v, 127)); }
    int32_t ItemAmount() const { return int32_t(Get(w1, 21, 7)); }
    void SetItemAmount(int32_t v) { Put(w1, 21, 7, Clamp(v, 127)); }
    int32_t ItemVariant() const { return int32_t(Get(w1, 28, 3)); }
    void SetItemVariant(int32_t v) { Put(w1, 28, 3, Clamp(v, 7)); }
    bool NeedsRedraw() const { return Get(w1, 31, 1); }
    void SetNeedsRedraw(bool on) { Put(w1, 31, 1, on); }

    // ---- word 2 ----
    bool Tarred() const { return Get(w2, 0, 1); }
    void SetTarred(bool on) { Put(w2, 0, 1, on); }
    bool Burning() const { return Get(w2, 1, 1); }
    void SetBurning(bool on) { Put(w2, 1, 1, on); }
    bool Burnt() const { return Get(w2, 2, 1); }
    void SetBurnt(bool on) { Put(w2, 2, 1, on); }
    bool Poisoned() const { return Get(w2, 3, 1); }
    void SetPoisoned(bool on) { Put(w2, 3, 1, on); }
    bool TerrainDirty() const { return Get(w2, 4, 1); }
    void SetTerrainDirty(bool on) { Put(w2, 4, 1, on); }
    bool DisplayMark() const { return Get(w2, 5, 1); }
    void SetDisplayMark(bool on) { Put(w2, 5, 1, on); }
    // Occupied storeys: bit s = storey s (levels 36s..36s+35), s = 0..15.
    uint32_t Storeys() const { return Get(w2, 6, 16); }
    void SetStoreys(uint32_t mask) { Put(w2, 6, 16, mask & 0xffffu); }
    int32_t MoveLimit() const { return int32_t(Get(w2, 22, 3)); }
    void SetMoveLimit(int32_t v) { Put(w2, 22, 3, Clamp(v, 7)); }
    bool SearchMarkGame() const { return Get(w2, 25, 1); }
    void SetSearchMarkGame(bool on) { Put(w2, 25, 1, on); }
    bool SearchMarkWorker() const { return Get(w2, 26, 1); }
    void SetSearchMarkWorker(bool on) { Put(w2, 26, 1, on); }
    int32_t LocalFog() const { return int32_t(Get(w2, 27, 5)); }
    void SetLocalFog(int32_t v) { Put(w2, 27, 5, Clamp(v, 31)); }

    // ---- word 3 ----
    int32_t Occlusion() const { return int32_t(Get(w3, 0, 7)); }
    void SetOcclusion(int32_t v) { Put(w3, 0, 7, Clamp(v, 127)); }
    bool WallJoinUpLeft() const { return Get(w3, 7, 1); }
    void SetWallJoinUpLeft(bool on) { Put(w3, 7, 1, on); }
    bool WallJoinUp() const { return Get(w3, 8, 1); }
    void SetWallJoinUp(bool on) { Put(w3, 8, 1, on); }
    bool WallJoinUpRight() const { return Get(w3, 9, 1); }
    void SetWallJoinUpRight(bool on) { Put(w3, 9, 1, on); }
    bool FootprintStoreys() const { return Get(w3, 14, 1); }
    void SetFootprintStoreys(bool on) { Put(w3, 14, 1, on); }
    bool EdgeRight() const { return Get(w3, 15, 1); }
    void SetEdgeRight(bool on) { Put(w3, 15, 1, on); }
    bool EdgeTop() const { return Get(w3, 16, 1); }
    void SetEdgeTop(bool on) { Put(w3, 16, 1, on); }
    int32_t DisplayEdge() const { return int32_t(Get(w3, 17, 2)); }
    void SetDisplayEdge(int32_t v) { Put(w3, 17, 2, uint32_t(v) & 3u); }
    bool DropEdge() const { return Get(w3, 19, 1); }
    void SetDropEdge(bool on) { Put(w3, 19, 1, on); }
    bool CollectReserved() const { return Get(w3, 20, 1); }
    void SetCollectReserved(bool on) { Put(w3, 20, 1, on); }
    bool EdgeLiquid() const { return Get(w3, 21, 1); }
    void SetEdgeLiquid(bool on) { Put(w3, 21, 1, on); }
    bool FloodMark() const { return Get(w3, 22, 1); }
    void SetFloodMark(bool on) { Put(w3, 22, 1, on); }
    bool ItemEnding() const { return Get(w3, 23, 1); }
    void SetItemEnding(bool on) { Put(w3, 23, 1, on); }
    bool ItemObject() const { return Get(w3, 24, 1); }
    void SetItemObject(bool on) { Put(w3, 24, 1, on); }

    // The cell of a new map: grass, variant 3, height 30, everything else 0.
    static HexCell NewGrass()
    {
        HexCell c{0, 0, 0, 0};
        c.SetHeight(30);
        c.SetGround(ToUnderlying(GroundType::Grass));
        c.SetGroundVariant(3);
        return c;
    }

    // The bits one machine alone sets: its own player's fog, its display's
    // redraw marks and the marks of a route search in progress. A saved game
    // keeps them; the world checksum the machines compare leaves them out.
    static HexCell PerMachineBits()
    {
        HexCell c{0, 0, 0, 0};
        c.SetNeedsRedraw(true);
        c.SetTerrainDirty(true);
        c.SetDisplayMark(true);
        c.SetSearchMarkGame(true);
        c.SetSearchMarkWorker(true);
        c.SetLocalFog(31);
        return c;
    }

private:
    static uint32_t Get(uint32_t word, int shift, int bits)
    {
        return (word >> shift) & ((1u << bits) - 1u);
    }
    static void Put(uint32_t& word, int shift, int bits, uint32_t value)
    {
        const uint32_t mask = ((1u << bits) - 1u) << shift;
        word = (word & ~mask) | ((value << shift) & mask);
    }
    static uint32_t Clamp(int32_t v, int32_t max) { return uint32_t(v < 0 ? 0 : (v > max ? max : v)); }
    static uint32_t ClampLevel(int32_t v) { return Clamp(v, 1022); }
};

static_assert(sizeof(HexCell) == 16, "a cell is four 32-bit words");
