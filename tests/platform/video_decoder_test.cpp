#include "platform/riff_reader.h"
#include "platform/riff_writer.h"
#include "platform/video_decoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

using namespace platform;

namespace {

BitmapFormat Format(int32_t width, int32_t height, uint16_t bits, uint32_t compression)
{
    std::vector<uint32_t> palette(256);
    for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u;
    BitmapFormat format;
    EXPECT_TRUE(ParseBitmapFormat(BitmapInfo(width, height, bits, compression, palette, 0), format));
    return format;
}

}  // namespace

TEST(VideoDecoder, UncompressedFramesComeOutTopRowFirst)
{
    std::string error;
    // 8 bits, 3 x 2, rows padded to 4 bytes, stored bottom row first.
    auto eight = CreateVideoDecoder(FourCc("DIB "), Format(3, 2, 8, 0), error);
    ASSERT_TRUE(eight) << error;
    const uint8_t frame8[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    ASSERT_TRUE(eight->Decode(frame8, sizeof frame8, false));
    EXPECT_EQ(eight->Picture(), (std::vector<uint32_t>{0x040404, 0x050505, 0x060606, 0x010101, 0x020202, 0x030303}));
    EXPECT_FALSE(eight->Decode(frame8, 7, false));  // short frame
    EXPECT_TRUE(eight->Decode(frame8, 0, false));   // a dropped frame keeps the picture
    EXPECT_EQ(eight->Picture()[0], 0x040404u);

    // 24 bits, top-down (negative height), blue first.
    auto deep = CreateVideoDecoder(0, Format(1, -2, 24, 0), error);
    ASSERT_TRUE(deep) << error;
    const uint8_t frame24[8] = {0x30, 0x20, 0x10, 0, 0x03, 0x02, 0x01, 0};
    ASSERT_TRUE(deep->Decode(frame24, sizeof frame24, false));
    EXPECT_EQ(deep->Picture(), (std::vector<uint32_t>{0x102030, 0x010203}));
}

TEST(VideoDecoder, Rle8RunsLiteralsAndDeltas)
{
    std::string error;
    auto rle = CreateVideoDecoder(0, Format(4, -3, 8, 1), error);
    ASSERT_TRUE(rle) << error;
    const uint8_t first[] = {4, 9, 0, 0,           // row 0: four 9s
                             0, 3, 1, 2, 3, 0,     // row 1: literal 1 2 3 (padded)
                             0, 0, 2, 7, 0, 1};    // row 2: two 7s, end of picture
    ASSERT_TRUE(rle->Decode(first, sizeof first, false));
    EXPECT_EQ(rle->Picture()[3], 0x090909u);
    EXPECT_EQ(rle->Picture()[4 + 2], 0x030303u);
    EXPECT_EQ(rle->Picture()[8 + 1], 0x070707u);
    // A delta frame changes only what it codes.
    const uint8_t delta[] = {0, 2, 2, 1, 1, 5, 0, 1};  // move right 2, down 1, one 5
    ASSERT_TRUE(rle->Decode(delta, sizeof delta, false));
    EXPECT_EQ(rle->Picture()[4 + 2], 0x050505u);
    EXPECT_EQ(rle->Picture()[0], 0x090909u);
    // A literal run longer than the frame is damage.
    const uint8_t damaged[] = {0, 40, 1, 2};
    EXPECT_FALSE(rle->Decode(damaged, sizeof damaged, false));
}

TEST(VideoDecoder, Iv41GoesToTheVideoLibraryAndOtherCodecsHaveNone)
{
    std::string error;
    auto iv41 = CreateVideoDecoder(FourCc("IV41"), Format(64, 48, 24, FourCc("IV41")), error);
    ASSERT_TRUE(iv41) << error;
    const uint8_t garbage[64] = {1, 2, 3};
    EXPECT_FALSE(iv41->Decode(garbage, sizeof garbage, false));
    EXPECT_EQ(iv41->Width(), 64u);

    EXPECT_EQ(CreateVideoDecoder(FourCc("cvid"), Format(8, 8, 24, FourCc("cvid")), error), nullptr);
    EXPECT_NE(error.find("cvid"), std::string::npos);
    BitmapFormat format;
    EXPECT_FALSE(ParseBitmapFormat(BitmapInfo(5000, 10, 8, 0, {}, 0), format));
    EXPECT_FALSE(ParseBitmapFormat(std::vector<uint8_t>(39, 0), format));
}

// The decoded picture's conversion: studio-range BT.601, chroma at its own
// resolution, and only layouts of three separate 8-bit planes; anything else
// (a chroma pair sharing a plane, deeper samples, a missing plane) leaves the
// picture as it was instead of reading past a plane.
TEST(VideoDecoder, DecodedPlanesTurnIntoPixelsAndOtherLayoutsAreRefused)
{
    // 4 x 2 luma: white, black, red, grey; chroma at half width and height.
    uint8_t luma[2][4] = {{235, 16, 81, 126}, {235, 16, 81, 126}};
    uint8_t cb[1][2] = {{128, 90}};
    uint8_t cr[1][2] = {{128, 240}};
    AVFrame frame{};
    frame.format = AV_PIX_FMT_YUV420P;
    frame.width = 4;
    frame.height = 2;
    frame.data[0] = &luma[0][0];
    frame.data[1] = &cb[0][0];
    frame.data[2] = &cr[0][0];
    frame.linesize[0] = 4;
    frame.linesize[1] = frame.linesize[2] = 2;
    YuvPlanes planes;
    ASSERT_TRUE(YuvPlanesOfFrame(frame, planes));
    EXPECT_EQ(planes.chromaShiftW, 1);
    // A picture wider and taller than the frame keeps what the frame misses.
    std::vector<uint32_t> picture(5 * 3, 0x123456);
    ConvertYuvPlanes(planes, 5, 3, picture);
    const uint32_t row[5] = {0xFFFFFF, 0x000000, 0xFF0000, 0xFF3433, 0x123456};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(picture[y * 5 + x], row[x]) << x << "," << y;
    for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(picture[10 + x], 0x123456u) << x;

    const struct {
        const char* name;
        int format;
        bool dropPlane;
    } refused[] = {
        {"chroma pairs in one plane", AV_PIX_FMT_NV12, false},
        {"ten-bit samples", AV_PIX_FMT_YUV420P10LE, false},
        {"packed pixels", AV_PIX_FMT_YUYV422, false},
        {"luma alone", AV_PIX_FMT_GRAY8, false},
        {"planar colours", AV_PIX_FMT_GBRP, false},
        {"a plane missing", AV_PIX_FMT_YUV420P, true},
    };
    for (const auto& c : refused) {
        AVFrame odd = frame;
        odd.format = c.format;
        if (c.dropPlane) odd.data[2] = nullptr;
        YuvPlanes none;
        EXPECT_FALSE(YuvPlanesOfFrame(odd, none)) << c.name;
    }
}
