// The terrain's top edges per 21-pixel hex column of the world, as straight
// segments sorted by their row key, so that objects can be hidden behind
// raised terrain in front of them. The map inserts, replaces and removes
// segments as heights change and rebuilds them all when a map is set up; the
// view clip reads them.
//
// No lock of its own: callers hold the display lock (the map's changes on the
// game thread and the frame's reads on the window thread).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One terrain edge across a hex column.
struct RowSegment {
    int32_t rowKey = 0;  // the edge's row position in world pixels; unique within a column
    int32_t leftY = 0;   // world-pixel y of the edge at the column's left side
    int32_t rightY = 0;  // ... and at its right side
    uint8_t side = 0;    // 0 or 1, compared with an object's side byte
    uint8_t marked = 0;  // set by the map; an object may ask to ignore marked edges
};

class RowSegmentLists {
public:
    RowSegmentLists() = default;
    ~RowSegmentLists() { Destroy(); }
    RowSegmentLists(const RowSegmentLists&) = delete;
    RowSegmentLists& operator=(const RowSegmentLists&) = delete;

    // n empty columns; false (and no columns) when memory is short.
    bool Create(int32_t n);
    // Frees every column; with n >= 1 creates n empty ones.
    void Reset(int32_t n);
    void Destroy() { Reset(-1); }
    // Removes every segment, keeping the columns.
    void Clear();

    // Adds a segment, keeping the column sorted; an existing row key gets the
    // new ends (its side and mark stay). False for a column outside the
    // lists or when memory is short.
    bool Insert(int32_t column, int32_t rowKey, int32_t leftY, int32_t rightY, uint8_t side, uint8_t marked);
    // False for a column outside the lists or a row key it does not hold.
    bool Remove(int32_t column, int32_t rowKey);
    bool RemoveNode(const RowSegment& node, int32_t column) { return Remove(column, node.rowKey); }

    int32_t BucketCount() const { return bucketCount_; }
    int32_t TotalCount() const { return totalCount_; }
    // Segments of one column; 0 outside the lists.
    int32_t BucketSize(int32_t column) const;
    // The column's segments in ascending row key; empty outside the lists.
    std::span<const RowSegment> Column(int32_t column) const;
    // The column's segments whose row key is above `rowKey`.
    std::span<const RowSegment> ColumnAfter(int32_t column, int32_t rowKey) const;
    // No segment of the column lies higher on screen than its row key minus
    // this (a bound kept since the last Clear or Reset; INT32_MIN when the
    // column has had no segment).
    int64_t MaxRise(int32_t column) const;

private:
    struct Bucket {
        std::vector<RowSegment> segments;
        int64_t maxRise = INT32_MIN;
    };
    bool InRange(int32_t column) const { return column >= 0 && column < bucketCount_; }

    std::vector<Bucket> buckets_;
    int32_t totalCount_ = 0;
    int32_t bucketCount_ = 0;
};
