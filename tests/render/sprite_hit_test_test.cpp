// The pixel test of picking: a point hits a frame exactly where the blitters
// draw it, in both streams, and never reads outside the frame's words or the
// dictionary.
#include "render/sprite_hit_test.h"
#include "sprite_blit_fixture.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace sprite_test;

namespace {

FrameWords WordsOf(const std::vector<uint8_t>& bytes, FrameStream stream, const std::vector<uint32_t>& dict)
{
    FrameWords f;
    f.words = bytes.data() + kSpriteFrameHeaderBytes;
    f.end = bytes.data() + bytes.size();
    f.stream = stream;
    f.dict = dict.empty() ? nullptr : dict.data();
    f.dictWords = dict.size();
    return f;
}

TEST(SpriteHitTest, PointsHitExactlyTheDrawnPixelsInBothStreams)
{
    const Tables tables = Tables::Distinct();
    std::mt19937 rng(1234);
    const Member plainMember = kMembers[4]; // BlitSprite8
    const Member dictMember = kMembers[7];  // BlitSpriteDict8
    for (int round = 0; round < 40; ++round) {
        const uint32_t height = 1 + rng() % 24, width = 3 + rng() % 60;
        const Rows rows = RandomRows(rng, height, width);
        Coded f;
        f.plain = PlainFrame(rows, 0, 0, uint16_t(width));
        f.dict = DictFrame(rows, f.dictionary, rng, 0.5, 0, 0, uint16_t(width));
        const std::vector<uint32_t> list = ScreenList(int(width) + 8, int(height) + 4);
        for (const Member& m : {plainMember, dictMember}) {
            Canvas canvas(Depth::P8, int(width) + 8, int(height) + 4);
            canvas.Fill(0);
            Draw(m, canvas, f, tables, list, 0, 0);
            const FrameWords words = m.dict ? WordsOf(f.dict, FrameStream::Dictionary, f.dictionary)
                                            : WordsOf(f.plain, FrameStream::Plain, {});
            for (int y = -1; y < int(height) + 4; ++y)
                for (int x = -1; x < int(width) + 8; ++x) {
                    const bool drawn = x >= 0 && y >= 0 && canvas.Get(x, y) != 0;
                    ASSERT_EQ(FramePixelDrawn(words, height, x, y), drawn)
                        << m.name << " round " << round << " at " << x << "," << y;
                }
        }
    }
}

TEST(SpriteHitTest, WordsOutsideTheFrameOrTheDictionaryMeanNoPixel)
{
    // Three rows of five opaque pixels.
    const Rows rows(3, std::vector<uint32_t>{FiveWord({1, 2, 3, 4, 5})});
    const std::vector<uint8_t> frame = PlainFrame(rows);
    FrameWords whole = WordsOf(frame, FrameStream::Plain, {});
    EXPECT_TRUE(FramePixelDrawn(whole, 3, 4, 2));
    // Cut before the last row: its pixels are gone, the rest still hit.
    FrameWords cut = whole;
    cut.end = frame.data() + frame.size() - 8;
    EXPECT_FALSE(FramePixelDrawn(cut, 3, 4, 2));
    EXPECT_TRUE(FramePixelDrawn(cut, 3, 4, 1));
    // A next-row length that runs past the end.
    std::vector<uint8_t> longJump = frame;
    const uint32_t far = RowEndWord(false, 4000);
    for (int k = 0; k < 4; ++k) longJump[kSpriteFrameHeaderBytes + 4 + size_t(k)] = uint8_t(far >> (8 * k));
    EXPECT_FALSE(FramePixelDrawn(WordsOf(longJump, FrameStream::Plain, {}), 3, 0, 2));
    // A reference past the dictionary, and one chained to itself.
    const std::vector<uint32_t> dict = {ReferenceWord(0), ReferenceWord(0)};
    const std::vector<uint8_t> outside =
        FrameBytes(0, 0, 1, 5, {ReferenceWord(7), frame_word::PlainToDict(RowEndWord(true, 0))});
    EXPECT_FALSE(FramePixelDrawn(WordsOf(outside, FrameStream::Dictionary, dict), 1, 0, 0));
    const std::vector<uint8_t> loop =
        FrameBytes(0, 0, 1, 5, {ReferenceWord(0), frame_word::PlainToDict(RowEndWord(true, 0))});
    EXPECT_FALSE(FramePixelDrawn(WordsOf(loop, FrameStream::Dictionary, dict), 1, 0, 0));
}

} // namespace
