// Earthworks: the editor's height and liquid brushes, heights imported from
// a bitmap, earth dumped into the low hexes near a building site, ground
// levelled around a worker, and the height extremes of the map. Every height
// change goes through SetGroundHeight, which keeps everything derived from
// the heights consistent.
#include "core/game_random.h"
#include "core/log.h"
#include "files/file_check.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/movement_cost.h"
#include "objects/object_type_id.h"
#include "platform/bmp_file.h"
#include "platform/data_path.h"
#include "world/shell_link.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kBrushHeightMax = 999;
constexpr int32_t kImportHeightMax = 1000;

} // namespace

void HexMap::BrushFlattenToLowest(int32_t col, int32_t row, int32_t level)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    int32_t lowest = 0;
    for (int32_t i = 0; i < n; ++i) {
        const HexPos h = GetSpiralHex(col, row, level, i);
        const HexCell* cell = GetCell(h.col, h.row);
        if (!cell) return;
        lowest = i == 0 ? cell->Height() : std::min(lowest, cell->Height());
    }
    BrushSetHeight(col, row, level, lowest);
}

void HexMap::BrushSetHeight(int32_t col, int32_t row, int32_t level, int32_t height)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < n; ++i) {
        const HexPos h = GetSpiralHex(col, row, level, i);
        if (!GetCell(h.col, h.row)) continue;
        SetGroundHeight(h.col, h.row, height, false, true, false, false);
        RedrawArea(h.col, h.row, 0, true);
    }
    GetShellLink().MarkScenarioModified();
}

void HexMap::BrushAddHeight(int32_t col, int32_t row, int32_t level, int32_t amount)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < n; ++i) {
        const HexPos h = GetSpiralHex(col, row, level, i);
        const HexCell* cell = GetCell(h.col, h.row);
        if (!cell) continue;
        SetGroundHeight(h.col, h.row, std::clamp(cell->Height() + amount, 0, kBrushHeightMax), false, true, false, false);
        RedrawArea(h.col, h.row, 0, true);
    }
    GetShellLink().MarkScenarioModified();
}

void HexMap::BrushSetLiquidLevel(int32_t col, int32_t row, int32_t level, int32_t liquidLevel)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    for (int32_t i = 0; i < n; ++i) {
        const HexPos h = GetSpiralHex(col, row, level, i);
        HexCell* cell = GetCell(h.col, h.row);
        if (!cell) continue;
        cell->SetLiquidLevel(liquidLevel & 1023);
        if (cell->Item() != HexItemId::None) cell->SetNeedsRedraw(true);
        RedrawArea(h.col, h.row, 0, true);
    }
    GetShellLink().MarkScenarioModified();
}

bool HexMap::BrushStepUntilImpassable(int32_t col, int32_t row, int32_t level, bool raise)
{
    const int32_t n = HexesWithinRadius(brushRadius);
    // A hex a walker can still enter while its height no longer changes
    // would repeat the passes for ever: a pass that changes nothing ends the
    // work, and so does a fixed number of passes.
    for (int32_t pass = 0; pass < kMaxBrushStepPasses; ++pass) {
        bool enterable = false;
        bool changed = false;
        for (int32_t i = 0; i < n; ++i) {
            const HexPos h = GetSpiralHex(col, row, level, i);
            const HexCell* cell = GetCell(h.col, h.row);
            if (!cell) continue;
            const int32_t v = cell->Height() + (raise ? 2 : -2);
            if ((raise && v >= kBrushHeightMax) || (!raise && v == 0)) continue;
            if (SetGroundHeight(h.col, h.row, v, false, false, false, false)) changed = true;
            const int32_t cost = GetMoveCost(*this, HexPos{h.col, h.row, level}, kWalkerClass, ToUnderlying(ObjectTypeId::CromagnonMale),
                                             HexPos::None(), true, false, 0, true, false, false);
            if (cost != IMPASSABLE) enterable = true;
        }
        if (!enterable || !changed) break;
    }
    GetShellLink().MarkScenarioModified();
    return true;
}

bool HexMap::ImportHeightmap(const char* name, int32_t low, int32_t high)
{
    // The name may come from a console line of another machine: it must
    // stay a plain file name inside the scenario folder.
    if (!name || !IsBareFileName(name)) {
        DebugPrintf("Height map refused: \"%s\" is not a plain file name.\n", name ? name : "");
        return false;
    }
    const std::string root = GetShellLink().ProgramFolder();
    const auto path = platform::ResolvePath(root, std::string("scenario\\") + name + ".BMP");
    if (!path) {
        DebugPrintf("Height map refused: scenario\\%s.BMP not found.\n", name);
        return false;
    }
    return ImportHeightmapFile(path->string(), low, high);
}

