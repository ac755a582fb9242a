// Putting a computer player's members to work: the job command, the next
// resource hex for gatherers or the building that takes what they carry, and
// the breeders of the best statistics.
#include <cstdlib>
#include <vector>

#include "ai/ai_player.h"
#include "ai/ai_world.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "objects/order_code_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/shell_link.h"

namespace {

bool CarriesIn(BaseObject* unit, int32_t low, int32_t high)
{
    const int32_t k = ai::Item(unit);
    return k >= low && k <= high;
}

void Drop(BaseObject* unit) { ai::Sender().SendSimpleActionById(unit->Id, ToUnderlying(OrderCodeId::DropCarried)); }

// The common hex tests of the gathering searches.
bool Passable(const HexCell& cell) { return cell.MoveLimit() <= GetMovementLimit(7); }
// Only tar, lava and swamp can rule a hex out, and only when more than 2 deep: level 7 over height
// 5 passes, level 8 does not. Other liquids pass at any depth here.
bool DryEnough(const HexCell& cell)
{
    const LiquidType kind = cell.Liquid();
    return !((kind == LiquidType::Tar || kind == LiquidType::Lava || kind == LiquidType::Swamp) && cell.LiquidLevel() - cell.Height() > 2);
}

// An item id outside the table, or a missing table, gives 0, which the wood search reads as no
// wood on the hex.
int32_t WoodValue(int32_t item)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || item < 0 || item >= kHexItemCount) return 0;
    return table->HexItem(item).UseFlagA;
}

bool MultiStroke(int32_t item)
{
    const ObjectTypeTable* table = GetObjectTypeTable();
    if (!table || item < 0 || item >= kHexItemCount) return false;
    return (table->HexItem(item).ItemFlags & kHexItemChoppable) != 0;
}

// The altar bone is carried to is chosen by the race's place among the races
// (Neanderthal, Cromagnon, Saurian), not by the religion: the Earth, Death or
// Sky altar.
int32_t AltarTypeByRace(int32_t race)
{
    // This holds only while the altar type ids follow one another in the same order as the race
    // ids: a race one past Neanderthal yields the id one past EarthAltar. Reordering either enum
    // sends bone to the wrong building.
    return ToUnderlying(ObjectTypeId::EarthAltar) + (race - ToUnderlying(RaceId::Neanderthal));
}

bool IsMale(int32_t t) { return t == ObjectTypeId::NeanderthalMale || t == ObjectTypeId::CromagnonMale; }

}  // namespace

// What the unit carries can override the requested job, so the return value is the job settled on
// here and may differ from the argument. Callers that keep a record of the unit's job need the
// returned value. The Build override applies only to requests below Warrior, so a fighter holding
// building material is not turned into a builder by it.
int32_t AiPlayer::AssignWork(BaseObject* unit, int32_t job)
{
    const int32_t k = ai::Item(unit);
    if (k == ItemKind::Fetish) job = ToUnderlying(JobId::Pray);
    else if (((k >= ItemKind::Wood && k <= ItemKind::Gold) || k == ItemKind::StoreStone) && job < JobId::Warrior) job = ToUnderlying(JobId::Build);
    else if (k == ItemKind::MagicStone) job = ToUnderlying(JobId::Sentry);
    else if (k == ItemKind::Bone || k == ItemKind::StoreBone) job = ToUnderlying(JobId::GatherBone);
    else if (k >= ItemKind::SaurianEgg && k <= ItemKind::TRexEgg) job = ToUnderlying(JobId::GatherEggs);
    // Ids past TemplePrayer have no handler in the switch. The unit is set to None, and the id is
    // still handed back to the caller.
    if (job > JobId::TemplePrayer) {
        ai::Sender().SendSetState(unit, ToUnderlying(JobId::None));
        return job;
    }
    switch (job) {
    case ToUnderlying(JobId::Build): StartJob1(unit); break;
    case ToUnderlying(JobId::Research): StartJob2(unit); break;
    case ToUnderlying(JobId::GatherWood): GatherWood(unit); break;
    case ToUnderlying(JobId::GatherStone): GatherStone(unit); break;
    case ToUnderlying(JobId::GatherBone): GatherBone(unit); break;
    case ToUnderlying(JobId::GatherEggs): GatherEggs(unit); break;
    case ToUnderlying(JobId::Breed): StartJob7(unit); break;
    case ToUnderlying(JobId::Scout): StartJob8(unit); break;
    case ToUnderlying(JobId::Pray): StartJob9(unit); break;
    case ToUnderlying(JobId::Warrior): case ToUnderlying(JobId::Sentry): StartGuardJob(unit); break;
    case ToUnderlying(JobId::Hunt): {
        CommandSender& sender = ai::Sender();
        if (ai::Job(unit) != JobId::Hunt) sender.SendSetState(unit, ToUnderlying(JobId::Hunt));
        // A target order goes out only when the unit has no attack target and its countdown has
        // run out, so repeated calls during a hunt do not interrupt it. Without a target object
        // the unit just keeps the Hunt state.
        if (!unit->GetAttackTarget() && ai::WorkCountdown(unit) == 0) {
            if (BaseObject* target = Target()) sender.SendTargetOrder(unit, target, 0);
        }
        break;
    }
    default: break;
    }
    return job;
}

