// Sprite frames: one picture of a sprite as it lies in the loaded sprite data,
// an 8-byte header (x offset, y offset, height, width; little-endian) followed
// by 32-bit command words that the blitters decode straight into a buffer.
//
// Two streams share the header and most word kinds:
//  - the plain stream, whose words are described by the constants below;
//  - the dictionary-coded stream, where a reference word stands for a pair of
//    words kept once in the shared frame dictionary, and the three-pixel and
//    row-end words carry their fields one bit higher.
//
// Frames come from files. The blitters trust what they are given, so every
// frame passes ValidateSpriteFrame once, when its sprite is loaded; only a
// frame it accepts may be drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The header and words of a frame, read in place. It is never dereferenced as
// a struct: the accessors below read its bytes field by field.
struct SpriteFrame;

inline const SpriteFrame* AsSpriteFrame(const void* bytes) { return static_cast<const SpriteFrame*>(bytes); }

struct SpriteFrameHeader {
    int16_t xOffset = 0;
    int16_t yOffset = 0;
    uint16_t height = 0;
    uint16_t width = 0;
};

inline constexpr size_t kSpriteFrameHeaderBytes = 8;

inline const uint8_t* FrameBytes(const SpriteFrame* frame) { return reinterpret_cast<const uint8_t*>(frame); }
inline const uint8_t* FrameWordBytes(const SpriteFrame* frame) { return FrameBytes(frame) + kSpriteFrameHeaderBytes; }

inline SpriteFrameHeader ReadFrameHeader(const SpriteFrame* frame)
{
    const uint8_t* b = FrameBytes(frame);
    SpriteFrameHeader h;
    h.xOffset = int16_t(uint16_t(b[0] | (b[1] << 8)));
    h.yOffset = int16_t(uint16_t(b[2] | (b[3] << 8)));
    h.height = uint16_t(b[4] | (b[5] << 8));
    h.width = uint16_t(b[6] | (b[7] << 8));
    return h;
}

// Reads a little-endian 32-bit word at any alignment.
inline uint32_t LoadFrameWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap32(w);
#endif
    return w;
}

// Word kinds of the plain stream, told by the low bits.
namespace frame_word {
inline constexpr uint32_t kFiveMask = 0x3;          // x00 five pixels, x01 five with transparency
inline constexpr uint32_t kFive = 0x0;
inline constexpr uint32_t kFiveTransparent = 0x1;
inline constexpr uint32_t kTwoRuns = 0x3;            // x11
inline constexpr uint32_t kKindMask = 0x7;
inline constexpr uint32_t kThreePixels = 0x2;        // 010
inline constexpr uint32_t kRowEnd = 0x6;             // 110
inline constexpr uint32_t kEndOfFrame = 0x8;         // row end: bit 3
inline constexpr int kNextRowShift = 4;              // row end: bits 4-15
inline constexpr uint32_t kNextRowMask = 0xFFF;

// Dictionary-coded stream: x010 reference (index in bits 3-31), 0110 three
// pixels and 1110 row end with the plain fields one bit higher.
inline constexpr uint32_t kReference = 0x2;
inline constexpr int kReferenceShift = 3;
inline constexpr uint32_t kDictThreePixels = 0x6;
inline constexpr uint32_t kDictRowEnd = 0xE;

inline constexpr bool IsRowEnd(uint32_t w) { return (w & kKindMask) == kRowEnd; }
inline constexpr bool IsEndOfFrame(uint32_t w) { return (w & kEndOfFrame) != 0; }
inline constexpr uint32_t NextRowLength(uint32_t w) { return (w >> kNextRowShift) & kNextRowMask; }

// Columns a plain-layout pixel word advances (row ends advance none).
inline constexpr uint32_t Columns(uint32_t w)
{
    if ((w & 1) == 0) return (w & 2) == 0 ? 5 : ((w & 4) == 0 ? 3 : 0);
    if ((w & 2) == 0) return 5;
    return ((w >> 2) & 0x3F) + ((w >> 17) & 0x3F);
}

// A dictionary-stream word that is not a reference, in the plain layout: the
// three-pixel and row-end words move their fields down one bit; the other
// kinds are the same in both streams.
inline constexpr uint32_t DictToPlain(uint32_t w)
{
    if ((w & 0x7) != 0x6) return w;
    return ((w >> 1) & ~uint32_t(7)) | ((w & 8) != 0 ? kRowEnd : kThreePixels);
}

// The reverse of DictToPlain for plain three-pixel and row-end words.
inline constexpr uint32_t PlainToDict(uint32_t w)
{
    if ((w & 0x3) != 0x2) return w;
    return ((w & ~uint32_t(7)) << 1) | ((w & 4) != 0 ? kDictRowEnd : kDictThreePixels);
}
}  // namespace frame_word

enum class FrameStream : uint8_t { Plain, Dictionary };

// Why a frame was refused; Ok when it may be drawn.
enum class FrameCheck : uint8_t {
    Ok,
    TooShort,          // fewer bytes than the header and one word
    NoRows,            // height 0
    RunsPastEnd,       // a row is not closed inside the frame's bytes
    RowTooWide,        // a row covers more columns than the width
    EarlyEndOfFrame,   // the end-of-frame bit on a row before the last
    MissingEndOfFrame, // the last row's row end lacks the end-of-frame bit
    WrongRowLength,    // a next-row length does not lead to the next row
    RowTooLong,        // a row takes more words than a next-row length can count
    BadReference,      // a reference names a pair not wholly inside the dictionary
    ReferenceTooDeep,  // references chain further than kMaxReferenceChain
    NoDictionary,      // a dictionary-coded frame without a dictionary
};

// Longest chain of references resolved one after the other before a stream
// word is read again. Bounds the work of a reference that names itself.
inline constexpr uint32_t kMaxReferenceChain = 256;

// Checks one frame of `size` bytes (header included) of the given stream:
// every row closes inside the bytes, rows number the height with the
// end-of-frame bit on the last only, no row is wider than the width, every
// next-row length leads where reading the rows word by word leads (so skipping
// rows lands right), and for the dictionary stream every reference names a
// pair inside the `dictWords` words of `dict` with chains bounded. Reads
// nothing outside the frame or the dictionary and always ends.
FrameCheck ValidateSpriteFrame(const uint8_t* bytes, size_t size, FrameStream stream, const uint32_t* dict,
                               size_t dictWords);

const char* FrameCheckName(FrameCheck check);
