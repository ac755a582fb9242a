// AnimateObject work fields: build and collect sites, work values and the
// work flag word.
#include "objects/animate_object.h"

uint8_t AnimateObject::GetBuildType() { return BuildType; }
void AnimateObject::SetBuildType(uint8_t type) { BuildType = type; }
HexCoord AnimateObject::GetBuildSite() { return BuildSite; }
void AnimateObject::SetBuildSite(int32_t column, int32_t row) { BuildSite = HexCoord{column, row}; }
uint8_t AnimateObject::GetWorkKind() { return WorkKind; }
void AnimateObject::SetWorkKind(uint8_t kind) { WorkKind = kind; }
HexCoord AnimateObject::GetCollectSite() { return CollectSite; }
uint8_t AnimateObject::GetWantedItem() { return WantedItem; }
void AnimateObject::SetWantedItem(uint8_t kind) { WantedItem = kind; }
int32_t AnimateObject::GetWorkValue() { return WorkValue; }
void AnimateObject::SetWorkValue(int32_t v) { WorkValue = v; }
uint8_t AnimateObject::GetWorkByte() { return WorkByte; }
void AnimateObject::SetWorkByte(uint8_t v) { WorkByte = v; }
int32_t AnimateObject::GetWorkValue2() { return WorkValue2; }
void AnimateObject::SetWorkValue2(int32_t v) { WorkValue2 = v; }
uint8_t AnimateObject::GetWorkCodeA() { return uint8_t(WorkFlags & kWkCodeAMask); }
void AnimateObject::SetWorkCodeA(uint8_t v) { WorkFlags = (WorkFlags & ~uint32_t(kWkCodeAMask)) | v; }
uint8_t AnimateObject::GetWorkStrokes() { return uint8_t((WorkFlags & kWkStrokesMask) >> kWkStrokesShift); }

void AnimateObject::SetWorkStrokes(uint8_t v)
{
    WorkFlags = (WorkFlags & ~uint32_t(kWkStrokesMask)) | (uint32_t(v) << kWkStrokesShift);
    GetState(true);
}

uint8_t AnimateObject::GetWorkCodeC() { return uint8_t((WorkFlags & kWkCodeCMask) >> kWkCodeCShift); }
void AnimateObject::SetWorkCodeC(uint8_t v) { WorkFlags = (WorkFlags & ~uint32_t(kWkCodeCMask)) | (uint32_t(v) << kWkCodeCShift); }
bool AnimateObject::IsPaired() { return (WorkFlags & kWkPaired) != 0; }
void AnimateObject::SetPaired(bool on) { SetWorkFlag(kWkPaired, on); }
bool AnimateObject::IsPractising() { return (WorkFlags & kWkPractising) != 0; }
void AnimateObject::SetPractising(bool on) { SetWorkFlag(kWkPractising, on); GetState(true); }
