// Neutral defaults: what any game object answers when its class does not
// take the operation over. Mobile-object extension, activities and their queries.
#include "objects/base_object.h"

// Activity calls return at once with no effect, and the searches answer that nothing was found, so
// code holding a plain BaseObject can call them without a class test. The two extension calls move
// nothing through the reader or writer and still report success.
bool BaseObject::ReadAnimateExtension(ByteReader&) { return true; }
bool BaseObject::WriteAnimateExtension(ByteWriter&) { return true; }
void BaseObject::RunActivity(bool) { }
void BaseObject::ActMove() { }
void BaseObject::ActOnTarget() { }
void BaseObject::ActUseSecondTarget() { }
void BaseObject::ActGoToConstruction() { }
void BaseObject::ActFollow() { }
void BaseObject::ActAttack() { }
void BaseObject::ActGoToSecondTarget() { }
void BaseObject::ActAttackCell() { }
void BaseObject::Strike() { }
void BaseObject::ActWander() { }
void BaseObject::ActIdle() { }
void BaseObject::Roam() { }
void BaseObject::ResumeJob() { }
bool BaseObject::FindEnemyWall() { return false; }
bool BaseObject::FindMaterialSource(int32_t, int32_t, int32_t) { return false; }
bool BaseObject::TakeUpResearch() { return false; }
bool BaseObject::FindConstructionWork(int32_t, int32_t) { return false; }
void BaseObject::BoardNearbyRaft() { }
bool BaseObject::GoToKnownResource(int32_t) { return false; }
void BaseObject::Explore() { }
bool BaseObject::FindQuarryCell(int32_t) { return false; }
bool BaseObject::QuarryGroundLeft() { return false; }
bool BaseObject::IsHiddenByTerrain() { return false; }
// True where the neighbouring queries say false: the display code takes false as a move in
// progress and would then work out a position from walk rate or velocity.
bool BaseObject::IsBetweenSteps() { return true; }
bool BaseObject::IsFlyingClass() { return false; }
uint8_t BaseObject::GetStrikePause() { return 0; }
uint16_t BaseObject::GetTaskGeneration() { return 0; }
// GetTaskGeneration stays 0 however often this runs, so two readings compared on such an object
// show no change.
void BaseObject::BumpTaskGeneration() { }
