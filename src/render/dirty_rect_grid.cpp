/*
 * Tracks which 32 by 32 pixel cells of the screen need redrawing, as one 32-bit column mask per
 * row. MarkDirty sets bits in the current or the overlay layer and copes with a layer swap on
 * another thread. For a frame, NextDirtyRect(true) merges the previous, current and overlay layers
 * into the union, and further calls with false take rectangles out of it until an empty one comes
 * back; SwapLayers then ends the frame. The union rows are plain integers, so merging, querying,
 * taking and swapping must not run at the same time.
 */
#include "render/dirty_rect_grid.h"

#include <algorithm>
#include <bit>

#include "console/console_switches.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

}  // namespace

DirtyRectGrid::DirtyRectGrid()
{
    for (auto& layer : layers_)
        for (auto& row : layer) row.store(0, kRelaxed);
}

std::atomic<uint32_t>* DirtyRectGrid::LayerRows(int32_t layer)
{
    // Aliases become real layer ids before the range check. The union is refused with null because
    // its rows are not atomic; callers that accept it handle it separately.
    if (layer == kCurrentLayerAlias) layer = CurrentLayer();
    if (layer == kOverlayLayerAlias) layer = kOverlayLayerId;
    if (layer < 0 || layer >= kLayerCount || layer == kUnionLayerId) return nullptr;
    return layers_[layer];
}

uint32_t DirtyRectGrid::LayerRow(int32_t layer, int32_t row) const
{
    if (row < 0 || row >= kMaxRows) return 0;
    if (layer == kUnionLayerId) return unionRows_[row];
    if (layer == kCurrentLayerAlias) layer = CurrentLayer();
    if (layer == kOverlayLayerAlias) layer = kOverlayLayerId;
    if (layer < 0 || layer >= kLayerCount) return 0;
    return layers_[layer][row].load(kRelaxed);
}

bool DirtyRectGrid::Init(int32_t width, int32_t height)
{
    width_.store(width, kRelaxed);
    height_.store(height, kRelaxed);
    // Only whole cells count: 800 by 600 gives 25 columns and 18 rows, leaving the last 24 pixel
    // lines without a cell.
    const int32_t columns = std::clamp(width >> 5, 0, kMaxColumns);
    const int32_t rows = std::clamp(height >> 5, 0, kMaxRows);
    columns_.store(columns, kRelaxed);
    rows_.store(rows, kRelaxed);
    const uint32_t all = ColumnMask(0, columns - 1);
    allColumns_.store(all, kRelaxed);
    const int32_t current = CurrentLayer();
    for (int32_t r = 0; r < kMaxRows; ++r) {
        unionRows_[r] = 0;
        overlayMerged_[r] = 0;
        layers_[current][r].store(0, kRelaxed);
        // The previous and overlay layers start fully marked, so the first merge puts the whole
        // grid into the union and everything is drawn once.
        layers_[previousLayer_][r].store(r < rows ? all : 0, kRelaxed);
        layers_[kOverlayLayerId][r].store(r < rows ? all : 0, kRelaxed);
        for (int32_t spare = 3; spare <= 5; ++spare) layers_[spare][r].store(0, kRelaxed);
    }
    return true;
}

