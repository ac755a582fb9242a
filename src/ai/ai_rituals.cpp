// How a computer player spends its mana: totem poles, altars and temples
// raised by ritual, shamans and warriors made, the rituals of its religion
// cast at targets it picks, and breeding sexes restored.
#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/tribe.h"

namespace {

// Decides how mana is spent and sends the results as commands. PlanRituals works through religious
// structures, then conversions, then spells, and normally stops at the first step that acts or has
// to wait for mana. For spells it calls CastRitual, which gets a caster or target from the Pick
// methods; these scan the objects, keep the best score and return null when nothing fits. The two
// share ritualCountdown: a cast that was sent sets it, and PlanRituals runs it down before trying
// again. RestoreBreedingSexes stands apart and turns a warrior or shaman back when no ordinary
// breeder is left.
bool IsFemaleType(int32_t t)
{
    return t == ObjectTypeId::NeanderthalFemale || t == ObjectTypeId::NeanderthalShaman ||
           t == ObjectTypeId::CromagnonFemale || t == ObjectTypeId::CromagnonShaman || t == ObjectTypeId::SaurianShaman;
}

}  // namespace

// The order of the steps is the order of priority. Where a structure is wanted but mana is short,
// the method returns without spending, so later and cheaper steps cannot eat the mana being saved
// for it.
void AiPlayer::PlanRituals()
{
    Tribe* tribe = OwnTribe();
    if (!tribe) return;
    CommandSender& sender = ai::Sender();
    const int64_t mana = tribe->GetMana();
    auto cost = [tribe](int32_t r) { return int64_t(tribe->GetRitualCost(r)); };
    if (mana <= 0 || mana < cost(ToUnderlying(RitualId::Shaman))) return;
    // Few civilians lower the number of shield bearers aimed for: 4 from ten civilians on, 2 at
    // six, 0 at two. At zero or below no warrior is made.
    const int32_t minShields = civilianCount < 10 ? 4 - (10 - civilianCount) / 2 : 4;
    const int64_t limit = std::max<int64_t>(tribe->GetManaLimit(), 2000);
    const int32_t g = religion;
    // Raises a religious structure by ritual at a site for its type.
    auto raise = [&](int32_t type, int32_t ritual) {
        HexPos end = NoPosition();
        const HexPos site = FindBuildingSite(type, centreIndex, end);
        // Finding no site returns false, and the caller then goes on to its later steps instead of
        // ending the round.
        if (site.col < 0 || site.row < 0) return false;
        sender.SendCastSpell(nullptr, site.col, site.row, ritual, playerSlot);
        return true;
    };
    // While the mana limit is below a temple's cost, saving cannot pay for one, so the player
    // raises an altar first and totem poles after that.
    if (limit < cost(ToUnderlying(RitualId::RaiseTemple))) {
        if (structureTypeCount[ReligionAltarType(g)] != 0) {
            if (mana < cost(ToUnderlying(RitualId::RaiseTotemPole))) return;
            if (raise(ReligionTotemPoleType(g), ToUnderlying(RitualId::RaiseTotemPole))) return;
        } else {
            if (mana < cost(ToUnderlying(RitualId::RaiseAltar))) return;
            if (raise(ReligionAltarType(g), ToUnderlying(RitualId::RaiseAltar))) return;
        }
    }
    // One temple per five fetishes: 1 to 5 ask for the first, 6 for a second. With none, -1 / 5
    // truncates to 0, so the first temple is wanted even then.
    if ((fetishCount - 1) / 5 >= structureTypeCount[ReligionTempleType(g)]) {
        if (mana < cost(ToUnderlying(RitualId::RaiseTemple))) return;
        if (raise(ReligionTempleType(g), ToUnderlying(RitualId::RaiseTemple))) return;
    }
    if (alertLevel == 0) {
        auto shaman = [&]() {
            // More than two females must remain before one is given up. Five fetishes or more stop
            // further shamans only in modes beyond expansion.
            if (!((fetishCount < 5 || mode <= kAiExpansion) && femaleCount > 2)) return false;
            BaseObject* c = PickConvert(1);
            return c && sender.SendSimpleActionById(c->Id, ToUnderlying(OrderCodeId::BecomeShaman));
        };
        auto warrior = [&]() {
            if (shieldCount >= minShields || !tribe) return false;
            // For the two races with separate sexes, a male is converted only while males
            // outnumber females, which keeps the breeding stock from losing its scarcer sex.
            // Saurians skip this test.
            const int32_t* last = tribe->lastTypeCounts;
            if (race == RaceId::Neanderthal && !(last[IdIndex(ObjectTypeId::NeanderthalMale)] > last[IdIndex(ObjectTypeId::NeanderthalFemale)])) return false;
            if (race == RaceId::Cromagnon && !(last[IdIndex(ObjectTypeId::CromagnonMale)] > last[IdIndex(ObjectTypeId::CromagnonFemale)])) return false;
            BaseObject* c = PickConvert(2);
            return c && sender.SendSimpleActionById(c->Id, ToUnderlying(OrderCodeId::BecomeHero));
        };
        // Only the order differs by race: Neanderthals try a warrior first, the other two a
        // shaman. An order that was sent ends the round, so at most one member is converted per
        // call.
        if (race == RaceId::Neanderthal) {
            if (warrior() || shaman()) return;
        } else if (race == RaceId::Cromagnon || race == RaceId::Saurian) {
            if (shaman() || warrior()) return;
        } else {
            return;
        }
    }
    const int32_t r = FirstReligionRitual(religion);
    if (mana < cost(r)) return;
    if (ritualCountdown == 0) {
        // The religion's rituals are tried from the last of six down to the first, and the first
        // to report success ends the round. If none does, the countdown stays 0 and the next call
        // tries again.
        for (int32_t k = 5; k >= 0; --k)
            if (mana >= cost(r + k) && CastRitual(r + k)) return;
        return;
    }
    // The countdown falls by one per call only while mana is at least 5 below the limit. Near the
    // limit it is cut to an eighth instead, 100 to 12 to 1 to 0, so a full store is soon spent.
    if (limit - 5 >= mana) {
        ritualCountdown -= 1;
        return;
    }
    if (mana >= cost(r + 5)) {
        ritualCountdown >>= 3;
        return;
    }
    // Reached when mana is nearly full yet the last ritual still costs more than the player has;
    // the surplus goes into another altar.
    raise(ReligionAltarType(g), ToUnderlying(RitualId::RaiseAltar));
}

