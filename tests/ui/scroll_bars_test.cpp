/*
 * Drives the toolkit's scroll bars and slide bars without a screen, checking drag arithmetic, hit
 * testing and drawing. A drag runs from BeginDrag through TrackDrag to EndDrag: tracking changes
 * what GetValue reports, and the release writes the stored value. Drawing is judged from the list
 * of frames that the fake art records, so tests clear that list before a Draw whose output they
 * inspect. The expected numbers depend on the frame sizes registered in the fixture and on the
 * bars' rectangles.
 */
#include "fake_art.h"

#include "ui/toolkit/scroll_bars.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Must equal the artId a slide bar takes in Create, as the frames registered below are looked up
// under it.
constexpr int32_t kSlideArt = 290;

class ScrollBarsTest : public ::testing::Test {
protected:
    ScrollBarsTest()
    {
        // The sizes feed the expected positions: a 20 high tile repeats every 20 pixels, and a 30
        // high thumb is drawn 30/3 = 10 before its value's point.
        art.AddFrame(ScrollBar::kArt, ScrollBar::kVerticalTile, 20, 20);
        art.AddFrame(ScrollBar::kArt, ScrollBar::kVerticalThumb, 20, 30);
        art.AddFrame(ScrollBar::kArt, ScrollBar::kHorizontalTile, 40, 20);
        art.AddFrame(ScrollBar::kArt, ScrollBar::kHorizontalThumb, 30, 20);
        art.AddFrame(kSlideArt, SlideBar::kBackgroundFrame, 110, 10);
        art.AddFrame(kSlideArt, SlideBar::kThumbFrame, 12, 18);
    }

    // Picks the recorded draws of one frame, in drawing order, so index 2 is the third tile drawn.
    // The result is a copy and outlives a later clearing of art.drawn.
    std::vector<FakeArt::Drawn> Frames(int32_t frame) const
    {
        std::vector<FakeArt::Drawn> out;
        for (const auto& d : art.drawn)
            if (d.frame == frame) out.push_back(d);
        return out;
    }

    FakeArt art;
    UiPanel parent;  // at (0, 0)
    int surfaceBytes = 0;
    // Only a non-null address: no DisplaySurface lies behind it, so the drawing code under test
    // may pass it on but must not read through it.
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

}  // namespace

TEST_F(ScrollBarsTest, DraggingGivesTheValueUnderThePointer)
{
    // A vertical scroll bar at y 100, 210 long; a slide bar at x 0, 110 long.
    ScrollBar scroll;
    ASSERT_TRUE(scroll.Create(UiRect{10, 100, 30, 310}, &parent, false));
    EXPECT_EQ(scroll.artId, ScrollBar::kArt);
    EXPECT_EQ(scroll.flags, 4u);
    scroll.SetRange(0, 20);
    SlideBar slide;
    ASSERT_TRUE(slide.Create(UiRect{0, 100, 110, 110}, &parent, 4));
    EXPECT_EQ(slide.artId, kSlideArt);
    // The bounds are given in reverse and still act as 10..20, as the slide cases below show.
    slide.SetRange(20, 10);
    slide.SetValue(15);
    // Values outside the range are ignored, not clamped: after 9 and 21 the 15 remains.
    slide.SetValue(9);
    slide.SetValue(21);
    EXPECT_EQ(slide.value, 15);

    // Both kinds leave 5 pixels free at each end and round down. Scroll bar at 154: (154 - 100 -
    // 5) x 20 / 200 = 4.9, so 4. Slide bar at 64: 10 + (64 - 5) x 10 / 100 = 15.9, so 15. Pointers
    // beyond the ends give the nearest bound.
    const struct {
        DragBar* bar;
        int32_t pointer, value;
    } cases[] = {
        {&scroll, 105, 0},  {&scroll, 205, 10}, {&scroll, 305, 20}, {&scroll, 400, 20},
        {&scroll, 100, 0},  {&scroll, 154, 4},  {&slide, 5, 10},    {&slide, 55, 15},
        {&slide, 105, 20},  {&slide, -50, 10},  {&slide, 64, 15},   {&slide, 66, 16},
    };
    for (const auto& c : cases) {
        DragBar& bar = *c.bar;
        const bool vertical = &bar == &scroll;
        const int32_t before = bar.value;
        // The result is not checked, because each case starts from the value the previous one left
        // and the press may miss the thumb; the drag begins either way.
        bar.BeginDrag(vertical ? 20 : 50, vertical ? 200 : 105);
        ASSERT_TRUE(bar.Dragging());
        // The coordinate across the bar is 0, which lies outside both bars, so this also shows
        // that a running drag follows the pointer along its own axis only.
        EXPECT_TRUE(bar.TrackDrag(vertical ? 0 : c.pointer, vertical ? c.pointer : 0));
        EXPECT_EQ(bar.GetValue(), c.value) << c.pointer;
        EXPECT_EQ(bar.value, before);  // stored only at the release
        EXPECT_EQ(bar.EndDrag(vertical ? 0 : c.pointer, vertical ? c.pointer : 0), c.value);
        EXPECT_FALSE(bar.Dragging());
        EXPECT_EQ(bar.value, c.value);
        EXPECT_EQ(bar.dragValue, DragBar::kNoDrag);
    }
}

