#include "screen_fixture.h"

#include "ui/screens/scrolled_list.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list of 100 x 110 (five rows of 20) at (20, 30) in a panel at (100, 50),
// arrows 16 x 16.
class ScrolledListTest : public ScreenTest {
protected:
    ScrolledListTest()
    {
        art.AddFrame(296, 0, 16, 16);
        panel.left = 100;
        panel.top = 50;
        list.Create(UiRect{20, 30, 120, 140}, &panel);
    }
    void Fill(int rows)
    {
        list.Clear();
        for (int i = 0; i < rows; ++i) list.AddItem(std::make_unique<ListBoxItem>("row"));
        scroller.UpdateOverflow();
    }
    UiPanel panel;
    ListBox list;
    ScrolledList scroller;
};

}  // namespace

TEST_F(ScrolledListTest, TheControlsSitAtTheListsRightEdgeAndGreyWhenEveryRowFits)
{
    ASSERT_TRUE(scroller.Create(list, &panel));
    EXPECT_EQ(scroller.up.left, 120);
    EXPECT_EQ(scroller.up.top, 30);
    EXPECT_EQ(scroller.up.right, 136);
    EXPECT_EQ(scroller.down.top, 124);
    EXPECT_EQ(scroller.down.bottom, 140);
    EXPECT_EQ(scroller.down.normalFrame, 3);
    EXPECT_EQ(scroller.bar.top, 46);
    EXPECT_EQ(scroller.bar.bottom, 124);
    const struct {
        int rows;
        uint8_t greyed;
        int32_t maximum;
    } cases[] = {{0, 1, 0}, {5, 1, 0}, {6, 0, 1}, {40, 0, 35}};
    for (const auto& c : cases) {
        Fill(c.rows);
        EXPECT_EQ(scroller.up.greyed, c.greyed) << c.rows;
        EXPECT_EQ(scroller.bar.greyed, c.greyed) << c.rows;
        EXPECT_EQ(scroller.bar.maximum, c.maximum) << c.rows;
    }
}

TEST_F(ScrolledListTest, ArrowsMoveARowOnTheirReleaseAndTheBarMovesTheList)
{
    ASSERT_TRUE(scroller.Create(list, &panel));
    Fill(40);
    const int32_t upX = 228, upY = 88, downY = 182;
    // A press shows the arrow pressed; a release elsewhere only lets it go.
    EXPECT_EQ(scroller.Press(upX, downY), ScrolledList::Hit::DownArrow);
    EXPECT_EQ(scroller.down.pressed, 1);
    EXPECT_EQ(scroller.Release(0, 0), ScrolledList::Hit::None);
    EXPECT_EQ(scroller.down.pressed, 0);
    EXPECT_EQ(list.topIndex, 0);
    scroller.Press(upX, downY);
    EXPECT_EQ(scroller.Release(upX, downY), ScrolledList::Hit::DownArrow);
    EXPECT_EQ(list.topIndex, 1);
    scroller.Press(upX, upY);
    scroller.Release(upX, upY);
    scroller.Press(upX, upY);
    scroller.Release(upX, upY);  // the list clamps at 0
    EXPECT_EQ(list.topIndex, 0);

    // Off the thumb, near the track's end: the list moves at once.
    EXPECT_EQ(scroller.Press(upX, 170), ScrolledList::Hit::Bar);
    EXPECT_FALSE(scroller.bar.Dragging());
    EXPECT_GT(list.topIndex, 25);
    // The bar follows the list when drawn.
    list.SetTopIndex(3);
    scroller.Draw(nullptr, 0, 0);
    EXPECT_EQ(scroller.bar.value, 3);

    // A row press selects it; greyed controls take nothing.
    EXPECT_EQ(scroller.Press(130, 80 + 5 + 20 + 2), ScrolledList::Hit::Row);
    EXPECT_EQ(list.selection, 4);
    Fill(2);
    EXPECT_EQ(scroller.Press(upX, upY), ScrolledList::Hit::None);
    EXPECT_EQ(scroller.up.pressed, 0);
}
