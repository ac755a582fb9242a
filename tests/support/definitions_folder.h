// A test's object-type table keeps its definitions file in a folder of the
// test's own. A world made, saved or loaded with the table reads that file
// and writes it back; in the folder the tests run in, a later test (or the
// game started there) would read what an earlier one left.
#pragma once

#include "objects/object_type_table.h"

#include <filesystem>
#include <utility>

inline void KeepDefinitionsIn(ObjectTypeTable& table, const std::filesystem::path& folder)
{
    ObjectTypeServices services = table.Services();
    services.DefinitionsDir = [dir = folder.string()] { return dir; };
    table.SetServices(std::move(services));
}
