/*
 * Keeps the link in use, a pointer that is never null, and lists the sprite ids of the world's
 * objects.
 */
#include "files/file_link.h"

#include "objects/base_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <algorithm>

namespace {
FileLink g_neutralLink;
FileLink* g_link = &g_neutralLink;
}  // namespace

FileLink& GetFileLink() { return *g_link; }

void SetFileLink(FileLink* link) { g_link = link ? link : &g_neutralLink; }

std::vector<int32_t> WorldObjectSpriteIds()
{
    std::vector<int32_t> ids;
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return ids;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) ids.push_back(o->Type);
    std::sort(ids.begin(), ids.end());
    // unique drops only equal neighbours, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}
