// The indexes that spare the game its walks over every object: the
// referrers an object keeps (who points at it), the draw list's key bands
// and the object list's group heads. Random worlds of real objects with
// random references go through deaths, owner changes, moves and a save and
// load; at every step each index must answer exactly what the whole-list
// walk it replaces answers, the same objects in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "core/byte_io.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "map/map_hooks.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "test_objects.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/world_fixture.h"
#include "world/world_tick.h"

namespace {

// ---- the walks the indexes replace, kept here as the reference ----

bool RefersTo(BaseObject* o, const BaseObject* target)
{
    if (o->LinkedObject == target || o->SecondLink == target) return true;
    if (o->IsBaseObject()) return false;
    auto* s = static_cast<StaticObject*>(o);
    if (s->AttackTarget == target || s->TaskTarget == target || s->SecondTarget == target ||
        s->MakeWayObject == target)
        return true;
    for (const ObjectRef& held : s->Occupants)
        if (held == target) return true;
    if (!o->IsAnimateObject()) return false;
    auto* a = static_cast<AnimateObject*>(o);
    return a->Vehicle == target || a->AssignedObject == target;
}

std::vector<BaseObject*> DrawWalk(const Gamestate& gs, const BaseObject* target)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = gs.drawList->First(); o; o = o->DrawNext)
        if (RefersTo(o, target)) out.push_back(o);
    return out;
}

std::vector<BaseObject*> ObjectListWalk(const Gamestate& gs, const BaseObject* target)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = gs.objectList->Next(nullptr); o; o = gs.objectList->Next(o))
        if (RefersTo(o, target)) out.push_back(o);
    return out;
}

// The draw list's placement as a walk from its front: a key equal to the
// first goes in front of it, any other after every key not above it.
size_t WalkedDrawPlace(const std::vector<BaseObject*>& order, int32_t key)
{
    if (order.empty() || order.front()->DrawKey >= key) return 0;
    size_t at = 0;
    while (at < order.size() && key >= order[at]->DrawKey) ++at;
    return at;
}

// The object list's placement as a walk from its front: past the lower
// groups, then past the higher ids of the group.
size_t WalkedObjectPlace(const std::vector<BaseObject*>& order, uint32_t group, int32_t id)
{
    auto groupOf = [](const BaseObject* o) { return (o->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift; };
    size_t at = 0;
    while (at < order.size() && groupOf(order[at]) < group) ++at;
    while (at < order.size() && groupOf(order[at]) == group && order[at]->Id > id) ++at;
    return at;
}

std::vector<BaseObject*> DrawOrder(const DrawList& list)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.First(); o; o = o->DrawNext) out.push_back(o);
    return out;
}

std::vector<BaseObject*> ObjectOrder(const ObjectList& list)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) out.push_back(o);
    return out;
}

// ---- random worlds of real objects ----

class ObjectReferencesTest : public MapWorldTest {
protected:
    // Members, animals, huts and a few effects of three tribes and nature.
    void Populate(int count)
    {
        using enum ObjectTypeId;
        static constexpr int kTypes[] = {IdIndex(NeanderthalMale), IdIndex(NeanderthalFemale), IdIndex(CromagnonMale),
                                         IdIndex(CromagnonFemale), IdIndex(Raptor),          IdIndex(Pterodactyl),
                                         IdIndex(NeanderthalHut),  IdIndex(CroMagnonHut),    IdIndex(NeanderthalMale),
                                         IdIndex(CromagnonMale)};
        std::uniform_int_distribution<int> pos(4, map->width - 5);
        for (int attempt = 0; int(objects.size()) < count && attempt < count * 8; ++attempt) {
            const int type = kTypes[size_t(attempt) % std::size(kTypes)];
            const int owner = type == Raptor || type == Pterodactyl ? 0 : 1 + attempt % 3;
            if (BaseObject* o = gs->CreateObject(type, owner, HexToWorld(HexPos{pos(rng), pos(rng), 0}), false))
                objects.push_back(o);
        }
        ASSERT_GE(int(objects.size()), count / 2);
    }

