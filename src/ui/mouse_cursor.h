// The game's mouse cursor: which image of the cursor art is shown, where it
// stands relative to the pointer, which frames it cycles through and whether
// it is hidden. The display draws it (DisplayManager::DrawCursor) and reads
// these fields there, under the display lock; every change made here takes
// the same lock, so a draw never sees half a shape change.
#pragma once

#include <atomic>
#include <cstdint>

#include "map/placement_result_id.h"

class SpriteSlot;

// The shapes of the cursor. `ScrollLimit` + d and `Scrolling` + d for the
// screen-edge direction d (0 up, then clockwise to 7 up-left).
namespace CursorShape {
enum Value : int32_t {
    Normal = 0,
    DragSelect = 1,
    Use = 2,
    Move = 3,
    Select = 4,
    Attack = 5,
    CannotUse = 6,
    CannotMove = 7,
    ScrollLimit = 8,
    Scrolling = 16,
    ObjectArt = 24,
    RitualEarth = 25,
    RitualSky = 26,
    RitualDeath = 27,
    RitualEarthBlocked = 29,
    RitualSkyBlocked = 30,
    RitualDeathBlocked = 31,
    Footprint = 33,
    CannotAttack = 34,
};
}  // namespace CursorShape

class MouseCursor {
public:
    // Flag bits.
    static constexpr uint32_t kAnimated = 1u << 0;
    static constexpr uint32_t kShaped = 1u << 1;  // drawn by the display
    static constexpr uint32_t kCentred = 1u << 2;
    static constexpr uint32_t kWasCentred = 1u << 3;
    static constexpr uint32_t kKeepInside = 1u << 4;
    static constexpr int32_t kNormal = CursorShape::Normal;
    static constexpr int32_t kFootprint = CursorShape::Footprint;
    static constexpr int32_t kShapeCount = 35;
    // The interface's cursor art.
    static constexpr uint16_t kCursorArt = 285;
    // The image box of every shape but `ObjectArt`.
    static constexpr int32_t kBoxSize = 46;

    // Hidden, never drawn; becomes the one cursor Get() answers.
    MouseCursor();
    ~MouseCursor();
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;
    // The cursor, or null before the game thread made it.
    static MouseCursor* Get();

    // Shows `shape` (0..34; above 34 shows `Normal`) and has the display
    // redraw it; a negative shape or the shape already shown changes
    // nothing. `ObjectArt` alone reads the trailing arguments: the art id,
    // its frame and two frames drawn over it (`unused` is never read).
    // Returns the shape shown.
    int32_t SetShape(int32_t shape, int32_t art = -1, int32_t firstFrame = -1, int32_t unused = -1,
                     int32_t overlay1 = -1, int32_t overlay2 = -1);
    int32_t shape() const { return shape_; }
    // An animated shape steps one frame when more than 100 ms passed since
    // its last step (`now` in milliseconds, wrapping), from its last frame
    // back to its first; any other shape stays on its first frame. The
    // display calls it once per drawn frame, holding its lock.
    void Animate(uint32_t now);
    // The image moves to the pointer (the display host's pointer position)
    // and is redrawn.
    void FollowPointer();
    // The placement outline the world view draws for `Footprint`: the
    // verdict of the hex under the pointer and the number of hex rings.
    void SetFootprint(int32_t verdict, int32_t rings);
    // Back to a freshly made cursor showing `Normal`, the hidden byte kept:
    // what the sprite manager asks for when it has unloaded every sprite.
    void Remake();
    // Whether the back buffer holds the image at (lastX, lastY) over the
    // pixels the display saved from under it, so that an erase restores
    // what was there. The caller holds the display lock.
    bool ImageDrawn() const { return lastX > kNeverDrawn && lastY > kNeverDrawn; }
    // The saved area counts as never drawn: the display calls it while the
    // cursor is hidden and whenever it rewrites the back buffer, so the
    // first erase after that writes nothing the screen no longer holds.
    // The caller holds the display lock.
    void ForgetDrawnImage();

    // A position of the image that was never drawn.
    static constexpr int32_t kNeverDrawn = -10000;

    SpriteSlot* spriteSet = nullptr;
    uint16_t artId = 0;
    // Where the image stood when last drawn (kNeverDrawn: nothing of it is
    // on the back buffer), and where it stands now. Only the display's draw
    // sets the first pair.
    int32_t lastX = kNeverDrawn, lastY = kNeverDrawn;
    int32_t x = kNeverDrawn, y = kNeverDrawn;
    int32_t frame = 0, firstFrame = 0, lastFrame = 0;
    int32_t overlayFrame1 = -1, overlayFrame2 = -1;
    int32_t hotspotX = 0, hotspotY = 0;
    int32_t width = kBoxSize, height = kBoxSize;
    // The box of the image last drawn: the area saved from under it.
    int32_t savedWidth = 0, savedHeight = 0;
    uint32_t lastStepTime = 0;
    // For `Footprint`: the placement verdict and the rings outlined.
    int32_t previewVerdict = ToUnderlying(PlacementResultId::Refused);
    int32_t previewSize = 0;
    // 1: nothing is drawn. Written by movies, loading, saving and teardown
    // on the game thread, read by the window thread.
    std::atomic<uint8_t> hidden{1};
    uint32_t flags = kAnimated;
    // Set while a network game loads; cleared when play resumes.
    uint8_t busy = 0;

private:
    // The fields of a freshly made cursor; the caller holds the display lock.
    void Reset();
    // The image box placed at the pointer; the caller holds the display lock.
    void PlaceAtPointer();
    int32_t shape_ = -1;
};
