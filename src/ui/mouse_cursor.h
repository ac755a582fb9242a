// The game's mouse cursor. Not built yet: the stand-in keeps the shape and
// the hidden flag.
#pragma once

#include <cstdint>

class MouseCursor {
public:
    MouseCursor();
    ~MouseCursor();
    static MouseCursor* Get();

    // Sets the cursor's shape (0..34) and its art frames (-1 for none).
    void SetShape(int32_t shape, int32_t a = -1, int32_t b = -1, int32_t c = -1, int32_t d = -1, int32_t e = -1);
    int32_t shape() const { return shape_; }

    uint8_t hidden = 1;
    // Set while a network game loads; cleared when play resumes.
    uint8_t busy = 0;

private:
    int32_t shape_ = 0;
};
