// The check the fuzz targets and the long-play tests make after every tick
// finds a link that still reaches a freed object, also once the object
// pool has handed the freed record to a new object of the world (which it
// does at once in a build without the address sanitizer; under it the
// record stays aside, and the pointers alone show the fault).
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "objects/static_object.h"
#include "support/fake_links.h"
#include "support/freed_objects.h"
#include "support/fresh_world.h"
#include "world/gamestate.h"
#include "world/object_factory.h"
#include "world/object_list.h"
#include "world/world_tick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

// A fresh game state on a 128 map with the built-in types, as play makes
// objects in it.
class FreedObjectWorld : public FreshWorldTest {
protected:
    // A tribe member of player 1 at the hex, made as play makes one.
    BaseObject* Member(const HexPos& at) { return gs->CreateObject(0, 1, HexToWorld(at), false); }

    // Frees `o` at once, out of the world's lists and (by its own
    // destructor) out of the sector where it stands now: what play does when
    // the object's record is freed, only sooner.
    void Free(BaseObject* o)
    {
        LeavePlayerList(*gs, o);
        gs->objectList->Unlink(o);
        ASSERT_TRUE(gs->drawList->Remove(o, false));
    }
};

}  // namespace

TEST_F(FreedObjectWorld, ALinkKeptToAFreedObjectIsFoundAlsoWhenItsRecordHoldsANewObject)
{
    const struct {
        const char* what;
        bool inSlot;  // else the sector the object was listed in keeps it
        const char* where;
    } cases[] = {
        {"an occupant slot keeps the object after it is freed", true, "in slot 0"},
        {"an object moved without its sector list knowing is freed", false, "sector 5, 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The holder and the new object stand far from the sector of the
        // freed one, which then lists nothing else: nothing walks the stale
        // link there while the world is taken down.
        BaseObject* holder = Member(HexPos(60, 60, 0));
        BaseObject* gone = Member(HexPos(21, 21, 0));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(gone, nullptr);
        ASSERT_FALSE(holder->IsBaseObject());
        const int32_t goneId = gone->Id;
        const auto* record = reinterpret_cast<const unsigned char*>(gone);
        auto& slot = static_cast<StaticObject&>(*holder).Occupants[0];
        if (c.inSlot) slot = gone;
        FreedObjectWatch watch;
        ASSERT_EQ(watch.Check(*gs, map.get()), "");

        // The fault: a link left behind. Either the holder's slot, or the
        // sector list of a hex the object left without its list being told.
        if (!c.inSlot) gone->HexPosition = HexPos(100, 100, 0);
        Free(gone);
        BaseObject* next = Member(HexPos(90, 90, 0));
        ASSERT_NE(next, nullptr);
        const bool recordUsedAgain = reinterpret_cast<const unsigned char*>(next) == record;
        if (recordUsedAgain) {
            // The link reaches a live object of the world: the pointers
            // alone see nothing wrong.
            EXPECT_EQ(FreedObjectReached(*gs, map.get()), "");
        }
        const std::string found = watch.Check(*gs, map.get());
        EXPECT_NE(found, "") << "the link to freed object " << goneId << " was not found";
        if (recordUsedAgain) {
            EXPECT_NE(found.find(c.where), std::string::npos) << found;
            EXPECT_NE(found.find("object " + std::to_string(goneId) + ", which was freed"), std::string::npos)
                << found;
        }
        // The stale slot lets go without reading what it reached.
        slot = nullptr;
    }
}

// What the links see once the pool has handed a freed record to a new
// object, in every build: the same address, held by the world, with
// another id. (The address sanitizer's build never hands a record on this
// soon, so the record's new object is made here by giving the object in it
// a new id, as a new object made there would have.)
TEST_F(FreedObjectWorld, ALinkReachingAnotherObjectInTheSameRecordIsFound)
{
    const struct {
        const char* what;
        bool inSlot;
        const char* where;
    } cases[] = {
        {"an occupant slot", true, "object 1 in slot 0"},
        {"a sector list", false, "sector 5, 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        BaseObject* holder = Member(HexPos(60, 60, 0));
        BaseObject* linked = Member(HexPos(21, 21, 0));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(linked, nullptr);
        ASSERT_EQ(holder->Id, 1);
        auto& slot = static_cast<StaticObject&>(*holder).Occupants[0];
        if (c.inSlot) {
            // Held, and off the map.
            map->UnlinkObject(linked);
            slot = linked;
        }
        FreedObjectWatch watch;
        ASSERT_EQ(watch.Check(*gs, map.get()), "");
        ASSERT_EQ(watch.Check(*gs, map.get()), "") << "a link that reaches the same object twice";

        const int32_t freedId = linked->Id;
        linked->Id = 500;
        EXPECT_EQ(FreedObjectReached(*gs, map.get()), "");
        const std::string found = watch.Check(*gs, map.get());
        EXPECT_NE(found.find(c.where), std::string::npos) << found;
        EXPECT_NE(found.find("still reaches object " + std::to_string(freedId) +
                             ", which was freed: its record now holds object 500"),
                  std::string::npos)
            << found;
        slot = nullptr;
        linked->Id = freedId;
    }
}