    BaseObject* Pick() { return objects[std::uniform_int_distribution<size_t>(0, objects.size() - 1)(rng)]; }
    BaseObject* PickOrNull() { return rng() % 5 == 0 ? nullptr : Pick(); }

    // References of every kind, written straight into the fields as any
    // code may write them.
    void Scramble(int writes)
    {
        for (int i = 0; i < writes; ++i) {
            BaseObject* o = Pick();
            BaseObject* to = PickOrNull();
            const unsigned kind = unsigned(rng() % 10);
            if (kind == 0) o->LinkedObject = to;
            else if (kind == 1) o->SecondLink = to;
            if (o->IsBaseObject() || kind < 2) continue;
            auto* s = static_cast<StaticObject*>(o);
            switch (kind) {
            case 2: s->AttackTarget = to; break;
            case 3: s->TaskTarget = to; break;
            case 4: s->SecondTarget = to; break;
            case 5: s->MakeWayObject = to; break;
            case 6: s->Occupants[rng() % kOccupantSlots] = to; break;
            default:
                if (o->IsAnimateObject()) {
                    auto* a = static_cast<AnimateObject*>(o);
                    if (kind == 7) a->Vehicle = to;
                    else a->AssignedObject = to;
                }
            }
        }
    }

    // Every object's referrers as the walks find them, and both lists in the
    // order their own walks keep.
    void ExpectIndexesAnswerAsTheWalks(const char* when)
    {
        SCOPED_TRACE(when);
        for (BaseObject* target : DrawOrder(*gs->drawList)) {
            std::vector<BaseObject*> drawn;
            ASSERT_TRUE(target->ReferrersInDrawOrder(drawn));
            EXPECT_EQ(drawn, DrawWalk(*gs, target)) << "object " << target->Id;
            std::vector<BaseObject*> listed;
            ASSERT_TRUE(target->ReferrersInObjectListOrder(listed));
            EXPECT_EQ(listed, ObjectListWalk(*gs, target)) << "object " << target->Id;
        }
        const std::vector<BaseObject*> drawn = DrawOrder(*gs->drawList);
        for (size_t i = 1; i < drawn.size(); ++i) ASSERT_LE(drawn[i - 1]->DrawKey, drawn[i]->DrawKey);
        const std::vector<BaseObject*> listed = ObjectOrder(*gs->objectList);
        for (size_t i = 1; i < listed.size(); ++i) ASSERT_TRUE(ObjectList::Precedes(listed[i - 1], listed[i]));
    }

    // An object leaves the world as the tick takes it out: its references
    // let go, then its lists, then it is freed.
    void Remove(BaseObject* o)
    {
        o->Unlink();
        // What the game leaves pointing at it (an occupant slot beyond the
        // type's capacity) is let go here, so no freed object is saved.
        for (BaseObject* other : DrawOrder(*gs->drawList)) {
            if (other->LinkedObject == o) other->LinkedObject = nullptr;
            if (other->SecondLink == o) other->SecondLink = nullptr;
            if (other->IsBaseObject()) continue;
            auto* s = static_cast<StaticObject*>(other);
            for (ObjectRef* ref : {&s->AttackTarget, &s->TaskTarget, &s->SecondTarget, &s->MakeWayObject})
                if (*ref == o) *ref = nullptr;
            for (ObjectRef& held : s->Occupants)
                if (held == o) held = nullptr;
            if (!other->IsAnimateObject()) continue;
            auto* a = static_cast<AnimateObject*>(other);
            if (a->Vehicle == o) a->Vehicle = nullptr;
            if (a->AssignedObject == o) a->AssignedObject = nullptr;
        }
        map->UnlinkObject(o);
        if (PlayerObjectList* list = o->GetOwner() >= 0 ? gs->GetPlayerList(o->GetOwner()) : nullptr) list->Remove(o);
        gs->objectList->Unlink(o);
        ASSERT_TRUE(gs->drawList->Remove(o, false));
        objects.erase(std::find(objects.begin(), objects.end(), o));
    }

