// The sprite file reader: any bytes are read or refused without reading
// outside them; a sprite read keeps only frames inside its data block, each
// one the blitters may draw, and draws them inside the clip list.
//
// Input: byte 0 bit 0 leaves the frame dictionary out, bit 1 makes the
// sprite an object type whose facings 4 and 5 are frames [2, 4) and [8, 10);
// then the dictionary's word count (byte 1) and words; then the file.
#include "fuzz_harness.h"

#include "render/sprite_blitters.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"

#include <cstdlib>
#include <random>

namespace {
// Sets the clip list's rows, the pixel buffer's size and the pitch given to the blitters, which
// have to agree: 64 rows of 64 pixels.
constexpr int kSide = 64;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const bool noDictionary = (data[0] & 1) != 0;
    const bool objectType = (data[0] & 2) != 0;
    const size_t dictWords = data[1];
    // The words must be there in full before any is read: a count of 3 needs at least 14 bytes. An
    // input that ends right after them gives an empty file.
    if (size < 2 + 4 * dictWords) return 0;
    std::vector<uint32_t> dict(dictWords);
    for (size_t k = 0; k < dictWords; ++k) {
        const uint8_t* p = data + 2 + 4 * k;
        dict[k] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    const std::vector<uint8_t> file(data + 2 + 4 * dictWords, data + size);

    SpriteFileContext context;
    context.id = objectType ? 12 : 300;
    // Only the pointer goes null; dictWords keeps the count from the input.
    context.dict = noDictionary ? nullptr : dict.data();
    context.dictWords = dict.size();
    if (objectType) {
        // Gives the next range beginning after the given frame: -1 yields [2, 4), 2 yields [8,
        // 10), and 8 or more yields -1, -1 for no further range.
        context.facingRange = [](int32_t after) -> std::pair<int32_t, int32_t> {
            if (after < 2) return {2, 4};
            if (after < 8) return {8, 10};
            return {-1, -1};
        };
    }
    int coloursSeen = 0;
    context.colours = [&](const uint8_t* colours, const uint8_t* flags) {
        // The sum of two bytes is never negative, so each call adds exactly one, and adding them
        // up reads the first byte behind both pointers.
        coloursSeen += colours[0] + flags[0] >= 0;
    };
    SpriteSlot slot;
    uint32_t badFrame = 0;
    if (ReadSpriteFile(file.data(), file.size(), context, slot, badFrame) != SpriteFileError::None) return 0;
    // A sprite that was read must have handed over its colours once, neither skipped nor repeated.
    if (coloursSeen != 1) std::abort();
    slot.loaded = true;

    sprite_test::ClipListBuilder builder(0);
    for (int r = 0; r < kSide; ++r) builder.Whole();
    const auto list = sprite_test::AsClipList(builder.Done());
    alignas(256) static const uint8_t table[256] = {};
    std::vector<uint16_t> pixels(size_t(kSide) * kSide);
    const uint8_t* begin = slot.frameData.get();
    for (uint32_t i = 0; i < slot.frameCount; ++i) {
        const SpriteFrame* frame = slot.GetFrame(i);
        if (!frame) continue;
        const uint8_t* at = FrameBytes(frame);
        // The whole header has to lie inside the data block, not just its first byte. This runs
        // before the blitters, which go on to read the frame.
        if (at < begin || at + kSpriteFrameHeaderBytes > begin + slot.frameDataSize) std::abort();
        if (slot.dictionaryCoded)
            BlitSpriteDict565(pixels.data(), frame, table, kSide, dict.data(), list.get(), 10, 10);
        else
            BlitSprite565(pixels.data(), frame, table, kSide, list.get(), 10, 10);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    using namespace sprite_test;
    SpriteFileContents plain;
    plain.bounds = {-4, -4, 3, 3};
    plain.frames = {PlainFrame(Rows(3, std::vector<uint32_t>{FiveWord({1, 2, 3, 4, 5})})), {},
                    PlainFrame(Rows(2, std::vector<uint32_t>{RunsWord({4, true, 1, 9}, {2, false, 0, 0})}), -3, -2)};
    // No option bits and no dictionary words, so the sprite file starts at byte 2.
    std::vector<uint8_t> a = {0, 0};
    const auto plainFile = EncodeSpriteFile(plain);
    a.insert(a.end(), plainFile.begin(), plainFile.end());

    std::mt19937 rng(3);
    std::vector<uint32_t> dict;
    // Copied for its bounds; the version and frames are replaced below.
    SpriteFileContents coded = plain;
    coded.version = 4;
    coded.frames.clear();
    const Rows rows = RandomRows(rng, 3, 12);
    // All frames share one dictionary, which starts empty. From 200 words on the last argument
    // drops to 0.0; the final count has to fit the single byte written below.
    for (int i = 0; i < 12; ++i) coded.frames.push_back(DictFrame(rows, dict, rng, dict.size() < 200 ? 0.3 : 0.0));
    // The 2 keeps the dictionary and makes the sprite an object type; its twelve frames reach past
    // the last facing range, which ends at 10.
    std::vector<uint8_t> b = {2, uint8_t(dict.size())};
    // Lowest byte first, as the target puts the words together again: 0x01020304 goes out as 04 03
    // 02 01.
    for (uint32_t w : dict)
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(w >> (8 * k)));
    const auto codedFile = EncodeSpriteFile(coded);
    b.insert(b.end(), codedFile.begin(), codedFile.end());
    return {a, b};
}
