// The sprite manager: loads sprite files on first use. Not built yet: the
// stand-in has no sprites and only the operations the shell calls.
#pragma once

#include <atomic>
#include <cstdint>

// One sprite's slot: its frames once loaded. Not built yet: only the fields
// the draw queue reads exist.
struct SpriteSlot {
    uint8_t loaded = 0;
    uint8_t failed = 0;
    // Which colour groups the sprite has: bit 1 group 1, bit 2 group 2,
    // bit 3 group 3, bit 5 group 4, bit 6 group 5.
    uint8_t colourGroupMask = 0;
};

class SpriteManager {
public:
    SpriteManager();
    ~SpriteManager();
    static SpriteManager* Get();

    // Loads the shared frame dictionary; true (nothing to load yet).
    bool LoadSpanTable() { return true; }
    // Frees every sprite.
    void Reset() {}
    void ReloadAllColourTables() {}
    // The slot of a sprite id (ids above 507 give slot 0), loading the sprite
    // on first use. Not built yet: every id answers an empty slot.
    SpriteSlot* GetSpriteSet(int32_t spriteId)
    {
        (void)spriteId;
        return &emptySlot_;
    }
    // Stops the sprite preloading.
    void SignalStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

private:
    std::atomic<bool> stopRequested_{false};
    SpriteSlot emptySlot_;
};