// Returns true when the round should end, which does not always mean a spell was sent. False lets
// PlanRituals go on to the next lower ritual.
bool AiPlayer::CastRitual(int32_t r)
{
    Tribe* tribe = OwnTribe();
    const HexMap* map = ai::Map();
    if (!tribe || !map || !tribe->CanCastRitual(r, false)) return false;
    // A random pass: true without a cast ends the caller's round, so no lesser ritual is tried in
    // its place. The countdown is left alone, and the next call may draw again.
    if (LocalRandom(1, 6) >= 4) return true;
    CommandSender& sender = ai::Sender();
    BaseObject* caster = nullptr;
    BaseObject* target = nullptr;
    bool point = false;
    // Only LandBridge fills both ends. HealLand sets just the first, and the second goes out as
    // (-1, -1).
    HexCoord a{-1, -1}, b{-1, -1};
    switch (r) {
    case ToUnderlying(RitualId::Stoneskin): case ToUnderlying(RitualId::Strength): case ToUnderlying(RitualId::Smarts): caster = PickHunterNearTarget(); break;
    case ToUnderlying(RitualId::HealLand): {
        BaseObject* centre = Centre(0);
        // Leaving here with nothing chosen makes the method return false further down. When the
        // draw does pass, a point at most 20 columns and 20 rows from the first build centre is
        // tested once, with no second attempt.
        if (!centre || LocalRandom(0, 5) != 0) break;
        const int32_t row = centre->HexPosition.row + 20 - LocalRandom(0, 40);
        const int32_t col = centre->HexPosition.col + 20 - LocalRandom(0, 40);
        const HexCell* cell = map->GetCell(col, row);
        if (!cell || cell->Ground() < GroundType::Burnt || cell->Ground() > GroundType::LavaCold) return false;
        a = HexCoord{col, row};
        point = true;
        break;
    }
    case ToUnderlying(RitualId::Petrify): case ToUnderlying(RitualId::Inferno): case ToUnderlying(RitualId::LightningBolt): case ToUnderlying(RitualId::Meteor):
        target = PickEnemyUnit();
        if (!target) return false;
        break;
    case ToUnderlying(RitualId::LandBridge):
        if (!FindCrossingSegment(a, b, false)) return false;
        point = true;
        break;
    case ToUnderlying(RitualId::Earthquake): case ToUnderlying(RitualId::Volcano): case ToUnderlying(RitualId::TarPit): case ToUnderlying(RitualId::Geyser): case ToUnderlying(RitualId::Tornado): {
        BaseObject* aim = Target();
        // These rituals go only at a target that is a structure of movement class 6 or lower; with
        // any other target nothing is sent.
        if (aim && ai::IsStructure(aim) && aim->GetMovementClass() <= 6) target = aim;
        break;
    }
    case ToUnderlying(RitualId::Rage): caster = PickEngagedHunter(); break;
    case ToUnderlying(RitualId::RaiseDead): target = PickStrongCreature(); break;
    case ToUnderlying(RitualId::Plague):
        target = Target();
        if (!target) target = PickEnemyUnit();
        break;
    case ToUnderlying(RitualId::WaterWalking): caster = PickStrandedUnit(); break;
    default: break;
    }
    bool sent = false;
    // A caster takes precedence over a target, and a target over a bare point. A target on an
    // unexplored hex is not cast at, and the point is not tried in its place.
    if (caster) {
        sent = sender.SendCastSpell(caster, caster->HexPosition.col, caster->HexPosition.row, r, playerSlot);
    } else if (target) {
        if (ai::Explored(target->HexPosition.col, target->HexPosition.row, playerSlot))
            sent = sender.SendCastSpell(target, target->HexPosition.col, target->HexPosition.row, r, playerSlot);
    } else if (point) {
        sent = sender.SendCastSpellBetween(nullptr, a.col, a.row, b.col, b.row, r, playerSlot);
    }
    // The pause starts only after a spell really went out, so a failed attempt does not delay the
    // next one.
    if (sent) ritualCountdown = LocalRandom(30, 150);
    return sent;
}

