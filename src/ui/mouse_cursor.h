// The game's mouse cursor: which image of the cursor art is shown, where it
// stands, which frames it cycles through, whether it is hidden. The display
// draws it (DisplayManager::DrawCursor) and reads these fields there.
//
// Not built yet (the mouse-cursor issue): of the shape table only the
// `Normal` row exists; every shape shows it.
#pragma once

#include <cstdint>

class SpriteSlot;

class MouseCursor {
public:
    // Flag bits.
    static constexpr uint32_t kAnimated = 1u << 0;
    static constexpr uint32_t kShaped = 1u << 1;  // drawn by the display
    static constexpr uint32_t kCentred = 1u << 2;
    static constexpr uint32_t kWasCentred = 1u << 3;
    static constexpr uint32_t kKeepInside = 1u << 4;
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kFootprint = 33;

    MouseCursor();
    ~MouseCursor();
    static MouseCursor* Get();

    // Sets the cursor's shape (0..34) and its art frames (-1 for none); the
    // display redraws it at once. Not built yet: every shape takes the
    // `Normal` row.
    void SetShape(int32_t shape, int32_t a = -1, int32_t b = -1, int32_t c = -1, int32_t d = -1, int32_t e = -1);
    int32_t shape() const { return shape_; }
    // Advances the frame when at least 101 ms passed since the last step
    // (animated shapes); `now` in milliseconds.
    void Animate(uint32_t now);
    // The pointer moved to (x, y): the image follows and is redrawn at once.
    void Move(int32_t x, int32_t y);

    SpriteSlot* spriteSet = nullptr;
    uint16_t artId = 0;
    int32_t lastX = -10000, lastY = -10000;
    int32_t x = -10000, y = -10000;
    int32_t frame = 0, firstFrame = 0, lastFrame = 0;
    int32_t overlayFrame1 = -1, overlayFrame2 = -1;
    int32_t hotspotX = 0, hotspotY = 0;
    int32_t width = 46, height = 46;
    int32_t savedWidth = 0, savedHeight = 0;
    uint32_t lastStepTime = 0;
    int32_t previewVerdict = 0;
    int32_t previewSize = 0;
    uint8_t hidden = 1;
    uint32_t flags = kAnimated;
    // Set while a network game loads; cleared when play resumes.
    uint8_t busy = 0;

private:
    int32_t shape_ = -1;
    int32_t pointerX_ = 0, pointerY_ = 0;
};