    std::vector<uint8_t> Save()
    {
        ByteWriter out;
        EXPECT_TRUE(gs->WriteObjects(out));
        return out.Take();
    }

    std::mt19937 rng{20240611};
    std::vector<BaseObject*> objects;
};

TEST_F(ObjectReferencesTest, ReferrersAreThoseTheWalksFindThroughDeathsOwnersMovesAndALoad)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        objects.clear();
        gs.reset();
        SetGamestate(nullptr);
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        Populate(160);
        Scramble(600);
        ExpectIndexesAnswerAsTheWalks("built");

        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 8 && objects.size() > 20; ++i) Remove(Pick());
            ExpectIndexesAnswerAsTheWalks("after deaths");
            for (int i = 0; i < 10; ++i) {
                BaseObject* o = Pick();
                if (o->IsBaseObject()) continue;
                const std::vector<BaseObject*> fighting = [&] {
                    std::vector<BaseObject*> out;
                    for (BaseObject* p = gs->objectList->Next(nullptr); p; p = gs->objectList->Next(p))
                        if (p->GetAttackTarget() == o) out.push_back(p);
                    return out;
                }();
                o->SetOwner(int32_t(rng() % 4));
                for (BaseObject* p : fighting) EXPECT_NE(p->GetAttackTarget(), o) << "still fights a turncoat";
            }
            ExpectIndexesAnswerAsTheWalks("after owner changes");
            for (int i = 0; i < 30; ++i) {
                BaseObject* o = Pick();
                o->WorldPosition.y = int32_t(rng() % uint32_t(map->height * kWorldRow));
                gs->drawList->Reposition(o);
            }
            Scramble(200);
            ExpectIndexesAnswerAsTheWalks("after moves and new references");
        }

        // A loaded world rebuilds the referrers from the saved ids.
        const std::vector<uint8_t> saved = Save();
        objects.clear();
        ASSERT_TRUE(ReloadObjects(saved));
        objects = DrawOrder(*gs->drawList);
        ExpectIndexesAnswerAsTheWalks("loaded");
        for (int i = 0; i < 10 && objects.size() > 20; ++i) Remove(Pick());
        ExpectIndexesAnswerAsTheWalks("loaded, after deaths");
    }
}

// ---- the lists' own indexes, against the walks from the front ----

TEST(ObjectListIndexTest, DrawListPlacesAndMovesAsAWalkFromTheFront)
{
    std::mt19937 rng(7);
    DrawList draw;
    std::vector<BaseObject*> model;
    std::vector<BaseObject*> in;
    // Keys from a narrow range (many equal), a wide one (many bands, most
    // of them empty) and one past the last band.
    for (int32_t spread : {40, 1 << 24, 1 << 30}) {
        for (int step = 0; step < 3000; ++step) {
            const unsigned op = unsigned(rng() % 4);
            if (op <= 1 || in.empty()) {
                int32_t key = int32_t(rng() % uint32_t(spread));
                if (rng() % 8 == 0) key -= spread / 2;
                auto* o = new ListedObject(key);
                model.insert(model.begin() + std::ptrdiff_t(WalkedDrawPlace(model, key)), o);
                ASSERT_TRUE(draw.Insert(o, true));
                in.push_back(o);
            } else if (op == 2) {
                const size_t k = rng() % in.size();
                BaseObject* o = in[k];
                model.erase(std::find(model.begin(), model.end(), o));
                ASSERT_TRUE(draw.Remove(o, false));
                in.erase(in.begin() + std::ptrdiff_t(k));
            } else {
                // A move: the list puts it back by its new key. Some climb
                // or descend a level or two (the key moves a few units, in
                // its band), some step a row of keys, the rest go anywhere.
                BaseObject* o = in[rng() % in.size()];
                const unsigned kind = unsigned(rng() % 3);
                if (kind == 0) o->WorldPosition.z = std::max(0, o->WorldPosition.z + (int32_t(rng() % 5) - 2) * 1024);
                else if (kind == 1) o->WorldPosition.y += int32_t(rng() % 4096) - 2048;
                else o->WorldPosition.y = int32_t(rng() % uint32_t(spread));
                draw.Reposition(o);
                const auto at = std::find(model.begin(), model.end(), o);
                const size_t i = size_t(at - model.begin());
                const bool inOrder = (i + 1 == model.size() || o->DrawKey < model[i + 1]->DrawKey) &&
                                     (i == 0 || model[i - 1]->DrawKey < o->DrawKey);
                if (!inOrder) {
                    model.erase(at);
                    model.insert(model.begin() + std::ptrdiff_t(WalkedDrawPlace(model, o->DrawKey)), o);
                }
            }
            ASSERT_EQ(DrawOrder(draw), model) << "step " << step;
        }
    }
}