// One pass notes whether an unconverted male and female are outside the huts and remembers one
// warrior and one shaman. Where a sex is missing, Dispel is cast on the matching convert. A shaman
// inside a hut is only ordered out here; Dispel has to wait for a later call that finds her
// outside.
void AiPlayer::RestoreBreedingSexes()
{
    if (ai::MagicOnlyScenario()) return;
    Gamestate* gs = ai::State();
    // The warrior is the last of the player's armed males in the object
    // list's order, the shaman the last of its women with the Fetish out of
    // their huts or else the first in one. The members come from the list's
    // array, in no order, and the list's order is ObjectList::Precedes;
    // should two of them share group and id, which are in neither order,
    // the walk along the list decides.
    BaseObject* warrior = nullptr;
    BaseObject* firstShaman = nullptr;
    BaseObject* lastShamanOut = nullptr;
    bool plainMale = false, plainFemale = false;
    bool unordered = false;
    // Besides answering, it records when neither of two different objects precedes the other. One
    // such pair is enough to discard the picks and repeat them in list order.
    const auto later = [&unordered](BaseObject* a, BaseObject* b) {
        if (ObjectList::Precedes(b, a)) return true;
        if (a != b && !ObjectList::Precedes(a, b)) unordered = true;
        return false;
    };
    const auto visit = [&](BaseObject* o, bool inListOrder) {
        if (o->GetOwner() != playerSlot || !ai::IsMember(o)) return;
        const int32_t t = o->Type;
        const int32_t k = ai::Item(o);
        const bool male = t == ObjectTypeId::NeanderthalMale || t == ObjectTypeId::CromagnonMale;
        const bool saurian = t == ObjectTypeId::Saurian;
        const bool inHut = ai::InHut(o);
        // In list order each match simply replaces the one before, which leaves the last; in any
        // other order the comparison has to decide.
        if ((male || saurian) && ai::IsShield(k) && (inListOrder || !warrior || later(o, warrior))) warrior = o;
        if ((saurian || IsFemaleType(t)) && ai::IsFetish(k)) {
            if (!firstShaman || (!inListOrder && later(firstShaman, o))) firstShaman = o;
            if (!inHut && (inListOrder || !lastShamanOut || later(o, lastShamanOut))) lastShamanOut = o;
        }
        if (!inHut) {
            if ((male && !ai::IsShield(k)) || (saurian && !ai::IsShield(k) && !ai::IsFetish(k))) plainMale = true;
            if (IsFemaleType(t) && !ai::IsFetish(k)) plainFemale = true;
        }
    };
    if (gs && gs->objectList) {
        for (BaseObject* o : gs->objectList->InAnyOrder()) visit(o, false);
        if (unordered) {
            // Only the three picks depend on order, so they are cleared. The plain flags come out
            // the same in both passes and may stay.
            warrior = firstShaman = lastShamanOut = nullptr;
            for (BaseObject* o = gs->objectList->First(); o; o = gs->objectList->Next(o)) visit(o, true);
        }
    }
    BaseObject* shaman = lastShamanOut ? lastShamanOut : firstShaman;
    // Ordinary Saurians have a single type and set only the male flag, so one flag has to stand
    // for both. Without this, a Saurian shaman would be dispelled although breeders exist.
    if (race == RaceId::Saurian && (plainMale || plainFemale)) plainMale = plainFemale = true;
    CommandSender& sender = ai::Sender();
    if (!plainMale && warrior)
        sender.SendCastSpell(warrior, warrior->HexPosition.col, warrior->HexPosition.row, ToUnderlying(RitualId::Dispel), playerSlot);
    if (!plainFemale && shaman) {
        if (ai::InHut(shaman)) sender.SendSimpleActionById(shaman->Id, ToUnderlying(OrderCodeId::LeaveBuilding));
        else sender.SendCastSpell(shaman, shaman->HexPosition.col, shaman->HexPosition.row, ToUnderlying(RitualId::Dispel), playerSlot);
    }
}

