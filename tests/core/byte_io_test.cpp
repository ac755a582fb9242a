/*
 * Checks that ByteWriter and ByteReader agree on little-endian numbers and fixed-width strings,
 * and that a reader that runs short stays failed.
 */
#include "core/byte_io.h"

#include <gtest/gtest.h>

TEST(ByteIo, RoundTripsLittleEndianFields)
{
    ByteWriter w;
    w.U8(0x12);
    w.U16(0x3456);
    // -2 is 0xfffffffe, stored low byte first as fe ff ff ff.
    w.I32(-2);
    // A width of 4 keeps three characters and a closing zero.
    w.FixedString("abcdef", 4);
    const std::vector<uint8_t> expect = {0x12, 0x56, 0x34, 0xfe, 0xff, 0xff, 0xff, 'a', 'b', 'c', 0};
    EXPECT_EQ(w.Data(), expect);

    ByteReader r(w.Data());
    EXPECT_EQ(r.U8(), 0x12);
    EXPECT_EQ(r.U16(), 0x3456);
    EXPECT_EQ(r.I32(), -2);
    EXPECT_EQ(r.FixedString(4), "abc");
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteIo, ShortBufferFailsAndStaysFailed)
{
    const uint8_t data[3] = {1, 2, 3};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.U8(), 0);  // nothing advances after a failure
    // Reads 0 although the three bytes were never consumed.
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteIo, UnterminatedStringEndsInsideItsField)
{
    const uint8_t data[4] = {'w', 'x', 'y', 'z'};
    ByteReader r(data, sizeof data);
    EXPECT_EQ(r.FixedString(4), "wxyz");
    EXPECT_TRUE(r.Ok());
}
