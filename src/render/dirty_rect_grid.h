// The world view's dirty region: cells of 32 x 32 pixels over the view (448 x
// 448, so 14 x 14 cells), kept as row bit masks in layers. Marks go into the
// current layer (or the overlay layer for the cursor and boxes); each frame
// merges the previous, current and overlay layers into the union, takes the
// union apart into rectangles to copy from the terrain buffer, draws sprites
// only on union cells and swaps the layers, so a mark is redrawn in the frame
// it was made in and in the next one.
//
// Coordinates are pixels relative to the view's top-left corner; rectangles
// are left, top, right, bottom with right and bottom exclusive when marking.
//
// Threads: MarkDirty may be called from any thread at any time (the row masks
// are atomic and marked with fetch_or, so no mark is lost). Everything else
// belongs to the frame, under the display lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "render/pixel_rect.h"

class DirtyRectGrid {
public:
    static constexpr int32_t kMaxColumns = 32;
    static constexpr int32_t kMaxRows = 30;
    static constexpr int32_t kLayerCount = 7;
    // Layer ids: 0 and 1 alternate as current and previous; 2 names the
    // union; 6 is the overlay. MarkLayerAll and ClearLayer also take -1 for
    // the current layer and -2 for the overlay.
    static constexpr int32_t kUnionLayerId = 2;
    static constexpr int32_t kOverlayLayerId = 6;
    static constexpr int32_t kCurrentLayerAlias = -1;
    static constexpr int32_t kOverlayLayerAlias = -2;

    // Zero sizes; current layer 0, previous 1; nothing cleared.
    DirtyRectGrid();
    DirtyRectGrid(const DirtyRectGrid&) = delete;
    DirtyRectGrid& operator=(const DirtyRectGrid&) = delete;

    // Sizes the grid (at most 32 x 30 cells); clears the union and the
    // current layer and marks every cell of the previous and overlay layers,
    // so the first frame redraws the whole view. True.
    bool Init(int32_t width, int32_t height);

    // Marks the cells the rectangle touches in the current layer, or in the
    // overlay layer with toOverlay. False, marking nothing, when the
    // rectangle lies wholly outside the grid. Any thread.
    bool MarkDirty(int32_t left, int32_t top, int32_t right, int32_t bottom, bool toOverlay);
    // Every cell of a layer becomes dirty / clean.
    void MarkLayerAll(int32_t layer);
    void ClearLayer(int32_t layer);
    // Widens the current layer's marks after the view scrolled by dx, dy
    // pixels: sideways by (|dx| >> 5) + 1 cells, and spreading downwards.
    void Smear(int32_t dx, int32_t dy);
    // union |= previous | current | overlay.
    void MergeLayers();
    // Whether the union has a dirty cell in the rectangle; the right and
    // bottom edges count as inside.
    bool IsRectDirty(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // Removes and returns one rectangle of union cells, top to bottom, left
    // to right, each as wide as a run in its top row and as tall as that run
    // stays whole; the empty rectangle when the union is empty.
    PixelRect TakeRect();
    // With merge, MergeLayers first; then TakeRect. At debug display level 8
    // the call with merge answers the whole grid and the call without merge
    // the empty rectangle, taking nothing.
    PixelRect NextDirtyRect(bool merge);
    // The previous and current layers change places; the new current layer,
    // the merged overlay marks and the union are cleared.
    void SwapLayers();

    // Row-mask bits of columns first .. last (0..31); empty when last < first.
    static uint32_t ColumnMask(int32_t first, int32_t last)
    {
        if (last < first) return 0;
        const uint64_t upTo = (uint64_t(1) << (last + 1)) - 1;
        return uint32_t(upTo & ~((uint64_t(1) << first) - 1));
    }

    int32_t Width() const { return width_.load(std::memory_order_relaxed); }
    int32_t Height() const { return height_.load(std::memory_order_relaxed); }
    int32_t Columns() const { return columns_.load(std::memory_order_relaxed); }
    int32_t Rows() const { return rows_.load(std::memory_order_relaxed); }
    uint32_t AllColumns() const { return allColumns_.load(std::memory_order_relaxed); }
    int32_t CurrentLayer() const { return int32_t(layerState_.load(std::memory_order_acquire) & 0xFF); }
    int32_t PreviousLayer() const { return previousLayer_; }
    // Row masks: bit c set means cell (c, row) is dirty. Layer id 2 reads the
    // union. Rows outside the grid read 0.
    uint32_t LayerRow(int32_t layer, int32_t row) const;
    uint32_t UnionRow(int32_t row) const { return row >= 0 && row < kMaxRows ? unionRows_[row] : 0; }

private:
    // The row masks of a layer id (-1, -2 and 2 resolved); null for an
    // unknown id. The union is returned through unionRows_ separately.
    std::atomic<uint32_t>* LayerRows(int32_t layer);

    std::atomic<int32_t> width_{0};
    std::atomic<int32_t> height_{0};
    std::atomic<int32_t> columns_{0};
    std::atomic<int32_t> rows_{0};
    std::atomic<uint32_t> layers_[kLayerCount][kMaxRows];
    // The frame's own: the cells this frame redraws.
    uint32_t unionRows_[kMaxRows] = {};
    // Overlay marks the merges have seen since the last swap: the swap clears
    // only these, so a mark made after the frame's last merge is kept.
    uint32_t overlayMerged_[kMaxRows] = {};
    std::atomic<uint32_t> allColumns_{0};
    // The current layer (low 8 bits) and the number of swaps so far above
    // it: a marker that saw the state change while it marked marks again, so
    // its mark never lands in a layer a swap clears before it is drawn.
    std::atomic<uint32_t> layerState_{0};
    uint8_t previousLayer_ = 1;
};
