/*
 * Keeps the object links and the array in step, so that either gives the same order. PushFront and
 * Insert only choose a place and leave the linking to LinkAt, while Clear empties the list through
 * Remove. Each change also raises the count by which a walk notices it.
 */
#include "map/sector_list.h"

#include <algorithm>

#include "objects/base_object.h"

void SectorList::LinkAt(size_t at, BaseObject* object)
{
    if (!store_) store_ = std::make_unique<Store>();
    std::vector<BaseObject*>& objects = store_->objects;
    // The successor is read before the insertion below shifts the array; at the end the link
    // becomes null.
    object->SetSectorNext(at < objects.size() ? objects[at] : nullptr);
    if (at == 0) first = object;
    else objects[at - 1]->SetSectorNext(object);
    objects.insert(objects.begin() + std::ptrdiff_t(at), object);
    ++store_->changes;
}

bool SectorList::PushFront(BaseObject* object)
{
    if (!object) return false;
    LinkAt(0, object);
    return true;
}

bool SectorList::Insert(BaseObject* object)
{
    if (!object) return false;
    // Before the first object of a lower id; the array holds the objects in
    // link order, so no object's link is read to find the place.
    const std::vector<BaseObject*>& objects = Objects();
    // Equal ids are passed over: among ids 9, 5, 2 a new 5 goes to place 2, after the old one.
    size_t at = 0;
    while (at < objects.size() && !(objects[at]->Id < object->Id)) ++at;
    LinkAt(at, object);
    return true;
}

bool SectorList::Remove(BaseObject* object)
{
    if (!object || !first || !store_) return false;
    std::vector<BaseObject*>& objects = store_->objects;
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return false;
    const size_t at = size_t(found - objects.begin());
    // Taken before the erase, which moves the later objects down.
    BaseObject* const after = at + 1 < objects.size() ? objects[at + 1] : nullptr;
    if (at == 0) first = after;
    else objects[at - 1]->SetSectorNext(after);
    object->SetSectorNext(nullptr);
    objects.erase(found);
    ++store_->changes;
    return true;
}

BaseObject* SectorList::Next(BaseObject* object) const
{
    return object ? object->GetSectorNext() : first;
}

void SectorList::Clear()
{
    while (first) Remove(first);
}
