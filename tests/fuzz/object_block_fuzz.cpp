// The object block of saved games: any bytes are refused whole or load a
// world that ticks without undefined behaviour and without an object leaving
// the loadable world, saves, and loads again. The world plays three ticks in
// a row, then on until what was loaded comes due: full updates ever further
// on, so that a walker's leg, a flight, a cooldown or a lifetime that ends
// hundreds of ticks later ends within the input (ticks between are passed
// over, as an object loaded with older times would pass over them). A world
// of a few objects stops at 16, 64, 256 and 1024 ticks on; a larger one only
// at 1024, which still brings due all it loaded: an update of forty objects
// costs about as much as reading them, and the fuzzer stays fast on whole
// saved worlds. A world of an odd number of objects starts late, past every
// flight deadline and delayed launch its objects hold: a deadline that has
// fired stays in the record, so a game's own save holds such flights, and
// they land on the first tick with whatever estimate they had.
// Then it plays on tick after tick (a world of a few objects always, a
// larger one on a sample of inputs), long enough for an object that died on
// the way to leave the world and be freed, and after every tick no sector
// list and no occupant slot reaches a freed object; what it has played
// saves, and loads again to a world that saves the same bytes. From the load
// on, after every tick, every holder's occupant count follows what its slots
// hold.
#include "fuzz_harness.h"
#include "fuzz_world.h"
#include "occupant_counts.h"

#include "support/freed_objects.h"

#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_record.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Worlds of more objects than this take the short way on.
constexpr int32_t kSmallWorld = 8;

// The latest tick a late world starts at: deadlines beyond it stay ahead.
// Ticks this far on would take years of play.
constexpr uint32_t kLatestStart = 1u << 30;

// Every object stays where a save can put it and a load take it back: the
// place the object reader takes.
void CheckInsideTheWorld(const Gamestate& gs)
{
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
        if (!IsLoadablePlace(o->WorldPosition, o->HexPosition, o->Anchor)) std::abort();
}

// The world's first hut, or one made for the purpose.
BaseObject* Hut(Gamestate& gs)
{
    const int32_t hut = ToUnderlying(ObjectTypeId::NeanderthalHut);
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
        if (o->Type == hut && !o->IsBaseObject()) return o;
    BaseObject* o = gs.CreateObject(hut, 1, HexToWorld(HexPos(30, 21, 0)), false);
    if (!o || o->IsBaseObject()) std::abort();
    return o;
}

// Ticks played one after another at the end: an object that dies on the
// first of them leaves the world lists 20 ticks on and is freed 40 after
// that; a few more for its dying.
constexpr int kPlayOnTicks = 80;
// That play costs several times the rest of an input on a whole saved world:
// a world of a few objects plays it every time, a larger one on one input in
// this many, chosen by a hash of the input, so that an input always plays
// alike and the fuzzer keeps its pace.
constexpr uint64_t kLongPlayOneIn = 16;

bool PlaysLong(const uint8_t* data, size_t size, bool small)
{
    if (small) return true;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h % kLongPlayOneIn == 0;
}

// What the world reaches is what it holds: no list or occupant slot points
// at an object it has freed.
void CheckNothingFreedReached(FuzzWorld& world, const Gamestate& gs)
{
    if (!FreedObjectReached(gs, &world.Map()).empty()) std::abort();
}

// One past the latest flight deadline or delayed launch of the world's
// objects, when that lies ahead.
uint32_t LateStart(const Gamestate& gs)
{
    int64_t latest = gs.tick;
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext) {
        latest = std::max<int64_t>(latest, int64_t(o->GetFlightDeadline()) + 1);
        latest = std::max<int64_t>(latest, int64_t(o->GetLaunchTick()) + 1);
    }
    return uint32_t(std::min<int64_t>(latest, kLatestStart));
}

void CheckOccupantCounts(const Gamestate& gs)
{
    if (!OccupantCountsFollowTheSlots(gs)) std::abort();
}

