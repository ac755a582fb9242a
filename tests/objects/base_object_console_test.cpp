// The flag switches and the footprint look-up the developer console uses on
// any object.
#include <gtest/gtest.h>

#include <memory>

#include "objects/base_object.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"

namespace {

TEST(BaseObjectConsole, FlagSwitchesTakeBitZeroAndTouchOnlyTheirBits)
{
    BaseObject o;
    // These bits start out set, so a switch that overwrote the whole word or cleared a neighbour
    // would fail the comparison.
    const uint32_t others = kObjHidden | kObjStruck | kObjDestroyedWithCarrier | kObjRemoved | kObjFlag15;
    o.ObjectFlags = others;
    // The rows run in order on one object, each expecting what the row before left. Only the
    // lowest bit of the value counts: 3 and -1 end in 1 and set, 2 and -2 end in 0 and clear.
    const struct { void (BaseObject::*set)(int32_t); int32_t value; uint32_t flags; } steps[] = {
        {&BaseObject::SetFlagBit11, 1, others | kObjShatters},
        {&BaseObject::SetFlagBits10And14, 3, others | kObjShatters | kObjNoRemains | kObjVanishing},
        {&BaseObject::SetFlagBit11, 2, others | kObjNoRemains | kObjVanishing},  // bit 0 clear
        {&BaseObject::SetFlagBits10And14, -2, others},
        {&BaseObject::SetFlagBits10And14, -1, others | kObjNoRemains | kObjVanishing},
    };
    for (auto s : steps) {
        (o.*s.set)(s.value);
        EXPECT_EQ(o.ObjectFlags, s.flags) << "value " << s.value;
    }
}

TEST(BaseObjectConsole, FootprintRadiusComesFromTheType)
{
    BaseObject o;
    o.Type = 40;
    EXPECT_EQ(o.GetFootprintRadius(), 0);  // no type table

    auto table = std::make_unique<ObjectTypeTable>();
    SetObjectTypeTable(table.get());
    // This must be the record of type 40, which the object holds, for the 3 to be found.
    table->Type(ObjectTypeId::NeanderthalHut).FootprintRadius = 3;
    EXPECT_EQ(o.GetFootprintRadius(), 3);
    o.Type = 200;  // beyond the table
    EXPECT_EQ(o.GetFootprintRadius(), 0);
    // The local pointer frees the table at the end of the test, so the global one is cleared
    // first.
    SetObjectTypeTable(nullptr);
}

}  // namespace