TEST(ObjectListIndexTest, ObjectListPlacesByGroupAndIdAsAWalkFromTheFront)
{
    std::mt19937 rng(11);
    DrawList draw;
    ObjectList objects(&draw);
    std::vector<BaseObject*> model;
    std::vector<ListedObject*> in;
    for (int step = 0; step < 4000; ++step) {
        if (rng() % 3 != 0 || in.empty()) {
            auto* o = new ListedObject(0);
            // Ids mostly new and rising, some old ones again (an object
            // that comes back into the list).
            o->Id = rng() % 4 == 0 ? int32_t(rng() % uint32_t(step + 1)) : step + 1;
            ASSERT_TRUE(draw.Insert(o, true));
            const uint32_t group = uint32_t(rng() % 20);
            const uint32_t kept = std::min<uint32_t>(group, kMaxUpdateGroup);
            model.insert(model.begin() + std::ptrdiff_t(WalkedObjectPlace(model, kept, o->Id)), o);
            ASSERT_TRUE(objects.InsertSorted(o, int32_t(group)));
            in.push_back(o);
        } else {
            const size_t k = rng() % in.size();
            ListedObject* o = in[k];
            model.erase(std::find(model.begin(), model.end(), o));
            ASSERT_TRUE(objects.Unlink(o));
            ASSERT_TRUE(draw.Remove(o, false));
            in.erase(in.begin() + std::ptrdiff_t(k));
        }
        ASSERT_EQ(ObjectOrder(objects), model) << "step " << step;
    }
    objects.Clear();
}

}  // namespace

namespace {

// An object that, asked for its vehicle while a dying object lets go of its
// referrers, makes another object take a reference to the dying one, as any
// code run on the way may.
class Grabber : public ListedObject {
public:
    using ListedObject::ListedObject;
    BaseObject* GetVehicle() override
    {
        if (dying && taker) {
            taker->LinkedObject = dying;
            dying = nullptr;
        }
        return nullptr;
    }
    BaseObject* dying = nullptr;
    BaseObject* taker = nullptr;
};

}  // namespace

// A reference taken on the way to an object further down the draw list,
// which was no referrer when the release began, is let go too: nothing is
// left pointing at the object once it has left.
TEST_F(ObjectReferencesTest, AReferenceTakenWhileTheReferrersAreReleasedIsReleasedToo)
{
    auto* dying = new ListedObject(20);
    auto* grabber = new Grabber(10);
    auto* before = new ListedObject(5);
    auto* taker = new ListedObject(30);
    for (BaseObject* o : std::initializer_list<BaseObject*>{dying, grabber, before, taker})
        ASSERT_TRUE(gs->drawList->Insert(o, true));
    grabber->LinkedObject = dying;
    grabber->dying = dying;
    grabber->taker = taker;
    dying->Unlink();
    EXPECT_EQ(grabber->LinkedObject.get(), nullptr);
    EXPECT_EQ(grabber->dying, nullptr) << "the reference was taken on the way";
    EXPECT_EQ(taker->LinkedObject.get(), nullptr);
    EXPECT_EQ(before->LinkedObject.get(), nullptr);
    std::vector<BaseObject*> left;
    ASSERT_TRUE(dying->ReferrersInDrawOrder(left));
    EXPECT_EQ(left, std::vector<BaseObject*>{});
}
