// Sprites: the ".sprt" files every picture of the game comes in, their
// loaded form (SpriteSlot), and the one SpriteManager that owns a slot per
// sprite id 0..507, loads each on first use, keeps a spare copy of the large
// font, the shared frame dictionary and the preload list.
//
// A sprite file, little-endian: 0xA9 "KVX"; a 52-byte header ("SPRT", u16
// version >= 3, u16 sub-version (2 when the version is 3), u32 frame count,
// three u16 and two unused bytes, i32 bounds left, top, right, bottom
// (inclusive), 16 unused bytes); 8 material flag bytes; "CLUT" and 64
// colours of (red, green, blue, unused); then one record per frame: "SPAN",
// u16 length L of the command words, 6 unused bytes and, when L is not 0,
// the 8-byte frame header and L bytes of words. A version other than 3 is
// dictionary-coded. "art\spantable.tab": 4 unused bytes, u32 length N (a
// multiple of 4) and N bytes of dictionary words.
#pragma once

#include "render/sprite_frame.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kSpriteCount = 508;
inline constexpr int kLargeFontSprite = 331;
inline constexpr size_t kSpriteFileHeaderBytes = 324;  // up to the first frame record
inline constexpr size_t kFrameRecordBytes = 12;

// A frame's placement and size: x offset, y offset, width, height.
struct SpriteFrameRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// One loaded sprite. The flags are atomic: readers test them without the
// sprite lock; the blocks are set before `loaded` and cleared after it.
class SpriteSlot {
public:
    SpriteSlot() = default;
    ~SpriteSlot() { Clear(); }
    SpriteSlot(const SpriteSlot&) = delete;
    SpriteSlot& operator=(const SpriteSlot&) = delete;

    // Frees the blocks and zeroes every field except the two bounds.
    void Clear();
    // Frame `index`, or null (no table, index out of range, not loaded,
    // failed, or an empty or skipped frame).
    const SpriteFrame* GetFrame(uint32_t index) const;
    // The frame's {x offset, y offset, width, height}; all zero where
    // GetFrame gives null.
    SpriteFrameRect GetFrameRect(uint32_t index) const;
    // Copies another slot (fields and data block, with a frame table of its
    // own pointing into the copy).
    void CopyFrom(const SpriteSlot& other);

    bool IsLoaded() const { return loaded.load(std::memory_order_acquire); }
    bool IsFailed() const { return failed.load(std::memory_order_acquire); }

    uint8_t colourGroupMask = 0;
    uint32_t frameCount = 0;
    std::array<int32_t, 4> bounds{};        // left, top, right, bottom; right and bottom exclusive
    std::array<int32_t, 4> secondBounds{};  // the same again
    std::unique_ptr<uint8_t[]> frameData;
    size_t frameDataSize = 0;
    std::unique_ptr<const SpriteFrame*[]> frameTable;
    std::atomic<bool> loaded{false};
    std::atomic<bool> failed{false};
    bool dictionaryCoded = false;
};

// Why a sprite file was refused.
enum class SpriteFileError : uint8_t {
    None,
    Open,          // cannot be opened
    NotKvx,        // maker tag short or different
    NotSprite,     // header short, not "SPRT", or version below 3
    WrongVersion,  // version 3 with a sub-version other than 2
    Materials,     // material flags short
    Clut,          // colour table short or not "CLUT"
    FileSize,      // size unavailable
    TooLarge,      // 0x0FFFFFFF bytes or more
    BadSize,       // the frame records cannot fit
    BadSpanHeader, // a frame record header short or not "SPAN"
    BadSpriteData, // a frame's bytes short, or a frame the blitters may not draw
    NoDictionary,  // dictionary-coded, and no frame dictionary is held
};

// The log line of a failure ("LOAD SPRITE ERROR - ...\n").
std::string SpriteFileMessage(SpriteFileError error, const std::string& path, int id, uint32_t frame);

// What reading one sprite file needs from outside the bytes.
struct SpriteFileContext {
    int id = 0;
    const uint32_t* dict = nullptr;  // the frame dictionary's words, or null
    size_t dictWords = 0;
    // Frames [start, end) of facings 4 and 5 of the first six-facing
    // animation starting after `after`; (-1, -1) for none. Null: no skipping.
    std::function<std::pair<int32_t, int32_t>(int32_t after)> facingRange;
    // Receives the 64 colours and the 8 material flag bytes once read.
    std::function<void(const uint8_t* colours, const uint8_t* flags)> colours;
};

