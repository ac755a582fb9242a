// The sprite manager: loads sprite files on first use. Not built yet: the
// stand-in has no sprites and only the operations the shell calls.
#pragma once

#include <atomic>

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
    // Stops the sprite preloading.
    void SignalStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

private:
    std::atomic<bool> stopRequested_{false};
};
