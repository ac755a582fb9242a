/*
 * Tests the sprite frame format: reading the header, converting words between the plain and the
 * dictionary stream, and validating whole frames. Shared helpers build the frames as bytes, from
 * single words for the hand-made cases and from random rows for the encoded ones. The validator
 * takes the bytes, their size, the stream kind and a dictionary with its length, and gives back a
 * FrameCheck value. The table test expects an exact value for each case, while the random test
 * mostly asks whether a frame passes.
 */
#include "render/sprite_frame.h"
#include "sprite_test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace sprite_test;
using frame_word::PlainToDict;

namespace {

TEST(SpriteFrame, HeaderFieldsAreReadSigned)
{
    // The arguments are x offset, y offset, height and width, in that order. The offsets must come
    // back negative, whereas a width of 65535 must not turn into -1.
    const auto bytes = FrameBytes(-3, -32768, 7, 65535, {RowEndWord(true, 0)});
    const SpriteFrameHeader h = ReadFrameHeader(AsSpriteFrame(bytes.data()));
    EXPECT_EQ(h.xOffset, -3);
    EXPECT_EQ(h.yOffset, -32768);
    EXPECT_EQ(h.height, 7);
    EXPECT_EQ(h.width, 65535);
}

TEST(SpriteFrame, WordFormsOfBothStreams)
{
    // Three-pixel and row-end words carry their fields one bit higher in the
    // dictionary stream; the other kinds are the same.
    const uint32_t three = ThreeWord({true, 2, 63}, {false, 1, 0}, {true, 3, 33});
    const uint32_t end = RowEndWord(true, 4095);
    EXPECT_EQ(PlainToDict(three) & 0xF, 0x6u);
    EXPECT_EQ(PlainToDict(end) & 0xF, 0xEu);
    EXPECT_EQ(frame_word::DictToPlain(PlainToDict(three)), three);
    // Only the low 16 bits of a row end are compared after the round trip, so nothing is asked of
    // the bits above them.
    EXPECT_EQ(frame_word::DictToPlain(PlainToDict(end)) & 0xFFFF, end & 0xFFFF);
    const uint32_t five = FiveWord({1, 2, 3, 4, 5}), runs = RunsWord({3, true, 2, 9}, {4, false, 0, 0});
    EXPECT_EQ(PlainToDict(five), five);
    EXPECT_EQ(PlainToDict(runs), runs);
    EXPECT_EQ(frame_word::Columns(five), 5u);
    EXPECT_EQ(frame_word::Columns(FiveWord({0, 0, 0, 0, 0}, true)), 5u);
    EXPECT_EQ(frame_word::Columns(three), 3u);
    EXPECT_EQ(frame_word::Columns(runs), 7u);
    EXPECT_EQ(frame_word::Columns(end), 0u);
}

// One validator case. The expected value may also be Ok, so the table holds accepted frames next
// to refused ones.
struct Refusal {
    const char* name;
    std::vector<uint8_t> bytes;
    FrameStream stream;
    std::vector<uint32_t> dict;
    FrameCheck expect;
};

TEST(SpriteFrame, ValidatorRefusesBrokenFrames)
{
    const uint32_t five = FiveWord({1, 2, 3, 4, 5});
    // Covers no columns, so it can fill long rows and chains without tripping the width check.
    const uint32_t empty = RunsWord({}, {});
    const uint32_t dEnd = PlainToDict(RowEndWord(true, 0));
    // 4095 empty words and a row end make 4096 words, one more than the validator accepts. The
    // longestRow below has 4094 and its row end, and just fits.
    std::vector<uint32_t> longRow(4095, empty);
    longRow.push_back(RowEndWord(true, 0));
    std::vector<uint32_t> longestRow(4094, empty);
    longestRow.push_back(RowEndWord(true, 0));
    // A chain of pairs each leading to the next, one longer than allowed.
    std::vector<uint32_t> chain;
    // Pair k sits at words 2k and 2k + 1, and its second word names the pair at 2k + 2. References
    // count in words, not pairs, so pair 0 leads to word 2 and pair 1 to word 4. The last one
    // leads to the pair with the row end, added after the loop.
    for (uint32_t k = 0; k <= kMaxReferenceChain; ++k) {
        chain.push_back(empty);
        chain.push_back(ReferenceWord(2 * k + 2));
    }
    chain.push_back(dEnd);
    chain.push_back(empty);
    // Keeps the last 200 pairs, or 400 words, and moves their references to match; the chain must
    // be at least that long. With a chain of 600 words, the pair at word 200 lands at 0 and its
    // reference to 202 becomes 2. The check for kind 2 passes over the final pair, which holds no
    // reference.
    std::vector<uint32_t> shortChain(chain.end() - 2 * 200, chain.end());
    for (size_t k = 1; k < shortChain.size(); k += 2)
        if ((shortChain[k] & 7) == 2) shortChain[k] = ReferenceWord((shortChain[k] >> 3) - uint32_t(chain.size() - 400));

    // The number in a row end is the length of the next row, its own row end included: a
    // five-pixel word and a row end make 2, an empty row 1. On the last row it is ignored, so 9
    // passes. In a dictionary stream it counts stream words, not the words they expand to. A
    // reference names two neighbouring dictionary words, so with three words ReferenceWord(1)
    // reaches words 1 and 2, while ReferenceWord(2) would need word 3.
    const Refusal cases[] = {
        {"valid plain frame", FrameBytes(0, 0, 2, 5, {five, RowEndWord(false, 2), five, RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::Ok},
        {"empty rows", FrameBytes(0, 0, 3, 1, {RowEndWord(false, 1), RowEndWord(false, 1), RowEndWord(true, 9)}), FrameStream::Plain, {}, FrameCheck::Ok},
        {"header only", FrameBytes(0, 0, 1, 1, {}), FrameStream::Plain, {}, FrameCheck::TooShort},
        {"no rows", FrameBytes(0, 0, 0, 5, {RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::NoRows},
        {"blank frame of width 0", FrameBytes(0, 0, 2, 0, {RowEndWord(false, 1), RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::Ok},
        {"pixels in a frame of width 0", FrameBytes(0, 0, 1, 0, {five, RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::RowTooWide},
        {"no row end", FrameBytes(0, 0, 1, 10, {five, five}), FrameStream::Plain, {}, FrameCheck::RunsPastEnd},
        {"fewer rows than the height", FrameBytes(0, 0, 3, 5, {five, RowEndWord(false, 2), five, RowEndWord(false, 1)}), FrameStream::Plain, {}, FrameCheck::RunsPastEnd},
        {"row wider than the width", FrameBytes(0, 0, 1, 9, {five, five, RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::RowTooWide},
        {"run wider than the width", FrameBytes(0, 0, 1, 9, {RunsWord({5, true, 0, 1}, {5, false, 0, 0}), RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::RowTooWide},
        {"end of frame on the first of two rows", FrameBytes(0, 0, 2, 5, {five, RowEndWord(true, 2), five, RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::EarlyEndOfFrame},
        {"last row without end of frame", FrameBytes(0, 0, 1, 5, {five, RowEndWord(false, 0)}), FrameStream::Plain, {}, FrameCheck::MissingEndOfFrame},
        {"next-row length too long", FrameBytes(0, 0, 2, 5, {five, RowEndWord(false, 3), five, RowEndWord(true, 0), RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::WrongRowLength},
        {"next-row length 0", FrameBytes(0, 0, 2, 5, {five, RowEndWord(false, 0), five, RowEndWord(true, 0)}), FrameStream::Plain, {}, FrameCheck::WrongRowLength},
        {"row of 4096 words", FrameBytes(0, 0, 1, 5, longRow), FrameStream::Plain, {}, FrameCheck::RowTooLong},
        {"row of 4095 words", FrameBytes(0, 0, 1, 5, longestRow), FrameStream::Plain, {}, FrameCheck::Ok},
        {"valid dictionary frame", FrameBytes(0, 0, 1, 10, {ReferenceWord(1), dEnd}), FrameStream::Dictionary, {0, five, five}, FrameCheck::Ok},
        {"no dictionary", FrameBytes(0, 0, 1, 10, {ReferenceWord(0), dEnd}), FrameStream::Dictionary, {}, FrameCheck::NoDictionary},
        {"pair past the dictionary", FrameBytes(0, 0, 1, 10, {ReferenceWord(2), dEnd}), FrameStream::Dictionary, {0, five, five}, FrameCheck::BadReference},
        {"pair far past the dictionary", FrameBytes(0, 0, 1, 10, {ReferenceWord(0x1FFFFFFF), dEnd}), FrameStream::Dictionary, {0, five, five}, FrameCheck::BadReference},
        {"reference inside a pair past the dictionary", FrameBytes(0, 0, 1, 10, {ReferenceWord(0), dEnd}), FrameStream::Dictionary, {five, ReferenceWord(1)}, FrameCheck::BadReference},
        {"pair naming itself", FrameBytes(0, 0, 1, 10, {ReferenceWord(0), dEnd}), FrameStream::Dictionary, {ReferenceWord(0), five}, FrameCheck::ReferenceTooDeep},
        {"pair of an empty word and itself", FrameBytes(0, 0, 1, 10, {ReferenceWord(0), dEnd}), FrameStream::Dictionary, {empty, ReferenceWord(0)}, FrameCheck::ReferenceTooDeep},
        {"chain one pair too long", FrameBytes(0, 0, 1, 10, {ReferenceWord(0)}), FrameStream::Dictionary, chain, FrameCheck::ReferenceTooDeep},
        {"chain of 200 pairs", FrameBytes(0, 0, 1, 10, {ReferenceWord(0)}), FrameStream::Dictionary, shortChain, FrameCheck::Ok},
        {"dictionary stream without references", FrameBytes(0, 0, 1, 10, {PlainToDict(ThreeWord({}, {}, {})), five, dEnd}), FrameStream::Dictionary, {0, 0}, FrameCheck::Ok},
        // A row whose only words come from a pair begun in the row before
        // takes no stream word, so skipping by lengths cannot reach it.
        {"row inside the previous row's pair", FrameBytes(0, 0, 2, 10, {ReferenceWord(0)}), FrameStream::Dictionary, {PlainToDict(RowEndWord(false, 0)), dEnd}, FrameCheck::WrongRowLength},
        {"row lengths counted in read words", FrameBytes(0, 0, 2, 10, {ReferenceWord(0), five, dEnd}), FrameStream::Dictionary, {five, PlainToDict(RowEndWord(false, 3))}, FrameCheck::WrongRowLength},
        {"row lengths counted in stream words", FrameBytes(0, 0, 2, 10, {ReferenceWord(0), five, dEnd}), FrameStream::Dictionary, {five, PlainToDict(RowEndWord(false, 2))}, FrameCheck::Ok},
        {"dictionary row end missing its end of frame", FrameBytes(0, 0, 1, 10, {five, PlainToDict(RowEndWord(false, 0))}), FrameStream::Dictionary, {0, 0}, FrameCheck::MissingEndOfFrame},
    };
    for (const Refusal& c : cases) {
        // The data() of an empty vector need not be null, so a case without a dictionary passes
        // the null pointer explicitly.
        EXPECT_EQ(ValidateSpriteFrame(c.bytes.data(), c.bytes.size(), c.stream, c.dict.empty() ? nullptr : c.dict.data(), c.dict.size()), c.expect)
            << c.name << ": " << FrameCheckName(ValidateSpriteFrame(c.bytes.data(), c.bytes.size(), c.stream,
                                                                  c.dict.empty() ? nullptr : c.dict.data(), c.dict.size()));
    }
}

// Every frame the encoders make is accepted; every shortened copy of one is
// refused without reading past its bytes.
TEST(SpriteFrame, ValidatorAcceptsEncodedFramesAndRefusesTheirPrefixes)
{
    std::mt19937 rng(42);
    // Declared outside the loop so that the encoder works on one dictionary shared by the 40
    // frames.
    std::vector<uint32_t> dict;
    for (int iter = 0; iter < 40; ++iter) {
        const uint32_t rowCount = 1 + rng() % 8, rowWidth = 1 + rng() % 40;
        const Rows rows = RandomRows(rng, rowCount, rowWidth);
        const auto plain = PlainFrame(rows);
        const auto coded = DictFrame(rows, dict, rng, 0.5);
        // ASSERT stops the test here, since refused prefixes prove nothing if the whole frame is
        // refused too.
        ASSERT_EQ(ValidateSpriteFrame(plain.data(), plain.size(), FrameStream::Plain, nullptr, 0), FrameCheck::Ok);
        ASSERT_EQ(ValidateSpriteFrame(coded.data(), coded.size(), FrameStream::Dictionary, dict.data(), dict.size()), FrameCheck::Ok);
        // Steps in 4-byte words from no bytes at all to just short of the full size, so cuts
        // inside the header are covered as well.
        for (size_t cut = 0; cut < coded.size(); cut += 4) {
            // A copy of exactly cut bytes has nothing valid after it, so a memory checker can
            // catch a read beyond the end.
            const std::vector<uint8_t> prefix(coded.begin(), coded.begin() + long(cut));
            EXPECT_NE(ValidateSpriteFrame(prefix.data(), prefix.size(), FrameStream::Dictionary, dict.data(), dict.size()), FrameCheck::Ok);
        }
        for (size_t cut = 0; cut < plain.size(); cut += 4) {
            const std::vector<uint8_t> prefix(plain.begin(), plain.begin() + long(cut));
            EXPECT_NE(ValidateSpriteFrame(prefix.data(), prefix.size(), FrameStream::Plain, nullptr, 0), FrameCheck::Ok);
        }
        // Without the dictionary's last word some frames lose a pair.
        if (!dict.empty()) {
            const std::vector<uint32_t> shorter(dict.begin(), dict.end() - 1);
            const FrameCheck c = ValidateSpriteFrame(coded.data(), coded.size(), FrameStream::Dictionary,
                                                     shorter.empty() ? nullptr : shorter.data(), shorter.size());
            // A frame that doesn't need the dropped word still passes; one that does gets
            // BadReference, or NoDictionary if no words are left.
            EXPECT_TRUE(c == FrameCheck::Ok || c == FrameCheck::BadReference || c == FrameCheck::NoDictionary);
        }
    }
}

}  // namespace
