/*
 * Checks UiControl against a fake art store, so sizes, positions and frame choices can be worked
 * out by hand instead of coming from sprite files. The fixture gives one control type three equal
 * frames and a parent panel away from the origin. The tests create controls on that panel, then
 * read back their fields or the draws the fake recorded. The last one replaces and reads a
 * control's text from two threads at once.
 */
#include "fake_art.h"

#include "ui/toolkit/ui_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A surface is only passed through; the fake art draws into none.
DisplaySurface* const kSurface = nullptr;

class UiControlTest : public ::testing::Test {
protected:
    UiControlTest()
    {
        // With the parent off the origin, a control that ignored its parent's position would fail
        // the hit and draw checks.
        parent.left = 100;
        parent.top = 200;
        art.AddFrame(kControlArtBase + CONTROL_ICON, 0, 40, 20);
        art.AddFrame(kControlArtBase + CONTROL_ICON, 1, 40, 20);
        art.AddFrame(kControlArtBase + CONTROL_ICON, 2, 40, 20);
    }

    FakeArt art;
    UiPanel parent;
};

}  // namespace

TEST_F(UiControlTest, HitTestsAreInclusiveAndRelativeToTheParent)
{
    // On this parent the rectangle covers x 110 to 130 and y 220 to 240, so (130, 240) still hits
    // and x 131 misses.
    UiControl control;
    control.Create(CONTROL_ICON, UiRect{10, 20, 30, 40}, &parent, 0);
    const struct {
        int32_t x, y;
        bool hit;
    } cases[] = {{110, 220, true}, {130, 240, true}, {131, 240, false}, {110, 219, false}, {120, 230, true}};
    for (const auto& c : cases) EXPECT_EQ(control.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    control.greyed = 1;
    EXPECT_TRUE(control.HitTest(120, 230));
    control.hidden = 1;
    EXPECT_FALSE(control.HitTest(120, 230));

    // With left 130 past right 110 no x satisfies both edges, even one lying between them.
    UiControl inverted;
    inverted.Create(CONTROL_ICON, UiRect{30, 20, 10, 40}, &parent, 0);
    EXPECT_FALSE(inverted.HitTest(120, 230));
    EXPECT_FALSE(inverted.HitTest(110, 220));
}

TEST_F(UiControlTest, OpenEdgesTakeTheArtsNormalFrame)
{
    // An open edge becomes left or top plus the size of frame 0: 5 + 40 = 45 and 6 + 20 = 26.
    const UiRect open{5, 6, kOpenEdge, kOpenEdge};
    UiControl sized;
    sized.Create(CONTROL_ICON, open, &parent, 0);
    EXPECT_EQ(sized.right, 45);
    EXPECT_EQ(sized.bottom, 26);
    EXPECT_EQ(sized.artId, 288);
    EXPECT_EQ(sized.originX, 100);
    EXPECT_EQ(sized.originY, 200);

    UiControl noArt;
    noArt.Create(CONTROL_ICON, open, nullptr, kControlNoArt | 0x10000);
    EXPECT_EQ(noArt.right, kOpenEdge);
    EXPECT_EQ(noArt.bottom, kOpenEdge);
    EXPECT_EQ(noArt.flags, kControlNoArt | 0x10000u);  // Create keeps the whole word
    EXPECT_EQ(noArt.originX, 0);
    // Unlike Create, SetFlags keeps only the low 16 bits.
    noArt.SetFlags(0x12345);
    EXPECT_EQ(noArt.flags, 0x2345u);

    // No frame was added for this type, so it measures zero and the edges fall onto left and top.
    UiControl missingArt;
    missingArt.Create(CONTROL_LABEL, open, &parent, 0);
    EXPECT_EQ(missingArt.right, 5);
    EXPECT_EQ(missingArt.bottom, 6);
}

TEST_F(UiControlTest, FramesDefaultFromTheNormalFrame)
{
    UiControl control;
    control.SetFrames(5);
    EXPECT_EQ(control.highlightFrame, 6);
    EXPECT_EQ(control.greyedFrame, 7);
    // The greyed default counts from the normal frame, 5 + 2, and not from the highlight frame.
    control.SetFrames(5, 5);
    EXPECT_EQ(control.highlightFrame, 5);
    EXPECT_EQ(control.greyedFrame, 7);
    control.SetFrames(5, 9, 3);
    EXPECT_EQ(control.greyedFrame, 3);
}

TEST_F(UiControlTest, DrawShowsTheFrameOfTheState)
{
    // The pointer's y is fixed at 230, inside the control, so pointerX alone decides: 120 is over
    // it, 0 is not.
    const struct {
        const char* what;
        uint8_t greyed, pressed, hidden;
        int32_t pointerX;
        uint8_t testPointer;
        int32_t frame;  // -1: nothing drawn
    } cases[] = {
        {"normal", 0, 0, 0, 0, 1, 0},
        {"under the pointer", 0, 0, 0, 120, 1, 1},
        {"under the pointer, not tested", 0, 0, 0, 120, 0, 0},
        {"pressed", 0, 1, 0, 0, 0, 1},
        {"greyed wins over pressed and hot", 1, 1, 0, 120, 1, 2},
        {"hidden", 0, 1, 1, 120, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UiControl control;
        control.Create(CONTROL_ICON, UiRect{10, 20, 30, 40}, &parent, 0);
        control.greyed = c.greyed;
        control.pressed = c.pressed;
        control.hidden = c.hidden;
        // The record is emptied so that the count below covers this draw alone.
        art.drawn.clear();
        control.Draw(kSurface, c.pointerX, 230, c.testPointer);
        if (c.frame < 0) {
            EXPECT_TRUE(art.drawn.empty());
            EXPECT_EQ(control.needsRedraw, 0);
            continue;
        }
        ASSERT_EQ(art.drawn.size(), 1u);
        EXPECT_EQ(art.drawn[0].frame, c.frame);
        EXPECT_EQ(art.drawn[0].x, 110);
        EXPECT_EQ(art.drawn[0].y, 220);
        EXPECT_FALSE(art.drawn[0].clipped);
        EXPECT_EQ(control.needsRedraw, 1);
    }
}

TEST_F(UiControlTest, TextsAreCopiesAndSafeToReplaceFromAnotherThread)
{
    UiControl control;
    EXPECT_EQ(control.GetText(), "");
    control.Create(CONTROL_ICON, UiRect{}, nullptr, 0);
    EXPECT_EQ(control.GetText(), "");
    control.SetText("first");
    // A null text leaves the present one in place.
    control.SetText(nullptr);
    EXPECT_EQ(control.GetText(), "first");

    // The game thread replaces the text every tick while the window thread
    // reads it; every read is one whole text.
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; i < 2000; ++i) control.SetText(i % 2 ? "a longer text that needs the heap" : "short");
        done = true;
    });
    int reads = 0;
    // At least ten reads happen even if the writer finishes first. "first" is accepted because a
    // read may come before the writer's first replacement.
    while (!done || reads < 10) {
        const std::string text = control.GetText();
        EXPECT_TRUE(text == "short" || text == "a longer text that needs the heap" || text == "first") << text;
        ++reads;
    }
    // The thread uses control and done by reference, so it must end before they go out of scope.
    game.join();
}
