// The side bar follows the selection: growing it from none or one object
// turns the side bar to its selection page.
#include "app/main_window.h"
#include "ui/in_game_fixture.h"

namespace {

class SelectionPageTest : public InGameTest {
protected:
    SelectionPageTest()
    {
        MakeMap(2);
        EXPECT_TRUE(SetMode(16));
        bar = Bar();
        EXPECT_NE(bar, nullptr);
    }
    SideBar* bar = nullptr;
};

}  // namespace

TEST_F(SelectionPageTest, GrowingASmallSelectionShowsTheSelectionPage)
{
    MainWindow window;
    PageUnit& unit = Add(3, 0, 1);
    const struct {
        int32_t before, count;
        bool sound;
        int32_t page;
    } cases[] = {
        {0, 1, true, 0},   // the first object selected
        {1, 2, true, 0},   // from one to two
        {2, 3, true, 2},   // a larger selection leaves the page
        {0, 1, false, 2},  // a quiet change leaves it too
        {3, 0, true, 2},   // nothing selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.count));
        bar->SelectPage(2);
        window.selectedCount = c.before;
        window.SetSelectionCount(c.count, c.count == 1 ? &unit : nullptr, c.sound);
        EXPECT_EQ(bar->activePage, c.page);
    }
}
