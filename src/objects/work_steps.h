// The small steps the work actions of mobile objects share: what a hex
// item's record says about gathering it, the site position of a build or
// collect site, starting the dig and the take-or-put animations, turning
// toward a hex, and ending a task. Only the work-action files include this
// header. Game thread only; every random draw is GameRandom.
#pragma once

#include <cstdint>

#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/work_kind_id.h"

class Tribe;

namespace workstep {

// What a hex item's record says about working it. The record's generic
// bytes carry these meanings for the work actions.
inline const HexItemRecord& ItemOf(int32_t item) { return HexMap::ItemRecord(item); }
// Worked a while (trees, plants, the skeleton) before it yields.
inline bool NeedsWork(int32_t item) { return ItemOf(item).Toughness != 0; }
// How many hexes away a unit may work it.
inline int32_t SizeClass(int32_t item) { return ItemOf(item).ItemRadius; }
// A wood-giving item that yields only while the cell's amount lasts.
inline bool AmountLimited(int32_t item) { return ItemOf(item).ItemStoreys != 0; }
// The item's height in storeys as the reach test compares it.
inline int32_t ShapeClass(int32_t item) { return ItemOf(item).ItemSpread; }
inline bool GivesWood(int32_t item) { return ItemOf(item).UseFlagA != 0; }
inline bool GivesStone(int32_t item) { return ItemOf(item).UseFlagB != 0; }
inline bool GivesBone(int32_t item) { return ItemOf(item).UseFlagC != 0; }
// The creature an egg hatches, 0 for anything else.
inline int32_t HatchType(int32_t item) { return item >= HexItemId::SaurianEgg && item <= HexItemId::TRexEgg ? ItemOf(item).UseAmount : 0; }
// A plant cut down over several strokes.
inline bool MultiStroke(int32_t item) { return (ItemOf(item).ItemFlags & kHexItemChoppable) != 0; }

// Whether a build order may name the type: one with building costs, or the
// Wood Field, whose planned sites are joined through the same order.
bool IsBuildOrderType(int32_t type);

// The type record of the object's type or of a type number (null when none).
const ObjectType* TypeOf(int32_t type);
int32_t FootprintOf(int32_t type);

// A site hex as a position: level 0, or -1 when a coordinate is negative.
inline HexPos SitePos(HexCoord site) { return HexPos(site.col, site.row); }
inline bool HasSite(HexCoord site) { return site.col != -1 || site.row != -1; }

// The unit's tribe by its last owner; null for a negative or unknown owner.
Tribe* LastOwnerTribe(BaseObject& o);
// The state a structure shows now.
inline uint8_t StateOf(BaseObject* o) { return o ? o->GetState(false) : 0; }

// Ends the unit's task the way the work actions do.
inline void EndTask(BaseObject& o) { o.ClearTask(false, 0, true, true); }
// Sends the unit toward a site (level 0) with activity 5.
void GoToSite(BaseObject& o, HexCoord site);
// Sends the unit to use a building (its hex) with activity 3.
void GoToBuilding(BaseObject& o, BaseObject& building);

// The take animation (action 12 forward, from frame 0).
void StartTake(BaseObject& o);
// The put animation (action 12 backward, from its last frame).
void StartPut(BaseObject& o);
// The dig or work animation (action 8), its frame restarting unless the
// unit already works.
void StartDig(BaseObject& o);
// The unit's strength with bonus, 1 for 0.
int32_t StrengthAtLeastOne(BaseObject& o);
// Cromagnon men and Saurians take longer strokes.
inline bool SlowStrokes(int32_t type) { return type == ObjectTypeId::CromagnonMale || type == ObjectTypeId::Saurian; }

// Turns the unit toward a hex: the world variant points from the hex's
// centre back to the unit's and turns round, with a level step up or down;
// the hex variant takes the hex direction with its level step. Both clear
// the level step when the levels differ by less than 36 per hex of distance.
void FaceWorld(BaseObject& o, int32_t col, int32_t row, int32_t level);
void FaceHex(BaseObject& o, int32_t col, int32_t row, int32_t level);
// The build action's facing: the world direction toward a hex, level step 0.
void FaceSite(BaseObject& o, int32_t col, int32_t row);

// The 3 x 3 sectors around a hex, sector dx -1..1 outermost and dy inside,
// each from its first object to its last.
template <class Visit>
void ForEachNear(int32_t col, int32_t row, Visit visit)
{
    HexMap* map = GetHexMap();
    if (!map) return;
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (BaseObject* other = map->NextObjectInSector(nullptr, col, row, dx, dy); other;
                 other = map->NextObjectInSector(other, col, row, dx, dy))
                if (!visit(other)) return;
}

// Removes a signpost, marker post, road or trench object: it leaves no
// remains and vanishes.
void RemovePlanObject(BaseObject& plan);

}  // namespace workstep
