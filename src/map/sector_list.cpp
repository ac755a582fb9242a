#include "map/sector_list.h"

#include "objects/base_object.h"

bool SectorList::PushFront(BaseObject* object)
{
    if (!object) return false;
    object->SetSectorNext(first);
    first = object;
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
