/*
 * Loads sprite files into slots and hands those slots to the drawing code, on first use or ahead
 * of time through the preload marks. An id is turned into a path, the file is read whole, and
 * ReadSpriteFile copies its frames into one block with a table of pointers, passing the colours on
 * as it goes. The slot's loaded flag is set last, so frames can be asked for only once the block
 * is complete. Slots are filled under the sprite lock; emptying them all at once takes the display
 * lock first. The frame dictionary has to be read before a dictionary-coded sprite can load.
 */
#include "render/sprite_manager.h"

#include "audio/sound_manager.h"
#include "core/log.h"
#include "objects/object_type_table.h"
#include "platform/data_path.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "world/display_link.h"
#include "ui/mouse_cursor.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <new>
#include <optional>

namespace {
// Set at the end of the manager's constructor and cleared by its destructor, so it is null outside
// that span.
SpriteManager* g_spriteManager = nullptr;

// The bound is exclusive: ReadFileBytes refuses a file of exactly this size.
constexpr uint64_t kMaxSpriteFileBytes = 0x0FFFFFFF;

// Fixed art of the effects, the interface and the fonts, by sprite id - 272.
constexpr const char* kFixedSpritePaths[] = {
    "Art\\Effects\\hex.sprt",               // 272
    "Art\\Effects\\blood.sprt",             // 273
    "Art\\Effects\\magic.sprt",             // 274
    "Art\\Effects\\wave-s.sprt",            // 275
    "Art\\Effects\\wave-m.sprt",            // 276
    "Art\\Effects\\wave-l.sprt",            // 277
    "Art\\Effects\\Bubble.sprt",            // 278
    "Art\\Effects\\fire.sprt",              // 279
    "Art\\Effects\\Bloodpool.sprt",         // 280
    nullptr,                                // 281
    "Art\\Effects\\flame.sprt",             // 282
    nullptr,                                // 283
    nullptr,                                // 284
    "Art\\Interface\\cursor.sprt",          // 285
    "Art\\Interface\\toolbar.sprt",         // 286
    nullptr,                                // 287
    nullptr,                                // 288
    "Art\\Interface\\RadioButton.sprt",     // 289
    "Art\\Interface\\SlideBar.sprt",        // 290
    nullptr,                                // 291
    "Art\\Interface\\BarControl.sprt",      // 292
    nullptr,                                // 293
    "Art\\Interface\\listbox.sprt",         // 294
    nullptr,                                // 295
    "Art\\Interface\\scrollbar.sprt",       // 296
    "Art\\Interface\\uniticon.sprt",        // 297
    "Art\\Interface\\signicon.sprt",        // 298
    "Art\\Interface\\uniticontrans.sprt",   // 299
    "Art\\Interface\\uniticonback.sprt",    // 300
    "Art\\Interface\\staticon.sprt",        // 301
    "Art\\Interface\\tooltip.sprt",         // 302
    "Art\\Interface\\blankbutton.sprt",     // 303
    "Art\\Interface\\tabicon.sprt",         // 304
    "Art\\Interface\\magicicon.sprt",       // 305
    "Art\\Interface\\magicicon2.sprt",      // 306
    "Art\\Interface\\consticon.sprt",       // 307
    "Art\\Interface\\resourceicon.sprt",    // 308
    "Art\\Interface\\gemicon.sprt",         // 309
    "Art\\Interface\\jobicon.sprt",         // 310
    "Art\\Interface\\messageicon.sprt",     // 311
    "Art\\Interface\\itemicon.sprt",        // 312
    "Art\\Interface\\messagescroll.sprt",   // 313
    nullptr,                                // 314
    "Art\\Interface\\startbutton.sprt",     // 315
    "Art\\Interface\\blobs.sprt",           // 316
    "Art\\Interface\\blobsh.sprt",          // 317
    "Art\\Interface\\blobsx.sprt",          // 318
    "Art\\Interface\\cd.sprt",              // 319
    "Art\\Interface\\buttonback.sprt",      // 320
    "Art\\Interface\\skins.sprt",           // 321
    "Art\\Interface\\tribes.sprt",          // 322
    "Art\\Interface\\tribesh.sprt",         // 323
    "Art\\Interface\\tribesX.sprt",         // 324
    "Art\\Interface\\religion.sprt",        // 325
    "Art\\Interface\\religionh.sprt",       // 326
    "Art\\Interface\\religionX.sprt",       // 327
    "Art\\Fonts\\Font-Tiny.sprt",           // 328
    "Art\\Fonts\\Font-Small.sprt",          // 329
    "Art\\Fonts\\Font-Medium.sprt",         // 330
    "Art\\Fonts\\Font-Large.sprt",          // 331
    "Art\\Fonts\\Font-SmallNoAlias.sprt",   // 332
};
constexpr int kFirstFixedSprite = 272;
// Ids 272 to 332 give 61 entries. Since the index is id - 272, an id without art keeps its place
// as a null entry; removing one would shift every later path.
constexpr int kFixedSpriteCount = int(sizeof(kFixedSpritePaths) / sizeof(kFixedSpritePaths[0]));

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters:
// bytes 34 12 (hex) give 0x1234.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift; a last byte of 0x80 or more would not fit a
// signed int.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
// Compares four bytes without a terminator, so the caller must know that four bytes are there.
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }
bool IsMakerTag(const uint8_t* p) { return p[0] == 0xA9 && std::memcmp(p + 1, "KVX", 3) == 0; }

