// The widest footprint of any object type: an object is never nearer than
// its hex's distance less (widest radius - 1), so a search within a reach
// can leave out hexes beyond reach + that much.
#pragma once

#include <cstdint>

// The largest FootprintRadius in the current type table (0 without a table).
// Inside a WidestFootprintScope, the figure read when the scope opened.
int32_t WidestFootprintRadius();

// Reads the table once for a stretch of work that rewrites no type record
// (an object pass of the world tick: type records change only through the
// table's set-ups and the definitions file, never from an object's update),
// so the searches in it do not read the whole table each time. Scopes nest.
class WidestFootprintScope {
public:
    WidestFootprintScope();
    ~WidestFootprintScope();
    WidestFootprintScope(const WidestFootprintScope&) = delete;
    WidestFootprintScope& operator=(const WidestFootprintScope&) = delete;

private:
    int32_t outer_;
};
