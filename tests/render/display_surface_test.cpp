/*
 * Exercises DisplaySurface through its public calls: creation, locking, lending a device context,
 * restoring after loss, blits, and the pixel blocks that DisplayManager writes into a locked
 * surface. The fixture installs a redraw handler that bumps a shared counter, and the loss test
 * reads it to see whether a lost surface asked for a repaint. Make, Fill and Pixel form the usual
 * path: create a surface, write a known pattern under a lock, run an operation, then read pixels
 * straight from the backing storage. That direct read needs no lock, so results can be checked at
 * any point.
 */
#include "render/display_surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/colour_tables.h"
#include "support/display_palette.h"
#include "render/display_manager.h"

namespace {

using platform::PixelFormat;

// File-level because the handler is a bare function that gets no context. The fixture zeroes it,
// so each test counts from 0.
int g_redrawRequests = 0;
void CountRedraw()
{
    ++g_redrawRequests;
}

struct SurfaceTest : ::testing::Test {
    SurfaceTest()
    {
        g_redrawRequests = 0;
        SetRedrawAllHandler(&CountRedraw);
    }
    // Unhooks the handler so that surfaces used after this test cannot count into it.
    ~SurfaceTest() override { SetRedrawAllHandler(nullptr); }

    // Creates s as an off-screen system-memory surface. A failed ASSERT_TRUE in here returns only
    // from this helper, so the calling test runs on.
    static void Make(DisplaySurface& s, int32_t w = 8, int32_t h = 4, PixelFormat f = PixelFormat::Rgb565)
    {
        ASSERT_TRUE(s.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT,
                             DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, w, h, f));
    }
    // The pixel at (x, y) as a value.
    static uint32_t Pixel(const DisplaySurface& s, int32_t x, int32_t y)
    {
        // Rows lie packed at Width() pixels in the storage, so pixel (2, 1) of an 8-wide 16-bit
        // surface starts at byte (1 * 8 + 2) * 2 = 20.
        const uint8_t* p = s.surface->Pixels() + (y * s.surface->Width() + x) * s.BytesPerPixel();
        if (s.BytesPerPixel() == 1) return *p;
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    // Writes value(x, y) to every pixel through GetPixels, which is null without a lock. One
    // Unlock undoes repeated locks, so a lock the caller already held would be gone afterwards.
    static void Fill(DisplaySurface& s, uint32_t (*value)(int32_t x, int32_t y))
    {
        ASSERT_TRUE(s.Lock());
        for (int32_t y = 0; y < s.surface->Height(); ++y)
            for (int32_t x = 0; x < s.surface->Width(); ++x) {
                const uint16_t v = uint16_t(value(x, y));
                // GetStride counts pixels, not bytes, so the byte size is applied after adding x.
                // For an 8-bit surface one byte is copied, on a little-endian machine the low one:
                // 0x1234 would store 0x34.
                std::memcpy(s.GetPixels() + (y * s.GetStride() + x) * s.BytesPerPixel(), &v, size_t(s.BytesPerPixel()));
            }
        ASSERT_TRUE(s.Unlock());
    }
};

TEST_F(SurfaceTest, CreateLockAndPrimary)
{
    DisplaySurface s;
    EXPECT_EQ(s.valid, 0);
    Make(s, 5, 3);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.GetPixels(), nullptr) << "no pixels unless locked";
    ASSERT_TRUE(s.Lock());
    EXPECT_TRUE(s.Lock()) << "a second lock succeeds";
    EXPECT_NE(s.GetPixels(), nullptr);
    EXPECT_EQ(s.GetStride(), 5) << "the stride is the width in pixels";
    // The pitch is in bytes: 5 pixels of 2 bytes each give 10, while the stride stays 5.
    EXPECT_EQ(s.desc.pitch, 10);
    EXPECT_TRUE(s.Unlock());
    EXPECT_FALSE(s.Unlock()) << "one unlock undoes both locks";
    EXPECT_EQ(s.GetStride(), 0);

    DisplaySurface primary;
    // Only DDSD_CAPS is passed, so the zero sizes are no request: the width field stays 0 while
    // the backing surface gets 640 x 480.
    ASSERT_TRUE(primary.Create(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE, 0, 0, PixelFormat::Indexed8));
    EXPECT_EQ(primary.isPrimary, 1);
    EXPECT_EQ(primary.width, 0);
    EXPECT_EQ(primary.surface->Width(), 640);
    EXPECT_EQ(primary.surface->Height(), 480);

