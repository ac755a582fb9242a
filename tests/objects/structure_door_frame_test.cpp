// A building with a door shows it by its occupants on every job-work tick:
// open while nobody is inside, closed while someone is.
#include <gtest/gtest.h>

#include "object_world_fixture.h"

using namespace objworld;

namespace {

class DoorFrameTest : public ObjectWorldTest {};

TEST_F(DoorFrameTest, AHutShowsItsDoorOpenOnlyWhileEmpty)
{
    ObjectType& type = types->Table().Type(testtypes::kHut);
    type.TypeFlags.HasDoor = true;
    type.MovementClass = 2;
    StaticObject* hut = MakeBuilt(testtypes::kHut, 1, HexPos(20, 20, Cell(20, 20).Height()));
    AnimateObject* guest = Make<AnimateObject>(testtypes::kMan, 1, HexPos(20, 22, Cell(20, 22).Height()));
    ASSERT_TRUE(hut && guest);
    ASSERT_EQ(hut->GetState(true), 22);

    hut->DoJobWork(true);
    EXPECT_EQ(hut->Frame, 1) << "empty: the door shows open";

    ASSERT_TRUE(hut->AddOccupant(guest));
    hut->DoJobWork(true);
    EXPECT_EQ(hut->Frame, 0) << "occupied: the door shows closed";
}

}  // namespace