// Reads a whole file of at most `limit` bytes; nothing when it cannot be
// opened, `tooLarge` when it is longer.
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::filesystem::path& path, uint64_t limit, bool& tooLarge,
                                                  bool& sizeUnknown)
{
    // There are three outcomes: no value when the file does not open, an empty vector with one
    // flag set when the size is unknown or too large, and otherwise the bytes. Callers have to
    // look at the flags before they use the vector.
    tooLarge = sizeUnknown = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        sizeUnknown = true;
        return std::vector<uint8_t>();
    }
    if (size >= limit) {
        tooLarge = true;
        return std::vector<uint8_t>();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A read that ends early shrinks the vector to what arrived, so later size checks count real
    // bytes and not zero filling.
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

// The part of a sprite file the colour reload needs: maker tag, header,
// material flags and colours. Null when any is short or wrong.
const uint8_t* SpriteHeaderPart(const std::vector<uint8_t>& bytes, bool checkSubVersion)
{
    if (bytes.size() < kSpriteFileHeaderBytes) return nullptr;
    const uint8_t* p = bytes.data();
    if (!IsMakerTag(p) || !IsTag(p + 4, "SPRT") || U16(p + 8) < 3) return nullptr;
    // With the check off, a version 3 file of another sub-version still yields its colours;
    // ReloadColourTable calls it that way, while ReadSpriteFile refuses such a file.
    if (checkSubVersion && U16(p + 8) == 3 && U16(p + 10) != 2) return nullptr;
    if (!IsTag(p + 64, "CLUT")) return nullptr;
    return p;
}

}  // namespace

// ---- SpriteSlot ----

void SpriteSlot::Clear()
{
    // Takes the flag down before the blocks go, so GetFrame gives null for an emptied slot. It
    // does not wait for a reader that already holds a frame pointer, which is why ClearAllSlots
    // takes the display lock. The bounds keep their old values.
    loaded.store(false, std::memory_order_release);
    failed.store(false, std::memory_order_release);
    frameTable.reset();
    frameData.reset();
    frameDataSize = 0;
    frameCount = 0;
    colourGroupMask = 0;
    dictionaryCoded = false;
}

// Null covers several cases: the slot is not loaded or has failed, the index is past the end, or
// the frame has no picture of its own (an empty record or a mirrored facing). The pointer leads
// into the slot's data block and is good until the slot is cleared.
const SpriteFrame* SpriteSlot::GetFrame(uint32_t index) const
{
    if (!IsLoaded() || IsFailed() || !frameTable || index >= frameCount) return nullptr;
    return frameTable[index];
}

SpriteFrameRect SpriteSlot::GetFrameRect(uint32_t index) const
{
    const SpriteFrame* frame = GetFrame(index);
    if (!frame) return {};
    const SpriteFrameHeader h = ReadFrameHeader(frame);
    // The frame header stores height before width, while the rectangle takes width first.
    return {h.xOffset, h.yOffset, int16_t(h.width), int16_t(h.height)};
}