bool DirtyRectGrid::MarkDirty(int32_t left, int32_t top, int32_t right, int32_t bottom, bool toOverlay)
{
    const int32_t width = Width();
    const int32_t height = Height();
    if (top >= height || left >= width || bottom <= 0 || right <= 0) return false;
    const int32_t columns = Columns();
    const int32_t rows = Rows();
    const int32_t firstRow = top <= 0 ? 0 : top >> 5;
    const int32_t firstColumn = left <= 0 ? 0 : left >> 5;
    // A size that is not a whole number of cells leaves a strip that no cell
    // covers: marks there reach the last cell at most.
    const int32_t lastRow = std::min(bottom >= height ? rows - 1 : (bottom - 1) >> 5, rows - 1);
    // The right and bottom edges are exclusive: left 40 with right 64 marks column 1 alone, while
    // right 65 adds column 2.
    const int32_t lastColumn = std::min(right >= width ? columns - 1 : (right - 1) >> 5, columns - 1);
    const uint32_t mask = ColumnMask(firstColumn, lastColumn);
    // True means the rectangle touches the screen, even when no cell was marked.
    if (mask == 0) return true;
    if (toOverlay) {
        std::atomic<uint32_t>* layer = layers_[kOverlayLayerId];
        for (int32_t r = firstRow; r <= lastRow; ++r) layer[r].fetch_or(mask, std::memory_order_seq_cst);
        return true;
    }
    // The layer a marker read may become the previous one and then be cleared
    // as the new current one while the marker is still writing: when a swap
    // came in between, the mark goes into the layer that is current now too.
    for (;;) {
        const uint32_t state = layerState_.load(std::memory_order_seq_cst);
        std::atomic<uint32_t>* layer = layers_[state & 0xFF];
        for (int32_t r = firstRow; r <= lastRow; ++r) layer[r].fetch_or(mask, std::memory_order_seq_cst);
        // Each swap also raises the counter above the low byte, so two swaps in between are
        // noticed although the same layer is current again. Repeating the OR costs at worst an
        // extra redraw.
        if (layerState_.load(std::memory_order_seq_cst) == state) return true;
    }
}

void DirtyRectGrid::MarkLayerAll(int32_t layer)
{
    const int32_t rows = Rows();
    const uint32_t all = AllColumns();
    if (layer == kUnionLayerId) {
        for (int32_t r = 0; r < rows; ++r) unionRows_[r] = all;
        return;
    }
    if (std::atomic<uint32_t>* masks = LayerRows(layer))
        for (int32_t r = 0; r < rows; ++r) masks[r].store(all, std::memory_order_release);
}

void DirtyRectGrid::ClearLayer(int32_t layer)
{
    if (layer == kUnionLayerId) {
        for (uint32_t& row : unionRows_) row = 0;
        return;
    }
    if (std::atomic<uint32_t>* masks = LayerRows(layer))
        for (int32_t r = 0; r < kMaxRows; ++r) masks[r].store(0, std::memory_order_release);
}

void DirtyRectGrid::Smear(int32_t dx, int32_t dy)
{
    const int32_t columns = Columns();
    const int32_t rows = Rows();
    std::atomic<uint32_t>* current = layers_[CurrentLayer()];
    const uint32_t inGrid = AllColumns();
    if (dx != 0) {
        // The reach in cells, applied to both sides whichever way dx points. The shift rounds
        // down, so 10 gives 1, 32 gives 2 and -1 also gives 2.
        const int32_t n = dx > 0 ? (dx >> 5) + 1 : -((dx >> 5) - 1);
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t mask = current[r].load(std::memory_order_acquire) & inGrid;
            if (mask == 0) continue;
            int32_t first = std::countr_zero(mask) - n;
            // The row becomes one solid span: marks in columns 3 and 6 with n = 1 give first 2 and
            // end 8, so columns 2 to 7 are set, gap included.
            int32_t end = 32 - std::countl_zero(mask) + n;
            first = std::max(first, 0);
            if (first >= columns || end < 0) continue;
            end = std::min(end, columns);
            current[r].fetch_or(ColumnMask(first, end - 1), std::memory_order_release);
        }
    }
    // Runs after the horizontal pass, so the masks spread to other rows are already widened and
    // diagonal movement is covered.
    if (dy != 0) {
        const int32_t n = dy > 0 ? (dy >> 5) + 1 : -((dy >> 5) - 1);
        for (int32_t r = 0; r < rows; ++r) {
            // Rows are widened in place, so a mark spreads into every row
            // below it.
            const uint32_t mask = current[r].load(std::memory_order_acquire);
            if (mask == 0) continue;
            const int32_t from = std::max(0, r - n);
            const int32_t to = std::min(rows, r + 1 + n);
            for (int32_t t = from; t < to; ++t) current[t].fetch_or(mask, std::memory_order_release);
        }
    }
}

