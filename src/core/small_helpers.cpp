/*
 * Grows malloc-owned byte buffers and answers small geometry and text questions without shared
 * state. GrowBuffer may replace the block it is given, so the caller must go on with the returned
 * pointer, and keep the old one when the result is null.
 */
#include "core/small_helpers.h"

#include <cctype>

#include "core/log.h"

#include <cstdlib>
#include <cstring>

uint8_t* GrowBuffer(uint8_t* buffer, uint32_t& capacity, uint32_t needed, uint32_t step)
{
    if (capacity >= needed) return buffer;

    // 64-bit arithmetic keeps the rounding below from wrapping before the result is tested against
    // UINT32_MAX.
    const uint64_t missing = static_cast<uint64_t>(needed) - capacity;
    uint64_t grown = needed;
    if (step != 0) {
        // Rounds up to whole steps: capacity 100, needed 250 and step 64 give 150 missing, 3 steps
        // and a new capacity of 292.
        const uint64_t steps = (missing + step - 1) / step;
        grown = capacity + steps * step;
    }
    if (grown > UINT32_MAX) {
        DebugPrintf("GrowBuffer: %u bytes needed beyond the largest buffer.\n", needed);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(grown)));
    if (!block) {
        DebugPrintf("GrowBuffer: cannot allocate %llu bytes.\n", static_cast<unsigned long long>(grown));
        return nullptr;
    }
    if (buffer) {
        std::memcpy(block, buffer, capacity);
        std::free(buffer);
    }
    capacity = static_cast<uint32_t>(grown);
    return block;
}

bool PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool PointInRect(const ScreenPoint& point, const ScreenRect& rect)
{
    return PointInRect(point.x, point.y, rect.left, rect.top, rect.right, rect.bottom);
}

bool RectsOverlap(int32_t left1, int32_t top1, int32_t right1, int32_t bottom1, int32_t left2, int32_t top2,
                  int32_t right2, int32_t bottom2)
{
    if (left1 > right2 || right1 < left2) return false;
    if (top1 > bottom2 || bottom1 < top2) return false;
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}
