/*
 * Fills a reusable linked list of sprite draws for one frame. Add rejects requests that could show
 * nothing, clamps the clip box to the view, takes the next node and resolves flags and colour
 * variants into it. The cursor marks the last node filled: Drain in the header sets it back to
 * null without freeing, so the next frame overwrites the same nodes from the head. Reset alone
 * frees them.
 */
#include "render/draw_queue.h"

#include <algorithm>
#include <new>

#include "console/console_switches.h"
#include "render/dirty_rect_grid.h"
#include "render/sprite_manager.h"

namespace {

// Which caller colour flag sets which request flag, for which sprite ids.
struct ColourFlagRule {
    uint32_t colourFlag;
    uint32_t requestFlag;
    int32_t firstId;
    int32_t lastId;
};
constexpr int32_t kAnyId = -1;
constexpr ColourFlagRule kColourFlagRules[] = {
    {COLOUR_FADED_ROW, DRAW_FADED_ROW, 215, 235},
    {COLOUR_STRUCTURE_ROW, DRAW_STRUCTURE_ROW, 180, 239},
    {COLOUR_TRIBE_ROW, DRAW_TRIBE_ROW, 0, 56},
    {COLOUR_CREATURE_FLAT_ROW, DRAW_CREATURE_FLAT_ROW, 0, 179},
    {COLOUR_STRUCTURE_FLAT_ROW, DRAW_STRUCTURE_FLAT_ROW, 180, 239},
    {COLOUR_ROW_508, DRAW_ROW_508, kAnyId, kAnyId},
    {COLOUR_ROW_509, DRAW_ROW_509, kAnyId, kAnyId},
    {COLOUR_ROW_510, DRAW_ROW_510, kAnyId, kAnyId},
    {COLOUR_ROW_511, DRAW_ROW_511, kAnyId, kAnyId},
};

// A variant is kept when the sprite has its colour group and the value is
// below the group's bound (negative values are none).
uint8_t Variant(uint8_t colourGroupMask, uint8_t groupBit, int32_t value, uint32_t bound)
{
    // The cast folds both range checks into one: -1 becomes 4294967295 and fails any bound. With
    // bound 10, value 9 is kept and 10 gives 0xFF.
    return (colourGroupMask & groupBit) != 0 && uint32_t(value) < bound ? uint8_t(value) : 0xFF;
}

}  // namespace

bool DrawQueue::Add(const Args& a)
{
    if (DrawUnitsSwitch.load(std::memory_order_relaxed) == 0) return false;
    // An empty range such as 3 to 3 is refused, and so is a first frame of -1, which is huge as an
    // unsigned value.
    if (uint32_t(a.firstFrame) >= uint32_t(a.endFrame) || a.shade == 255) return false;

    const int32_t left = std::max(a.clipLeft, 0);
    const int32_t right = std::min(a.clipRight, grid_.Width());
    if (right <= left) return false;
    const int32_t top = std::max(a.clipTop, 0);
    const int32_t bottom = std::min(a.clipBottom, grid_.Height());
    if (bottom <= top) return false;

    // Nodes are refilled from the head each frame; the list grows only when
    // a frame queues more requests than any before it.
    DrawRequest* node;
    // A new node is needed only when the list is empty or the cursor stands on its tail. A null
    // cursor with a list present means the first request of a frame, which takes the head.
    if (queueHead_ == nullptr || queueCursor_ == queueTail_) {
        node = new (std::nothrow) DrawRequest;
        if (node == nullptr) return false;
        ++nodeCount_;
        if (queueHead_ == nullptr) {
            queueHead_ = node;
        } else {
            queueTail_->next = node;
        }
        queueTail_ = node;
    } else {
        node = queueCursor_ == nullptr ? queueHead_ : queueCursor_->next;
    }
    queueCursor_ = node;

    // The link is saved around the reset; losing it would cut off and leak the nodes behind this
    // one.
    DrawRequest* next = node->next;
    *node = DrawRequest{};
    node->next = next;
    node->occlusionSide = a.occlusionSide;
    node->occlusionRow = a.occlusionRow;
    node->spriteId = a.spriteId;
    node->firstFrame = a.firstFrame;
    node->endFrame = a.endFrame;
    node->clipLeft = left;
    node->clipTop = top;
    node->clipRight = right;
    node->clipBottom = bottom;
    node->x = a.x;
    node->y = a.y;
    node->shade = a.shade;
    if (a.mirror) node->flags |= DRAW_MIRRORED;
    if (a.occlusionOption) node->flags |= DRAW_IGNORE_MARKED_EDGES;
    for (const ColourFlagRule& rule : kColourFlagRules) {
        // A flag outside its sprite range is dropped silently: COLOUR_TRIBE_ROW sets nothing for
        // sprite 57.
        const bool idFits = rule.firstId == kAnyId || (a.spriteId >= rule.firstId && a.spriteId <= rule.lastId);
        if ((a.colourFlags & rule.colourFlag) != 0 && idFits) node->flags |= rule.requestFlag;
    }

    SpriteManager* sprites = SpriteManager::Get();
    const SpriteSlot* slot = sprites ? sprites->GetSpriteSet(a.spriteId) : nullptr;
    // Without a sprite set the request is still queued, with its variants left at 0xFF.
    if (slot != nullptr) {
        const uint8_t mask = slot->colourGroupMask;
        node->colourVariant1 = Variant(mask, 1 << 1, a.variant1, 10);
        node->colourVariant2 = Variant(mask, 1 << 2, a.variant2, 8);
        node->colourVariant3 = Variant(mask, 1 << 3, a.variant3, 10);
        node->colourVariant4 = Variant(mask, 1 << 5, a.variant4, 57);
        node->colourVariant5 = Variant(mask, 1 << 6, a.variant5, 10);
    }
    ++queuedCount_;

    if (a.markDirty) grid_.MarkDirty(a.clipLeft, a.clipTop, a.clipRight, a.clipBottom, false);
    return true;
}

void DrawQueue::Reset()
{
    while (queueHead_ != nullptr) {
        DrawRequest* node = queueHead_;
        // The next pointer is read before the node is deleted.
        queueHead_ = node->next;
        delete node;
        --nodeCount_;
    }
    queueTail_ = nullptr;
    queueCursor_ = nullptr;
    queuedCount_ = 0;
}