TEST_F(ScrollBarsTest, APressOnTheThumbDragsAndAPressOnTheTrackJumps)
{
    // Range 0..100, value 50: the thumb (30 high) is drawn at
    // 100 + 50 x 210 / 100 - 10 = 195, so it spans 195..225.
    ScrollBar bar;
    bar.Create(UiRect{10, 100, 30, 310}, &parent, false);
    // The return value tells whether the press hit the thumb, not whether a drag began.
    EXPECT_FALSE(bar.BeginDrag(20, 194));
    EXPECT_TRUE(bar.Dragging());  // the drag starts all the same
    // A release without movement still jumps to the pointer: (94 - 5) x 100 / 200 = 44.5, so 44.
    EXPECT_EQ(bar.EndDrag(20, 194), 44);
    EXPECT_FALSE(bar.Dragging());

    // The release stored 44, which moved the thumb; 50 puts it back at 195..225 for the next
    // press.
    bar.value = 50;
    EXPECT_TRUE(bar.BeginDrag(20, 195));
    EXPECT_EQ(bar.EndDrag(20, 195), 45);
    bar.value = 50;
    // Both edges count as thumb: 195 and 225 hit, 194 misses.
    EXPECT_TRUE(bar.BeginDrag(20, 225));
    EXPECT_TRUE(bar.TrackDrag(20, 255));
    EXPECT_EQ(bar.GetValue(), 75);
    EXPECT_EQ(bar.EndDrag(20, 255), 75);

    // A second press during a drag first restores the value of the first.
    bar.BeginDrag(20, 120);
    // Changes the stored value in mid-drag; the second press puts back the 75 saved in dragStart,
    // and the 10 is lost.
    bar.value = 10;
    bar.BeginDrag(20, 120);
    EXPECT_EQ(bar.value, 75);
    EXPECT_EQ(bar.dragStart, 75);
    // Reverting gives the starting value but leaves the drag open, so EndDrag is still needed.
    EXPECT_EQ(bar.RevertDrag(), 75);
    EXPECT_TRUE(bar.Dragging());
    bar.EndDrag(20, 120);

    // Outside the bar: refused.
    EXPECT_FALSE(bar.BeginDrag(31, 200));
    EXPECT_FALSE(bar.Dragging());

    // The slide bar's thumb (12 wide) is centred on 5 + (v - min) x 100 / span.
    SlideBar slide;
    slide.Create(UiRect{0, 0, 110, 10}, &parent, 4);
    // With the default value 50 the thumb spans 49..61, both ends included, which is why 62 misses
    // below.
    EXPECT_TRUE(slide.BeginDrag(49, 5));  // thumb at 55 - 6 .. 55 + 6
    slide.EndDrag(49, 5);
    slide.value = 50;
    EXPECT_TRUE(slide.BeginDrag(61, 5));
    slide.EndDrag(61, 5);
    slide.value = 50;
    EXPECT_FALSE(slide.BeginDrag(62, 5));
}

TEST_F(ScrollBarsTest, GreyedBarsAndEmptyRangesFreezeTheDrag)
{
    ScrollBar bar;
    bar.Create(UiRect{10, 100, 30, 310}, &parent, false);
    bar.BeginDrag(20, 120);
    bar.greyed = 1;
    EXPECT_FALSE(bar.TrackDrag(20, 300));
    // While greyed, the release returns the stored 50 and does not close the drag; it can be
    // finished once the bar is enabled again.
    EXPECT_EQ(bar.EndDrag(20, 300), 50);
    EXPECT_TRUE(bar.Dragging());
    EXPECT_FALSE(bar.BeginDrag(20, 120));
    art.drawn.clear();
    bar.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(Frames(ScrollBar::kVerticalThumb).empty());
    EXPECT_FALSE(Frames(ScrollBar::kVerticalTile).empty());
    bar.greyed = 0;
    // (20 - 5) x 100 / 200 = 7.5, so 7.
    EXPECT_EQ(bar.EndDrag(20, 120), 7);

    bar.SetRange(7, 7);
    bar.value = 50;  // outside the range, kept as it is
    // An empty range reports a hit but starts no drag, so the calls that follow leave the 50
    // alone.
    EXPECT_TRUE(bar.BeginDrag(20, 120));
    EXPECT_FALSE(bar.Dragging());
    EXPECT_TRUE(bar.TrackDrag(20, 120));
    EXPECT_EQ(bar.EndDrag(20, 300), 50);
    EXPECT_EQ(bar.GetValue(), 50);
    art.drawn.clear();
    bar.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(Frames(ScrollBar::kVerticalThumb).empty());

    // The slide bar puts its thumb in the middle for an empty range.
    SlideBar slide;
    slide.Create(UiRect{0, 100, 110, 110}, &parent, 4);
    slide.SetRange(3, 3);
    art.drawn.clear();
    slide.Draw(surface, 0, 0, 0);
    ASSERT_EQ(Frames(SlideBar::kThumbFrame).size(), 1u);
    // With no span to divide by, the thumb's centre is placed at 50 + 5, half of the 100 pixel
    // travel.
    EXPECT_EQ(Frames(SlideBar::kThumbFrame)[0].x, 50 + 5 - 6);
}

