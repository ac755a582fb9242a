// Neutral defaults: what any game object answers when its class does not
// take the operation over. Job work, breeding, exploration, food, key-frame work, plan markers and searches.
#include "objects/base_object.h"

// Work, breeding, exploration and drawing calls do nothing here, and each search or test has a
// fixed answer that ignores its arguments. Object searches return a null pointer, while position
// and cell searches return NoPosition or NoCoordinate, so callers must test a result before they
// use it.
void BaseObject::DoJobWork(bool) { }
void BaseObject::Resettle() { }
uint8_t BaseObject::GetThrowRange() { return 0; }
HexPos BaseObject::GetDoorHex(BaseObject*) { return NoPosition(); }
HexPos BaseObject::GetSeatHex(BaseObject*) { return NoPosition(); }
void BaseObject::GrowOlder() { }
bool BaseObject::CanBreed() { return false; }
void BaseObject::SeekBreedingPair() { }
bool BaseObject::MeetBreedingPair() { return false; }
void BaseObject::BearChild() { }
// A constant 0 that mixes none of the three arguments, so the result does not depend on either
// their order or their range.
int32_t BaseObject::InheritStat(int32_t, int32_t, int32_t) { return 0; }
void BaseObject::SeekNest() { }
void BaseObject::HatchAtNest() { }
bool BaseObject::IsHiveReady() { return false; }
// The object passed in is not looked at, so the answer is false for a null pointer as well.
bool BaseObject::IsFootprintExploredByOwner(BaseObject*) { return false; }
void BaseObject::RevealFootprintIfSeen(int32_t) { }
void BaseObject::RevealToExplorers() { }
void BaseObject::ExploreAround(bool) { }
void BaseObject::ExploreRim(bool) { }
// The value is dropped: GetFoodProduced and GetFoodNeeded below stay 0 whatever is passed.
void BaseObject::SetFoodOutput(uint8_t) { }
uint8_t BaseObject::GetFoodProduced() { return 0; }
uint8_t BaseObject::GetFoodNeeded() { return 0; }
bool BaseObject::PerformFrameAction() { return false; }
bool BaseObject::PerformWorkStroke() { return false; }
bool BaseObject::UpdateCorpse() { return false; }
void BaseObject::ResetSpriteFrame() { }
void BaseObject::FireJavelinVolley() { }
void BaseObject::PerformIdolStrike() { }
void BaseObject::UpdatePlanMarker() { }
void BaseObject::LinkRoadPlan() { }
void BaseObject::LinkTrenchPlan() { }
BaseObject*BaseObject::FindRecentRoadSignpost() { return nullptr; }
void BaseObject::DispatchFireFighters() { }
void BaseObject::DoNothing126() { }
void BaseObject::EmitCampfireSmoke(bool) { }
void BaseObject::PlaceFootprint(bool, bool) { }
// The one true answer in this group: boarding reports success although no raft is looked for and
// nothing moves.
bool BaseObject::BoardRaftHere(bool) { return true; }
BaseObject*BaseObject::FindRaftAt(int32_t, int32_t, int32_t) { return nullptr; }
BaseObject*BaseObject::FindOwnBuilding(int32_t) { return nullptr; }
BaseObject*BaseObject::FindNearestOwnWithJob(int32_t) { return nullptr; }
BaseObject*BaseObject::FindNearestDamagedStructure() { return nullptr; }
BaseObject*BaseObject::FindNearestOwnOfType(int32_t, int32_t) { return nullptr; }
BaseObject*BaseObject::FindMate() { return nullptr; }
// Takes no part in the null convention of the object searches above: the result is a value, and
// emptiness has to be read from the coordinate itself.
HexCoord BaseObject::FindNearestItemCell(int32_t) { return NoCoordinate(); }
HexCoord BaseObject::FindNearestSeaCell() { return NoCoordinate(); }
HexCoord BaseObject::FindNearestCell() { return NoCoordinate(); }
bool BaseObject::StandsOnSand() { return false; }
bool BaseObject::WalkFootprintCondition2() { return false; }
bool BaseObject::StandsInTar() { return false; }
bool BaseObject::ApplyCreatureEffect(int32_t) { return false; }
bool BaseObject::BecomeShaman(int32_t) { return false; }
bool BaseObject::BecomeHero(int32_t) { return false; }
bool BaseObject::CanDoJob(int32_t) { return false; }
bool BaseObject::CanAttackWalls() { return false; }
bool BaseObject::CanFetchItem(int32_t) { return false; }
bool BaseObject::CanCarryWorkItem() { return false; }