bool HexMap::ImportHeightmapFile(const std::string& path, int32_t low, int32_t high)
{
    if (low > high || low < 0 || high > kImportHeightMax || !cells) {
        DebugPrintf("Height map refused: heights %i..%i are outside 0..1000.\n", int(low), int(high));
        return false;
    }
    // The whole bitmap is read and checked before a single height changes.
    platform::BmpImage image;
    std::string error;
    if (!platform::ReadBmpFile(path, image, error)) {
        DebugPrintf("Height map refused: %s.\n", error.c_str());
        return false;
    }
    if (image.bitsPerPixel != 24 || image.width < width || image.height < 2 * height) {
        DebugPrintf("Height map refused: not an uncompressed 24-bit bitmap of at least %i x %i pixels.\n", int(width),
            int(2 * height));
        return false;
    }
    // The bottom 2 x height rows of the picture, two to a map row (the
    // bottom pair for the last map row, which is set first); odd columns sit
    // half a hex lower and take the lower row of the pair. Columns past the
    // map's width and rows above are left unused.
    // Every height changes: the occlusion counts are made once from the new
    // heights, not followed through each change.
    occlusionDeferred_ = true;
    for (int32_t r = height - 1; r >= 0; --r) {
        const size_t lower = size_t(image.height - 1 - 2 * (height - 1 - r));
        const uint32_t* rowLower = &image.pixels[lower * size_t(image.width)];
        const uint32_t* rowUpper = rowLower - image.width;
        for (int32_t c = 0; c < width; ++c) {
            const int32_t g = int32_t((((c & 1) ? rowLower : rowUpper)[c] >> 8) & 0xFF);
            SetGroundHeight(c, r, low + (high - low) * g / 255, false, true, true, false);
        }
    }
    occlusionDeferred_ = false;
    SetOcclusionFromHeights();
    return true;
}

bool HexMap::FillLowHexesNear(int32_t centreCol, int32_t centreRow, int32_t originCol, int32_t originRow,
                              int32_t amount, int32_t limit, int32_t radius)
{
    const int32_t level = (centreCol < 0 || centreRow < 0) ? -1 : 0;
    const int32_t n = HexesWithinRadius(radius);
    // Each round fills the best hex up to the limit and goes on with what is
    // left, until the amount fits into one hex.
    for (;;) {
        int32_t best = -10000;
        HexPos chosen = HexPos::None();
        int32_t chosenDeficit = 0;
        for (int32_t j = 0; j < n; ++j) {
            const HexPos h = GetSpiralHex(centreCol, centreRow, level, j);
            const HexCell* cell = GetCell(h.col, h.row);
            if (!cell || cell->Height() >= limit) continue;
            const int32_t deficit = limit - cell->Height();
            const int32_t score = deficit - HexDistance(originCol, originRow, h.col, h.row) + 10;
            if (score > best) {
                best = score;
                chosen = h;
                chosenDeficit = deficit;
            }
        }
        if (chosen.col < 0) return false;
        const int32_t h = GetCell(chosen.col, chosen.row)->Height();
        if (chosenDeficit >= amount) return SetGroundHeight(chosen.col, chosen.row, h + amount, false, true, false, false);
        SetGroundHeight(chosen.col, chosen.row, h + chosenDeficit, false, true, false, false);
        amount -= chosenDeficit;
    }
}

bool HexMap::LevelGroundNear(int32_t col, int32_t row, int32_t count, int32_t target, int32_t radius)
{
    const int32_t n = HexesWithinRadius(radius);
    const int32_t start = GameRandom(0, n - 1);
    bool last = false;
    auto stepOf = [&](int32_t h) {
        const int32_t d = std::abs(h - target);
        return d > 6 ? 3 : (d >= 2 ? 2 : 1);
    };
    // One hex: raised toward the target, then lowered toward it. False when
    // a change was refused; `ended` when a lowering used the last count.
    auto work = [&](int32_t i, bool countEnds, bool& ended) {
        const HexPos h = GetSpiralHex(col, row, 0, i);
        const HexCell* cell = GetCell(h.col, h.row);
        if (!cell) return true;
        if (cell->Height() < target) {
            last = SetGroundHeight(h.col, h.row, cell->Height() + stepOf(cell->Height()), false, true, false, true);
            if (!last) return false;
            --count;
        }
        if (cell->Height() > target) {
            last = SetGroundHeight(h.col, h.row, cell->Height() - stepOf(cell->Height()), false, true, false, true);
            if (!last) return false;
            --count;
            if (countEnds && count == 0) ended = true;
        }
        return true;
    };
    bool ended = false;
    for (int32_t i = start; i < n && !ended; ++i)
        if (!work(i, true, ended)) return false;
    if (count == 0) return last;
    for (int32_t i = start; i >= 0; --i)
        if (!work(i, false, ended)) return false;
    return last;
}

int32_t HexMap::GetMaxHeight() const
{
    int32_t best = 0;
    for (int32_t i = 0; i < hexCount; ++i) best = std::max(best, cells[size_t(i)].Height());
    return best;
}

int32_t HexMap::GetMinHeight() const
{
    int32_t best = hexCount > 0 ? cells[0].Height() : 0;
    for (int32_t i = 0; i < hexCount; ++i) best = std::min(best, cells[size_t(i)].Height());
    return best;
}

int32_t HexMap::GetMaxHeightIndex() const
{
    int32_t index = -1;
    int32_t best = 0;
    for (int32_t i = 0; i < hexCount; ++i) {
        if (cells[size_t(i)].Height() > best) {
            best = cells[size_t(i)].Height();
            index = i;
        }
    }
    return index;
}

int32_t HexMap::GetMinHeightIndex() const
{
    if (hexCount <= 0 || !cells) return -1;
    int32_t index = 0;
    for (int32_t i = 1; i < hexCount; ++i)
        if (cells[size_t(i)].Height() < cells[size_t(index)].Height()) index = i;
    return index;
}
