// Sector lists: for every block of 4 x 4 hexes, the objects standing in it,
// newest first, singly linked through the objects' own sector links
// (BaseObject::GetSectorNext / SetSectorNext; the base class answers null, so
// only stat-bearing and mobile objects can be listed). A list links
// objects; it never owns them.
#pragma once

class BaseObject;

class SectorList {
public:
    // Makes the object the first of the list; false for null.
    bool PushFront(BaseObject* object);
    // Unlinks the object; false for null, an empty list or an object that is
    // not in this list (nothing changes then).
    bool Remove(BaseObject* object);
    // The first object for null, else the object linked after `object`.
    BaseObject* Next(BaseObject* object) const;
    // Removes the first object until the list is empty.
    void Clear();

    BaseObject* first = nullptr;
};