// Makes a copy with its own blocks, so it outlives the slot it came from. The other slot must not
// be this one, because Clear runs before anything is read from it.
void SpriteSlot::CopyFrom(const SpriteSlot& other)
{
    Clear();
    colourGroupMask = other.colourGroupMask;
    frameCount = other.frameCount;
    bounds = other.bounds;
    secondBounds = other.secondBounds;
    dictionaryCoded = other.dictionaryCoded;
    frameDataSize = other.frameDataSize;
    frameData.reset(new (std::nothrow) uint8_t[frameDataSize ? frameDataSize : 1]);
    frameTable.reset(new (std::nothrow) const SpriteFrame*[frameCount ? frameCount : 1]);
    // The nothrow allocations report failure as null. The slot then ends up empty and marked
    // failed instead of half copied.
    if (!frameData || !frameTable) {
        Clear();
        failed = true;
        return;
    }
    if (frameDataSize) std::memcpy(frameData.get(), other.frameData.get(), frameDataSize);
    for (uint32_t i = 0; i < frameCount; ++i) {
        const SpriteFrame* f = other.frameTable ? other.frameTable[i] : nullptr;
        // Table entries point into the other slot's block, so each is carried over as an offset: a
        // frame 300 bytes into that block lies 300 bytes into this one. Null entries stay null.
        frameTable[i] = f ? AsSpriteFrame(frameData.get() + (FrameBytes(f) - other.frameData.get())) : nullptr;
    }
    // Stored last with release order, so a thread that sees the flag through an acquire load also
    // sees the copied frames.
    loaded.store(other.IsLoaded(), std::memory_order_release);
}

// ---- The file ----

std::string SpriteFileMessage(SpriteFileError error, const std::string& path, int id, uint32_t frame)
{
    // A very long path is cut to fit the buffer by snprintf. The id appears only in the open, tag
    // and version messages, the frame number only in the two messages about a single frame.
    char line[1024];
    const char* p = path.c_str();
    switch (error) {
    case SpriteFileError::None: return {};
    case SpriteFileError::Open: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Unable to open file. %s(%i)\n", p, id); break;
    case SpriteFileError::NotKvx: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Not an KVX sprite. %s(%i)\n", p, id); break;
    case SpriteFileError::NotSprite:
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Not a sprite or wrong version. %s(%i)\n", p, id);
        break;
    case SpriteFileError::WrongVersion: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Wrong version. %s(%i)\n", p, id); break;
    case SpriteFileError::Materials: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Unable to load materials flags. %s\n", p); break;
    case SpriteFileError::Clut: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Bad File, unable to find CLUT. %s\n", p); break;
    case SpriteFileError::FileSize:
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Bad File, unable to get file size. %s\n", p);
        break;
    case SpriteFileError::TooLarge: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - File to large. %s\n", p); break;
    case SpriteFileError::BadSize: std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Bad size file. %s\n", p); break;
    case SpriteFileError::BadSpanHeader:
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Bad Span Header. %s - Frame: %i\n", p, int(frame));
        break;
    case SpriteFileError::BadSpriteData:
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Bad sprite data. %s - Frame: %i\n", p, int(frame));
        break;
    case SpriteFileError::NoDictionary:
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - No frame dictionary for a dictionary-coded sprite. %s\n", p);
        break;
    }
    return line;
}

