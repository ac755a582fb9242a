// The timed events' own preparations and effects: the land bridge, the
// earthquake, the volcano, the tar pit and geyser pools and the volcano
// hole. Every random value comes from GameRandom in the order written here,
// so every machine shapes the same landscape.
#include "core/game_random.h"
#include "core/lookup_tables.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "map/terrain_type_table.h"
#include "objects/base_object.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/timed_event.h"

#include <algorithm>
#include <climits>

namespace {

// The flow heads borrow entries 50..61, which hold cone heights until then. They are written at
// tick 38, when the cone has stopped rising and the crater work needs just entries 0..18.
constexpr int32_t kFlowHeads = 12;
constexpr int32_t kFirstFlowHead = 50;
constexpr int32_t kConeEntries = 127;  // rings 0..6

// Normalizes first, so callers may pass sums such as dir - 2, dir + 3 or 2 * k + 1 that fall
// outside 0..5.
HexCoord StepDir(HexCoord h, int dir) { return NeighbourOf(h.col, h.row, NormalizeDirection(dir)); }

// The ring walk: ring 0 is the centre; ring r starts r steps from it in
// direction 4 and takes r steps in each direction 0..5, each hex visited
// after the step that reaches it. f(hex, ring); off-map hexes are visited.
template <class F>
void WalkRings(int32_t col, int32_t row, int32_t fromRing, int32_t toRing, F&& f)
{
    // The visiting order is a contract: it numbers the volcano's entries. Ring r fills indexes
    // 3r(r-1)+1 to 3r(r+1), so ring 2 is 7..18 and ring 6 ends at 126. Changing the start or the
    // directions would move the notch and break the fixed indexes used later.
    for (int32_t r = fromRing; r <= toRing; ++r) {
        HexCoord h{col, row};
        if (r == 0) {
            f(h, 0);
            continue;
        }
        for (int32_t s = 0; s < r; ++s) h = NeighbourOf(h.col, h.row, 4);
        for (int d = 0; d < 6; ++d) {
            for (int32_t s = 0; s < r; ++s) {
                h = NeighbourOf(h.col, h.row, d);
                f(h, r);
            }
        }
    }
}

// A level moved by `delta`, kept inside 32 bits: loaded events may carry any
// level, and the map refuses what lies outside its range anyway.
int32_t Shifted(int64_t level, int64_t delta)
{
    return int32_t(std::clamp<int64_t>(level + delta, INT32_MIN, INT32_MAX));
}

// The ground morph's height at elapsed e: the prepared height (level -
// amount) at 0, the level at 25.
int32_t MorphHeight(int32_t level, int32_t amount, int32_t e)
{
    // With level 120 and amount 40, e = 0 gives 80, e = 10 gives 120 - 24 = 96 and e = 25 gives
    // 120. The product is 64-bit, because a loaded amount may be large. Past 25 the result would
    // overshoot the level.
    return Shifted(level, -((100 - 4 * int64_t(e)) * amount) / 100);
}

// A place as an entry: level 0, or -1 when a coordinate is negative.
HexPos EntryOf(HexCoord h) { return HexPos(h.col, h.row); }

// An object that stays where it is made: destination and station the hex,
// the world point, and no step under way.
void PlaceStill(BaseObject& o, HexCoord dest, HexCoord station, int32_t h, const WorldPos& at)
{
    o.SetDestination(dest.col, dest.row, h);
    o.SetStation(station.col, station.row, h);
    o.SetWorldPosition(at.x, at.y, at.z);
    o.SetLegTime(0);
}

}  // namespace

// ------------------------------------------------------------- land bridge

