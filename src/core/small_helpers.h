// Small shared helpers: growing byte buffers and testing screen rectangles.
#pragma once

#include <cstdint>
#include <string_view>

// Makes `buffer` hold at least `needed` bytes. When `capacity` already covers
// it the buffer comes back unchanged. Otherwise the capacity grows by the
// fewest whole `step`s (at least one) that reach `needed` (exactly to `needed`
// when step is 0), a new block of that size receives the old `capacity`
// bytes, the old block is freed and the new one returned; the rest of the new
// block is uninitialised. Blocks come from std::malloc and are released with
// std::free. When the block cannot be had (no memory, or a capacity beyond
// 32 bits) the result is null, and the old block and `capacity` stay as they
// were.
uint8_t* GrowBuffer(uint8_t* buffer, uint32_t& capacity, uint32_t needed, uint32_t step);

struct ScreenPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Edges included: right and bottom belong to the rectangle.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// left <= x <= right and top <= y <= bottom.
bool PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool PointInRect(const ScreenPoint& point, const ScreenRect& rect);

// Whether two rectangles share at least one point (touching edges overlap).
bool RectsOverlap(int32_t left1, int32_t top1, int32_t right1, int32_t bottom1, int32_t left2, int32_t top2,
                  int32_t right2, int32_t bottom2);

// Whether two texts are equal when letter case (ASCII) is ignored.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
