// The drawn cursor: what a shape change sets (frames, centring, the box and
// where it stands against the pointer), the animation on a fake clock,
// where the display puts the image at the four screen corners, pixel for
// pixel, and what its first erase restores after stretches it was not drawn.
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "render/display_fixture.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "ui/mouse_cursor.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <gtest/gtest.h>

#include <ostream>

// Rectangles in the failures as their edges.
static void PrintTo(const PixelRect& r, std::ostream* out)
{
    *out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

class MouseCursorTest : public DisplayTest {
protected:
    void SetUp() override { sprites.SetProgramDirectory(dir.Path()); }
    void TearDown() override { delete MouseCursor::Get(); }

    // Cursor art whose every frame up to 39 is a 5 x 3 block with its
    // top-left pixel on the frame's origin.
    void WriteCursorArt()
    {
        SpriteFileContents art;
        art.bounds = {0, 0, 4, 2};
        for (int i = 0; i < 64; ++i) art.colours[4 * i] = art.colours[4 * i + 1] = 31;
        for (int f = 0; f < 40; ++f)
            art.frames.push_back(sprite_test::PlainFrame(
                sprite_test::Rows(3, std::vector<uint32_t>{sprite_test::FiveWord({1, 1, 1, 1, 1})}), 0, 0));
        std::filesystem::path path;
        ASSERT_TRUE(sprites.GetSpriteFileName(path, MouseCursor::kCursorArt));
        const auto bytes = EncodeSpriteFile(art);
        dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));
    }

    SpriteManager sprites;
    MouseCursor* cursor = new MouseCursor();
};

