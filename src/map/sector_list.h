// Sector lists: for every block of 4 x 4 hexes, the objects standing in it,
// newest (highest id) first, singly linked through the objects' own sector links
// (BaseObject::GetSectorNext / SetSectorNext; the base class answers null, so
// only stat-bearing and mobile objects can be listed). A list links
// objects; it never owns them.
#pragma once

class BaseObject;

class SectorList {
public:
    // Makes the object the first of the list; false for null.
    bool PushFront(BaseObject* object);
    // Links the object before the first object of a lower id, so that the
    // order is the same whatever order the objects came in (a world loaded
    // from a save walks its sectors as the world that was saved). A new
    // object has the highest id and goes first. False for null.
    bool Insert(BaseObject* object);
    // Unlinks the object; false for null, an empty list or an object that is
    // not in this list (nothing changes then).
    bool Remove(BaseObject* object);
    // The first object for null, else the object linked after `object`.
    BaseObject* Next(BaseObject* object) const;
    // Removes the first object until the list is empty.
    void Clear();

    BaseObject* first = nullptr;
};
