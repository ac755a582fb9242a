/*
 * Checks the list box as a user drives it: rows are added, keys and clicks move the selection and
 * the top index, and drawing turns those two and the pointer into red rows. The selection and the
 * top index are separate state, so paging can scroll the selected row out of sight. The list owns
 * its rows until RemoveAt hands one back. Pointer positions come from the services object, not
 * from Draw's arguments, and drawn results are read from art.drawn.
 */
#include "fake_art.h"
#include "panel_fixture.h"

#include "platform/input.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/text_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A row that counts its destruction.
class CountedItem : public ListBoxItem {
public:
    // The counter belongs to the test and is held by pointer, so it must outlive the row and the
    // list that owns it.
    CountedItem(const char* text, int* destroyed) : ListBoxItem(text), destroyed_(destroyed) {}
    ~CountedItem() override { ++*destroyed_; }

private:
    int* destroyed_;
};

class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest()
    {
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 1 + 2 * font, 6 + 2 * font, 10);
        art.AddFrame(320, 0, 210, 110);
        parent.left = 100;
        parent.top = 100;
    }

    // A list at (10, 20) in the panel showing `visible` rows, with `texts`.
    void Fill(ListBox& list, int32_t visible, const std::vector<std::string>& texts)
    {
        // The box needs 10 beyond its rows of 20, so five visible rows make it 110 high. A failed
        // ASSERT here leaves only Fill, not the calling test.
        ASSERT_TRUE(list.Create(UiRect{10, 20, 220, 20 + 10 + 20 * visible}, &parent));
        list.artId = 320;
        for (const std::string& t : texts) ASSERT_TRUE(list.AddItem(std::make_unique<ListBoxItem>(t.c_str())));
    }
    static std::vector<std::string> Rows(int n)
    {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back("row " + std::to_string(i));
        return out;
    }

    FakeArt art;
    FakePanelServices services;
    UiPanel parent;
    int surfaceBytes = 0;
    DisplaySurface* surface = reinterpret_cast<DisplaySurface*>(&surfaceBytes);
};

}  // namespace

