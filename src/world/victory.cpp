// Whether the local player has won or lost. On a single machine the
// scenario's rule decides once; in a network game the last tribe with
// members wins and the result is recomputed at every check. Tribes found
// dead are eliminated on the way so that their remains do not linger, which
// is why only the game loop may call CheckVictory.
#include "objects/object_type_id.h"
#include "objects/item_kind.h"
#include "world/victory.h"

#include <cstring>

#include "files/scenario_rules.h"
#include "map/hex_geometry.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/tribe.h"
#include "world/session_link.h"

namespace {


// Indexed by the VictoryKind value, so the order must follow the enum. A new kind needs its name
// here and a larger kVictoryKindCount together: an entry left out would be a null pointer, which
// VictoryKindFromName would hand to strcmp.
constexpr const char* kKindNames[kVictoryKindCount] = {
    "ALL_DEAD",  "TOTAL_UNITS",         "NUMBER_UNITS", "BIRTH_UNITS",
    "RESOURCES", "SHAMAN_TAKES_TEMPLE", "ASSASSINATE",  "EVERYONE_DEAD",
};

bool HasSuspended(const Tribe& t) { return t.suspendedCount > 0; }
// A tribe whose members are all suspended still counts as alive, so it is neither beaten nor
// eliminated while suspendedCount is above 0.
bool IsAlive(const Tribe& t) { return t.CountMembers() > 0 || HasSuspended(t); }

bool IsStanding(BaseObject* o)
{
    const uint8_t state = o->GetState(false);
    return state != ObjectState::UnderConstruction && state != ObjectState::Wrecked;
}

bool SingleMachine()
{
    return GetSessionLink().SingleMachine();
}

// Counts the local player's objects of a type that pass a test.
template <class Test>
int32_t CountOwn(const Gamestate& gs, int32_t type, Test test)
{
    PlayerObjectList* list = gs.GetPlayerList(gs.localPlayer);
    // Without a list the count is 0, so a requirement above 0 stays unmet.
    if (!list) return 0;
    int32_t n = 0;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o))
        if (o->Type == type && test(o)) ++n;
    return n;
}

}  // namespace

VictoryRule& GetVictoryRule()
{
    return GetScenarioRules().victory;
}

const char* VictoryKindName(int32_t kind)
{
    return kind >= 0 && kind < kVictoryKindCount ? kKindNames[kind] : nullptr;
}

int32_t VictoryKindFromName(const char* name)
{
    if (!name) return -1;
    for (int32_t k = 0; k < kVictoryKindCount; ++k)
        if (std::strcmp(name, kKindNames[k]) == 0) return k;
    return -1;
}