TEST_F(ScrollBarsTest, ScrollBarsTileTheirTrackAndPlaceTheThumb)
{
    ScrollBar vertical;
    vertical.Create(UiRect{10, 100, 30, 150}, &parent, false);  // 50 long: tiles at 0, 20, 40
    vertical.SetRange(0, 10);
    vertical.SetValue(5);
    vertical.Draw(surface, 0, 0, 0);
    const auto tiles = Frames(ScrollBar::kVerticalTile);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2].y, 140);
    EXPECT_EQ(tiles[2].x, 10);
    // The clip reaches one pixel past each end of the bar. It cuts the third tile, which would run
    // from 140 to 160 on a bar ending at 150. Across the bar it is left as wide as the screen.
    EXPECT_EQ(tiles[2].clip.top, 99);
    EXPECT_EQ(tiles[2].clip.bottom, 151);
    EXPECT_EQ(tiles[2].clip.right, 640);
    ASSERT_EQ(Frames(ScrollBar::kVerticalThumb).size(), 1u);
    EXPECT_EQ(Frames(ScrollBar::kVerticalThumb)[0].y, 100 + 25 - 10);
    EXPECT_FALSE(Frames(ScrollBar::kVerticalThumb)[0].clipped);

    // Thumb positions by range and value: the vertical bar shows at most
    // maximum - 1, every thumb stays inside the bar.
    const struct {
        // Position is start + offset - 10, held between the bar's start and its end less 30.
        // Vertical 10..30 showing 29: 19 x 50 / 20 = 47, less 10 is 37, held to 20, so 120.
        bool horizontal;
        int32_t low, high, value, position;
    } cases[] = {
        {false, 0, 1, 0, 100},   {false, 0, 1, 1, 100},   {true, 0, 1, 1, 10 + 50 - 30},
        {true, 0, 1, 0, 10},     {false, 30, 10, 50, 100 + 50 - 30},  // shows 29
        {true, 30, 10, 50, 10 + 50 - 30},                               // shows 30
        {false, 0, 100, 20, 100 + 10 - 10},                             // 10 - 30/3
    };
    for (const auto& c : cases) {
        ScrollBar bar;
        bar.Create(c.horizontal ? UiRect{10, 100, 60, 120} : UiRect{10, 100, 30, 150}, &parent, c.horizontal);
        bar.SetRange(c.low, c.high);
        // Written directly, since SetValue would ignore the 50 that lies outside 10..30.
        bar.value = c.value;
        art.drawn.clear();
        bar.Draw(surface, 0, 0, 0);
        const auto thumb = Frames(c.horizontal ? ScrollBar::kHorizontalThumb : ScrollBar::kVerticalThumb);
        ASSERT_EQ(thumb.size(), 1u);
        EXPECT_EQ(c.horizontal ? thumb[0].x : thumb[0].y, c.position) << c.low << ".." << c.high << " " << c.value;
        if (c.horizontal) {
            const auto tiles = Frames(ScrollBar::kHorizontalTile);
            ASSERT_EQ(tiles.size(), 2u);
            EXPECT_EQ(tiles[1].x, 50);
            EXPECT_EQ(tiles[1].clip.left, 9);
            EXPECT_EQ(tiles[1].clip.right, 61);
        }
    }

    // No track tile: nothing at all.
    art.frames.erase({ScrollBar::kArt, ScrollBar::kVerticalTile});
    art.drawn.clear();
    vertical.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
}

TEST_F(ScrollBarsTest, SlideBarsDrawTheirThumbAboveTheBar)
{
    SlideBar slide;
    slide.Create(UiRect{0, 100, 110, 110}, &parent, 4);
    slide.SetRange(0, 150);
    slide.SetValue(75);
    slide.Draw(surface, 0, 0, 0);
    ASSERT_EQ(art.drawn.size(), 2u);
    EXPECT_EQ(art.drawn[0].frame, SlideBar::kBackgroundFrame);
    EXPECT_EQ(art.drawn[0].x, 0);
    EXPECT_EQ(art.drawn[1].frame, SlideBar::kThumbFrame);
    EXPECT_EQ(art.drawn[1].x, 50 + 5 - 6);
    // The 18 high thumb starts 6 above the 10 high bar and ends 2 below it.
    EXPECT_EQ(art.drawn[1].y, 100 - 6);

    slide.SetRange(0, 10);  // the value 75 stays, drawn as 10
    art.drawn.clear();
    slide.Draw(surface, 0, 0, 0);
    EXPECT_EQ(art.drawn[1].x, 100 + 5 - 6);

    // Greyed drops the thumb and leaves one draw; hidden leaves none.
    slide.greyed = 1;
    art.drawn.clear();
    slide.Draw(surface, 0, 0, 0);
    ASSERT_EQ(art.drawn.size(), 1u);
    slide.hidden = 1;
    art.drawn.clear();
    slide.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
}