bool TimedEvent::PrepareLandBridge()
{
    // Builds a strip nine lanes wide from the target to the second target. Margin entries beyond
    // both ends come first, then one row of lanes per step, with the level running from one
    // shore's height to the other's.
    HexMap* map = GetHexMap();
    const HexCell* near = map->GetCell(target.col, target.row);
    const HexCell* far = map->GetCell(secondTarget.col, secondTarget.row);
    if (!near || !far) return false;
    // Each end stands at least 4 above its liquid: ground 10 under liquid level 20 gives 24, while
    // dry ground higher than that keeps its own height.
    const int32_t hA = std::max(near->Height(), near->LiquidLevel() + 4);
    const int32_t hB = std::max(far->Height(), far->LiquidLevel() + 4);
    const HexCoord a{target.col, target.row};
    const HexCoord b{secondTarget.col, secondTarget.row};
    const int dir = a.ToWorld().DirectionTo(b.ToWorld().x, b.ToWorld().y).dir;
    const int32_t n = HexDistance(a.col, a.row, b.col, b.row);
    // Both targets on one hex leave no line to follow, and the level formula below divides by n.
    if (n == 0) return false;

    // Lane 0 on the line, odd lanes to its left, even lanes to its right.
    auto lanes = [dir](HexCoord centre, HexCoord (&out)[9]) {
        // Each later lane is placed from the one two before it, so 1, 3, 5, 7 go outward on one
        // side and 2, 4, 6, 8 on the other. Lanes 0..4 are thus the middle five.
        out[0] = centre;
        out[1] = StepDir(centre, dir - 1);
        out[2] = StepDir(centre, dir + 1);
        for (int i = 3; i < 9; ++i) out[i] = StepDir(out[i - 2], (i & 1) ? dir - 2 : dir + 2);
    };
    HexCoord start[9], end[9];
    lanes(a, start);
    lanes(b, end);

    uint32_t count = 0;
    auto margin = [&](HexCoord h) {
        // The margins take 4 * 9 = 36 entries, with no map check and no level of their own. They
        // need no bounds check since they come first.
        entries[count] = HexPos(h.col, h.row, -1);
        amounts[count] = 0;
        ++count;
    };
    for (const HexCoord& s : start) {
        const HexCoord m1 = StepDir(s, dir + 3);
        margin(m1);
        margin(StepDir(m1, dir + 3));
    }
    for (const HexCoord& e : end) {
        const HexCoord m1 = StepDir(e, dir);
        margin(m1);
        margin(StepDir(m1, dir));
    }
    HexCoord cur[9];
    std::copy(std::begin(start), std::end(start), cur);
    for (int32_t k = n; k >= 1; --k) {
        for (int i = 0; i < 9; ++i) {
            if (const HexCell* cell = map->GetCell(cur[i].col, cur[i].row)) {
                // With 36 margin entries and nine lanes wholly on the map, 23 steps fit (36 + 207
                // = 243) and 24 do not (252), so a longer bridge is refused. entryCount is set
                // after the loop and keeps its old value on refusal.
                if (count >= uint32_t(kTimedEventEntries)) return false;
                if (i <= 4) {
                    // k counts down from n, so the first row gets hA and the last stops one step
                    // short of hB. With hA 20, hB 50 and n 3 the rows are 20, 30 and 40.
                    const int32_t level = hB - ((hB - hA) * k) / n;
                    entries[count] = HexPos(cur[i].col, cur[i].row, level);
                    amounts[count] = level - cell->Height();
                } else {
                    entries[count] = HexPos(cur[i].col, cur[i].row, -1);
                    amounts[count] = 0;
                }
                ++count;
            }
            // The direction is worked out again at each step, so a lane can follow a line that
            // does not run along one of the six directions. A lane that has arrived stays put.
            if (cur[i] != end[i]) cur[i] = StepDir(cur[i], cur[i].DirectionTo(end[i].col, end[i].row).dir);
        }
    }
    entryCount = count;
    StartLoopSound();
    return true;
}

// -------------------------------------------------------------- earthquake

bool TimedEvent::PrepareEarthquake()
{
    const HexCell* cell = GetHexMap()->GetCell(target.col, target.row);
    if (!cell || cell->Liquid() != LiquidType::None) return false;
    // The three cracks share the target as their start and part on the first ticks, when
    // UpdateEarthquake sends head k in direction 2k + 1: 1, 3 and 5.
    for (int k = 0; k < 3; ++k) entries[k] = target;
    entryCount = 3;
    StartLoopSound();
    return true;
}

