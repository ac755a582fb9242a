#include "map/sector_list.h"

#include <algorithm>

#include "objects/base_object.h"

void SectorList::LinkAt(size_t at, BaseObject* object)
{
    object->SetSectorNext(at < objects_.size() ? objects_[at] : nullptr);
    if (at == 0) first = object;
    else objects_[at - 1]->SetSectorNext(object);
    objects_.insert(objects_.begin() + std::ptrdiff_t(at), object);
    ++changes_;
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
    size_t at = 0;
    while (at < objects_.size() && !(objects_[at]->Id < object->Id)) ++at;
    LinkAt(at, object);
    return true;
}

bool SectorList::Remove(BaseObject* object)
{
    if (!object || !first) return false;
    const auto found = std::find(objects_.begin(), objects_.end(), object);
    if (found == objects_.end()) return false;
    const size_t at = size_t(found - objects_.begin());
    BaseObject* const after = at + 1 < objects_.size() ? objects_[at + 1] : nullptr;
    if (at == 0) first = after;
    else objects_[at - 1]->SetSectorNext(after);
    object->SetSectorNext(nullptr);
    objects_.erase(found);
    ++changes_;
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