void AiPlayer::StartJob1(BaseObject* unit) { ai::Sender().SendSetState(unit, ToUnderlying(JobId::Build)); }
void AiPlayer::StartJob2(BaseObject* unit) { ai::Sender().SendSetState(unit, ToUnderlying(JobId::Research)); }

// Anything carried is dealt with before the Breed state is sent: it goes to the last build centre,
// or is dropped when there is none. The pointer is tested as well as the count, because Centre
// returns null for a slot holding id 0.
void AiPlayer::StartJob7(BaseObject* unit)
{
    if (CarriesIn(unit, ToUnderlying(ItemKind::Wood), ToUnderlying(ItemKind::StoreBone))) {
        BaseObject* centre = buildCentreCount != 0 ? Centre(buildCentreCount - 1) : nullptr;
        if (centre) ai::Sender().SendTargetOrder(unit, centre, 0);
        else Drop(unit);
    }
    ai::Sender().SendSetState(unit, ToUnderlying(JobId::Breed));
}

void AiPlayer::StartJob8(BaseObject* unit)
{
    ShellLink& shell = GetShellLink();
    // In this one campaign mission no scout order is sent at all, so the unit keeps its present
    // job and its load.
    if (shell.CampaignTribe() == 3 && shell.CampaignMission() == 6) return;
    if (CarriesIn(unit, ToUnderlying(ItemKind::Wood), ToUnderlying(ItemKind::StoreBone))) Drop(unit);
    ai::Sender().SendSetState(unit, ToUnderlying(JobId::Scout));
}

void AiPlayer::StartJob9(BaseObject* unit)
{
    ai::Sender().SendSetState(unit, ToUnderlying(JobId::Pray));
    ai::Sender().SendSimpleActionById(unit->Id, ToUnderlying(OrderCodeId::GoToTempleOrTotemPole));
}

// The state depends on the item held, not on which of the two guard jobs was asked for: 11 with a
// combat item, 10 without. A unit in state 10 that has since picked up a combat item is moved to
// 11 on the next call, while one already in the right state gets no order.
void AiPlayer::StartGuardJob(BaseObject* unit)
{
    const int32_t job = IsCombatItem(ai::Item(unit)) ? 11 : 10;
    if (ai::Job(unit) != job) ai::Sender().SendSetState(unit, job);
}

// Returns null when the player has no list or owns nothing of the type. The strict comparison lets
// the first object in list order win a tie.
BaseObject* AiPlayer::FindNearestOwnOfType(BaseObject* unit, int32_t type) const
{
    Gamestate* gs = ai::State();
    PlayerObjectList* list = gs ? gs->GetPlayerList(playerSlot) : nullptr;
    if (!list) return nullptr;
    // The objects of the type, in list order, from the list's index by type.
    static thread_local std::vector<BaseObject*> ofType;
    // The lambda captures nothing, so the wanted type travels to it as a pointer to the parameter.
    list->CollectOfTypes([](int32_t t, const void* wanted) { return t == *static_cast<const int32_t*>(wanted); }, &type,
                         ofType);
    BaseObject* best = nullptr;
    uint32_t bestDistance = UINT32_MAX;
    for (BaseObject* o : ofType) {
        const uint32_t d = uint32_t(ai::Distance(unit, o));
        if (d < bestDistance) {
            bestDistance = d;
            best = o;
        }
    }
    return best;
}