    DisplaySurface bad;
    // A flagged width of 0 is refused. The next call passes 10 x 10 without the width and height
    // flags, so those numbers do not count; an off-screen surface, unlike the primary, needs them.
    EXPECT_FALSE(bad.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 0, 10, PixelFormat::Rgb555));
    EXPECT_FALSE(bad.Create(DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 10, 10, PixelFormat::Rgb555)) << "no size given";
    EXPECT_EQ(bad.valid, 0);
}

// Every refusal rule: an operation on a surface in a given state.
TEST_F(SurfaceTest, RefusalRules)
{
    enum State { NOT_CREATED, PLAIN, LOCKED, HOLDING_DC };
    enum Op { LOCK, UNLOCK, GET_DC, RELEASE_DC, RESTORE, BLT_TO, BLT_FROM, FILL };
    struct Case {
        State state;
        Op op;
        bool expect;
    };
    // A lock and a device context exclude each other, and either one blocks fills and blits in
    // both directions. Repeating the call already in force succeeds: Lock on LOCKED and GetDC on
    // HOLDING_DC are true.
    const Case cases[] = {
        {NOT_CREATED, LOCK, false},   {NOT_CREATED, UNLOCK, false}, {NOT_CREATED, GET_DC, false},
        {NOT_CREATED, RELEASE_DC, false}, {NOT_CREATED, RESTORE, false}, {NOT_CREATED, BLT_TO, false},
        {NOT_CREATED, BLT_FROM, false}, {NOT_CREATED, FILL, false},
        {PLAIN, LOCK, true},          {PLAIN, UNLOCK, false},       {PLAIN, GET_DC, true},
        {PLAIN, RELEASE_DC, false},   {PLAIN, RESTORE, true},       {PLAIN, BLT_TO, true},
        {PLAIN, BLT_FROM, true},      {PLAIN, FILL, true},
        {LOCKED, LOCK, true},         {LOCKED, UNLOCK, true},       {LOCKED, GET_DC, false},
        {LOCKED, RELEASE_DC, false},  {LOCKED, BLT_TO, false},      {LOCKED, BLT_FROM, false},
        {LOCKED, FILL, false},
        {HOLDING_DC, LOCK, false},    {HOLDING_DC, UNLOCK, false},  {HOLDING_DC, GET_DC, true},
        {HOLDING_DC, RELEASE_DC, true}, {HOLDING_DC, BLT_TO, false}, {HOLDING_DC, BLT_FROM, false},
        {HOLDING_DC, FILL, false},
    };
    for (const Case& c : cases) {
        // Both surfaces are new for every row, so no state carries over to the next case. For
        // NOT_CREATED, s stays as constructed.
        DisplaySurface s, other;
        Make(other);
        if (c.state != NOT_CREATED) Make(s);
        BltEffects fill;
        fill.fillColour = 0x1234;
        // The known colour lets a refused copy out of s be told from one that overwrote the
        // target.
        ASSERT_TRUE(other.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill));
        if (c.state == LOCKED) {
            ASSERT_TRUE(s.Lock());
        }
        if (c.state == HOLDING_DC) {
            ASSERT_TRUE(s.GetDC());
        }
        BltEffects fx;
        fx.fillColour = 0x5555;
        bool result = false;
        switch (c.op) {
        case LOCK: result = s.Lock(); break;
        case UNLOCK: result = s.Unlock(); break;
        case GET_DC: result = s.GetDC(); break;
        case RELEASE_DC: result = s.ReleaseDC(); break;
        case RESTORE: result = s.Restore(); break;
        case BLT_TO: result = s.Blt(nullptr, &other, nullptr, DDBLT_WAIT, nullptr); break;
        // Here s is the source, so a refusal comes from the state of the source; in BLT_TO the
        // same state is tested on the destination.
        case BLT_FROM: result = other.Blt(nullptr, &s, nullptr, DDBLT_WAIT, nullptr); break;
        case FILL: result = s.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); break;
        }
        EXPECT_EQ(result, c.expect) << "state " << c.state << " op " << c.op;
        if (!result && c.op == BLT_FROM) {
            EXPECT_EQ(Pixel(other, 0, 0), 0x1234u) << "a refused blit changes nothing";
        }
        EXPECT_FALSE(s.locked && s.hasDC) << "never both";
    }
}

