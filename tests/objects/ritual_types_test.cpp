/*
 * Checks the ritual records that an ObjectTypeTable holds right after construction. One test
 * compares records 1 to 26 field by field with a table of literals and shows that record 0 keeps
 * its defaults. The other builds a second table whose services report the 16-bit art set and
 * expects every record to equal that of a table built without services.
 */
#include <gtest/gtest.h>

#include <memory>

#include "objects/object_type_table.h"

TEST(RitualTypes, RecordsAfterReset)
{
    struct Row {
        int religion, cost, valueA, valueB, sound, flagA, flagB, targetType, needsTarget;
    } rows[] = {
        {3, 10000, 1, 48, 113, 0, 0, 0x19, 1},   {3, 10000, 1, 24, 113, 0, 0, 0x15, 1},
        {3, 20000, 0, 0, 141, 0, 0, 0x80, 1},    {3, 0, 0, 42, 113, 0, 0, 0x11, 1},
        {3, 0, 0, 44, 113, 0, 0, 0x61, 1},       {3, 2000, 1, 0, 93, 0, 0, 0, 0},
        {3, 4000, 1, 8, 93, 0, 0, 0, 0},         {3, 20000, 1, 16, 93, 0, 0, 0, 0},
        {0, 10000, 0, 16, 144, 0, 0, 0, 0},      {0, 20000, 0, 18, 145, 0, 0, 0, 0},
        {0, 40000, 0, 20, 146, 0, 0, 0, 1},      {0, 60000, 0, 22, 148, 1, 0, 0, 0},
        {0, 80000, 0, 24, 148, 0, 0, 0, 0},      {0, 100000, 0, 26, 148, 0, 0, 0, 0},
        {1, 10000, 0, 30, 113, 0, 0, 0, 0},      {1, 20000, 0, 32, 113, 0, 0, 0x11, 1},
        {1, 40000, 0, 34, 152, 0, 0, 0, 0},      {1, 60000, 0, 36, 148, 0, 0, 0, 0},
        {1, 80000, 0, 38, 154, 0, 0, 0, 0},      {1, 100000, 0, 40, 155, 0, 0, 0, 0},
        {2, 10000, 0, 2, 113, 0, 0, 0, 0},       {2, 20000, 0, 6, 113, 0, 0, 0x11, 1},
        {2, 40000, 0, 4, 158, 0, 0, 0, 1},       {2, 60000, 0, 8, 159, 0, 1, 0, 0},
        {2, 80000, 0, 10, 160, 0, 0, 0, 0},      {2, 100000, 0, 12, 161, 0, 0, 0, 0},
    };
    auto table = std::make_unique<ObjectTypeTable>();
    // Rows start at record 1, so r = 1 reads rows[0] and r = 26 reads rows[25]; a new row needs a
    // higher bound here or it goes unchecked.
    for (int r = 1; r <= 26; ++r) {
        const Row& e = rows[r - 1];
        const RitualRecord& rec = table->Ritual(r);
        SCOPED_TRACE(r);
        EXPECT_EQ(rec.Religion, e.religion);
        EXPECT_EQ(rec.Cost, e.cost);
        EXPECT_EQ(rec.RitualValueA, e.valueA);
        EXPECT_EQ(rec.RitualValueB, e.valueB);
        EXPECT_EQ(rec.CastSound, e.sound);
        // Zero in all 26 records, so it has no column; flagA and flagB belong to the two target
        // flags below.
        EXPECT_EQ(rec.RitualFlagA, 0);
        EXPECT_EQ(rec.TargetFlagA, e.flagA);
        EXPECT_EQ(rec.TargetFlagB, e.flagB);
        EXPECT_EQ(rec.TargetType, e.targetType);
        EXPECT_EQ(rec.NeedsTarget, e.needsTarget);
    }
    // Record 0 is never filled.
    EXPECT_EQ(table->Ritual(0), RitualRecord{});
    // The comparison above would hold for whatever defaults RitualRecord has, so these lines pin
    // them: -1, not 0.
    EXPECT_EQ(table->Ritual(0).Cost, -1);
    EXPECT_EQ(table->Ritual(0).CastSound, -1);
}

TEST(RitualTypes, SameInBothArtSets)
{
    ObjectTypeServices s;
    s.UseArt16 = [] { return true; };
    auto a = std::make_unique<ObjectTypeTable>();
    auto b = std::make_unique<ObjectTypeTable>(s);
    for (int r = 0; r < kRitualCount; ++r) EXPECT_EQ(a->Ritual(r), b->Ritual(r)) << r;
}