void PlayOn(FuzzWorld& world, Gamestate& gs, const uint8_t* data, size_t size)
{
    CheckOccupantCounts(gs);
    const int32_t count = gs.drawList->Count();
    if (count % 2 != 0) gs.tick = LateStart(gs);
    const bool small = gs.objectList->Count() <= kSmallWorld;
    for (int t = 0; t < 3; ++t) {
        gs.objectList->UpdateAll(t == 0);
        gs.tick += 1;
        CheckInsideTheWorld(gs);
        CheckOccupantCounts(gs);
    }
    for (uint32_t gap : {16u, 64u, 256u, 1024u}) {
        if (!small && gap != 1024u) continue;
        gs.tick += gap - 1;
        world.Tick(1);
        CheckInsideTheWorld(gs);
        CheckOccupantCounts(gs);
    }
    if (!PlaysLong(data, size, small)) return;
    for (int t = 0; t < kPlayOnTicks; ++t) {
        world.Tick(1);
        CheckInsideTheWorld(gs);
        CheckNothingFreedReached(world, gs);
        CheckOccupantCounts(gs);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzWorld& world = FuzzWorld::Get();
    Gamestate& gs = world.Fresh(false);
    ByteReader in(data, size);
    if (!gs.ReadObjects(in)) {
        if (gs.drawList->Count() != 0) std::abort();  // a refused block leaves nothing
        return 0;
    }
    PlayOn(world, gs, data, size);
    ByteWriter out;
    if (!gs.WriteObjects(out)) std::abort();  // a loaded world always saves
    const std::vector<uint8_t> saved = out.Take();
    Gamestate& again = world.Fresh(false);
    ByteReader back(saved);
    if (!again.ReadObjects(back)) std::abort();  // and loads again
    ByteWriter resaved;
    if (!again.WriteObjects(resaved) || resaved.Data() != saved) std::abort();  // to a world that saves the same
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    FuzzWorld& world = FuzzWorld::Get();
    std::vector<std::vector<uint8_t>> seeds;
    Gamestate& gs = world.Fresh(true);
    world.Tick(10);
    ByteWriter all;
    gs.WriteObjects(all);
    seeds.push_back(all.Take());
    // One object alone of each class: small inputs that reach every field.
    for (int type : {15, 40, 3}) {
        Gamestate& one = world.Fresh(false);
        one.CreateObject(type, 1, HexToWorld(HexPos(20, 20, 0)), false);
        ByteWriter single;
        one.WriteObjects(single);
        seeds.push_back(single.Take());
    }
    // A member in flight, alone, so that its world starts late: its landing
    // comes due at once, by a deadline long fired with no impact in sight at
    // the fastest loadable speed, or by a homing flight's end on a far hex
    // (the farthest row whose centre is a loadable position, and the next).
    auto flight = [&](auto set) {
        Gamestate& one = world.Fresh(false);
        BaseObject* o = one.CreateObject(0, 1, HexToWorld(HexPos(20, 21, 30)), false);
        if (!o || !o->IsAnimateObject()) std::abort();
        auto& a = static_cast<AnimateObject&>(*o);
        a.FlightFlags = kFlInFlight;
        set(a);
        ByteWriter single;
        one.WriteObjects(single);
        seeds.push_back(single.Take());
    };
    flight([](AnimateObject& a) {
        a.FlightDeadline = 5;
        a.TimeToImpact = 1000;
        a.VelocityX = kMaxLoadedVelocity;
        a.VelocityY = -kMaxLoadedVelocity;
    });
    for (int32_t row : {kMaxLoadedHex, 10923}) {
        flight([row](AnimateObject& a) {
            a.FlightFlags |= kFlHoming | kFlCourseSet | kFlLandingPending;
            a.Destination = HexPos(21, row, 0);
        });
    }
    // A member in the middle of a step, alone: a fast walk over a leg of
    // fifteen ticks, a step to a station past the standing columns, a rise
    // from the highest standing level, and a height far above it.
    auto walker = [&](auto set) {
        Gamestate& one = world.Fresh(false);
        BaseObject* o = one.CreateObject(0, 1, HexToWorld(HexPos(20, 21, 0)), false);
        if (!o || !o->IsAnimateObject()) std::abort();
        auto& a = static_cast<AnimateObject&>(*o);
        a.SetStepping(true);
        a.LegStart = 0;
        set(a);
        ByteWriter single;
        one.WriteObjects(single);
        seeds.push_back(single.Take());
    };
    walker([](AnimateObject& a) { a.VelocityX = 1 << 20, a.LegTime = 15 << 4; });
    walker([](AnimateObject& a) { a.Station = HexPos(10900, 21, 0), a.LegTime = 2 << 4; });
    walker([](AnimateObject& a) {
        a.WorldPosition.z = kMaxStandingLevel * kWorldLevel, a.HexPosition.level = kMaxStandingLevel;
        a.VelocityZ = 4096, a.LegTime = 40 << 4;
    });
    walker([](AnimateObject& a) { a.WorldPosition.z = 204800 * kWorldLevel; });
    // What play never writes but the reader takes, played on, in the factory
    // world and in a world of two members alone: a member made as an
    // effect, dying; a member on its way out held in a member's last slot,
    // past the holder's capacity. Then an idle catapult and javelin thrower
    // with their anchors at the loadable edge and their stations on the far
    // loadable levels.
    auto member = [](Gamestate& gs, int skip) -> BaseObject* {
        for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
            if (!o->IsBaseObject() && o->GetOwner() >= 1 && IsTribeMemberCategory(o->GetCategory()) && skip-- == 0)
                return o;
        std::abort();
    };
    // The hut of the factory world or of a world of two members and the hut,
    // with every slot emptied.
    auto emptiedHut = [](Gamestate& gs, bool factory) -> StaticObject& {
        if (!factory)
            for (int32_t col : {20, 25})
                if (!gs.CreateObject(0, 1, HexToWorld(HexPos(col, 21, 0)), false)) std::abort();
        auto& hut = static_cast<StaticObject&>(*Hut(gs));
        for (ObjectRef& slot : hut.Occupants) slot = nullptr;
        return hut;
    };
    for (bool factory : {true, false}) {
        auto changed = [&](auto change) {
            Gamestate& gs = world.Fresh(factory);
            if (!factory)
                for (int32_t col : {20, 25})
                    if (!gs.CreateObject(0, 1, HexToWorld(HexPos(col, 21, 0)), false)) std::abort();
            change(gs);
            ByteWriter out;
            gs.WriteObjects(out);
            seeds.push_back(out.Take());
        };
        changed([&](Gamestate& gs) {
            BaseObject* o = member(gs, 0);
            o->CreationType = ToUnderlying(ObjectTypeId::Crystal147);
            o->TakeDamage(kMaxDamage, nullptr, 0, 0);
        });
        changed([&](Gamestate& gs) {
            BaseObject* holder = member(gs, 0);
            BaseObject* held = member(gs, 1);
            static_cast<StaticObject&>(*holder).Occupants[kOccupantSlots - 1] = held;
            held->SetObjectFlag(kObjDeleted, true);
        });
    }
    for (int32_t sign : {1, -1}) {
        Gamestate& one = world.Fresh(false);
        int32_t col = 20;
        for (ObjectTypeId type : {ObjectTypeId::Catapult, ObjectTypeId::JavelinThrower}) {
            BaseObject* o = one.CreateObject(ToUnderlying(type), 1, HexToWorld(HexPos(col, 21, 0)), false);
            col += 5;
            if (!o || !o->IsAnimateObject()) std::abort();
            o->Anchor.z = -sign * kMaxLoadedCoordinate;
            static_cast<AnimateObject&>(*o).Station.level = sign * kMaxLoadedLevel;
        }
        ByteWriter out;
        one.WriteObjects(out);
        seeds.push_back(out.Take());
    }
    // A hut whose occupant count disagrees with its slots, in the factory
    // world and in a world of two members and the hut: a member on its way
    // out held in the hut's first slot and left out of the count, and a
    // count of 255 with no one held.
    for (bool factory : {true, false}) {
        for (bool leaving : {true, false}) {
            Gamestate& gs = world.Fresh(factory);
            StaticObject& hut = emptiedHut(gs, factory);
            if (leaving) {
                BaseObject* held = member(gs, 0);
                hut.Occupants[0] = held;
                hut.OccupantCount = 0;
                held->SetObjectFlag(kObjDeleted, true);
            } else {
                hut.OccupantCount = 255;
            }
            ByteWriter out;
            gs.WriteObjects(out);
            seeds.push_back(out.Take());
        }
    }
    // A member named in two slots of the hut, in the factory world and in a
    // world of two members and the hut: two used slots, and a used slot and
    // one past the capacity, with the member on its way out.
    for (bool factory : {true, false}) {
        for (int second : {1, kOccupantSlots - 1}) {
            Gamestate& gs = world.Fresh(factory);
            StaticObject& hut = emptiedHut(gs, factory);
            BaseObject* held = member(gs, 0);
            hut.Occupants[second] = held;
            hut.Occupants[0] = held;
            hut.RecountOccupants();
            held->SetObjectFlag(kObjDeleted, true);
            ByteWriter out;
            gs.WriteObjects(out);
            seeds.push_back(out.Take());
        }
    }
    // A sentry alone whose post lies as far past the map's last row as play
    // goes (its route search moves the goal onto the map every tick), and
    // one whose post lies thousands of rows off it (refused).
    for (int32_t row : {world.Map().height - 1 + kHexReach, 4143}) {
        Gamestate& one = world.Fresh(false);
        BaseObject* sentry = one.CreateObject(0, 1, HexToWorld(HexPos(20, 21, 0)), false);
        if (!sentry) std::abort();
        sentry->SetJob(ToUnderlying(JobId::Sentry));
        sentry->SetPostPosition(20, row, 0);
        ByteWriter single;
        one.WriteObjects(single);
        seeds.push_back(single.Take());
    }
    return seeds;
}
