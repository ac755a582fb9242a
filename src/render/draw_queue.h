// The sprite draw queue of the world view: every object, hex item and mark
// the frame visits queues one request, and the compose step draws the queue
// in order (back to front) over the dirty terrain. The queue resolves a
// sprite's colour variants and colour-row flags once, marks the request's box
// dirty on demand and reuses its nodes from frame to frame: a frame with no
// more requests than an earlier one allocates nothing.
//
// No lock of its own: requests are added and drained on the window thread
// within one frame, under the display lock.
#pragma once

#include <cstdint>

#include "map/hex_types.h"

class DirtyRectGrid;

// Request flags: colour rows and drawing options.
enum DrawRequestFlag : uint32_t {
    DRAW_FADED_ROW = 0x2,          // colour row sprite id + 320, shaded (sprites 215..235)
    DRAW_STRUCTURE_ROW = 0x4,      // sprite id + 677, shaded (180..239)
    DRAW_TRIBE_ROW = 0x8,          // sprite id + 799, shaded (0..56)
    DRAW_CREATURE_FLAT_ROW = 0x10, // sprite id + 557, unshaded (0..179)
    DRAW_STRUCTURE_FLAT_ROW = 0x20,// sprite id + 558, unshaded (180..239)
    DRAW_ROW_508 = 0x40,           // colour row 508, shaded
    DRAW_ROW_509 = 0x80,
    DRAW_ROW_510 = 0x100,
    DRAW_ROW_511 = 0x200,
    DRAW_MIRRORED = 0x400,         // mirrored left-right
    DRAW_IGNORE_MARKED_EDGES = 0x800,  // terrain edges the map marked do not hide the object
};

// One queued sprite draw.
struct DrawRequest {
    int16_t spriteId = 0;
    int32_t firstFrame = 0;
    // One past the last frame: frames endFrame - 1 down to firstFrame are
    // drawn, so the first frame ends on top.
    int32_t endFrame = 0;
    // Draw position, pixels relative to the world view's top-left corner.
    int32_t x = 0;
    int32_t y = 0;
    DrawRequest* next = nullptr;
    // Chosen variants of colour groups 2, 3, 5, 1 and 4, 0xFF = none; then
    // three bytes 0xFF.
    uint8_t colourVariant2 = 0xFF;
    uint8_t colourVariant3 = 0xFF;
    uint8_t colourVariant5 = 0xFF;
    uint8_t colourVariant1 = 0xFF;
    uint8_t colourVariant4 = 0xFF;
    uint8_t variantPadding[3] = {0xFF, 0xFF, 0xFF};
    // Clip box in world-view pixels, clamped to the view.
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = 0;
    int32_t clipBottom = 0;
    uint8_t occlusionSide = 0;
    // The object's row key in world pixels; below -9999 means no occlusion.
    int32_t occlusionRow = 0;
    HexCoord hexCoord{-1, -1};
    int32_t shade = 0;
    uint8_t kind = 0;
    uint8_t extra[2] = {0, 0};
    uint32_t flags = 0;
};

// The derived colour row and shade a request's flags choose, the first set of
// 0x10, 0x20, 0x08, 0x02, 0x04, 0x80, 0x100, 0x40, 0x200 winning; false when
// none is set (the sprite's own row with the request's shade and variants).
bool ChooseRequestColourRow(const DrawRequest& request, int& row, int& shade);

// Colour flags a caller passes to DrawQueue::Add.
enum DrawColourFlag : uint32_t {
    COLOUR_STRUCTURE_ROW = 0x08,
    COLOUR_FADED_ROW = 0x10,
    COLOUR_TRIBE_ROW = 0x20,
    COLOUR_CREATURE_FLAT_ROW = 0x40,
    COLOUR_STRUCTURE_FLAT_ROW = 0x80,
    COLOUR_ROW_508 = 0x400,
    COLOUR_ROW_509 = 0x800,
    COLOUR_ROW_510 = 0x1000,
    COLOUR_ROW_511 = 0x2000,
};

class DrawQueue {
public:
    // Arguments of one Add, in the order the frame's passes give them.
    struct Args {
        bool markDirty = false;
        int16_t spriteId = 0;
        int32_t firstFrame = 0;
        int32_t endFrame = 0;
        int32_t clipLeft = 0;
        int32_t clipTop = 0;
        int32_t clipRight = 0;
        int32_t clipBottom = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t occlusionRow = -10000;
        uint8_t occlusionSide = 0;
        int32_t shade = 0;
        uint32_t colourFlags = 0;
        int32_t variant1 = -1;
        int32_t variant2 = -1;
        int32_t variant3 = -1;
        int32_t variant4 = -1;
        int32_t variant5 = -1;
        bool mirror = false;
        bool occlusionOption = false;
    };

    // `grid` takes the dirty marks and gives the view's size.
    explicit DrawQueue(DirtyRectGrid& grid) : grid_(grid) {}
    ~DrawQueue() { Reset(); }
    DrawQueue(const DrawQueue&) = delete;
    DrawQueue& operator=(const DrawQueue&) = delete;

    // Queues one request. False, queueing and marking nothing, while the
    // draw-units switch is off, for no frames (firstFrame >= endFrame,
    // unsigned), for shade 255, for a clip box with nothing inside the view,
    // or when memory is short. With markDirty the clip box as given (before
    // clamping) is marked dirty in the grid's current layer.
    bool Add(const Args& args);

    // Calls draw(request) for each request of this frame in the order added,
    // then empties the frame; the nodes stay for the next frame.
    template <class Draw>
    void Drain(Draw&& draw)
    {
        if (queueCursor_ != nullptr) {
            DrawRequest* node = queueHead_;
            for (int32_t i = 0; i < queuedCount_ && node != nullptr; ++i, node = node->next) draw(*node);
        }
        queueCursor_ = nullptr;
        queuedCount_ = 0;
    }

    // Frees every node (a new display mode starts with an empty list).
    void Reset();

    int32_t QueuedCount() const { return queuedCount_; }
    // Nodes allocated so far: the most requests of any frame.
    int32_t NodeCount() const { return nodeCount_; }

private:
    DirtyRectGrid& grid_;
    DrawRequest* queueHead_ = nullptr;
    DrawRequest* queueCursor_ = nullptr;  // the node filled last in this frame
    DrawRequest* queueTail_ = nullptr;
    int32_t queuedCount_ = 0;
    int32_t nodeCount_ = 0;
};
