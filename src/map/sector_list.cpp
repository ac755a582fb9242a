#include "map/sector_list.h"

#include "objects/base_object.h"

bool SectorList::PushFront(BaseObject* object)
{
    if (!object) return false;
    object->SetSectorNext(first);
    first = object;
    return true;
}

bool SectorList::Insert(BaseObject* object)
{
    if (!object) return false;
    if (!first || first->Id < object->Id) return PushFront(object);
    BaseObject* prev = first;
    while (BaseObject* next = prev->GetSectorNext()) {
        if (next->Id < object->Id) break;
        prev = next;
    }
    object->SetSectorNext(prev->GetSectorNext());
    prev->SetSectorNext(object);
    return true;
}

bool SectorList::Remove(BaseObject* object)
{
    if (!object || !first) return false;
    if (first == object) {
        first = object->GetSectorNext();
        object->SetSectorNext(nullptr);
        return true;
    }
    for (BaseObject* prev = first; prev; prev = prev->GetSectorNext()) {
        BaseObject* next = prev->GetSectorNext();
        if (next == object) {
            prev->SetSectorNext(object->GetSectorNext());
            object->SetSectorNext(nullptr);
            return true;
        }
    }
    return false;
}

BaseObject* SectorList::Next(BaseObject* object) const
{
    return object ? object->GetSectorNext() : first;
}

void SectorList::Clear()
{
    while (first) Remove(first);
}
