// The fixed panels beside the view ask the display to copy their screen
// strips at the next present when they draw.
#include "in_game_fixture.h"

#include "render/display_surface.h"

#include <array>

namespace {

class PanelPresentTest : public InGameTest {
protected:
    PanelPresentTest()
    {
        MakeMap(2);
        // A constructor cannot use the ASSERT_ macros, since they return from the function, so a
        // failure here is reported but the test body still runs.
        EXPECT_TRUE(SetMode(16));
    }
};

}  // namespace

TEST_F(PanelPresentTest, TheResourceStripAndTheTribeListAskForTheirStrips)
{
    DisplaySurface surface;
    ASSERT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 640,
                               480, platform::PixelFormat::Rgb565));
    // Each panel must raise exactly one of the five requests, index 2 or index 3. Comparing the
    // whole array also catches a request for a strip that belongs to another panel.
    const struct {
        int16_t type;
        std::array<uint8_t, 5> requests;
    } cases[] = {{PANEL_RESOURCES, {0, 0, 1, 0, 0}}, {PANEL_TRIBE_LIST, {0, 0, 0, 1, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        UiPanel* panel = panels.FindPanel(c.type);
        if (!panel) panel = panels.OpenPanel(c.type);
        ASSERT_NE(panel, nullptr);
        display.regionPresentRequests.fill(0);
        // The first draw has the redraw flag down and must leave the cleared requests at 0. The
        // second differs only in the flag, so a request seen afterwards comes from the redraw.
        panel->SetNeedsRedraw(0);
        ASSERT_TRUE(surface.Lock());
        panel->Draw(-1, -1, 0, &surface, 0, 0);
        EXPECT_EQ(display.regionPresentRequests, (std::array<uint8_t, 5>{})) << "nothing to draw";
        panel->SetNeedsRedraw(1);
        panel->Draw(-1, -1, 0, &surface, 0, 0);
        surface.Unlock();
        EXPECT_EQ(display.regionPresentRequests, c.requests);
    }
}