TEST_F(SurfaceTest, LostSurfacesAreRestoredAndAskForARedraw)
{
    DisplaySurface s, src;
    Make(s);
    Make(src);
    // Lock and GetDC restore and try once more.
    s.surface->SetLostForTest();
    EXPECT_TRUE(s.Lock());
    // Each call that meets a lost surface adds one request. The running totals are 1 after Lock, 2
    // after Unlock, 4 after GetDC and ReleaseDC, and 5 after the blit.
    EXPECT_EQ(g_redrawRequests, 1);
    // Unlock and ReleaseDC on a surface lost meanwhile count as done.
    s.surface->SetLostForTest();
    EXPECT_TRUE(s.Unlock());
    EXPECT_EQ(s.locked, 0);
    EXPECT_EQ(g_redrawRequests, 2);
    s.surface->SetLostForTest();
    EXPECT_TRUE(s.GetDC());
    s.surface->SetLostForTest();
    EXPECT_TRUE(s.ReleaseDC());
    EXPECT_EQ(s.hasDC, 0);
    EXPECT_EQ(g_redrawRequests, 4);
    // A blit that meets a lost surface restores the destination and reports
    // success without copying.
    BltEffects fx;
    fx.fillColour = 7;
    // With 7 in src and 0 in s, the pixel at (0, 0) tells a skipped copy from a real one.
    ASSERT_TRUE(src.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx));
    s.surface->SetLostForTest();
    EXPECT_TRUE(s.Blt(nullptr, &src, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(g_redrawRequests, 5);
    EXPECT_FALSE(s.surface->IsLost());
    EXPECT_EQ(Pixel(s, 0, 0), 0u);
    // The same call now finds both surfaces intact and copies. A true result alone therefore does
    // not prove that pixels arrived; the redraw request is what gets them painted again.
    EXPECT_TRUE(s.Blt(nullptr, &src, nullptr, DDBLT_WAIT, nullptr));
    EXPECT_EQ(Pixel(s, 0, 0), 7u);

    // Release of a locked surface unlocks it first; a never-created record
    // stays in the reset state.
    ASSERT_TRUE(s.Lock());
    s.Release();
    EXPECT_EQ(s.valid + s.locked + s.hasDC, 0);
    EXPECT_EQ(s.surface, nullptr);
    DisplaySurface never;
    never.Release();
    EXPECT_EQ(never.valid, 0);
}

TEST_F(SurfaceTest, FillsWhitenessAndColourKey)
{
    for (PixelFormat f : {PixelFormat::Indexed8, PixelFormat::Rgb555, PixelFormat::Rgb565}) {
        DisplaySurface s, src;
        Make(s, 6, 4, f);
        Make(src, 6, 4, f);
        BltEffects fx;
        fx.fillColour = 992;
        // Right and bottom are exclusive: this covers (1, 1) and (2, 1) only, so (3, 1) and (1, 2)
        // must stay 0.
        const PixelRect r{1, 1, 3, 2};
        ASSERT_TRUE(s.Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
        // 992 is 0x3E0, too wide for an 8-bit pixel, which keeps the low byte 0xE0 = 224.
        const uint32_t filled = f == PixelFormat::Indexed8 ? (992u & 0xFF) : 992u;
        EXPECT_EQ(Pixel(s, 1, 1), filled);
        EXPECT_EQ(Pixel(s, 2, 1), filled);
        EXPECT_EQ(Pixel(s, 3, 1), 0u);
        EXPECT_EQ(Pixel(s, 1, 2), 0u);

        fx.rop = ROP_WHITENESS;
        const PixelRect line{0, 3, 6, 4};
        ASSERT_TRUE(s.Blt(&line, nullptr, nullptr, DDBLT_ROP | DDBLT_WAIT, &fx));
        // Whiteness sets every bit of the pixel, so 5-5-5 also reads 0xFFFF, including the bit its
        // colours do not use.
        EXPECT_EQ(Pixel(s, 5, 3), f == PixelFormat::Indexed8 ? 0xFFu : 0xFFFFu);

        // Keyed copy: source pixels equal to the key leave the target as it was.
        Fill(src, [](int32_t x, int32_t) { return uint32_t(x == 2 ? 0x1F : x + 40); });
        // Equal bounds key out a single value. Each source row reads 40, 41, 31, 43, 44, 45, so
        // only column 2 matches 0x1F = 31. fx still carries the earlier fill colour and rop, but
        // the flags of this call select just the key.
        fx.keyLow = fx.keyHigh = 0x1F;
        ASSERT_TRUE(s.Blt(nullptr, &src, nullptr, DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT, &fx));
        EXPECT_EQ(Pixel(s, 1, 1), 41u);
        EXPECT_EQ(Pixel(s, 2, 1), filled) << "key colour not copied";
        // Column 2 keeps what the target had: the fill in row 1, and 0 here in row 0, which
        // nothing had written.
        EXPECT_EQ(Pixel(s, 2, 0), 0u);
        EXPECT_EQ(Pixel(s, 5, 3), 45u);

        // Sizes that differ, rectangles outside, a copy with no source.
        const PixelRect small{0, 0, 2, 2}, large{0, 0, 3, 3}, outside{4, 0, 7, 2};
        // A 3 x 3 source is not scaled into a 2 x 2 target. A right edge of 7 on a width of 6 is
        // refused, not clipped. A null source works only with an operation that needs none, such
        // as a fill.
        EXPECT_FALSE(s.Blt(&small, &src, &large, DDBLT_WAIT, nullptr));
        EXPECT_FALSE(s.Blt(&outside, &src, &outside, DDBLT_WAIT, nullptr));
        EXPECT_FALSE(s.Blt(&small, nullptr, nullptr, DDBLT_WAIT, nullptr));
    }
    DisplaySurface eight, sixteen;
    Make(eight, 4, 4, PixelFormat::Indexed8);
    Make(sixteen, 4, 4, PixelFormat::Rgb565);
    EXPECT_FALSE(eight.Blt(nullptr, &sixteen, nullptr, DDBLT_WAIT, nullptr)) << "formats differ";
}

// Scrolling copies a surface onto itself: every direction of overlap gives
// what copying from a snapshot gives.
TEST_F(SurfaceTest, OverlappingSelfCopies)
{
    // Each entry is a shift (dx, dy). Copying in the wrong order would read pixels the same copy
    // had already overwritten, for example left to right with a shift of +3. Both signs are
    // covered on each axis and in all four diagonal combinations.
    const int dirs[][2] = {{3, 0}, {-3, 0}, {0, 2}, {0, -2}, {2, 1}, {-2, -1}, {1, -2}, {-1, 2}};
    for (bool keyed : {false, true}) {
        for (auto [dx, dy] : dirs) {
            DisplaySurface s;
            Make(s, 12, 8);
            // Values run from 1 to 712 without repeats, because x + 1 stays below 100, so any
            // misplaced pixel shows.
            Fill(s, [](int32_t x, int32_t y) { return uint32_t(y * 100 + x + 1); });
            std::vector<uint32_t> before;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) before.push_back(Pixel(s, x, y));
            // The source is trimmed so that it and its shifted copy both stay within 12 x 8. For
            // (-2, -1) the source is {2, 1, 12, 8} and the target {0, 0, 10, 7}.
            const PixelRect src{std::max(0, -dx), std::max(0, -dy), 12 - std::max(0, dx), 8 - std::max(0, dy)};
            const PixelRect dst{src.left + dx, src.top + dy, src.right + dx, src.bottom + dy};
            BltEffects fx;
            fx.keyLow = fx.keyHigh = 0xFFFF;  // keys nothing present
            ASSERT_TRUE(s.Blt(&dst, &s, &src, DDBLT_WAIT | (keyed ? DDBLT_KEYSRCOVERRIDE : 0), &fx));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 12; ++x) {
                    const bool inDest = x >= dst.left && x < dst.right && y >= dst.top && y < dst.bottom;
                    // A target pixel comes from (x - dx, y - dy) in the snapshot; everything
                    // outside the target must be untouched.
                    const uint32_t expect = inDest ? before[(y - dy) * 12 + (x - dx)] : before[y * 12 + x];
                    ASSERT_EQ(Pixel(s, x, y), expect) << dx << "," << dy << " at " << x << "," << y << " keyed " << keyed;
                }
        }
    }
}