// Works in two ways. With a unit it sets the job and sends the unit to the carver or to the best
// wood hex. With null it sends nothing and only refreshes noWoodSite, a probe for whether there is
// wood to gather. A unit already carrying wood returns before the search, leaving the flag
// untouched, and gets no movement order if the player has no carver.
void AiPlayer::GatherWood(BaseObject* unit)
{
    CommandSender& sender = ai::Sender();
    if (unit) {
        if (ai::Job(unit) != JobId::GatherWood) sender.SendSetState(unit, ToUnderlying(JobId::GatherWood));
        if (CarriesIn(unit, ToUnderlying(ItemKind::Wood), ToUnderlying(ItemKind::StoreWood))) {
            if (BaseObject* carver = FindNearestOwnOfType(unit, RaceCarverType(race))) sender.SendTargetOrder(unit, carver, 0);
            return;
        }
    }
    noWoodSite = 0;
    const HexMap* map = ai::Map();
    BaseObject* centre = buildCentreCount != 0 ? Centre(buildCentreCount - 1) : nullptr;
    // Distance is measured from the last build centre, so gatherers work near the settlement even
    // when they stand far off. The unit's own hex serves only when there is no centre.
    BaseObject* reference = centre ? centre : unit;
    if (!map || !reference) return;  // nothing to search from: the flag stays clear
    int32_t best = 1000000;
    int32_t found = -1;
    for (int32_t i = kRingBufferSize - 1; i >= 0; --i) {
        const HexPos& p = map->woodHexes[i];
        if (p.col < 0 || p.row < 0) continue;
        const HexCell* cell = map->GetCell(p.col, p.row);
        if (!cell || !ai::Explored(p.col, p.row, playerSlot) || !Passable(*cell) || !DryEnough(*cell)) continue;
        // A reservation matters only when a unit is to be sent. The probe still counts a reserved
        // hex as wood, so it can clear the flag where a call with a unit would set it.
        if (unit && cell->CollectReserved()) continue;
        const int32_t item = cell->Item();
        // A choppable item needs an amount of at least 4 to qualify; at 3 or less the hex is
        // passed over. Other wood items have no such minimum.
        if (WoodValue(item) == 0 || (MultiStroke(item) && cell->ItemAmount() <= 3)) continue;
        int32_t d = ai::Distance(ai::HexOf(reference), HexCoord{p.col, p.row});
        // Wood and StoreWood items are strongly preferred: one 40 hexes away counts as 5 and beats
        // a tree at 6. Integer division makes any of them within 7 hexes count as 0.
        if (item == HexItemId::Wood || item == HexItemId::StoreWood) d /= 8;
        if (d < best) {
            best = d;
            found = i;
        }
    }
    if (found < 0) {
        noWoodSite = 1;
    } else if (unit) {
        const HexPos& p = map->woodHexes[found];
        sender.SendMoveOrder(unit, p.col, p.row, p.level, 0);
    }
}

