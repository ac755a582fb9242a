/*
 * Keeps one vector of segments per column, sorted by row key, so inserts, removals and reads find
 * their place by binary search. Each column also carries a bound on how far its edges rise, which
 * inserts can only raise and only emptying the lists resets. Reads return views into the vectors,
 * so a view must not be used after its column changes.
 */
#include "render/row_segment_lists.h"

#include <algorithm>
#include <new>

namespace {

bool KeyBelow(const RowSegment& segment, int32_t key)
{
    return segment.rowKey < key;
}

}  // namespace

bool RowSegmentLists::Create(int32_t n)
{
    // Emptied first, so that resize builds every column afresh rather than keeping old segments.
    buckets_.clear();
    totalCount_ = 0;
    bucketCount_ = 0;
    if (n < 1) return true;
    try {
        buckets_.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        buckets_.clear();
        return false;
    }
    // Set only once the columns exist; after a failure it stays 0 and InRange refuses every
    // column.
    bucketCount_ = n;
    return true;
}

void RowSegmentLists::Reset(int32_t n)
{
    Clear();
    // The swap releases the storage, which clear() would keep as capacity.
    std::vector<Bucket>().swap(buckets_);
    totalCount_ = 0;
    bucketCount_ = 0;
    if (n >= 1) Create(n);
}

void RowSegmentLists::Clear()
{
    for (Bucket& bucket : buckets_) {
        bucket.segments.clear();
        bucket.maxRise = INT32_MIN;
    }
    totalCount_ = 0;
}

bool RowSegmentLists::Insert(int32_t column, int32_t rowKey, int32_t leftY, int32_t rightY, uint8_t side,
                             uint8_t marked)
{
    if (!InRange(column)) return false;
    Bucket& bucket = buckets_[size_t(column)];
    auto at = std::lower_bound(bucket.segments.begin(), bucket.segments.end(), rowKey, KeyBelow);
    // Row key 500 with ends 470 and 480 gives a rise of 30. The subtraction is 64-bit because two
    // int32 values can differ by more than int32 holds.
    bucket.maxRise = std::max(bucket.maxRise, int64_t(rowKey) - std::min(leftY, rightY));
    if (at != bucket.segments.end() && at->rowKey == rowKey) {
        at->leftY = leftY;
        at->rightY = rightY;
        return true;
    }
    try {
        bucket.segments.insert(at, RowSegment{rowKey, leftY, rightY, side, marked});
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++totalCount_;
    return true;
}

bool RowSegmentLists::Remove(int32_t column, int32_t rowKey)
{
    if (!InRange(column)) return false;
    std::vector<RowSegment>& segments = buckets_[size_t(column)].segments;
    auto at = std::lower_bound(segments.begin(), segments.end(), rowKey, KeyBelow);
    if (at == segments.end() || at->rowKey != rowKey) return false;
    // maxRise stays as it was: perhaps larger than needed, but still a valid bound.
    segments.erase(at);
    --totalCount_;
    return true;
}

int32_t RowSegmentLists::BucketSize(int32_t column) const
{
    return InRange(column) ? int32_t(buckets_[size_t(column)].segments.size()) : 0;
}

std::span<const RowSegment> RowSegmentLists::Column(int32_t column) const
{
    if (!InRange(column)) return {};
    return buckets_[size_t(column)].segments;
}

std::span<const RowSegment> RowSegmentLists::ColumnAfter(int32_t column, int32_t rowKey) const
{
    if (!InRange(column)) return {};
    const std::vector<RowSegment>& segments = buckets_[size_t(column)].segments;
    // With keys 10, 20 and 30, a rowKey of 20 yields only 30.
    auto at = std::upper_bound(segments.begin(), segments.end(), rowKey,
                               [](int32_t key, const RowSegment& s) { return key < s.rowKey; });
    return {at, segments.end()};
}

int64_t RowSegmentLists::MaxRise(int32_t column) const
{
    return InRange(column) ? buckets_[size_t(column)].maxRise : INT32_MIN;
}