TEST_F(SurfaceTest, PixelBlocksScaleAndClip)
{
    TerrainTextureChoiceGuard textures;
    TempDir dir;
    WriteTestPalette(dir);
    DisplayManager display(nullptr);
    ColourTables colours;
    colours.SetDataFolder(dir.Path());
    // Display mode and surface share a depth here, and only the block writer of that depth takes
    // effect.
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    DisplaySurface s;
    Make(s, 32, 32);
    // The lock is held through all the 16-bit checks because the writer skips an unlocked surface.
    ASSERT_TRUE(s.Lock());
    auto count = [&](uint32_t value) {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) n += Pixel(s, x, y) == value;
        return n;
    };
    // Zoom 2: a 4 x 4 block from (10 + 3 x 4, 20 + 1 x 4) = (22, 24) to (25, 27).
    display.PutPixelBlock16(&s, 3, 1, 10, 20, 0x1111, 2);
    EXPECT_EQ(count(0x1111), 16);
    EXPECT_EQ(Pixel(s, 22, 24), 0x1111u);
    EXPECT_EQ(Pixel(s, 25, 27), 0x1111u);
    EXPECT_EQ(Pixel(s, 26, 27), 0u);
    // Zoom -1 halves the point grid: x 5 lands on column origin + 2.
    display.PutPixelBlock16(&s, 5, 4, 1, 1, 0x2222, -1);
    // Both coordinates halve and then add the origin 1: column 5 / 2 = 2 gives 3, and row 4 / 2 =
    // 2 gives 3.
    EXPECT_EQ(Pixel(s, 3, 3), 0x2222u);
    EXPECT_EQ(count(0x2222), 1);
    // Zoom 0 one pixel; zoom 7 and above nothing.
    display.PutPixelBlock16(&s, 0, 0, 0, 0, 0x3333, 0);
    display.PutPixelBlock16(&s, 0, 0, 0, 0, 0x4444, 7);
    display.PutPixelBlock16(&s, 0, 0, 0, 0, 0x4444, 9);
    EXPECT_EQ(count(0x3333), 1);
    EXPECT_EQ(count(0x4444), 0);
    // Blocks reaching past the surface are clipped to it.
    display.PutPixelBlock16(&s, 7, 7, 2, 2, 0x5555, 2);     // 30..33 both ways
    // Only 30 and 31 lie inside the 32 x 32 surface, so 2 x 2 of the block's 16 pixels remain.
    EXPECT_EQ(count(0x5555), 4);
    display.PutPixelBlock16(&s, 0, 0, -2, -3, 0x6666, 2);   // -2..1, -3..0
    // Columns 0 and 1 of row 0 are all that is left of this block.
    EXPECT_EQ(count(0x6666), 2);
    // Zoom 1 doubles this column to 8000000000, more than 32 bits hold, and still nothing may land
    // on the surface.
    display.PutPixelBlock16(&s, 4000000000u, 0, 0, 0, 0x7777, 1);
    EXPECT_EQ(count(0x7777), 0);
    // The other depth's operation writes nothing.
    display.PutPixelBlock8(&s, 1, 1, 0, 0, 0x88, 0);
    EXPECT_EQ(Pixel(s, 1, 1), 0u);

    ASSERT_TRUE(display.SetDisplayMode(false, 8));
    DisplaySurface s8;
    Make(s8, 8, 8, PixelFormat::Indexed8);
    ASSERT_TRUE(s8.Lock());
    // Zoom 1 turns point (1, 1) into the 2 x 2 block from (2, 2) to (3, 3). The 16-bit call after
    // it is the one ignored in this mode.
    display.PutPixelBlock8(&s8, 1, 1, 0, 0, 0x88, 1);
    display.PutPixelBlock16(&s8, 0, 0, 0, 0, 0x99, 0);
    EXPECT_EQ(Pixel(s8, 2, 2), 0x88u);
    EXPECT_EQ(Pixel(s8, 3, 3), 0x88u);
    EXPECT_EQ(Pixel(s8, 0, 0), 0u);
    ASSERT_TRUE(s8.Unlock());
    display.PutPixelBlock8(&s8, 0, 0, 0, 0, 0x77, 0);
    EXPECT_EQ(Pixel(s8, 0, 0), 0u) << "an unlocked surface is not written";
}

}  // namespace
