// AnimateObject work fields: build and collect sites, work values and the
// work flag word.
#include "objects/animate_object.h"

#include "map/hex_map.h"

// Holds the accessors for what a unit is working on: where it builds, where it collects, and some
// small work values. Several of those values share the word WorkFlags; their setters clear their
// own bits and then put in the new value, so the neighbours in the word stay as they were.
// SetCollectSite also moves a reservation from one map cell to another, and setting the countdown
// or the practising flag recomputes the stored State at once.
uint8_t AnimateObject::GetBuildType() { return BuildType; }
void AnimateObject::SetBuildType(uint8_t type) { BuildType = type; }
HexCoord AnimateObject::GetBuildSite() { return BuildSite; }
void AnimateObject::SetBuildSite(int32_t column, int32_t row) { BuildSite = HexCoord{column, row}; }
uint8_t AnimateObject::GetWorkKind() { return WorkKind; }
void AnimateObject::SetWorkKind(uint8_t kind) { WorkKind = kind; }
HexCoord AnimateObject::GetCollectSite() { return CollectSite; }

// The reserved cell keeps other gatherers of a human player away; a computer
// player's units and ownerless ones reserve nothing.
void AnimateObject::SetCollectSite(int32_t column, int32_t row)
{
    HexMap* map = GetHexMap();
    if (map) {
        // The old cell is released before the new one is reserved, so choosing the same site again
        // leaves it reserved. Without a map the site is still stored and no reservation changes.
        if (HexCell* old = map->GetCell(CollectSite.col, CollectSite.row)) old->SetCollectReserved(false);
    }
    CollectSite = HexCoord{column, row};
    if (map && !IsComputerControlled()) {
        if (HexCell* cell = map->GetCell(column, row)) cell->SetCollectReserved(true);
    }
}
uint8_t AnimateObject::GetWantedItem() { return WantedItem; }
void AnimateObject::SetWantedItem(uint8_t kind) { WantedItem = kind; }
int32_t AnimateObject::GetPracticeStart() { return PracticeStart; }
void AnimateObject::SetPracticeStart(int32_t v) { PracticeStart = v; }
uint8_t AnimateObject::GetSpareByte2() { return SpareByte2; }
void AnimateObject::SetSpareByte2(uint8_t v) { SpareByte2 = v; }
int32_t AnimateObject::GetTaskArgument() { return TaskArgument; }
void AnimateObject::SetTaskArgument(int32_t v) { TaskArgument = v; }
uint8_t AnimateObject::GetSpareWorkByte() { return uint8_t(WorkFlags & kWkSpareByteMask); }
void AnimateObject::SetSpareWorkByte(uint8_t v) { WorkFlags = (WorkFlags & ~uint32_t(kWkSpareByteMask)) | v; }
uint8_t AnimateObject::GetWorkCountdown() { return uint8_t((WorkFlags & kWkCountdownMask) >> kWkCountdownShift); }

void AnimateObject::SetWorkCountdown(uint8_t v)
{
    WorkFlags = (WorkFlags & ~uint32_t(kWkCountdownMask)) | (uint32_t(v) << kWkCountdownShift);
    // GetState(false) returns the stored State without working it out again, so the new countdown
    // has to be taken into it here.
    GetState(true);
}

uint8_t AnimateObject::GetLastMaterial() { return uint8_t((WorkFlags & kWkLastMaterialMask) >> kWkLastMaterialShift); }
void AnimateObject::SetLastMaterial(uint8_t v) { WorkFlags = (WorkFlags & ~uint32_t(kWkLastMaterialMask)) | (uint32_t(v) << kWkLastMaterialShift); }
void AnimateObject::SetMating(bool on) { SetWorkFlag(kWkMating, on); }
bool AnimateObject::IsPractising() { return (WorkFlags & kWkPractising) != 0; }
void AnimateObject::SetPractising(bool on) { SetWorkFlag(kWkPractising, on); GetState(true); }