// Each entry is the head of a crack: a tick lowers the ground under it, then moves it one hex.
// Heads double at ticks 5 and 10, from 3 to 6 to 12. Call it only once the event is due: before
// the trigger the unsigned Elapsed is huge and would finish the event at once.
void TimedEvent::UpdateEarthquake()
{
    const uint32_t e = Elapsed();
    if (e > 20) {
        flags |= kEventFinished;
        return;
    }
    HexMap* map = GetHexMap();
    if (!map) return;
    auto blocked = [map](HexCoord h) {
        const HexCell* c = map->GetCell(h.col, h.row);
        return !c || c->Liquid() != LiquidType::None;
    };
    // One attempt: the head moves in direction d unless a hex of the fan
    // ahead is off the map or wet; then it goes back, or retires on a last try.
    auto attempt = [&](HexPos& head, int d, bool last) {
        const HexPos before = head;
        const HexCoord moved = StepDir(HexCoord{head.col, head.row}, d);
        head.col = moved.col;
        head.row = moved.row;
        // The three hexes ahead of the new position are tested, so a crack turns away before it
        // reaches water or the map edge.
        if (blocked(StepDir(moved, d - 1)) || blocked(StepDir(moved, d)) || blocked(StepDir(moved, d + 1)))
            head = last ? HexPos::None() : before;
        return head.col != before.col || head.row != before.row;
    };
    // Saved events may carry any count; heads and their copies stay inside
    // the entries.
    const uint32_t heads = std::min(entryCount, uint32_t(kTimedEventEntries));
    const bool fork = e == 5 || e == 10;
    for (uint32_t k = 0; k < heads; ++k) {
        HexPos& head = entries[k];
        const HexCell* cell = map->GetCell(head.col, head.row);
        // A head with no dry cell under it neither digs nor moves, and draws no random number, but
        // it keeps its slot and a fork still copies it. The later heads' directions depend on
        // their index, so slots must not be compacted.
        if (cell && cell->Liquid() == LiquidType::None) {
            const int32_t ground = cell->Height();
            const int32_t h0 = std::max(ground - 50, 0);
            // Tries the deepest cut first and stops at the first height the map takes. Ground 80
            // tries 35, 40 and so on up to 75; ground 30 tries 5 to 25; ground of 5 or less is
            // left alone.
            for (int32_t h = h0 + 5; h < ground; h += 5)
                if (map->SetGroundHeight(head.col, head.row, h, false, false, false, false)) break;
            const int32_t ki = int32_t(k);
            if (e <= 1) {
                attempt(head, 2 * ki + 1, false);
            } else {
                const int32_t r = GameRandom(0, 2);
                int32_t base = 2 * ki;
                // Spreads the two halves of a fork. Head 0 and its copy, head 3, came along
                // direction 1; from tick 6 head 0 gets base -1, centred on direction 0, and head 3
                // gets base 7, centred on 8, which is direction 2. Tick 11 splits heads 0..8 from
                // 9 and up in the same way.
                if (e >= 6) base += (ki >= 3 ? 2 : 0) - 1;
                if (e >= 11) base += (ki >= 9 ? 2 : 0) - 1;
                const int32_t r2 = (r + 1) % 3;
                if (!attempt(head, base + r, false) && !attempt(head, base + r2, false))
                    attempt(head, base + (r2 + 2) % 3, true);
            }
        }
        // The copy is taken after the move, so both branches leave from the same hex. The loop
        // bound was fixed beforehand, so new heads first act on the next tick.
        if (fork && entryCount + k < uint32_t(kTimedEventEntries)) entries[entryCount + k] = entries[k];
    }
    if (fork) entryCount = std::min(entryCount * 2, uint32_t(kTimedEventEntries));
}

// ----------------------------------------------------------------- volcano