// Result is 0 while undecided, 1 for a win and 2 for a loss. The network branch returns before the
// scenario's rule is looked at. On a single machine a forced result goes first, then the rule's
// own condition, then the general rule, which also finds the defeat of a local tribe with no
// members.
int32_t Gamestate::CheckVictory()
{
    if (!SingleMachine()) {
        bool othersAlive = false;
        // Slot 0 is left out because its list holds the suspended objects, not a player's. The
        // loop runs even after a result is set, so a 1 can still become 2, but nothing here puts
        // it back to 0.
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
            Tribe* t = GetTribe(slot);
            if (!t) continue;
            if (IsAlive(*t)) {
                if (slot != localPlayer) othersAlive = true;
                continue;
            }
            if (slot == localPlayer) result = 2;
            // The object count keeps a dead tribe with nothing left from being eliminated again at
            // each check.
            if (t->CountObjects() > 0 && !HasSuspended(*t)) t->Eliminate();
        }
        // A loss noted in the loop has already set result to 2, so if all tribes die by the same
        // check the local player has lost.
        if (result == 0 && !othersAlive) result = 1;
        return result;
    }

    if (result != 0) return result;
    if (forcedResult != 0) {
        victoryLatched = 1;
        result = forcedResult;
        return result;
    }

    const VictoryRule& rule = GetVictoryRule();
    const int32_t kind = rule.condition;
    // The latch matters if result is later set back to 0: the general rule then gives no second
    // win, though it can still report a loss.
    auto won = [this]() {
        victoryLatched = 1;
        result = 1;
        return result;
    };
    if ((kind == kVictoryNumberUnits && TestNumberUnits()) || (kind == kVictoryTotalUnits && TestTotalUnits()) ||
        (kind == kVictoryBirthUnits && TestBirthUnits()) || (kind == kVictoryAssassinate && TestAssassinated()))
        return won();
    if (kind == kVictoryShamanTakesTemple) {
        // Arrival is tested before loss, so a shaman at its target wins even if the tribe has no
        // temple left.
        if (TestShamanAtTarget()) return won();
        if (TestShamanLost()) {
            result = 2;
            if (Tribe* local = GetTribe(localPlayer)) local->Eliminate();
            victoryLatched = 1;
            return result;
        }
    }
    if (kind == kVictoryEveryoneDead) {
        bool fighting = false;
        for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
            if (slot == localPlayer) continue;
            Tribe* t = GetTribe(slot);
            // An empty slot among the others leaves the game undecided here, whereas the network
            // branch skips it.
            if (!t) return 0;
            // Pterodactyls are taken off the fighters: a tribe with 3 fighters, all of them
            // pterodactyls, gives 3 - 3 = 0 and no longer counts as fighting. It is then
            // eliminated even if it has other members.
            if (t->CountFighters() - t->lastTypeCounts[IdIndex(ObjectTypeId::Pterodactyl)] != 0 || HasSuspended(*t)) fighting = true;
            else if (t->CountObjects() > 0) t->Eliminate();
        }
        if (!fighting) return won();
    }

    // The general rule.
    Tribe* local = GetTribe(localPlayer);
    if (!local) return 0;
    const bool localDead = local->CountMembers() == 0;
    // For every kind but ALL_DEAD, a local tribe with members ends the check here: wiping out the
    // others does not win such a scenario by itself.
    if (kind != kVictoryAllDead && !localDead) return 0;
    bool othersDead = true;
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
        if (slot == localPlayer) continue;
        Tribe* t = GetTribe(slot);
        if (!t) return 0;
        // A tribe without a race counts as dead, but its objects are left in place.
        if (IsAlive(*t)) othersDead = false;
        else if (t->CountObjects() > 0 && t->GetRace() != RaceId::None) t->Eliminate();
    }
    // This comes before the local defeat, so if nobody has members left the unlatched result is a
    // win, unlike in a network game.
    if (!victoryLatched && othersDead) return won();
    if (!localDead) return 0;
    result = 2;
    victoryLatched = 1;
    local->Eliminate();
    return result;
}

bool Gamestate::TestTotalUnits()
{
    const Tribe* local = GetTribe(localPlayer);
    // Only the first count is used; the rule's types play no part.
    return local && local->CountMembers() >= GetVictoryRule().counts[0];
}

bool Gamestate::TestNumberUnits()
{
    const Tribe* local = GetTribe(localPlayer);
    if (!local) return false;
    const int32_t raptors = local->lastTypeCounts[IdIndex(ObjectTypeId::Raptor)];
    const int32_t pterodactyls = local->lastTypeCounts[IdIndex(ObjectTypeId::Pterodactyl)];
    // A tribe that bred one kind of dinosaur first is excused the other.
    if (raptors > 0 && pterodactyls == 0 && victoryAltType == 0) victoryAltType = ToUnderlying(ObjectTypeId::Raptor);
    // The test for 0 makes the first choice stick. While the tribe has both kinds or neither,
    // nothing is recorded.
    if (pterodactyls > 0 && raptors == 0 && victoryAltType == 0) victoryAltType = ToUnderlying(ObjectTypeId::Pterodactyl);

    const VictoryRule& rule = GetVictoryRule();
    const ObjectTypeTable* table = GetObjectTypeTable();
    for (int i = 0; i < kVictoryRequirements; ++i) {
        const int32_t type = rule.types[i];
        int32_t needed = rule.counts[i];
        if ((victoryAltType == ObjectTypeId::Raptor || victoryAltType == ObjectTypeId::Pterodactyl) && type == victoryAltType) needed = 0;
        if (needed <= 0) continue;
        int32_t have = 0;
        // Construction types are counted object by object, since unfinished and wrecked ones must
        // not count. Other types use the tribe's stored counts, and a type outside both ranges
        // keeps 0 and fails its requirement.
        if (table && ObjectTypeTable::IsValidType(type) && table->IsConstructionType(type))
            have = CountOwn(*this, type, IsStanding);
        else if (type >= 0 && type < kTribeTypeCount)
            have = local->lastTypeCounts[type];
        if (have < needed) return false;
    }
    return true;
}

