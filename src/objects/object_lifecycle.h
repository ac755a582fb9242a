// Object identity helpers that live beside BaseObject: the id counter and
// the counted object holder.
// Game thread only.
#pragma once

#include <cstdint>

class BaseObject;

// ---- ids ----
// The id counter starts at 1 and goes back to 1 when a game ends. A new
// object takes the counter's value and raises it by one.
int32_t TakeNextObjectId();
int32_t PeekNextObjectId();
void ResetObjectIds();
// Loading a saved game or scenario: the counter is 0 before the first object,
// follows the largest id read, and is one above it after the last object.
void BeginLoadedObjectIds();
void NoteLoadedObjectId(int32_t id);
void EndLoadedObjectIds();

// ---- counted references ----
// Keeps a counted reference to an object (or none).
struct ObjectHolder {
    BaseObject* object = nullptr;
};
// Pins the object into the holder (releasing what it held before); false,
// with the holder empty, when the object is null or deleted.
bool HoldObjectRef(ObjectHolder& holder, BaseObject* object);
// Releases the held object, if any; the holder is empty afterwards.
void ReleaseObjectRef(ObjectHolder& holder);