// Follows the pattern of GatherWood, including the probe with a null unit, but picks among the
// quarry hexes with some chance, so that successive calls need not settle on the same hex.
void AiPlayer::GatherStone(BaseObject* unit)
{
    CommandSender& sender = ai::Sender();
    if (unit) {
        if (ai::Job(unit) != JobId::GatherStone) sender.SendSetState(unit, ToUnderlying(JobId::GatherStone));
        if (CarriesIn(unit, ToUnderlying(ItemKind::Stone), ToUnderlying(ItemKind::StoreStone))) {
            if (BaseObject* carver = FindNearestOwnOfType(unit, RaceCarverType(race))) sender.SendTargetOrder(unit, carver, 0);
            return;
        }
    }
    noStoneSite = 0;
    const HexMap* map = ai::Map();
    BaseObject* centre = buildCentreCount != 0 ? Centre(buildCentreCount - 1) : nullptr;
    BaseObject* reference = centre ? centre : unit;
    if (!map || !reference) return;  // nothing to search from: the flag stays clear
    int32_t best = 1000000;
    int32_t chance = 10;
    int32_t found = -1;
    for (int32_t i = kRingBufferSize - 1; i >= 0; --i) {
        const HexPos& p = map->quarryHexes[i];
        if (p.col < 0 || p.row < 0) continue;
        const HexCell* cell = map->GetCell(p.col, p.row);
        if (!cell) continue;
        // The position the unit already occupies is no candidate, so the move order leads
        // somewhere else.
        if (unit && p == unit->HexPosition) continue;
        // An empty hex counts only on quarry ground; a hex with an item on it is let through
        // whatever its ground.
        if (cell->Item() == HexItemId::None && cell->Ground() != GroundType::Quarry) continue;
        if (!Passable(*cell) || !DryEnough(*cell)) continue;
        if (unit && cell->CollectReserved()) continue;
        const int32_t item = cell->Item();
        int32_t d = ai::Distance(ai::HexOf(reference), HexCoord{p.col, p.row});
        if (item == HexItemId::Stone || item == HexItemId::StoreStone) d /= 8;
        // A nearer hex is taken unless the draw is 0, and the range widens with the gain, so small
        // improvements are passed over more often than large ones. The first candidate is measured
        // against 1000000 and is almost certain to be taken. If that leaves best at 12 and chance
        // at 9, a hex at 10 draws from 0 to 11.
        if (d < best && LocalRandom(0, chance + std::abs(d - best)) != 0) {
            best = d;
            found = i;
            chance -= 1;
            // Wrapping back to 10 keeps chance between 1 and 10, so the upper bound of the draw
            // stays positive.
            if (chance == 0) chance = 10;
        }
    }
    if (found < 0) {
        noStoneSite = 1;
    } else if (unit) {
        const HexPos& p = map->quarryHexes[found];
        sender.SendMoveOrder(unit, p.col, p.row, p.level, 0);
    }
}

// A carrier is sent to the altar's hex by a plain move order, where the wood, stone and egg
// carriers get a target order on the building. With no altar it receives only the job state and
// does not look for more bone.
void AiPlayer::GatherBone(BaseObject* unit)
{
    CommandSender& sender = ai::Sender();
    sender.SendSetState(unit, ToUnderlying(JobId::GatherBone));
    if (CarriesIn(unit, ToUnderlying(ItemKind::Bone), ToUnderlying(ItemKind::StoreBone))) {
        if (BaseObject* altar = FindNearestOwnOfType(unit, AltarTypeByRace(race))) {
            const HexPos p = altar->HexPosition;
            sender.SendMoveOrder(unit, p.col, p.row, p.level, 0);
        }
        return;
    }
    GatherFromList(unit, false);
}

void AiPlayer::GatherEggs(BaseObject* unit)
{
    CommandSender& sender = ai::Sender();
    sender.SendSetState(unit, ToUnderlying(JobId::GatherEggs));
    if (CarriesIn(unit, ToUnderlying(ItemKind::SaurianEgg), ToUnderlying(ItemKind::TRexEgg))) {
        if (BaseObject* nest = FindNearestOwnOfType(unit, IdIndex(ObjectTypeId::DinosaurNest))) sender.SendTargetOrder(unit, nest, 0);
        return;
    }
    // Whatever is still held at this point is not an egg, so it is dropped before the unit is sent
    // to pick one up.
    if (ai::Item(unit) != 0) Drop(unit);
    GatherFromList(unit, true);
}

// Distance is taken from the unit itself, not from a build centre as for wood and stone. The unit
// must therefore not be null.
void AiPlayer::GatherFromList(BaseObject* unit, bool eggs)
{
    const HexMap* map = ai::Map();
    if (!map) return;
    const HexPos* list = eggs ? map->eggHexes : map->boneHexes;
    const int32_t low = eggs ? 27 : 25, high = eggs ? 30 : 26;
    int32_t best = 1000000;
    int32_t found = -1;
    for (int32_t i = kRingBufferSize - 1; i >= 0; --i) {
        const HexPos& p = list[i];
        if (p.col < 0 || p.row < 0) continue;
        if (!ai::Explored(p.col, p.row, playerSlot)) continue;
        const HexCell* cell = map->GetCell(p.col, p.row);
        if (!cell || !Passable(*cell) || !DryEnough(*cell)) continue;
        // The list only remembers places. The item lying there now must still be in range, so a
        // hex that has been emptied since is skipped.
        if (cell->Item() < low || cell->Item() > high) continue;
        const int32_t dist = ai::Distance(ai::HexOf(unit), HexCoord{p.col, p.row});
        if (dist < best) {
            best = dist;
            found = i;
        }
    }
    if (found < 0) {
        // Eggs and bone share this flag. It is only set here; a successful search leaves its value
        // alone.
        noEggOrBoneSite = 1;
        return;
    }
    ai::Sender().SendMoveOrder(unit, list[found].col, list[found].row, list[found].level, 0);
}

