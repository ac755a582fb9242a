/*
 * Checks a store of segments kept per column in ascending key order, through inserts, repeated
 * keys, removal, clearing and resizing. The lists are given a column count before a test expects
 * an insert to succeed, and columns are read back as spans. Keys reduces such a span to its keys,
 * so order and uniqueness show in one comparison.
 */
#include "render/row_segment_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Keys(std::span<const RowSegment> segments)
{
    std::vector<int32_t> keys;
    for (const RowSegment& s : segments) keys.push_back(s.rowKey);
    return keys;
}

TEST(RowSegmentLists, ColumnsStaySortedWithUniqueKeys)
{
    RowSegmentLists lists;
    ASSERT_TRUE(lists.Create(4));
    EXPECT_TRUE(lists.Insert(2, 30, 1, 2, 0, 0));
    EXPECT_TRUE(lists.Insert(2, 10, 3, 4, 1, 1));
    EXPECT_TRUE(lists.Insert(2, 20, 5, 6, 0, 1));
    // Keys are unique only within a column: key 20 is in column 2 already, yet this one counts as
    // a fourth segment.
    EXPECT_TRUE(lists.Insert(3, 20, 0, 0, 0, 0));
    EXPECT_EQ(Keys(lists.Column(2)), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(lists.BucketSize(2), 3);
    EXPECT_EQ(lists.TotalCount(), 4);

    // The same key again: new ends, the side and mark stay, no new segment.
    EXPECT_TRUE(lists.Insert(2, 20, 50, 60, 1, 0));
    const RowSegment& s = lists.Column(2)[1];
    EXPECT_EQ(s.leftY, 50);
    EXPECT_EQ(s.rightY, 60);
    EXPECT_EQ(s.side, 0);
    EXPECT_EQ(s.marked, 1);
    EXPECT_EQ(lists.TotalCount(), 4);

    // The bound is exclusive and need not be a stored key, so 10 and 15 give the same tail.
    EXPECT_EQ(Keys(lists.ColumnAfter(2, 10)), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(Keys(lists.ColumnAfter(2, 15)), (std::vector<int32_t>{20, 30}));
    EXPECT_TRUE(lists.ColumnAfter(2, 30).empty());

    EXPECT_FALSE(lists.Remove(2, 25));
    EXPECT_EQ(lists.TotalCount(), 4);
    EXPECT_TRUE(lists.RemoveNode(lists.Column(2)[0], 2));
    EXPECT_EQ(Keys(lists.Column(2)), (std::vector<int32_t>{20, 30}));
    EXPECT_EQ(lists.TotalCount(), 3);

    lists.Clear();
    EXPECT_EQ(lists.TotalCount(), 0);
    // Clear drops the segments but keeps the four columns, while Reset(0) below leaves no columns
    // at all.
    EXPECT_EQ(lists.BucketCount(), 4);
    EXPECT_TRUE(lists.Column(2).empty());
}

TEST(RowSegmentLists, ColumnsOutsideTheListsHoldNoEdges)
{
    RowSegmentLists lists;
    lists.Create(3);
    // Three columns make 0 to 2 valid, so 3 and -1 lie just past either end.
    EXPECT_FALSE(lists.Insert(3, 10, 0, 0, 0, 0));
    EXPECT_FALSE(lists.Insert(-1, 10, 0, 0, 0, 0));
    EXPECT_FALSE(lists.Remove(3, 10));
    EXPECT_TRUE(lists.Column(7).empty());
    EXPECT_TRUE(lists.ColumnAfter(-2, 0).empty());
    EXPECT_EQ(lists.TotalCount(), 0);

    lists.Insert(1, 10, 0, 0, 0, 0);
    lists.Reset(0);
    EXPECT_EQ(lists.BucketCount(), 0);
    EXPECT_EQ(lists.TotalCount(), 0);
    EXPECT_FALSE(lists.Insert(0, 10, 0, 0, 0, 0));

    lists.Reset(128);
    EXPECT_EQ(lists.BucketCount(), 128);
    EXPECT_TRUE(lists.Insert(127, 10, 0, 0, 0, 0));
}

TEST(RowSegmentLists, MaxRiseBoundsEverySegmentOfAColumn)
{
    RowSegmentLists lists;
    lists.Create(2);
    EXPECT_EQ(lists.MaxRise(0), INT32_MIN);
    lists.Insert(0, 100, 90, 60, 0, 0);   // rises 40 above its key
    // The ends rise 5 and 10 above the key, so the maximum stays 40.
    lists.Insert(0, 200, 195, 190, 0, 0);
    EXPECT_EQ(lists.MaxRise(0), 40);
    lists.Insert(0, 200, 100, 190, 0, 0); // new ends rise 100
    EXPECT_EQ(lists.MaxRise(0), 100);
    lists.Clear();
    EXPECT_EQ(lists.MaxRise(0), INT32_MIN);
}

}  // namespace
