// Our own BMP reader and writer.
#include "platform/bmp_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using platform::BmpImage;

// Builds a well-formed 5 by 3 picture for the refusal cases to damage. The pixels run from
// 0x102030 to 15 times that, 0xF1E2D0, so they all differ and the mask never cuts one.
std::vector<uint8_t> Sample24()
{
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 5 * 3; ++i) pixels.push_back(0x102030u * (i + 1) & 0xFFFFFF);
    return platform::WriteBmp24(5, 3, pixels);
}

// Overwrites four bytes, lowest byte first as BMP headers store numbers: -3 at 22 becomes FD FF FF
// FF in bytes 22 to 25. There is no range check, so at + 3 must lie inside the vector.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(BmpFileTest, WrittenPicturesReadBackTopRowFirstInBothDepths)
{
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 5 * 3; ++i) pixels.push_back(0x102030u * (i + 1) & 0xFFFFFF);
    BmpImage image;
    std::string error;
    // Five pixels a row: 15 bytes, padded to 16.
    const std::vector<uint8_t> bytes24 = platform::WriteBmp24(5, 3, pixels);
    // The 54 bytes are a 14-byte file header and a 40-byte info header, giving 102 in all.
    EXPECT_EQ(bytes24.size(), 54u + 3 * 16);
    ASSERT_TRUE(platform::ReadBmp(bytes24.data(), bytes24.size(), image, error)) << error;
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.bitsPerPixel, 24);
    EXPECT_EQ(image.pixels, pixels);

    // The second row mirrors the first, so rows read in the wrong order would show in both the
    // indices and the colours looked up from them.
    const std::vector<uint32_t> palette{0x112233, 0x445566, 0x778899};
    const std::vector<uint8_t> indices{0, 1, 2, 2, 1, 0};
    const std::vector<uint8_t> bytes8 = platform::WriteBmp8(3, 2, indices, palette);
    ASSERT_TRUE(platform::ReadBmp(bytes8.data(), bytes8.size(), image, error)) << error;
    EXPECT_EQ(image.bitsPerPixel, 8);
    EXPECT_EQ(image.palette, palette);
    EXPECT_EQ(image.indices, indices);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x112233, 0x445566, 0x778899, 0x778899, 0x445566, 0x112233}));

    // A negative height stores the rows top-down.
    std::vector<uint8_t> topDown = bytes24;
    // Offset 22 is the height. Only the sign changes, so the bottom row, stored first and starting
    // with pixels[10], is now read as the top one.
    Put32(topDown, 22, uint32_t(-3));
    ASSERT_TRUE(platform::ReadBmp(topDown.data(), topDown.size(), image, error)) << error;
    EXPECT_EQ(image.pixels[0], pixels[10]);
    EXPECT_EQ(image.pixels[10], pixels[0]);
}

TEST(BmpFileTest, BadHeadersSizesDepthsColourCountsAndExtentsAreRefused)
{
    // Each case spoils one thing in a fresh copy. 0x80000000 is the one negative height whose
    // positive value does not fit 32 signed bits, and pixel offset 20 falls inside the 54 header
    // bytes.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }},
        {"short", [](auto& b) { b.resize(40); }},
        {"header size", [](auto& b) { Put32(b, 14, 12); }},
        {"width 0", [](auto& b) { Put32(b, 18, 0); }},
        {"negative width", [](auto& b) { Put32(b, 18, uint32_t(-5)); }},
        {"huge height", [](auto& b) { Put32(b, 22, 0x80000000u); }},
        {"planes", [](auto& b) { b[26] = 2; }},
        {"16 bits", [](auto& b) { b[28] = 16; }},
        {"compressed", [](auto& b) { Put32(b, 30, 1); }},
        {"pixels past the end", [](auto& b) { b.resize(b.size() - 1); }},
        {"pixel offset past the end", [](auto& b) { Put32(b, 10, 0x7FFFFFF0u); }},
        {"pixels over the headers", [](auto& b) { Put32(b, 10, 20); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Sample24();
        c.spoil(bytes);
        BmpImage image;
        std::string error;
        EXPECT_FALSE(platform::ReadBmp(bytes.data(), bytes.size(), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0);
    }
    // 8 bits: more than 256 colours, a table past the end, an index past it.
    const std::vector<uint8_t> eight = platform::WriteBmp8(3, 2, {0, 1, 1, 0, 1, 0}, {0x010203, 0x040506});
    // Offset 46 is the colour count. 257 is one over the limit, while 200 is allowed as a count
    // but needs an 800-byte table. Rows are padded to four bytes, so size - 4 is the first pixel
    // of the row stored last, and 2 is one past a two-colour table.
    struct Spoil8 {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases8[] = {
        {"257 colours", [](auto& b) { Put32(b, 46, 257); }},
        {"table past the end", [](auto& b) { Put32(b, 46, 200); }},
        {"index past the table", [](auto& b) { b[b.size() - 4] = 2; }},
    };
    for (const Spoil8& c : cases8) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = eight;
        c.spoil(bytes);
        BmpImage image;
        std::string error;
        EXPECT_FALSE(platform::ReadBmp(bytes.data(), bytes.size(), image, error));
        EXPECT_TRUE(image.indices.empty());
    }
}

}  // namespace