void DirtyRectGrid::MergeLayers()
{
    const int32_t rows = Rows();
    std::atomic<uint32_t>* current = layers_[CurrentLayer()];
    const std::atomic<uint32_t>* previous = layers_[previousLayer_];
    const std::atomic<uint32_t>* overlay = layers_[kOverlayLayerId];
    for (int32_t r = 0; r < rows; ++r) {
        // Loaded once for both uses: SwapLayers erases the bits kept in overlayMerged_, so a bit
        // recorded there but absent from the union would be lost undrawn.
        const uint32_t overlayRow = overlay[r].load(std::memory_order_acquire);
        overlayMerged_[r] |= overlayRow;
        unionRows_[r] |= previous[r].load(std::memory_order_acquire) | current[r].load(std::memory_order_acquire) |
                         overlayRow;
    }
}

// Looks only at the union, so it answers for cells merged and not yet taken by TakeRect.
bool DirtyRectGrid::IsRectDirty(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    const int32_t width = Width();
    const int32_t height = Height();
    const int32_t columns = Columns();
    const int32_t rows = Rows();
    if (left > width || right <= 0 || top > height || bottom < 0) return false;
    const int32_t firstColumn = left <= 0 ? 0 : left >> 5;
    const int32_t lastColumn = std::min(right > width ? columns - 1 : right >> 5, columns - 1);
    const int32_t firstRow = top <= 0 ? 0 : top >> 5;
    const int32_t lastRow = std::min(bottom > height ? rows - 1 : bottom >> 5, rows - 1);
    const uint32_t mask = ColumnMask(firstColumn, std::min(lastColumn, kMaxColumns - 1));
    for (int32_t r = firstRow; r <= lastRow; ++r)
        if (unionRows_[r] & mask) return true;
    return false;
}

PixelRect DirtyRectGrid::TakeRect()
{
    const int32_t rows = Rows();
    const uint32_t inGrid = AllColumns();
    int32_t r = 0;
    while (r < rows && (unionRows_[r] & inGrid) == 0) ++r;
    if (r >= rows) return {};
    const uint32_t row = unionRows_[r] & inGrid;
    const int32_t c = std::countr_zero(row);
    // The run of set columns from c: the first clear bit above c ends it.
    const int32_t a = c + std::countr_one(row >> c) - 1;
    // The run grows downwards only while a row has all its columns. With rows 0 and 1 set in
    // columns 1 to 3 and row 2 in columns 1 and 2, the result is {32, 0, 128, 64}; row 2 waits for
    // a later call. Clearing the taken bits is what lets repeated calls finish.
    const uint32_t m = ColumnMask(c, a);
    int32_t b = r;
    while (b + 1 < rows && (unionRows_[b + 1] & m) == m) ++b;
    for (int32_t t = r; t <= b; ++t) unionRows_[t] &= ~m;
    return {c * 32, r * 32, (a + 1) * 32, (b + 1) * 32};
}

PixelRect DirtyRectGrid::NextDirtyRect(bool merge)
{
    // At this level the merging call returns the full screen and the next an empty rectangle, so a
    // drawing loop still ends. Nothing is merged, so pending overlay marks outlast the swap.
    if (DebugDisplayLevel.load(kRelaxed) == 8) {
        if (merge) return {0, 0, Width(), Height()};
        return {};
    }
    if (merge) MergeLayers();
    return TakeRect();
}

void DirtyRectGrid::SwapLayers()
{
    const uint8_t newCurrent = previousLayer_;
    const uint32_t state = layerState_.load(std::memory_order_seq_cst);
    const uint8_t newPrevious = uint8_t(state & 0xFF);
    // The new current layer holds marks already drawn twice; it is cleared
    // before markers can see it, so a mark made meanwhile goes to the layer
    // that becomes the previous one and is drawn next frame.
    for (int32_t r = 0; r < kMaxRows; ++r) {
        layers_[newCurrent][r].store(0, std::memory_order_seq_cst);
        // Overlay cells that no merge has picked up keep their marks for the next frame.
        layers_[kOverlayLayerId][r].fetch_and(~overlayMerged_[r], std::memory_order_acq_rel);
        overlayMerged_[r] = 0;
        unionRows_[r] = 0;
    }
    previousLayer_ = newPrevious;
    // Publishes the new layer and the raised counter in one store: 0x0301 with new current layer 0
    // becomes 0x0400. MarkDirty compares this whole value to detect the swap.
    layerState_.store(((state >> 8) + 1) << 8 | newCurrent, std::memory_order_seq_cst);
}
