#include "objects/footprint_bound.h"

#include "objects/object_type_table.h"

namespace {

// The figure of the thread's innermost open scope; -1 when none is open.
thread_local int32_t scoped = -1;

int32_t ReadWidest()
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table) return 0;
    int32_t widest = 0;
    for (const ObjectType& type : table->Types)
        if (type.FootprintRadius > widest) widest = type.FootprintRadius;
    return widest;
}

}  // namespace

int32_t WidestFootprintRadius() { return scoped >= 0 ? scoped : ReadWidest(); }

WidestFootprintScope::WidestFootprintScope() : outer_(scoped) { scoped = ReadWidest(); }

WidestFootprintScope::~WidestFootprintScope() { scoped = outer_; }