bool TimedEvent::PrepareVolcano()
{
    // Levels are first set as heights above the surroundings, then shifted by the mean ground
    // height. Entries are addressed by fixed ring indexes, so off-map hexes take a slot too and
    // entryCount is not used.
    const HexMap* map = GetHexMap();
    const WorldPoint c = HexCoord{target.col, target.row}.ToWorld();
    int32_t n = 0;
    int32_t sum = 0;
    bool refused = false;
    for (int32_t ring = 0; ring <= 6 && !refused; ++ring) {
        WalkRings(target.col, target.row, ring, ring, [&](HexCoord h, int32_t r) {
            if (refused) return;
            int32_t level = 90;
            if (r == 1) {
                level = 85;
            } else if (r >= 2) {
                const WorldPoint w = h.ToWorld();
                const int32_t d = std::max(Distance2D(c.x, c.y, w.x, w.y), 1);
                // The slope falls with distance: at 65536 world units the quotient is 75, so the
                // level is 50 plus the roll. The cap of 80 keeps these rings below the 85 of ring
                // 1, and the lower bound of 1 on d prevents a division by zero.
                level = std::min(4915200 / d + GameRandom(0, 5) - 25, 80);
            }
            entries[n] = HexPos(h.col, h.row, level);
            if (const HexCell* cell = map->GetCell(h.col, h.row)) {
                sum += cell->Height();
                // An existing volcano item within four rings refuses the new one. Random numbers
                // already drawn stay drawn, which is the same on each machine.
                if (r <= 4 && IsVolcanoItem(cell->Item())) refused = true;
            }
            ++n;
        });
        if (ring == 2 && !refused) {
            // The notch of the rim, where the flows will leave the crater.
            const int32_t k = GameRandom(2, 5);
            // Here n is 19, so the notch centre lies in entries 14..17 and its two neighbours stay
            // inside ring 2 (7..18). The extra dip below lands in 8..11 and cannot overlap it.
            entries[n - k].level = 70;
            entries[n - k - 1].level = 70;
            entries[n - k + 1].level = 70;
            const int32_t j = GameRandom(8, 11);
            entries[n - j].level = 70 + GameRandom(0, 4);
        }
    }
    if (refused) return false;
    const int32_t mean = sum / kConeEntries;
    for (int32_t i = 0; i < kConeEntries; ++i) {
        entries[i].level += mean;
        amounts[i] = 0;
        if (const HexCell* cell = map->GetCell(entries[i].col, entries[i].row)) {
            amounts[i] = entries[i].level - cell->Height();
            // The cone only raises ground. With a mean of 40 the centre aims at 130; ground at 100
            // gets amount 30, while ground at 150 keeps its height with amount 0.
            if (amounts[i] < 0) {
                entries[i].level = cell->Height();
                amounts[i] = 0;
            }
        }
    }
    StartLoopSound();
    return true;
}

// Spreads cooling outward by contact: a hex changes when a neighbour already has the cooler
// ground, and a hex already changed steps on until its variant reaches 3. It needs a seed, which
// UpdateVolcano plants at the centre at tick 500 for stage 1 and tick 2000 for stage 2.
void TimedEvent::VolcanoCoolingSweep(uint32_t e, int stage)
{
    HexMap* map = GetHexMap();
    const int32_t from = stage == 1 ? ToUnderlying(GroundType::LavaHot) : ToUnderlying(GroundType::LavaWarm);
    const int32_t to = stage == 1 ? ToUnderlying(GroundType::LavaWarm) : ToUnderlying(GroundType::LavaCold);
    auto examine = [&](HexCoord h) {
        const HexCell* cell = map->GetCell(h.col, h.row);
        if (!cell) return;
        bool step = false;
        if (cell->Ground() == from) {
            for (int d = 0; d < 6 && !step; ++d) {
                const HexCoord nb = NeighbourOf(h.col, h.row, d);
                const HexCell* n = map->GetCell(nb.col, nb.row);
                step = n && n->Ground() == to;
            }
        }
        if (!step) step = cell->Ground() == to && cell->GroundVariant() < 3;
        if (!step) return;
        if (stage == 1) map->VolcanoStep1(h.col, h.row);
        else map->VolcanoStep2(h.col, h.row);
    };
    // The starting count rotates with the tick, so five successive ticks cover each hex of the 21
    // rings once, while the centre is examined on each of them. At e % 5 == 4 the first hex of
    // ring 1 is taken, at 0 the fifth.
    int32_t c = int32_t(e % 5);
    WalkRings(target.col, target.row, 0, 21, [&](HexCoord h, int32_t r) {
        if (r == 0) {
            examine(h);
            return;
        }
        if (++c == 5) {
            c = 0;
            examine(h);
        }
    });
}