// Fills the slot but leaves its loaded and failed flags to the caller. The order is tags and
// header, material flags, colours, a size check, then the frames. An error part-way leaves the
// fields and blocks set so far, so a slot has to be cleared before another try. badFrame names a
// frame only for the span header and sprite data errors.
SpriteFileError ReadSpriteFile(const uint8_t* data, size_t size, const SpriteFileContext& context, SpriteSlot& slot,
                               uint32_t& badFrame)
{
    badFrame = 0;
    if (size < 4 || !IsMakerTag(data)) return SpriteFileError::NotKvx;
    // Offsets from the start of the file: tag 4, version 8, sub-version 10, frame count 12, bounds
    // 24 to 39, material flags 56 to 63, CLUT tag 64, colours from 68.
    if (size < 56 || !IsTag(data + 4, "SPRT") || U16(data + 8) < 3) return SpriteFileError::NotSprite;
    const uint16_t version = U16(data + 8);
    if (version == 3 && U16(data + 10) != 2) return SpriteFileError::WrongVersion;
    const uint8_t* header = data + 4;
    // Version 3 holds plain frames; every higher version is read as dictionary-coded, whatever its
    // sub-version.
    slot.dictionaryCoded = version != 3;
    slot.frameCount = U32(header + 8);
    // The last two bounds grow by one on reading: stored 0, 0, 9, 19 become 0, 0, 10, 20.
    for (int k = 0; k < 4; ++k) slot.bounds[k] = int32_t(U32(header + 20 + 4 * k)) + (k >= 2 ? 1 : 0);
    slot.secondBounds = slot.bounds;
    if (size < 64) return SpriteFileError::Materials;
    const uint8_t* flags = data + 56;
    // Any non-zero flag byte sets the bit of its position: flags 1, 0, 5 followed by zeros give
    // the mask 0x05.
    slot.colourGroupMask = 0;
    for (int g = 0; g < 8; ++g)
        if (flags[g]) slot.colourGroupMask |= uint8_t(1u << g);
    if (size < kSpriteFileHeaderBytes || !IsTag(data + 64, "CLUT")) return SpriteFileError::Clut;
    // The colours are handed over before any frame is looked at, so a file refused further down
    // has already delivered them.
    if (context.colours) context.colours(data + 68, flags);

    // Every frame needs its 12-byte record; at least one byte must be left.
    const uint64_t records = uint64_t(kFrameRecordBytes) * slot.frameCount;
    // Worked out in 64 bits, so a huge frame count cannot wrap round and pass. It also keeps the
    // frame table allocated below in proportion to the real size of the file.
    if (uint64_t(size) < kSpriteFileHeaderBytes + records + 1) return SpriteFileError::BadSize;
    const uint64_t frameBytes = uint64_t(size) - kSpriteFileHeaderBytes - records;
    // Checked before anything is allocated, so the user gets this message and not one about a bad
    // frame.
    if (slot.dictionaryCoded && !context.dict) return SpriteFileError::NoDictionary;
    const FrameStream stream = slot.dictionaryCoded ? FrameStream::Dictionary : FrameStream::Plain;

    // Facings 4 and 5 of dictionary-coded object types are drawn mirrored
    // from facings 1 and 2, so their frames are not kept.
    const bool skipRule = slot.dictionaryCoded && context.id < kObjectTypeCount && context.facingRange &&
                          context.facingRange(-1).first >= 0 && context.facingRange(-1).second >= 0;
    // The current range of frames to leave out, from start up to but not including end; -1 stands
    // for none.
    struct Walk {
        int32_t start = -1, end = -1;
    };
    // Steps to the next range once i reaches the end of this one. With a range of 40 to 60, frames
    // 40 to 59 are left out; at frame 60 facingRange(40) is asked for the range that follows, and
    // frames are kept again until that one starts.
    auto advance = [&](Walk& w, uint32_t i) {
        if (skipRule && w.end != -1 && int64_t(i) >= w.end) {
            const auto next = context.facingRange(w.start);
            w.start = next.first, w.end = next.second;
        }
    };
    // Tests only the start, because advance has already moved past a finished range. It must
    // therefore be called after advance for the same frame.
    auto skipped = [&](const Walk& w, uint32_t i) { return skipRule && w.start != -1 && int64_t(i) >= w.start; };

    uint64_t dataSize = frameBytes;
    // A first pass over the records adds up the frames that will be kept, so the block does not
    // include room for the mirrored facings. Without the rule, all the bytes left after the
    // records serve as the size.
    if (skipRule) {
        Walk w;
        w.start = context.facingRange(-1).first, w.end = context.facingRange(-1).second;
        dataSize = 0;
        size_t pos = kSpriteFileHeaderBytes;
        for (uint32_t i = 0; i < slot.frameCount; ++i) {
            advance(w, i);
            if (size - pos < kFrameRecordBytes || !IsTag(data + pos, "SPAN")) {
                badFrame = i;
                return SpriteFileError::BadSpanHeader;
            }
            const uint32_t length = U16(data + pos + 4);
            pos += kFrameRecordBytes;
            // An empty record is followed by no bytes at all, not even a frame header, so the next
            // record starts right here.
            if (length == 0) continue;
            // The stored length counts the command words alone; a length of 100 means 108 bytes in
            // the file.
            const size_t frame = size_t(length) + kSpriteFrameHeaderBytes;
            if (!skipped(w, i)) dataSize += frame;
            // Stops at the end of the file, so size - pos cannot wrap. After a frame that is cut
            // short the next record fails its check; if it was the last frame, the copying pass
            // refuses it.
            pos += std::min(frame, size - pos);
        }
    }

    slot.frameData.reset(new (std::nothrow) uint8_t[dataSize ? size_t(dataSize) : 1]);
    slot.frameTable.reset(new (std::nothrow) const SpriteFrame*[slot.frameCount ? slot.frameCount : 1]);
    // Lack of memory has no error code of its own: it comes back as BadSize, and this extra line
    // tells the two apart.
    if (!slot.frameData || !slot.frameTable) {
        DebugPrint("LOAD SPRITE ERROR - Out of memory.\n");
        return SpriteFileError::BadSize;
    }
    slot.frameDataSize = size_t(dataSize);
    // The new table is uninitialised, and the loop below passes over empty and mirrored frames
    // without writing their entries.
    for (uint32_t i = 0; i < slot.frameCount; ++i) slot.frameTable[i] = nullptr;

    // The walk starts again from the first range, so this pass leaves out the same frames that the
    // first one did not count.
    Walk w;
    if (skipRule) w.start = context.facingRange(-1).first, w.end = context.facingRange(-1).second;
    size_t pos = kSpriteFileHeaderBytes;
    size_t used = 0;
    for (uint32_t i = 0; i < slot.frameCount; ++i) {
        advance(w, i);
        // Set before any check of this frame, so each error return in the loop already carries the
        // right number.
        badFrame = i;
        if (size - pos < kFrameRecordBytes || !IsTag(data + pos, "SPAN")) return SpriteFileError::BadSpanHeader;
        const uint32_t length = U16(data + pos + 4);
        pos += kFrameRecordBytes;
        if (length == 0) continue;
        const size_t frame = size_t(length) + kSpriteFrameHeaderBytes;
        if (size - pos < frame) return SpriteFileError::BadSpriteData;
        // A mirrored facing must still lie wholly inside the file, but it is neither copied nor
        // validated.
        if (skipped(w, i)) {
            pos += frame;
            continue;
        }
        // Keeps the copy inside the block, whichever way its size was worked out.
        if (slot.frameDataSize - used < frame) return SpriteFileError::BadSpriteData;
        uint8_t* target = slot.frameData.get() + used;
        std::memcpy(target, data + pos, frame);
        // The check runs on the copy, which is what the blitters will read. An entry enters the
        // table only after its frame passes.
        if (ValidateSpriteFrame(target, frame, stream, context.dict, context.dictWords) != FrameCheck::Ok)
            return SpriteFileError::BadSpriteData;
        slot.frameTable[i] = AsSpriteFrame(target);
        used += frame;
        pos += frame;
    }
    badFrame = 0;
    return SpriteFileError::None;
}