bool Gamestate::TestBirthUnits()
{
    const VictoryRule& rule = GetVictoryRule();
    for (int i = 0; i < kVictoryRequirements; ++i) {
        if (rule.counts[i] <= 0) continue;
        // A creation tick of 0 marks an object that was not made during play. With 3 huts needed,
        // 2 from the start and 2 built since, have is 2 and the test fails.
        const int32_t have =
            CountOwn(*this, rule.types[i], [](BaseObject* o) { return o->CreationTick != 0 && IsStanding(o); });
        if (have < rule.counts[i]) return false;
    }
    return true;
}

bool Gamestate::TestShamanAtTarget()
{
    PlayerObjectList* list = GetPlayerList(localPlayer);
    if (!list) return false;
    // A shaman that reached its temple is garrisoned there.
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        if (o->GetItem() != ItemKind::Fetish || !o->IsGarrisoned()) continue;
        BaseObject* target = o->GetTarget();
        // Distance 0 is the target's own hex and 1 a neighbouring one.
        if (target && HexDistance(o->HexPosition.col, o->HexPosition.row, target->HexPosition.col,
                                  target->HexPosition.row) <= 1)
            return true;
    }
    return false;
}

// Lacking either the temple or the shaman is enough for a loss. A missing local tribe is not
// reported as one.
bool Gamestate::TestShamanLost()
{
    const Tribe* local = GetTribe(localPlayer);
    if (!local) return false;
    bool hasTemple = local->CountTemples() > 0;
    bool hasShaman = local->CountFetishBearers() > 0;
    // The walk over slot 0 is needed only when something is missing and the tribe has suspended
    // objects that could supply it; it stops once both are found.
    if ((!hasTemple || !hasShaman) && HasSuspended(*local)) {
        // Objects whose ownership is suspended still count for their tribe.
        if (PlayerObjectList* held = GetPlayerList(0)) {
            for (BaseObject* o = held->Next(nullptr); o && !(hasTemple && hasShaman); o = held->Next(o)) {
                // Objects in slot 0 have no current player, so the last owner tells whose they
                // are.
                if (o->GetLastOwner() != localPlayer || !o->IsLost(true)) continue;
                if (o->GetItem() == ItemKind::Fetish) hasShaman = true;
                if (o->GetCategory() == ObjectCategory::Temple) hasTemple = true;
            }
        }
    }
    return !(hasShaman && hasTemple);
}

bool Gamestate::TestAssassinated()
{
    for (int32_t slot = 1; slot < kPlayerSlots; ++slot) {
        if (slot == localPlayer) continue;
        const Tribe* t = GetTribe(slot);
        // Missing tribes are passed over. If no other tribe has a target from the start, the
        // condition is met at the first check.
        if (t && t->targetCount != 0) return false;
    }
    return true;
}

bool Gamestate::HasForeignHeldObject()
{
    PlayerObjectList* held = GetPlayerList(0);
    if (!held) return false;
    for (BaseObject* o = held->Next(nullptr); o; o = held->Next(o)) {
        const int32_t last = o->GetLastOwner();
        // A last owner below 1 means no player held the object before, so it is not foreign.
        if (last >= 1 && last != localPlayer) return true;
    }
    return false;
}