// False means nothing was made. The callers then leave their tick early, before the rock's random
// roll, so this result also affects the random sequence.
bool TimedEvent::VolcanoSmoke(int32_t lift)
{
    Gamestate* gs = GetGamestate();
    const HexCell* cell = GetHexMap()->GetCell(target.col, target.row);
    if (!cell || !gs) return false;
    const int32_t h = cell->Height() + lift;
    const WorldPoint c = HexCoord{target.col, target.row}.ToWorld();
    const WorldPos at{c.x, c.y, h * kWorldLevel};
    BaseObject* o = gs->CreateObject(ToUnderlying(ObjectTypeId::MediumSmoke), -1, at, false);
    if (!o) return false;
    PlaceStill(*o, WorldPoint{c.x, c.y}.ToHexCoord(), HexCoord{target.col, target.row}, h, at);
    o->SetAnimationStart(gs->animStep);
    o->SetLegStart(int32_t(gs->tick));
    o->SetVelocityX(0);
    o->SetVelocityY(0);
    o->SetVelocityZ(0);
    o->Launch();
    return true;
}

bool TimedEvent::VolcanoRock(int32_t lift)
{
    Gamestate* gs = GetGamestate();
    const HexCell* cell = GetHexMap()->GetCell(target.col, target.row);
    if (!cell || !gs) return false;
    // The amount is drawn after the checks above, so a missing cell uses up no random number.
    gs->SpawnObjects(-1, target.col, target.row, cell->Height() + lift, ToUnderlying(ObjectTypeId::LavaRock), GameRandom(1500, 2500), 1,
                     false);
    return true;
}