// Writes the layout that ReadSpriteFile reads. Frames come with their 8-byte header, and an empty
// one becomes a record of length 0. Bounds are written as given, so the last two come back one
// larger when the file is read.
std::vector<uint8_t> EncodeSpriteFile(const SpriteFileContents& c)
{
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
    auto tag = [&](const char* t) { for (int k = 0; k < 4; ++k) out.push_back(uint8_t(t[k])); };
    out = {0xA9, 'K', 'V', 'X'};
    tag("SPRT");
    u16(c.version);
    u16(c.subVersion);
    u32(uint32_t(c.frames.size()));
    // Zeros fill the header up to offset 24, where the bounds begin; the later 16 zeros lead to
    // the material flags at offset 56.
    out.resize(out.size() + 8, 0);
    for (int32_t b : c.bounds) u32(uint32_t(b));
    out.resize(out.size() + 16, 0);
    out.insert(out.end(), c.materialFlags.begin(), c.materialFlags.end());
    tag("CLUT");
    out.insert(out.end(), c.colours.begin(), c.colours.end());
    for (const auto& frame : c.frames) {
        tag("SPAN");
        u16(frame.empty() ? 0 : uint32_t(frame.size() - kSpriteFrameHeaderBytes));
        // Tag, length and these six zeros make up the 12-byte frame record.
        out.resize(out.size() + 6, 0);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// ---- SpriteManager ----

SpriteManager::SpriteManager()
{
    // The error overload does not throw. If the working directory cannot be had, the path stays
    // empty and GetSpriteFileName fails for every id. Paths keep to the directory current at this
    // moment, even if it changes later.
    std::error_code error;
    programDir_ = std::filesystem::current_path(error);
    Reset();
    g_spriteManager = this;
}

SpriteManager::~SpriteManager()
{
    // Guarded so that destroying one manager does not take away the pointer of another created
    // after it.
    if (g_spriteManager == this) g_spriteManager = nullptr;
    preload_.reset();
    for (SpriteSlot& slot : slots_) slot.Clear();
    spare_.Clear();
}

SpriteManager* SpriteManager::Get()
{
    return g_spriteManager;
}

// Takes the display lock before the sprite lock. Code that needs both must keep this order, or two
// threads could wait for each other. The display lock keeps frames from being freed while its
// holder is drawing them. The spare font slot is left alone.
void SpriteManager::ClearAllSlots()
{
    DisplayManager* display = DisplayManager::Get();
    std::unique_lock<std::recursive_mutex> displayLock;
    if (display) displayLock = std::unique_lock<std::recursive_mutex>(display->Lock());
    std::lock_guard<std::mutex> lock(lock_);
    for (SpriteSlot& slot : slots_) slot.Clear();
}

void SpriteManager::Reset()
{
    preload_.reset();
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 1;
    ClearAllSlots();
    // Taken only after ClearAllSlots has returned: that call locks the same mutex, which is not
    // recursive.
    std::lock_guard<std::mutex> lock(lock_);
    dictionary_.clear();
    // With the dictionary gone, LoadSpanTable has to run again before dictionary-coded sprites can
    // load.
    dictionaryHeld_ = false;
}

// Reports success even without a dictionary, since plain sprites load without one.
bool SpriteManager::LoadSpanTable()
{
    ReadFrameDictionary();
    return true;
}

bool SpriteManager::ReadFrameDictionary()
{
    // LoadSprite uses the dictionary under this same lock, so the words cannot be replaced while a
    // frame is being checked against them.
    std::lock_guard<std::mutex> lock(lock_);
    if (dictionaryHeld_) return true;
    const auto path = platform::ResolvePath(programDir_, "art\\spantable.tab");
    bool tooLarge = false, sizeUnknown = false;
    const auto bytes = path ? ReadFileBytes(*path, kMaxSpriteFileBytes, tooLarge, sizeUnknown) : std::nullopt;
    if (!bytes || tooLarge || sizeUnknown || bytes->size() < 8) {
        DebugPrint("No frame dictionary (art\\spantable.tab): dictionary-coded sprites will not load.\n");
        return false;
    }
    // The byte length of the words stands at offset 4 and the words begin at offset 8; a length of
    // 4000 gives 1000 words. The size test above makes the subtraction below safe from wrapping.
    const uint32_t length = U32(bytes->data() + 4);
    if (length % 4 != 0 || length > bytes->size() - 8) {
        DebugPrint("The frame dictionary art\\spantable.tab is damaged: dictionary-coded sprites will not load.\n");
        return false;
    }
    dictionary_.resize(length / 4);
    for (size_t i = 0; i < dictionary_.size(); ++i) dictionary_[i] = U32(bytes->data() + 8 + 4 * i);
    dictionaryHeld_ = true;
    return true;
}

// Null both for an id outside the table and for a gap inside it, such as 281.
const char* SpriteManager::FixedSpritePath(int id)
{
    if (id < kFirstFixedSprite || id >= kFirstFixedSprite + kFixedSpriteCount) return nullptr;
    return kFixedSpritePaths[id - kFirstFixedSprite];
}

// Object types are tried first, then hex items, then the fixed art. The item range begins one
// above its base, so the base id itself goes to the fixed table. On failure out holds just the
// program directory.
bool SpriteManager::GetSpriteFileName(std::filesystem::path& out, int id) const
{
    out = programDir_;
    if (programDir_.empty()) return false;
    std::string gamePath;
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (id >= 0 && id < kObjectTypeCount) {
        if (types && ObjectTypeTable::IsValidType(id)) gamePath = types->Type(id).SpritePath;
    } else if (id > kItemSpriteBase && id < kItemSpriteBase + kHexItemCount) {
        if (types) {
            const char* p = types->GetItemSpritePath(id - kItemSpriteBase);
            if (p) gamePath = p;
        }
    } else if (const char* p = FixedSpritePath(id)) {
        gamePath = p;
    }
    if (gamePath.empty()) return false;
    if (auto resolved = platform::ResolvePath(programDir_, gamePath)) {
        out = *resolved;
    } else {
        // Still gives a full path when nothing was resolved, so the failed open can name it in the
        // log. Separators become single forward slashes, and leading ones are dropped because
        // joining an absolute path would discard the program directory.
        std::string relative;
        for (char ch : gamePath) {
            if (ch == '\\' || ch == '/') {
                if (!relative.empty() && relative.back() != '/') relative += '/';
            } else {
                relative += ch;
            }
        }
        out = programDir_ / relative;
    }
    return true;
}

// Reads and parses under the sprite lock, so when two threads want the same id the second waits
// and then finds it loaded. Unlike GetSpriteSet, it tries a failed slot again.
bool SpriteManager::LoadSprite(const std::filesystem::path& path, int id)
{
    if (QuitSignalled()) return false;
    if (id < 0 || id >= kSpriteCount) {
        char line[80];
        std::snprintf(line, sizeof line, "LOAD SPRITE ERROR - Out of Range. %i\n", id);
        SyncTrace(line);
        return false;
    }
    if (path.empty()) return false;
    std::string message;
    {
        std::lock_guard<std::mutex> lock(lock_);
        SpriteSlot& slot = slots_[id];
        if (slot.IsLoaded() && !slot.IsFailed()) return true;
        // A retry (the preload) starts from an empty slot: blocks of a load
        // that stopped half-way are freed first.
        slot.Clear();
        SpriteFileError error = SpriteFileError::None;
        uint32_t badFrame = 0;
        bool tooLarge = false, sizeUnknown = false;
        const auto bytes = ReadFileBytes(path, kMaxSpriteFileBytes, tooLarge, sizeUnknown);
        if (!bytes) error = SpriteFileError::Open;
        else if (sizeUnknown) error = SpriteFileError::FileSize;
        else if (tooLarge) error = SpriteFileError::TooLarge;
        else {
            SpriteFileContext context;
            context.id = id;
            // A null pointer here is how ReadSpriteFile learns that no dictionary is held.
            context.dict = dictionaryHeld_ ? dictionary_.data() : nullptr;
            context.dictWords = dictionary_.size();
            // Only object types have facing ranges; for other ids the function stays empty and all
            // frames are kept.
            if (const ObjectTypeTable* types = GetObjectTypeTable(); types && id < kObjectTypeCount)
                context.facingRange = [types, id](int32_t after) { return types->GetFacingSetRange(id, after); };
            context.colours = [id](const uint8_t* colours, const uint8_t* flags) {
                if (ColourTables* tables = ColourTables::Get()) tables->LoadSpriteColours(colours, id, flags);
            };
            error = ReadSpriteFile(bytes->data(), bytes->size(), context, slot, badFrame);
        }
        if (error == SpriteFileError::None) {
            // Release order publishes the finished blocks: a thread that sees the flag through an
            // acquire load also sees the frames.
            slot.loaded.store(true, std::memory_order_release);
            // The large font is copied once, at its first load. The copy stays when the slots are
            // emptied, and later loads do not replace it.
            if (id == kLargeFontSprite && !spare_.IsLoaded()) spare_.CopyFrom(slot);
            return true;
        }
        slot.failed.store(true, std::memory_order_release);
        message = SpriteFileMessage(error, path.string(), id, badFrame);
    }
    // Logged after the sprite lock is released: the log must never wait
    // while a drawing thread waits on this lock.
    SyncTrace(message.c_str());
    DebugPrint(message.c_str());
    return false;
}

// The result is never null: an id out of range gives slot 0 as it stands, without loading it.
// Otherwise a slot that is neither loaded nor failed is loaded here, so the first request can wait
// for the disk.
SpriteSlot* SpriteManager::GetSpriteSet(int id)
{
    if (id < 0 || id >= kSpriteCount) return &slots_[0];
    SpriteSlot& slot = slots_[id];
    if (!slot.IsLoaded() && !slot.IsFailed()) {
        std::filesystem::path path;
        const bool loaded = GetSpriteFileName(path, id) && LoadSprite(path, id);
        if (!loaded) {
            std::lock_guard<std::mutex> lock(lock_);
            // Looked at again under the lock, since another thread may have loaded the slot
            // meanwhile. Clear also resets the failed flag, so it is set afterwards; without it
            // every later request would go back to the disk. This covers ids with no path as well,
            // which LoadSprite does not mark.
            if (!slot.IsLoaded()) {
                slot.Clear();
                slot.failed.store(true, std::memory_order_release);
            }
        }
    }
    return &slot;
}

// Reads the file again for its colours alone and leaves the slot and its frames untouched. Without
// colour tables there is nothing to update, which counts as success.
bool SpriteManager::ReloadColourTable(const std::filesystem::path& path, int id)
{
    if (QuitSignalled() || id < 0 || id >= kSpriteCount || path.empty()) return false;
    bool tooLarge = false, sizeUnknown = false;
    const auto bytes = ReadFileBytes(path, kMaxSpriteFileBytes, tooLarge, sizeUnknown);
    if (!bytes || tooLarge || sizeUnknown) return false;
    const uint8_t* p = SpriteHeaderPart(*bytes, false);
    if (!p) return false;
    ColourTables* tables = ColourTables::Get();
    if (!tables) return true;
    if (id == kLargeFontSprite) tables->ResetLargeFontTable();
    tables->LoadSpriteColours(p + 68, id, p + 56);
    return true;
}

bool SpriteManager::ReloadAllColourTables()
{
    if (SoundManager* sound = SoundManager::Get()) sound->StopMusic(true);
    // The old colours must not linger on the screen while the rows change.
    if (DisplayManager* display = DisplayManager::Get()) display->ClearBackBuffer();
    // The thread priority is not raised: the reload is a few hundred reads of
    // small files, and nothing here can wait on a message the caller takes.
    for (int id = 0; id < kSpriteCount; ++id) {
        std::filesystem::path path;
        // Sprites not yet loaded are passed over, because LoadSprite delivers their colours when
        // they do load. A file that fails here does not stop the rest.
        if (slots_[id].IsLoaded() && GetSpriteFileName(path, id)) ReloadColourTable(path, id);
        if (QuitSignalled()) break;
    }
    return true;
}

void SpriteManager::MarkPreloadSet()
{
    if (!preload_) preload_.reset(new uint8_t[kSpriteCount]);
    // Starts from an empty set, so marks made earlier with MarkPreload are lost; add further ids
    // after this call.
    std::memset(preload_.get(), 0, kSpriteCount);
    // The fixed art from the cursor to the last font. Gaps in the table may be marked too, since
    // the preload drops ids without a path.
    for (int id = 285; id <= 332; ++id) preload_[id] = 1;
    for (int id : {30, 50, 51, 53, 110, 111, 112, 113, 114, 148, 197, 200}) preload_[id] = 1;
}

void SpriteManager::MarkPreload(int id)
{
    // Does nothing until MarkPreloadSet has made the array, or after a preload has used it up.
    if (preload_ && id >= 0 && id < kSpriteCount) preload_[id] = 1;
}

void SpriteManager::PreloadAll()
{
    if (!preload_) preload_.reset(new uint8_t[kSpriteCount]);
    // Any non-zero byte counts as a mark, so this selects every id.
    std::memset(preload_.get(), 0xFF, kSpriteCount);
    StartPreload();
}

void SpriteManager::StartPreload()
{
    // Drops a stop request left from before, which would otherwise end this run at its first
    // sprite. The preload then runs on the calling thread and is over when this returns.
    stopRequested_ = false;
    RunPreload();
}

void SpriteManager::RunPreload()
{
    // Without marks the whole preload is left out, the sounds included.
    if (!preload_) return;
    if (SoundManager* sound = SoundManager::Get()) sound->LoadAllSounds();
    for (int id = 0; id < kSpriteCount; ++id) {
        if (QuitSignalled()) break;
        // Takes the request and clears it in one step, so one request ends one run.
        if (stopRequested_.exchange(false)) break;
        // Tests only the loaded flag, so a marked sprite that failed earlier gets another try.
        if (slots_[id].IsLoaded()) continue;
        std::filesystem::path path;
        if (preload_[id] && GetSpriteFileName(path, id)) LoadSprite(path, id);
    }
    // The marks go even when the run was stopped early, so the next preload has to mark its
    // sprites anew.
    preload_.reset();
    stopRequested_ = false;
}

void SpriteManager::UnloadAllSprites()
{
    // The frame dictionary stays, so sprites can load again on demand straight after this.
    ClearAllSlots();
    // The cursor starts afresh with the normal shape and keeps its hidden
    // byte. It is remade in place, under the display lock, so the window
    // thread never holds a cursor that has been freed.
    if (MouseCursor* cursor = MouseCursor::Get()) {
        cursor->Remake();
        return;
    }
    auto* cursor = new MouseCursor();
    cursor->SetShape(0, -1, -1, -1, -1, -1);
    cursor->hidden = 0;
}