TEST_F(MouseCursorTest, AShapeChangeAppliesItsRowOfTheTable)
{
    host.pointer = {300, 200};
    struct Case {
        int32_t asked, shown, first, last;
        bool animated, centred, inside;
        int32_t hotspotX, hotspotY, x, y;
    } const cases[] = {
        {0, 0, 22, 22, false, false, false, 2, 2, 300, 200},
        {3, 3, 8, 11, true, true, false, 0, 0, 277, 177},
        {8, 8, 23, 23, false, true, true, 0, -11, 277, 177},
        {23, 23, 38, 38, false, true, true, -14, -15, 277, 177},
        {26, 26, 88, 103, true, true, false, 0, 0, 277, 177},
        {30, 30, 107, 107, false, true, false, 0, 0, 277, 177},
        {34, 34, 39, 39, false, true, false, 0, 0, 277, 177},
        {40, 0, 22, 22, false, false, false, 2, 2, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        cursor->SetShape(c.asked == 34 ? 33 : 34);  // from another shape
        EXPECT_EQ(cursor->SetShape(c.asked), c.shown);
        EXPECT_EQ(cursor->shape(), c.shown);
        EXPECT_EQ(cursor->artId, MouseCursor::kCursorArt);
        EXPECT_EQ(cursor->frame, c.first);
        EXPECT_EQ(cursor->firstFrame, c.first);
        EXPECT_EQ(cursor->lastFrame, c.last);
        EXPECT_EQ((cursor->flags & MouseCursor::kAnimated) != 0, c.animated);
        EXPECT_EQ((cursor->flags & MouseCursor::kCentred) != 0, c.centred);
        EXPECT_EQ((cursor->flags & MouseCursor::kKeepInside) != 0, c.inside);
        EXPECT_EQ(cursor->hotspotX, c.hotspotX);
        EXPECT_EQ(cursor->hotspotY, c.hotspotY);
        EXPECT_EQ(cursor->x, c.x);
        EXPECT_EQ(cursor->y, c.y);
        EXPECT_EQ(cursor->width, 46);
        EXPECT_NE(cursor->flags & MouseCursor::kShaped, 0u);
    }
}

TEST_F(MouseCursorTest, RepeatsAndNegativesChangeNothingAndSpecialShapesKeepTheirOwn)
{
    ASSERT_TRUE(SetMode(565));
    cursor->hidden = 0;
    host.pointer = {300, 200};
    EXPECT_EQ(cursor->SetShape(-1), -1) << "none yet";
    cursor->SetShape(1);
    cursor->Animate(500);
    ASSERT_EQ(cursor->frame, 1);
    const int presents = screen.presents;
    host.pointer = {10, 10};
    EXPECT_EQ(cursor->SetShape(1), 1);
    EXPECT_EQ(cursor->SetShape(-1), 1);
    EXPECT_EQ(cursor->frame, 1) << "no frame reset";
    EXPECT_EQ(cursor->x, 277) << "not moved";
    EXPECT_EQ(screen.presents, presents) << "no redraw";

    // Leaving a centred shape for the normal one remembers the centring.
    // Hidden, the image drawn before is taken off and no box counts as
    // saved, whatever the shapes shown meanwhile.
    cursor->hidden = 1;
    cursor->SetShape(0);
    EXPECT_NE(cursor->flags & MouseCursor::kWasCentred, 0u);
    EXPECT_EQ(cursor->flags & MouseCursor::kCentred, 0u);
    EXPECT_FALSE(cursor->ImageDrawn());
    EXPECT_EQ(cursor->savedWidth, 0);

    // An object's own art: its frame and overlays, a 150 x 200 box.
    cursor->SetShape(CursorShape::ObjectArt, 12, 5, 5, 7, 9);
    EXPECT_EQ(cursor->artId, 12);
    EXPECT_EQ(cursor->frame, 5);
    EXPECT_EQ(cursor->overlayFrame1, 7);
    EXPECT_EQ(cursor->overlayFrame2, 9);
    EXPECT_EQ(cursor->width, 150);
    EXPECT_EQ(cursor->height, 200);
    EXPECT_EQ(cursor->x, 10 - 75);
    // The placement outline keeps art, frames and centring, drops the
    // overlays and takes the plain box.
    cursor->SetShape(CursorShape::Footprint);
    EXPECT_EQ(cursor->artId, 12);
    EXPECT_EQ(cursor->frame, 5);
    EXPECT_NE(cursor->flags & MouseCursor::kCentred, 0u);
    EXPECT_EQ(cursor->overlayFrame1, -1);
    EXPECT_EQ(cursor->width, 46);
    EXPECT_EQ(cursor->savedWidth, 0);

    // Teardown passes through shape 1 to redraw the normal cursor.
    cursor->hidden = 0;
    cursor->SetShape(0);
    // Only a picture that differs from the one shown is presented again; after
    // a picture shown from elsewhere (a movie frame) a redraw shows the screen
    // anew, so the teardown's redraw is seen even with no cursor art.
    display.PresentPixels(std::vector<uint32_t>(640 * 480, 0).data());
    const int before = screen.presents;
    cursor->SetShape(0);
    EXPECT_EQ(screen.presents, before);
    cursor->SetShape(1);
    cursor->SetShape(0);
    EXPECT_GT(screen.presents, before);
}

TEST_F(MouseCursorTest, AnimatedShapesStepOncePerHundredMillisecondsAndWrap)
{
    cursor->SetShape(CursorShape::Attack);  // frames 16..19
    struct Step {
        uint32_t now;
        int32_t frame;
    } const steps[] = {
        {100, 16}, {101, 17}, {150, 17}, {201, 17}, {202, 18}, {303, 19}, {404, 16}, {404, 16},
    };
    for (const Step& s : steps) {
        cursor->Animate(s.now);
        EXPECT_EQ(cursor->frame, s.frame) << s.now;
    }
    // Across the clock's wrap.
    cursor->lastStepTime = 0xFFFFFFF0u;
    cursor->Animate(0x50);
    EXPECT_EQ(cursor->frame, 16);
    cursor->Animate(0x60);
    EXPECT_EQ(cursor->frame, 17);
    // A still shape stays on its frame.
    cursor->SetShape(CursorShape::CannotUse);
    cursor->frame = 3;
    cursor->Animate(5000);
    EXPECT_EQ(cursor->frame, 20);
}

TEST_F(MouseCursorTest, TheCornerArrowsLandPixelExact)
{
    WriteCursorArt();
    ASSERT_TRUE(SetMode(565));
    cursor->hidden = 0;
    struct Case {
        int32_t pointerX, pointerY, shape, originX, originY;
    } const cases[] = {
        {0, 0, CursorShape::Scrolling + 7, 9, 8},        {0, 0, CursorShape::ScrollLimit + 7, 12, 12},
        {639, 0, CursorShape::Scrolling + 1, 632, 8},    {639, 0, CursorShape::ScrollLimit + 1, 628, 12},
        {639, 479, CursorShape::Scrolling + 3, 631, 471}, {639, 479, CursorShape::ScrollLimit + 3, 628, 468},
        {0, 479, CursorShape::Scrolling + 5, 9, 471},    {0, 479, CursorShape::ScrollLimit + 5, 12, 468},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        FillPattern(SURFACE_BACK);
        const auto clean = Snapshot(SURFACE_BACK);
        host.pointer = {c.pointerX, c.pointerY};
        cursor->SetShape(0);
        display.DrawCursor(-1);
        FillPattern(SURFACE_BACK);
        cursor->SetShape(c.shape);
        // The 5 x 3 block starts at the origin, and nowhere else is touched.
        for (int32_t dy = 0; dy < 3; ++dy)
            for (int32_t dx = 0; dx < 5; ++dx)
                EXPECT_NE(Pixel(SURFACE_BACK, c.originX + dx, c.originY + dy),
                          Pattern(c.originX + dx, c.originY + dy));
        EXPECT_EQ(Pixel(SURFACE_BACK, c.originX - 1, c.originY), Pattern(c.originX - 1, c.originY));
        EXPECT_EQ(Pixel(SURFACE_BACK, c.originX, c.originY - 1), Pattern(c.originX, c.originY - 1));
        EXPECT_EQ(Pixel(SURFACE_BACK, c.originX + 5, c.originY + 3), Pattern(c.originX + 5, c.originY + 3));
        display.DrawCursor(-1);
        EXPECT_EQ(Snapshot(SURFACE_BACK), clean) << "erased where it was drawn";
    }
}

// The saved area is what the back buffer held under the image where it was
// last drawn, and nothing else: hiding the cursor takes its image off and
// forgets it, a screen drawn while it is hidden is never overwritten by the
// first erase after it is shown again, and moves that are not drawn leave
// the erase where the image is.
TEST_F(MouseCursorTest, TheFirstEraseAfterAnUndrawnStretchRestoresOnlyWhatLayUnderTheImage)
{
    struct MinimisableHost : RecordingHost {
        bool WindowMinimised() override { return minimised; }
        bool minimised = false;
    } window;
    SetDisplayHost(&window);
    WriteCursorArt();
    ASSERT_TRUE(SetMode(565));
    auto pixels = [&] {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) all.push_back(Pixel(SURFACE_BACK, x, y));
        return all;
    };
    // The box of the pixels that differ from `expected` (empty: none).
    auto changed = [&](const std::vector<uint32_t>& expected) {
        const std::vector<uint32_t> now = pixels();
        PixelRect box{640, 480, 0, 0};
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if (now[size_t(y) * 640 + size_t(x)] != expected[size_t(y) * 640 + size_t(x)])
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
        return box.left < box.right ? box : PixelRect{};
    };
    // The 5 x 3 block of `Normal` stands 2 pixels in from the pointer.
    auto imageAt = [](int32_t x, int32_t y) { return PixelRect{x + 2, y + 2, x + 7, y + 5}; };
    const PixelRect nothing{};

    struct Case {
        const char* what;
        bool hide, otherScreen, minimise;
    } const cases[] = {
        {"hidden, then shown", true, false, false},
        {"hidden while another screen is drawn, then shown", true, true, false},
        {"moved twice while minimised, then restored", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete cursor;
        cursor = new MouseCursor();
        window.pointer = {300, 200};
        FillPattern(SURFACE_BACK);
        const std::vector<uint32_t> clean = pixels();
        cursor->hidden = 0;
        cursor->SetShape(CursorShape::Normal);
        ASSERT_EQ(changed(clean), imageAt(300, 200));

        if (c.hide) cursor->hidden = 1;
        window.minimised = c.minimise;
        // Moves are placed at the pointer (a load's end places the image
        // where the pointer went meanwhile) but not drawn.
        for (const DisplayPoint to : {DisplayPoint{100, 120}, DisplayPoint{400, 50}}) {
            window.pointer = to;
            cursor->FollowPointer();
        }
        std::vector<uint32_t> shown = clean;
        if (c.hide) {
            // A frame while hidden: its erase takes the image off, and
            // nothing is drawn.
            display.DrawCursor(-1);
            display.DrawCursor(1);
            EXPECT_EQ(changed(clean), nothing) << "the hidden cursor's image stayed on the back buffer";
            EXPECT_FALSE(cursor->ImageDrawn());
            if (c.otherScreen) {
                for (int32_t y = 0; y < 480; ++y)
                    for (int32_t x = 0; x < 640; ++x) SetPixel(SURFACE_BACK, x, y, Pattern(x, y) + 1);
                shown = pixels();
                display.DrawCursor(-1);
                display.DrawCursor(1);
                EXPECT_EQ(changed(shown), nothing) << "the hidden cursor touched the screen drawn meanwhile";
            }
            cursor->hidden = 0;
        }
        window.minimised = false;
        // The first erase restores only what lay under the image, where it
        // was drawn; then the image stands at the pointer and goes cleanly.
        display.DrawCursor(-1);
        EXPECT_EQ(changed(shown), nothing) << "the first erase wrote pixels the screen does not hold there";
        display.DrawCursor(1);
        EXPECT_EQ(changed(shown), imageAt(400, 50));
        display.DrawCursor(-1);
        EXPECT_EQ(changed(shown), nothing);
    }
    SetDisplayHost(&host);
}

TEST_F(MouseCursorTest, RemadeAfterASpriteUnloadItKeepsTheHiddenByte)
{
    cursor->SetShape(CursorShape::Attack);
    cursor->hidden = 1;
    cursor->SetFootprint(ToUnderlying(PlacementResultId::UnevenSite), 3);
    sprites.UnloadAllSprites();
    ASSERT_EQ(MouseCursor::Get(), cursor) << "the same object, so no thread holds a freed one";
    EXPECT_EQ(cursor->shape(), CursorShape::Normal);
    EXPECT_EQ(cursor->hidden.load(), 1);
    EXPECT_EQ(cursor->previewVerdict, PlacementResultId::Refused);
    cursor->hidden = 0;
    sprites.UnloadAllSprites();
    EXPECT_EQ(cursor->hidden.load(), 0);
}

// The first frame of a world starts from a cleared screen and forgets the
// image the previous screen (a menu) had the cursor drawn on. The frame's own
// erase and draw around it make that a second net while both run; here the
// window is minimised while the first world frame is drawn, so neither does,
// and the first erase after the window comes back must not write the menu's
// pixels where the pointer stood, outside the view that the world redraws.
TEST_F(MouseCursorTest, TheFirstEraseAfterAWorldFrameDrawnMinimisedLeavesNothingOfThePreviousScreen)
{
    struct MinimisableHost : RecordingHost {
        bool WindowMinimised() override { return minimised; }
        bool minimised = false;
    } window;
    SetDisplayHost(&window);
    Gamestate state;
    SetGamestate(&state);
    // Whatever stops the case, the display and the world go back.
    struct Restore {
        RecordingHost& host;
        ~Restore()
        {
            SetGamestate(nullptr);
            SetDisplayHost(&host);
        }
    } restore{host};
    WriteCursorArt();
    window.memoryClass = 1;
    ASSERT_TRUE(SetMode(565));
    HexMap map;
    ASSERT_TRUE(map.Create(2));
    state.drawList = std::make_unique<DrawList>();
    // The menu's picture, the cursor drawn on it right of the view.
    FillPattern(SURFACE_BACK);
    window.pointer = {630, 300};
    cursor->hidden = 0;
    cursor->SetShape(CursorShape::Normal);
    ASSERT_TRUE(cursor->ImageDrawn());
    const PixelRect menuImage{632, 302, 637, 305};
    ASSERT_GE(display.viewRect.right, 0);
    ASSERT_GE(menuImage.left, display.viewRect.right) << "the image must stand outside the view";

    FillPattern(SURFACE_TERRAIN);
    window.minimised = true;
    display.RenderFrame();
    window.minimised = false;
    window.pointer = {100, 120};
    cursor->FollowPointer();
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        display.RenderFrame();
        for (int32_t y = menuImage.top; y < menuImage.bottom; ++y)
            for (int32_t x = menuImage.left; x < menuImage.right; ++x)
                ASSERT_EQ(Pixel(SURFACE_BACK, x, y), 0u) << "the menu's pixels came back at (" << x << ", " << y << ")";
        EXPECT_NE(Pixel(SURFACE_BACK, 103, 123), Pattern(103, 123)) << "the cursor is not drawn where the pointer is";
    }
}

}  // namespace