// Phases by elapsed tick: the cone rises (0..24), the lava geyser appears (25), the crater opens
// (26..38), flows run (39..500), then smoke, rocks and the first cooling, and from 2000 the
// closing and second cooling until the end past 3000. The latest phases are tested first and
// return early, so the order of the tests matters. A perpetual volcano skips the cooling branches
// and goes on smoking.
void TimedEvent::UpdateVolcano()
{
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    if (!map || !gs) return;
    const uint32_t e = Elapsed();
    const int32_t ei = int32_t(e);
    const bool cools = !IsPerpetual();
    const HexCoord t{target.col, target.row};
    auto setHeight = [map](HexCoord h, int32_t height) {
        map->SetGroundHeight(h.col, h.row, height, false, false, false, false);
    };

    if (e > 3000 && cools) {
        flags |= kEventFinished;
        DestroyObject();
        return;
    }
    if (e == 2046 && cools) {
        for (int d = -1; d < 6; ++d) {
            const HexCoord h = d < 0 ? t : NeighbourOf(t.col, t.row, d);
            if (HexCell* cell = map->GetCell(h.col, h.row)) {
                cell->SetLiquid(LiquidType::None);
                map->SetLiquidLevel(h.col, h.row, 0);
            }
        }
    }
    if (e > 2000 && cools) VolcanoCoolingSweep(e, 2);
    if (e > 2045 && cools) return;
    if (e > 2000 && cools) {
        // The crater closes: floor and rim climb back one unit a tick.
        map->PaintItemAt(0, t.col, t.row, 3, true, 0);
        // Continues from where the opening stopped. The floor was left 52 below its level at tick
        // 38 and runs from 49 below at 2001 to 5 below at 2045; the rim was left 26 below and runs
        // from 24 below to 6 below at 2019.
        setHeight(t, Shifted(entries[0].level, ei - 2050));
        if (e < 2020) {
            for (int d = 0; d < 6; ++d) {
                const HexCoord n = NeighbourOf(t.col, t.row, d);
                setHeight(n, Shifted(entries[d + 1].level, ei - 2025));
                map->RedrawArea(n.col, n.row, 1, true);
            }
        }
        return;
    }
    if (e == 2000 && cools) {
        if (HexCell* cell = map->GetCell(t.col, t.row)) {
            // Plants the cold seed for the stage 2 sweep, which starts on the next tick. Variant 3
            // marks the centre as fully stepped.
            cell->SetGround(ToUnderlying(GroundType::LavaCold));
            cell->SetGroundVariant(3);
        }
        map->RedrawArea(t.col, t.row, 0, true);
        WalkRings(t.col, t.row, 0, 12, [map](HexCoord h, int32_t) {
            if (HexCell* cell = map->GetCell(h.col, h.row)) cell->SetLavaCooling(true);
        });
        return;
    }
    if (e > 500 && cools) VolcanoCoolingSweep(e, 1);
    if (e > 500 && e % 4 == 0 && !VolcanoSmoke(30)) return;
    if (e > 75 && GameRandom(0, 30) == 0 && !VolcanoRock(35)) return;
    if (e > 500) return;
    if (e == 500) {
        HexCell* cell = map->GetCell(t.col, t.row);
        if (!cell) return;
        // Plants the warm seed for the stage 1 sweep. This tick then falls through to the flows
        // for their last step.
        cell->SetGround(ToUnderlying(GroundType::LavaWarm));
        cell->SetGroundVariant(3);
        map->RedrawArea(t.col, t.row, 0, true);
        DestroyObject();
    }
    if (e >= 39) {
        // Twelve flows, each one hex longer a tick.
        for (int32_t k = 0; k < kFlowHeads; ++k) {
            HexPos& head = entries[kFirstFlowHead + k];
            const HexCoord p = map->VolcanoErupt(head.col, head.row);
            head = EntryOf(p);
        }
        return;
    }
    if (e == 38) StopLoopSound();
    gs->ScareObjectsNear(t.col, t.row, 20);
    if (e >= 26) {
        // The crater opens: the centre sinks 4 a tick and fills with lava,
        // the rim sinks 2 a tick.
        setHeight(t, Shifted(entries[0].level, 100 - 4 * ei));
        map->VolcanoCrater(t.col, t.row);
        // The lava level climbs from 48 below the peak level at tick 26 to 24 below at 38. It
        // passes the sinking floor at tick 34 (-32 against -36).
        map->FloodFrom(t.col, t.row, LiquidType::Lava, Shifted(entries[0].level, 2 * ei - 100));
        for (int d = 0; d < 6; ++d) {
            const HexCoord n = NeighbourOf(t.col, t.row, d);
            setHeight(n, Shifted(entries[d + 1].level, 50 - 2 * ei));
            map->VolcanoCrater(n.col, n.row);
            map->RedrawArea(n.col, n.row, 1, true);
        }
        if (e == 38) {
            // The flows start from the lowest hexes of ring 2, the notch.
            int32_t lowest = 1000000000;
            for (int i = 7; i <= 18; ++i) lowest = std::min(lowest, entries[i].level);
            HexPos heads[kFlowHeads];
            int filled = 0;
            // Goes round ring 2 until twelve heads are filled, so with three lowest hexes each
            // starts four flows. It ends because at least one entry equals the minimum.
            for (int i = 7; filled < kFlowHeads; i = i == 18 ? 7 : i + 1)
                if (entries[i].level == lowest) heads[filled++] = entries[i];
            std::copy(std::begin(heads), std::end(heads), entries + kFirstFlowHead);
        }
        return;
    }
    map->ResetDirtyRect();
    if (e == 25) {
        map->VolcanoCrater(t.col, t.row);
        const HexCell* cell = map->GetCell(t.col, t.row);
        if (!cell) return;
        const int32_t h = cell->Height() - 20;
        const WorldPoint c = t.ToWorld();
        const WorldPos at{c.x, c.y, h * kWorldLevel};
        // Kept in the event so that it can be destroyed when the flows end at tick 500, or earlier
        // by Reset.
        object = gs->CreateObject(ToUnderlying(ObjectTypeId::LavaGeyser), -1, at, false);
        if (object) PlaceStill(*object, t, t, h, at);
        return;
    }
    // The cone rises; the two rings beyond it are redrawn.
    int32_t k = 0;
    WalkRings(t.col, t.row, 0, 8, [&](HexCoord h, int32_t r) {
        if (r <= 6)
            map->SetGroundHeight(h.col, h.row, MorphHeight(entries[k].level, amounts[k], ei), true, false, false,
                                 false);
        else
            map->SetGroundHeight(h.col, h.row, -1, true, false, false, false);
        map->DrainHex(h.col, h.row);
        ++k;
    });
    // The ground around burns, one hex in five a tick.
    int32_t c = ei % 5;
    const int32_t rings = GameRandom(0, 2) + 5;
    WalkRings(t.col, t.row, 0, rings - 1, [&](HexCoord h, int32_t r) {
        if (r == 0) {
            map->VolcanoBurn(h.col, h.row);
            return;
        }
        if (++c == 5) {
            c = 0;
            map->VolcanoBurn(h.col, h.row);
        }
    });
    map->FlushDirtyRect();
}

// ------------------------------------------------------ tar pit and geyser