TEST_F(ListBoxTest, OperationsMoveTheSelectionAndTheTopIndex)
{
    enum Kind { Select, Top, Ensure, Page, Key };
    // The operations of a case run in order on one list, so each expected pair also depends on the
    // steps before it. An argument is a row for Select, Top and Ensure, a direction for Page and a
    // key code for Key.
    struct Op {
        Kind kind;
        int32_t arg;
        int32_t selection, top;  // after the operation
    };
    // With 30 rows and 10 visible the top index stops at 20. Ensure 25 scrolls just far enough to
    // make it the last visible row, 25 - 9 = 16; row 20 is then in view and nothing moves; row 3
    // lies above and becomes the top. The page keys move the top index by 10 and leave the
    // selection alone. On an empty list selecting 5 gives -1, the count less one, but selecting -1
    // gives 0.
    const struct {
        const char* what;
        int rows, visible;
        std::vector<Op> ops;
    } cases[] = {
        {"empty", 0, 5, {{Select, 5, -1, 0}, {Select, -1, 0, 0}, {Key, int32_t(VK_DOWN), -1, 0}}},
        {"all rows fit", 3, 10, {{Top, 2, -1, 0}, {Top, 1, -1, 0}, {Key, int32_t(VK_NEXT), -1, 0}}},
        {"long list",
         30,
         10,
         {{Top, 25, -1, 20},
          {Top, -3, -1, 0},
          {Ensure, 25, -1, 16},
          {Ensure, 20, -1, 16},
          {Ensure, 3, -1, 3},
          {Ensure, -1, -1, 0},
          {Page, 1, -1, 10},
          {Page, 1, -1, 20},
          {Page, 1, -1, 20},
          {Page, 0, -1, 20},
          {Page, -1, -1, 10}}},
        {"navigation keys",
         30,
         10,
         {{Key, int32_t(VK_DOWN), 0, 0},
          {Key, int32_t(VK_UP), 0, 0},
          {Key, int32_t(VK_END), 29, 20},
          {Key, int32_t(VK_DOWN), 29, 20},
          {Key, int32_t(VK_PRIOR), 29, 10},
          {Key, int32_t(VK_HOME), 0, 0},
          {Key, int32_t(VK_NEXT), 0, 10},
          {Select, 100, 29, 20},
          {Select, 12, 12, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ListBox list;
        Fill(list, c.visible, Rows(c.rows));
        EXPECT_EQ(list.visibleRows, c.visible);
        for (size_t i = 0; i < c.ops.size(); ++i) {
            const Op& op = c.ops[i];
            switch (op.kind) {
            case Select: list.SetSelection(op.arg); break;
            case Top: list.SetTopIndex(op.arg); break;
            case Ensure: list.EnsureVisible(op.arg); break;
            case Page: list.ScrollPage(op.arg); break;
            // The navigation keys are taken even when they change nothing, as on an empty list or
            // at the last row.
            case Key: EXPECT_TRUE(list.OnKey(op.arg)); break;
            }
            EXPECT_EQ(list.selection, op.selection) << "step " << i;
            EXPECT_EQ(list.topIndex, op.top) << "step " << i;
        }
    }
}

TEST_F(ListBoxTest, FirstCharacterSearchSkipsLockedRows)
{
    ListBox list;
    Fill(list, 5, {"Bob", "apple", "Art", "7 seas", "beta"});
    EXPECT_TRUE(list.OnKey('A'));
    EXPECT_EQ(list.selection, 1);
    // The search starts from the top rather than after the selection: from row 1, 'B' finds "Bob"
    // in row 0 and not "beta" in row 4. Case does not matter, as 'A' finds "apple".
    EXPECT_TRUE(list.OnKey('B'));
    EXPECT_EQ(list.selection, 0);
    EXPECT_TRUE(list.OnKey('7'));
    EXPECT_EQ(list.selection, 3);
    EXPECT_FALSE(list.OnKey('9'));
    EXPECT_EQ(list.selection, 3);
    EXPECT_FALSE(list.OnKey(int32_t(VK_RETURN)));
    EXPECT_FALSE(list.OnKey(int32_t(VK_OEM_PERIOD)));

    list.SetSelection(0);
    // The pointer is fetched while the row is unlocked, because GetItem gives null for a locked
    // one.
    ListBoxItem* bob = list.GetItem(0);
    ASSERT_NE(bob, nullptr);
    bob->locked = 1;
    EXPECT_EQ(list.GetItem(0), nullptr);
    EXPECT_EQ(list.GetItemText(0), nullptr);
    EXPECT_EQ(list.GetSelectedItem(), nullptr);
    EXPECT_TRUE(list.OnKey('B'));
    EXPECT_EQ(list.selection, 4);
    EXPECT_STREQ(list.GetSelectedItem()->Text(), "beta");
    EXPECT_EQ(list.GetItem(5), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST_F(ListBoxTest, RowsGrowByFiveAndAreOwnedByTheList)
{
    // Declared outside the inner block so that it is still there when the list's destructor adds
    // the last count.
    int destroyed = 0;
    {
        ListBox list;
        ASSERT_TRUE(list.Create(UiRect{0, 0, 200, 110}, &parent));
        EXPECT_EQ(list.flags, 0x21u);
        EXPECT_EQ(list.rowWidth, 190);
        EXPECT_EQ(list.visibleRows, 5);
        EXPECT_EQ(list.Capacity(), 5u);
        for (int i = 0; i < 11; ++i) {
            ASSERT_TRUE(list.AddItem(std::make_unique<CountedItem>(std::to_string(i).c_str(), &destroyed)));
            // Capacity grows only when a row no longer fits: the sixth row raises it from 5 to 10
            // and the eleventh to 15.
            EXPECT_EQ(list.Capacity(), i < 5 ? 5u : i < 10 ? 10u : 15u);
        }
        for (int i = 0; i < 11; ++i) EXPECT_STREQ(list.GetItemText(i), std::to_string(i).c_str());
        EXPECT_FALSE(list.AddItem(nullptr));

        // Removing takes a row out without destroying it; the selection stays.
        list.SetSelection(3);
        std::unique_ptr<ListBoxItem> removed = list.RemoveAt(3);
        ASSERT_NE(removed, nullptr);
        EXPECT_STREQ(removed->Text(), "3");
        EXPECT_EQ(destroyed, 0);
        // The selection is an index, not a link to a row, so after the removal 3 means the row
        // that moved up, "4".
        EXPECT_EQ(list.selection, 3);
        EXPECT_STREQ(list.GetItemText(3), "4");
        // Ten rows are left, 0 to 9, so index 10 is past the end.
        EXPECT_EQ(list.RemoveAt(10), nullptr);
        removed.reset();
        EXPECT_EQ(destroyed, 1);

        // Clear destroys every row, locked ones too, and leaves the selection.
        list.GetItem(0)->locked = 1;
        list.Clear();
        // One row was destroyed through removed and ten by Clear. The row added next brings the
        // total to 12 when the list goes.
        EXPECT_EQ(destroyed, 11);
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.selection, 3);
        // The selection left at 3 points past the end of the empty list, and the lookup answers
        // null instead of failing.
        EXPECT_EQ(list.GetSelectedItem(), nullptr);
        ASSERT_TRUE(list.AddItem(std::make_unique<CountedItem>("x", &destroyed)));
    }
    EXPECT_EQ(destroyed, 12);  // the list's destruction destroys its rows
}

TEST_F(ListBoxTest, CountStopsAtTheSixteenBitLimitAndRowTextsAreCut)
{
    ListBox list;
    ASSERT_TRUE(list.Create(UiRect{0, 0, 200, 110}, &parent));
    for (uint32_t i = 0; i < ListBox::kMaxRows; ++i) ASSERT_TRUE(list.AddItem(std::make_unique<ListBoxItem>("r")));
    EXPECT_FALSE(list.AddItem(std::make_unique<ListBoxItem>("one too many")));
    EXPECT_EQ(list.GetCount(), 65535);
    // The request is clamped at full width: cut to sixteen bits, 70000 would have become 4464 and
    // chosen a wrong row.
    list.SetSelection(70000);
    EXPECT_EQ(list.selection, 65534);

    const std::string longText(300, 'x');
    ListBoxItem item(longText.c_str());
    EXPECT_EQ(std::string(item.Text()), std::string(200, 'x'));
    // Null text is ignored, so the 200 characters kept from the longer text remain.
    item.SetText(nullptr);
    EXPECT_EQ(std::string(item.Text()).size(), 200u);
    item.SetText("short");
    EXPECT_STREQ(item.Text(), "short");
}

TEST_F(ListBoxTest, RowAtPointCountsFromTheTopIndex)
{
    ListBox list;
    Fill(list, 5, Rows(3));  // the box spans (110, 120)-(320, 230)
    // Rows start 5 below the top edge and are 20 high, so 145 gives (145 - 125) / 20 = 1. The 5
    // above the first row count as row 0, and both the top and bottom edges belong to the box. The
    // row count is not consulted: 230 gives 5 although there are three rows, so callers must
    // expect a row that does not exist.
    const struct {
        int32_t y, row;
    } cases[] = {{120, 0}, {124, 0}, {125, 0}, {144, 0}, {145, 1}, {224, 4}, {230, 5}, {231, -1}, {119, -1}};
    for (const auto& c : cases) EXPECT_EQ(list.RowAtPoint(200, c.y), c.row) << c.y;
    EXPECT_EQ(list.RowAtPoint(321, 150), -1);
    list.SetSelection(list.RowAtPoint(200, 230));
    EXPECT_EQ(list.selection, 2);  // clamped to the last row

    ListBox longList;
    Fill(longList, 5, Rows(30));
    longList.SetTopIndex(10);
    // The pointer is on the second visible row, so the answer is 10 + 1.
    EXPECT_EQ(longList.RowAtPoint(200, 145), 11);
}

TEST_F(ListBoxTest, DrawShowsTheVisibleRowsWithTheSelectedAndHotRowsInRed)
{
    ListBox list;
    Fill(list, 3, Rows(6));
    list.GetItem(4)->locked = 1;  // drawn like the others
    list.SetTopIndex(2);
    list.SetSelection(3);
    services.pointerX = 200;
    services.pointerY = 125 + 2 * 20 + 3;  // the third visible row, row 4
    list.greyed = 1;                         // looks like any other list
    list.Draw(surface, 0, 0, 0);
    ASSERT_FALSE(art.drawn.empty());
    EXPECT_EQ(art.drawn[0].sprite, 320);
    EXPECT_EQ(art.drawn[0].frame, 0);
    EXPECT_EQ(art.drawn[0].x, 110);
    // Each row: "row N" at (120, 135 + 20k), red when selected or hot.
    std::vector<std::pair<int32_t, FrameColours>> rowStarts;
    // Each text "row N" holds a single 'r', so its glyph marks where a row starts and what colour
    // the row has.
    for (const auto& d : art.drawn)
        if (d.frame == 'r') rowStarts.push_back({d.y, d.colours});
    ASSERT_EQ(rowStarts.size(), 3u);
    EXPECT_EQ(rowStarts[0], std::make_pair(135, FrameColours::Own));
    EXPECT_EQ(rowStarts[1], std::make_pair(155, FrameColours::Red));
    EXPECT_EQ(rowStarts[2], std::make_pair(175, FrameColours::Red));
    EXPECT_EQ(art.DrawnFrames(), "#row 2row 3row 4");

    // With hot tracking off the row under the pointer stays plain, and only the selected one is
    // red.
    list.hotTrack = 0;
    art.drawn.clear();
    list.Draw(surface, 0, 0, 0);
    int red = 0;
    for (const auto& d : art.drawn) red += d.frame == 'r' && d.colours == FrameColours::Red;
    EXPECT_EQ(red, 1);

    ListBox empty;
    Fill(empty, 3, {});
    art.drawn.clear();
    empty.Draw(surface, 0, 0, 0);
    ASSERT_EQ(art.drawn.size(), 1u);
    EXPECT_EQ(art.drawn[0].sprite, 320);
    empty.hidden = 1;
    art.drawn.clear();
    empty.Draw(surface, 0, 0, 0);
    EXPECT_TRUE(art.drawn.empty());
}

// A click chooses a row and keys walk on from it: the row that scrolls under
// the still pointer is not lit as well, until the pointer moves again.
TEST_F(ListBoxTest, KeysThatMoveTheListLeaveOnlyTheSelectedRowLitUntilThePointerMoves)
{
    ListBox list;
    Fill(list, 3, Rows(12));
    services.pointerX = 200;
    services.pointerY = 125 + 3;  // on the first visible row
    // Clears the record and draws once, then returns the heights of the red rows from the top
    // down. Drawing is also when the list notices that the pointer has moved, so each call is a
    // step of the test and not just a look at it.
    auto redRows = [&] {
        art.drawn.clear();
        list.Draw(surface, 0, 0, 0);
        std::vector<int32_t> ys;
        for (const auto& d : art.drawn)
            if (d.frame == 'r' && d.colours == FrameColours::Red) ys.push_back(d.y);
        return ys;
    };
    list.SetSelection(list.RowAtPoint(services.pointerX, services.pointerY));
    EXPECT_EQ(redRows(), std::vector<int32_t>{135});  // chosen and under the pointer: one row
    // Ten steps from row 0 reach row 10. With three rows visible it sits on the last line, so the
    // top index is 10 - 2 = 8 and its text is at 135 + 2 * 20 = 175.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(list.OnKey(VK_DOWN));
    ASSERT_EQ(list.selection, 10);
    ASSERT_EQ(list.topIndex, 8);
    EXPECT_EQ(redRows(), std::vector<int32_t>{175});  // row 10 alone; row 8 lies under the pointer
    EXPECT_EQ(redRows(), std::vector<int32_t>{175});  // and stays so while the pointer rests
    services.pointerY += 1;
    EXPECT_EQ(redRows(), (std::vector<int32_t>{135, 175}));  // the pointer moved: its row is lit again

    // Every key that moves the list does the same: a page up (the selection
    // out of sight, row 5 under the pointer)...
    ASSERT_TRUE(list.OnKey(VK_PRIOR));
    // The page moves the top from 8 to 5, showing rows 5 to 7, so the selected row 10 has no line
    // to be red on.
    ASSERT_EQ(list.topIndex, 5);
    EXPECT_TRUE(redRows().empty());
    // ...and a first letter (row 0 chosen, row 1 under the pointer).
    services.pointerY = 125 + 20 + 3;
    EXPECT_EQ(redRows(), std::vector<int32_t>{155});
    ASSERT_TRUE(list.OnKey('R'));
    ASSERT_EQ(list.selection, 0);
    ASSERT_EQ(list.topIndex, 0);
    EXPECT_EQ(redRows(), std::vector<int32_t>{135});
    // A key the list does not take leaves the pointer's row lit.
    services.pointerY += 1;
    EXPECT_EQ(redRows(), (std::vector<int32_t>{135, 155}));
    EXPECT_FALSE(list.OnKey('Q'));
    EXPECT_EQ(redRows(), (std::vector<int32_t>{135, 155}));
}
