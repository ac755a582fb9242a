// A player's hand on the interface, with no window: the orders go out by the
// game's own paths, as the world view and the side bar send them. A click
// with units selected goes through the view's click orders (the cursor's
// decision and the commands sent, click_orders.h), a job and the weapon
// button through the command panel's vocabulary, a building through the
// placement click. What the player chooses (which units, where to click) is
// the test's; what the click means is the game's.
#pragma once

#include "play_world.h"

#include "app/click_orders.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "ui/command_vocabulary.h"

#include <algorithm>
#include <vector>

namespace play {

// Each race's hut, carver and armory (index: the race, 1 to 3).
constexpr int32_t kHutOf[4] = {0, ToUnderlying(ObjectTypeId::NeanderthalHut), ToUnderlying(ObjectTypeId::CroMagnonHut),
                               ToUnderlying(ObjectTypeId::DinosaurNest)};
constexpr int32_t kCarverOf[4] = {0, ToUnderlying(ObjectTypeId::NeanderthalCarver),
                                  ToUnderlying(ObjectTypeId::CroMagnonCarver), ToUnderlying(ObjectTypeId::SaurianCarver)};
constexpr int32_t kArmoryOf[4] = {0, ToUnderlying(ObjectTypeId::NeanderthalArmory),
                                  ToUnderlying(ObjectTypeId::CroMagnonArmory), ToUnderlying(ObjectTypeId::SaurianArmory)};

// The units' answers to a click, as the player hears them.
class PlayerHand final : public ClickOrderHost {
public:
    void Acknowledge(BaseObject* u) override { acknowledged.push_back(u); }
    void Refuse(BaseObject* u) override { refused.push_back(u); }

    std::vector<BaseObject*> acknowledged;
    std::vector<BaseObject*> refused;
};

// The order the pointer shows over `picked` (null: the ground at `hex`) with
// `unit` alone selected, and no key held.
inline ClickOrder CursorOrder(BaseObject* unit, BaseObject* picked, HexPos hex)
{
    return DecideClickOrder(unit, picked == unit ? nullptr : picked, hex, 0, 0);
}

// A left click on `picked` (null: the ground) at `hex` with `selection`
// selected, the first its primary, and no key held; the selection is let go
// again after it. Returns the units' answers.
inline PlayerHand Click(const std::vector<BaseObject*>& selection, BaseObject* picked, HexPos hex)
{
    PlayerHand hand;
    if (selection.empty()) return hand;
    for (BaseObject* o : selection) o->SetSelected(true, true);
    GiveClickOrders(selection.front(), int32_t(selection.size()), picked, hex, ClickKeys{}, hand);
    for (BaseObject* o : selection) o->SetSelected(false, true);
    return hand;
}

// A click on an object with one unit selected.
inline PlayerHand ClickOn(BaseObject* unit, BaseObject* picked)
{
    return Click({unit}, picked, picked->HexPosition);
}

// A job given from the command panel: false when the panel would not offer it.
inline bool GiveJob(BaseObject* o, JobId job)
{
    return IssueCommand(kJobCommand + ToUnderlying(job), o, 0);
}

// The selection page's weapon button for one selected person: false when
// the page shows it greyed.
inline bool PressWeaponButton(BaseObject* o)
{
    const int32_t code = CommandForPageButton(9, o);
    return code >= 0 && IsCommandAvailable(code, o, true) && IssueCommand(code, o, 0);
}

// A building chosen on the build page and placed by a click on the first
// hex, spiralling out from (col, row) up to `radius` rings, where the
// placement cursor shows it fits; `builders` selected, so that those with the
// build job go to it. False when no such hex is near.
inline bool PlaceBuilding(int32_t type, int32_t col, int32_t row, const std::vector<BaseObject*>& builders,
                          int32_t radius = 8)
{
    const HexMap* map = GetHexMap();
    for (int32_t i = 0; i < HexesWithinRadius(radius); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(col, row, 0, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (!cell) continue;
        const HexPos hex(at.col, at.row, cell->Height());
        if (map->CanPlaceObject(hex.col, hex.row, hex.level, type, kPlayer, true, false) == PlacementResultId::Refused)
            continue;
        for (BaseObject* o : builders) o->SetSelected(true, true);
        const bool placed =
            PlaceBuildingSite(type, hex, builders.empty() ? nullptr : builders.front(), int32_t(builders.size()), 0);
        for (BaseObject* o : builders) o->SetSelected(false, true);
        return placed;
    }
    return false;
}

// The player's people who take jobs (the shaman keeps to the totem).
inline std::vector<BaseObject*> People()
{
    std::vector<BaseObject*> out;
    for (int32_t type = 0; type <= ToUnderlying(ObjectTypeId::Saurian); ++type) {
        if (type == ToUnderlying(ObjectTypeId::NeanderthalShaman) || type == ToUnderlying(ObjectTypeId::CromagnonShaman))
            continue;
        for (BaseObject* o : Own(type)) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [](BaseObject* a, BaseObject* b) { return a->Id < b->Id; });
    return out;
}

// The nearest quarry ground to a place, as the player finds it on the map.
inline HexPos NearestQuarry(const HexPos& from)
{
    const HexMap* map = GetHexMap();
    for (int32_t i = 0; i < HexesWithinRadius(20); ++i) {
        const HexPos at = HexMap::ComputeSpiralHex(from.col, from.row, 0, i);
        const HexCell* cell = map->GetCell(at.col, at.row);
        if (cell && cell->Ground() == GroundType::Quarry) return HexPos(at.col, at.row, cell->Height());
    }
    return HexPos::None();
}

}  // namespace play
