// The world every machine of a network game must hold alike, as the bytes a
// saved game writes of it, and their checksum.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/byte_io.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/tribe.h"

// A 64-bit FNV-1a over the world every machine must hold alike: the map,
// the tick, the tribes, the technology and every object as a saved game
// writes them, kept in `keep` for a look when the machines differ. Left out
// is what belongs to one machine only: its local player, its fog and
// redraw marks (also in the copy of a cell that a lying item or sawdust
// carries: exploring redraws the hexes about, on the explorer's machine
// alone), the display clock's readings in each object and the computer
// players, which run on the host alone, with the passenger tally they keep
// in the rafts.
inline std::string WorldChecksum(const std::filesystem::path& keep)
{
    Gamestate* gs = GetGamestate();
    // The tribes' statistics are counted anew from the objects, as a save
    // does, and for no machine's own player: jobs and items are counted for
    // what the local player commands, which differs by machine.
    const int32_t local = gs->localPlayer;
    gs->localPlayer = 0;
    for (int slot = 1; slot < kPlayerSlots; ++slot) gs->GetTribe(slot)->RecountStatistics(true);
    gs->localPlayer = local;
    // Each machine draws its own fog, from its own player's exploration,
    // and marks the hexes it has to draw again.
    HexMap* map = GetHexMap();
    std::vector<HexCell> shown(map->cells.get(), map->cells.get() + map->hexCount);
    for (int32_t i = 0; i < map->hexCount; ++i) {
        HexCell& cell = map->cells[i];
        cell.SetLocalFog(0);
        cell.SetTerrainDirty(false);
        cell.SetNeedsRedraw(false);
    }
    ByteWriter out;
    const bool mapWritten = map->WriteMap(out);
    std::copy(shown.begin(), shown.end(), map->cells.get());
    if (!mapWritten) return "no map";
    out.U32(gs->tick);
    std::ofstream listing(keep.string() + ".objects");
    for (const auto& tribe : gs->tribes) {
        listing << "@" << out.Size() << " tribe\n";
        if (!tribe->Write(out)) return "no tribe";
    }
    listing << "@" << out.Size() << " technology\n";
    if (!gs->technology->Write(out)) return "no technology";
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        listing << "@" << out.Size() << " " << o->Id << " type " << int(o->GetTypeIndex()) << " owner "
                << int(o->GetOwner()) << " at " << o->HexPosition.col << "," << o->HexPosition.row << " created "
                << o->CreationTick << "\n";
        // The display clock's readings: when it was last updated, drawn or
        // shifted, when its animation and the object began.
        const int32_t updated = o->LastUpdateClock, created = o->CreationClock;
        const uint32_t animated = o->AnimationStart, drawn = o->LastDisplayTime, shifted = o->LastShiftTime;
        o->LastUpdateClock = o->CreationClock = 0;
        o->AnimationStart = o->LastDisplayTime = o->LastShiftTime = 0;
        const uint8_t tally = o->GetAiGroup();
        o->SetAiGroup(0);
        // The marks this machine left in the cell a lying item or sawdust carries.
        uint32_t (&carried)[4] = o->ItemCell;
        const uint32_t kept[4] = {carried[0], carried[1], carried[2], carried[3]};
        HexCell cell;
        cell.w0 = carried[0], cell.w1 = carried[1], cell.w2 = carried[2], cell.w3 = carried[3];
        cell.SetLocalFog(0);
        cell.SetTerrainDirty(false);
        cell.SetDisplayMark(false);
        cell.SetNeedsRedraw(false);
        cell.SetSearchMarkGame(false);
        cell.SetSearchMarkWorker(false);
        carried[0] = cell.w0, carried[1] = cell.w1, carried[2] = cell.w2, carried[3] = cell.w3;
        const bool saved = o->Save(out);
        std::copy(kept, kept + 4, carried);
        o->LastUpdateClock = updated, o->CreationClock = created;
        o->AnimationStart = animated, o->LastDisplayTime = drawn, o->LastShiftTime = shifted;
        o->SetAiGroup(tally);
        if (!saved) return "no object";
    }
    const std::vector<uint8_t> bytes = out.Take();
    std::ofstream(keep, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