bool TimedEvent::PreparePool()
{
    // Lays the liquid first and plans the digging second, since depths are measured from the
    // liquid level the first walk leaves behind. Hexes that will not sink are still recorded, with
    // level -1 and amount 0.
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    const bool geyser = kind == kEventGeyser;
    const LiquidType liquid = geyser ? LiquidType::Sea : LiquidType::Tar;
    const int32_t R = geyser ? 6 : 5;
    const HexCoord t{target.col, target.row};

    WalkRings(t.col, t.row, 0, R + 2, [&](HexCoord h, int32_t r) {
        if (r == 0 || t.CentreDistanceTo(h.col, h.row) <= R) map->PlacePool(h.col, h.row, liquid);
    });

    uint32_t count = 0;
    bool refused = false;
    WalkRings(t.col, t.row, 0, R + 2, [&](HexCoord h, int32_t r) {
        const HexCell* cell = map->GetCell(h.col, h.row);
        if (!cell) {
            if (r == 0) refused = true;
            return;
        }
        if (refused || count >= uint32_t(kTimedEventEntries)) return;
        entries[count] = HexPos(h.col, h.row, -1);
        amounts[count] = 0;
        const int32_t ground = cell->Height();
        const int32_t surface = cell->LiquidLevel();
        int32_t level;
        if (r == 0) {
            // Ground more than 60 above the liquid is not dug: surface 30 leaves ground at 100
            // alone but allows 90.
            if (!map->CanEventSink(h.col, h.row, liquid) || surface + 60 < ground) {
                ++count;
                return;
            }
            level = surface - GameRandom(30, 55);
        } else {
            const int32_t d = t.CentreDistanceTo(h.col, h.row);
            // Half the hexes at distance R - 1 are skipped by a coin toss, which roughens the
            // edge. The toss is drawn just for hexes that pass the tests before it, so reordering
            // the conditions would change the random sequence.
            if (d > R - 1 || !map->CanEventSink(h.col, h.row, liquid) || (d == R - 1 && GameRandom(0, 1) != 0) ||
                surface + 60 < ground) {
                ++count;
                return;
            }
            // Depth shrinks outward: ring 1 of a geyser rolls 30 to 55 below the surface and ring
            // 5 rolls 10 to 15; a tar pit goes from 29 to 53 in ring 1 to 11 to 17 in ring 4.
            const int32_t f = geyser ? 30 - 5 * r : 30 - 6 * r;
            level = surface - GameRandom(f + 5, 2 * f + 5);
        }
        // A pool never raises ground, so the amount is zero or negative. Surface 40 with a roll of
        // 50 gives -10, clamped to 0; with ground 25 the amount is -25.
        level = std::clamp(level, 0, ground);
        entries[count].level = level;
        amounts[count] = level - ground;
        ++count;
    });
    if (refused) return false;
    entryCount = count;

    if (geyser) {
        const HexCell* cell = map->GetCell(t.col, t.row);
        if (!cell) return false;
        const LiquidType onIt = cell->Liquid();
        // On tar, lava or volcanic ground the pool is still prepared and the event succeeds, but
        // without a geyser object or a loop sound.
        if ((onIt != LiquidType::None && onIt != LiquidType::Sea) || cell->Ground() == GroundType::LavaHot ||
            cell->Ground() == GroundType::LavaWarm || IsVolcanoItem(cell->Item()))
            return true;
        const int32_t h = std::max(cell->Height(), cell->LiquidLevel()) - 20;
        const WorldPoint c = t.ToWorld();
        const WorldPos at{c.x, c.y, h * kWorldLevel};
        object = gs ? gs->CreateObject(ToUnderlying(ObjectTypeId::Geyser), -1, at, false) : nullptr;
        if (object) PlaceStill(*object, t, t, h, at);
    }
    StartLoopSound();
    return true;
}

// ------------------------------------------------------------ volcano hole

void TimedEvent::UpdateVolcanoHole()
{
    // Nothing here sets the finished flag, so the hole smokes and throws rocks for as long as it
    // stays listed. The first smoke comes at tick 44, and a failed smoke skips that tick's rock
    // roll.
    const uint32_t e = Elapsed();
    if (e > 40 && e % 4 == 0 && !VolcanoSmoke(40)) return;
    if (e > 75 && GameRandom(0, 30) == 0) VolcanoRock(40);
}