// Looks for a breeder of each sex among the members. With both present the choice passes to
// ChooseBestBreeders; with only one, the first eligible member of the other sex in list order is
// set to Breed. With neither, or for Saurians, nothing happens.
void AiPlayer::BalanceBreeders()
{
    if (race == RaceId::Saurian) return;
    BaseObject* male = nullptr;
    BaseObject* female = nullptr;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o) || ai::Job(o) != JobId::Breed) continue;
        if (IsMale(o->Type)) male = o;
        else if (o->Type == ObjectTypeId::NeanderthalFemale || o->Type == ObjectTypeId::CromagnonFemale) female = o;
    }
    if (!male && !female) return;
    if (male && female) {
        ChooseBestBreeders();
        return;
    }
    const bool wantMale = !male;
    BaseObject* breeder = male ? male : female;
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o) || ai::InHut(o)) continue;
        const int32_t j = ai::Job(o);
        const int32_t k = ai::Item(o);
        // Recruits must be at least 200 ticks old, the same minimum that ChooseBestBreeders
        // applies. Hunters and holders of a shield or fetish are left at their work.
        if (j == JobId::Breed || j == JobId::Hunt || ai::AgeOf(o) <= 199 || ai::IsShield(k) || ai::IsFetish(k)) continue;
        const bool fits = wantMale ? IsMale(o->Type) : (o->Type == ObjectTypeId::NeanderthalFemale || o->Type == ObjectTypeId::CromagnonFemale);
        if (!fits) continue;
        ai::Sender().SendSetState(o, ToUnderlying(JobId::Breed));
        ai::Sender().SendSetState(breeder, j);
        return;
    }
}

// One pass finds the best scorer and the present breeder of each sex, then orders go out only
// where the two differ. Index 0 is male and index 1 female in all three arrays.
void AiPlayer::ChooseBestBreeders()
{
    BaseObject* best[2] = {};
    int32_t bestScore[2] = {0, 0};
    BaseObject* current[2] = {};
    for (BaseObject* o = ai::NextOwn(playerSlot, nullptr); o; o = ai::NextOwn(playerSlot, o)) {
        if (!ai::IsMember(o)) continue;
        const int32_t k = ai::Item(o);
        // Present breeders pass through this filter too. One resting in a hut is not recorded as
        // current, so a newly chosen breeder does not displace it.
        if (ai::AgeOf(o) < 200 || ai::InHut(o) || ai::Job(o) == JobId::Hunt || ai::IsShield(k) || ai::IsFetish(k)) continue;
        const int32_t t = o->Type;
        int32_t sex;
        if (IsMale(t)) sex = 0;
        else if (t == ObjectTypeId::NeanderthalFemale || t == ObjectTypeId::CromagnonFemale || t == ObjectTypeId::Saurian) sex = 1;
        else continue;
        int32_t smarts = o->GetSmarts(false);
        if (race == RaceId::Cromagnon) smarts *= 2;
        // Speed counts double, and so do smarts for Cromagnons. Strength 5, speed 4, smarts 6 and
        // spirit 3 score 22, or 28 for a Cromagnon tribe.
        const int32_t score = o->GetStrength(false) + 2 * o->GetSpeed() + smarts + o->GetSpirit();
        // On equal scores the earlier object in the list wins, and a score of 0 is never chosen.
        if (score > bestScore[sex]) {
            bestScore[sex] = score;
            best[sex] = o;
        }
        if (ai::Job(o) == JobId::Breed) current[sex] = o;
    }
    for (int32_t sex = 0; sex < 2; ++sex) {
        if (!best[sex] || best[sex] == current[sex]) continue;
        // The job must be read before the Breed order, because the displaced breeder takes it over
        // and the old post stays filled. With no present breeder of that sex only the first order
        // is sent.
        const int32_t formerJob = ai::Job(best[sex]);
        ai::Sender().SendSetState(best[sex], ToUnderlying(JobId::Breed));
        if (current[sex]) ai::Sender().SendSetState(current[sex], formerJob);
    }
}
