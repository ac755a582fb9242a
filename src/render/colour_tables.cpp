#include "render/colour_tables.h"

namespace {
ColourTables* g_colourTables = nullptr;
}

ColourTables::ColourTables()
{
    g_colourTables = this;
}

ColourTables::~ColourTables()
{
    if (g_colourTables == this) g_colourTables = nullptr;
}

ColourTables* ColourTables::Get()
{
    return g_colourTables;
}