// Kind 1 looks for a future shaman, any other kind for a future warrior. Members in huts, younger
// than 75 or already holding a fetish are passed over, and a score of 0 or less is never chosen.
BaseObject* AiPlayer::PickConvert(int32_t kind)
{
    BaseObject* best = nullptr;
    int32_t bestScore = 0;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o) || ai::InHut(o) || ai::ActivityFlag16(o) || ai::AgeOf(o) < 75) continue;
        const int32_t t = o->Type;
        const int32_t k = ai::Item(o);
        if (ai::IsFetish(k)) continue;
        int32_t score;
        if (kind == 1) {
            if (t != ObjectTypeId::NeanderthalFemale && t != ObjectTypeId::CromagnonFemale && t != ObjectTypeId::Saurian) continue;
            // A lower item number scores higher, so members carrying little of note are preferred.
            // Item 0 with spirit 10 while praying gives 20 + 20 + 14 = 54.
            score = 20 - k + 2 * o->GetSpirit() + (ai::Job(o) == JobId::Pray ? 14 : 0);
        } else {
            const bool attacking = o->GetAttackTarget() != nullptr;
            if (ai::Job(o) != JobId::Hunt && !attacking) continue;
            // Someone already carrying the shield weapon of their own type is left out, as
            // converting them would gain nothing.
            const bool fits = (t == ObjectTypeId::CromagnonMale && k != ItemKind::SpearAndShield) ||
                              (t == ObjectTypeId::NeanderthalMale && k != ItemKind::AxeAndShield) ||
                              (t == ObjectTypeId::Saurian && k != ItemKind::SwordAndShield);
            if (!fits) continue;
            // Strength counts three times as much as spirit: strength 10 and spirit 5 in a fight
            // give 30 + 5 + 14 = 49.
            score = 3 * o->GetStrength(false) + o->GetSpirit() + (attacking ? 14 : 0);
        }
        if (score > bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}

BaseObject* AiPlayer::PickHunterNearTarget()
{
    BaseObject* target = Target();
    if (!target) return nullptr;
    BaseObject* best = nullptr;
    int64_t bestScore = 1000000000;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o) || !o->IsAnimateObject() || ai::Job(o) != JobId::Hunt) continue;
        const HexPos dest = o->GetDestination();
        // The lowest sum wins: a hunter 6 hexes away, heading for a hex 2 from the target and with
        // damage 10, scores 18. Adding the destination favours those already marching there over
        // those merely passing by.
        const int64_t score = int64_t(ai::Distance(target, o)) +
                              ai::Distance(ai::HexOf(target), HexCoord{dest.col, dest.row}) + o->GetDamage();
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}