// Reads a whole sprite file held in memory into `slot` (which the caller has
// cleared). On failure the slot keeps what was set so far and `badFrame` the
// frame the failure concerns. Every frame kept passes ValidateSpriteFrame.
SpriteFileError ReadSpriteFile(const uint8_t* data, size_t size, const SpriteFileContext& context, SpriteSlot& slot,
                               uint32_t& badFrame);

// The sprite file's bytes for writers of data sets and tests: frames as
// their bytes (header and words), empty for an empty frame.
struct SpriteFileContents {
    uint16_t version = 3;
    uint16_t subVersion = 2;
    std::array<int32_t, 4> bounds{};  // inclusive
    std::array<uint8_t, 8> materialFlags{};
    std::array<uint8_t, 256> colours{};
    std::vector<std::vector<uint8_t>> frames;
};
std::vector<uint8_t> EncodeSpriteFile(const SpriteFileContents& contents);

class SpriteManager {
public:
    SpriteManager();
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;
    static SpriteManager* Get();

    // The folder sprite paths start from (default: the current folder) and
    // the one "art\spantable.tab" is looked up in.
    void SetProgramDirectory(std::filesystem::path folder) { programDir_ = std::move(folder); }
    // The test of the process's quit event; null means never quitting.
    void SetQuitTest(bool (*quitSignalled)()) { quitSignalled_ = quitSignalled; }

    // Frees the preload list, every slot (not the spare) and the dictionary.
    void Reset();
    // Loads the frame dictionary when not held; true whatever happens.
    bool LoadSpanTable();
    bool ReadFrameDictionary();
    // The slot of `id` (id 0's for ids 508 and up, unloaded), loading it on
    // first use; a slot that failed stays failed. Never null.
    SpriteSlot* GetSpriteSet(int id);
    // The full path of sprite `id`'s file; false when the id has none.
    bool GetSpriteFileName(std::filesystem::path& out, int id) const;
    // The data path ("Art\...") of a sprite id that names a fixed file
    // rather than a type's or a hex item's; null for the others.
    static const char* FixedSpritePath(int id);
    // Reads the file into the slot of `id` under the sprite lock; true on
    // success, or when the slot was loaded meanwhile. Logs a failure once,
    // after the lock is released.
    bool LoadSprite(const std::filesystem::path& path, int id);

    // Rebuild the colour rows of loaded sprites from their files (after a
    // palette or colour-depth change); frames are not touched.
    bool ReloadColourTable(const std::filesystem::path& path, int id);
    bool ReloadAllColourTables();

    void MarkPreloadSet();
    void MarkPreload(int id);
    void StartPreload();
    void PreloadAll();
    // Clears every slot; the spare, the preload list and the dictionary stay.
    void UnloadAllSprites();

    // Ends a running preload (the stop event).
    void SignalStop() { stopRequested_ = true; }
    bool StopRequested() const { return stopRequested_; }

    const SpriteSlot& SpareSlot() const { return spare_; }
    // The frame dictionary's words, or null when none is held.
    const uint32_t* FrameDictionary() const { return dictionaryHeld_ ? dictionary_.data() : nullptr; }
    size_t FrameDictionaryWords() const { return dictionary_.size(); }
    bool PreloadListHeld() const { return preload_ != nullptr; }

private:
    bool QuitSignalled() const { return quitSignalled_ && quitSignalled_(); }
    // Clears every slot under the display lock (drawing reads them there).
    void ClearAllSlots();
    void RunPreload();

    std::mutex lock_;
    std::array<SpriteSlot, kSpriteCount> slots_;
    SpriteSlot spare_;
    std::unique_ptr<uint8_t[]> preload_;
    std::atomic<bool> stopRequested_{false};
    std::vector<uint32_t> dictionary_;
    bool dictionaryHeld_ = false;
    std::filesystem::path programDir_;
    bool (*quitSignalled_)() = nullptr;
};
