// What the panels ask of the display through the real panel services: the
// world view's corner, overlay marks in the dirty grid and the refresh of
// the border regions.
#include "render/display_fixture.h"
#include "ui/toolkit/panel_services.h"

#include <gtest/gtest.h>

TEST(PanelServicesOnTheDisplay, TheViewCornerDirtyMarksAndBorderRefreshesReachTheDisplay)
{
    PanelServices services;
    int32_t left = 0, top = 0;
    services.WorldViewOrigin(left, top);
    EXPECT_EQ(left, 176) << "without a display, the usual corner";
    EXPECT_EQ(top, 16);
    services.MarkOverlayDirty(0, 0, 10, 10);  // nothing to mark, nothing fails
    services.RaiseBorderRefreshes();

    ColourTables colours;
    DisplayManager display{nullptr};
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    display.viewRect = {200, 24, 600, 456};
    services.WorldViewOrigin(left, top);
    EXPECT_EQ(left, 200);
    EXPECT_EQ(top, 24);

    DirtyRectGrid& grid = display.viewClip.grid;
    grid.ClearLayer(DirtyRectGrid::kOverlayLayerAlias);
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    services.MarkOverlayDirty(40, 40, 50, 50);
    EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kOverlayLayerAlias, 1), 0x2u);
    EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 1), 0u) << "the overlay layer only";

    display.regionPresentRequests.fill(0);
    services.RaiseBorderRefreshes();
    for (uint8_t request : display.regionPresentRequests) EXPECT_EQ(request, 1);
}