BaseObject* AiPlayer::PickStrandedUnit()
{
    const HexMap* map = ai::Map();
    if (!map) return nullptr;
    BaseObject* home = HomeObject();
    // Without a home object, distances are measured from hex (0, 0), so a unit can still be
    // picked.
    const HexCoord homeHex = home ? ai::HexOf(home) : HexCoord{0, 0};
    BaseObject* best = nullptr;
    int32_t bestScore = 0;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!o->IsAnimateObject()) continue;
        const HexPos dest = o->GetDestination();
        if (dest.col == o->HexPosition.col && dest.row == o->HexPosition.row) continue;
        // Looks one step ahead of a unit that has not arrived. It counts as stranded when that hex
        // holds liquid at least as high as its ground, and the one whose position and destination
        // lie farthest from home wins, hunters with 30 extra.
        HexPos next = o->HexPosition;
        next.Step(o->GetStep());
        const HexCell* cell = map->GetCell(next.col, next.row);
        if (!cell || cell->Liquid() == LiquidType::None || cell->LiquidLevel() < cell->Height()) continue;
        const int32_t score = ai::Distance(HexCoord{dest.col, dest.row}, homeHex) +
                              ai::Distance(ai::HexOf(o), homeHex) + (ai::Job(o) == JobId::Hunt ? 30 : 0);
        if (score > bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}

BaseObject* AiPlayer::PickEngagedHunter()
{
    BaseObject* last = nullptr;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!o->IsAnimateObject() || ai::Job(o) != JobId::Hunt || o->GetAttackRange() >= 2) continue;
        BaseObject* aim = o->GetAttackTarget();
        // Each match replaces the one before, so the last in walking order is returned, not the
        // closest. Only hunters with an attack range below 2 and a foe within 4 hexes qualify.
        if (aim && ai::Distance(o, aim) < 5) last = o;
    }
    return last;
}

BaseObject* AiPlayer::PickStrongCreature()
{
    BaseObject* reference = Target();
    if (!reference) reference = HomeObject();
    if (!reference) return nullptr;
    BaseObject* best = nullptr;
    int32_t bestScore = -100000;
    for (BaseObject* o = ai::NextInWorld(nullptr); o; o = ai::NextInWorld(o)) {
        if (!o->IsAnimateObject() || !ai::IsConvertible(o) || ai::IsDead(o) || ai::IsHuntForced(o)) continue;
        if (!ai::Explored(o->HexPosition.col, o->HexPosition.row, playerSlot)) continue;
        // A creature on the reference hex counts as one hex away.
        const int32_t d = std::max(1, ai::Distance(reference, o));
        // Strength is weighed against distance in whole numbers: base strength 9 gives 640 at one
        // hex and 160 at four. The factor 64 keeps distant creatures from all rounding down to 0.
        const int32_t score = ((ai::TypeBaseStrength(o->Type) + 1) * 64) / d;
        if (score > bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}

BaseObject* AiPlayer::PickEnemyUnit()
{
    Gamestate* gs = ai::State();
    BaseObject* home = HomeObject();
    if (!gs || !home) return nullptr;
    BaseObject* best = nullptr;
    int32_t bestScore = 100000;
    for (BaseObject* o = ai::NextInWorld(nullptr); o; o = ai::NextInWorld(o)) {
        if (!o->IsAnimateObject() || ai::Category(o) >= ObjectCategory::Effect) continue;
        const int32_t owner = o->GetOwner();
        // The range test must come before the lookup, because the owner is used as an index into
        // humanPlayer. Only units of slots flagged there can be chosen.
        if (owner < 1 || owner > 8 || owner == playerSlot || !gs->humanPlayer[owner]) continue;
        if (!ai::Explored(o->HexPosition.col, o->HexPosition.row, playerSlot)) continue;
        // The lowest score wins, and five hexes weigh as much as half a rating point: 40 hexes
        // away with rating 3 gives 8 - 6 = 2. A strong unit is therefore chosen over a weak one
        // that is somewhat nearer.
        const int32_t score = ai::Distance(home, o) / 5 - 2 * ai::AttackRating(o);
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    return best;
}
