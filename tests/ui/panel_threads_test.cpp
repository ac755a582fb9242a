// The panel manager with its real neighbours: the frame path, the game state's
// pause levels, and both threads at once.
#include "core/world_lock.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// Closes itself when a left release lands on it.
class ClosingPanel : public UiPanel {
public:
    int32_t OnLButtonUp(int32_t, int32_t, uint8_t outside) override { return outside ? kNotHandled : kClosePanel; }
    int32_t OnKey(int32_t key, int32_t, int32_t, uint8_t) override { return key == 27 ? kClosePanel : kNotHandled; }
};

class PanelWorldTest : public ::testing::Test {
protected:
    PanelWorldTest()
    {
        for (int16_t type : {PANEL_PLAIN, PANEL_MESSAGE_LOG}) {
            panels.Factory().Register<ClosingPanel>(type, [](ClosingPanel& panel, const PanelOpenArgs& args) {
                if (args.extra) panel.SetModal(1);
                return panel.Create(args.type, args.rect, nullptr, 0, 0);
            });
        }
    }

    DisplayManager display{nullptr};
    SpriteManager sprites;
    PanelManager panels;
};

}  // namespace

TEST_F(PanelWorldTest, TheFrameDrawsThePanelsSoTheyTakeEvents)
{
    const UiRect rect{10, 10, 50, 50};
    UiPanel* panel = panels.OpenPanel(PANEL_PLAIN, &rect);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->drawn, 0);
    ColourTables colours;
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    display.RenderFrame();
    EXPECT_EQ(panel->drawn, 1);
    EXPECT_TRUE(panels.OnLButtonUp(20, 20));
    EXPECT_EQ(panels.FindPanel(PANEL_PLAIN), nullptr);
}

TEST_F(PanelWorldTest, ModalPanelsPauseTheGameAndClosingAnyPanelResumesIt)
{
    Gamestate state;
    state.SetMode(kModeRunning, false);
    SetGamestate(&state);
    UiPanel* dialog = panels.OpenPanel(PANEL_PLAIN, nullptr, nullptr, 0, 1);
    EXPECT_EQ(state.GetMode(), kModePaused);
    // Closing a panel that is not modal under the dialog also asks for play,
    // and the game runs again beneath the dialog.
    panels.DestroyPanel(panels.OpenPanel(PANEL_PLAIN));
    EXPECT_EQ(state.GetMode(), kModeRunning);
    panels.DestroyPanel(dialog);
    EXPECT_EQ(state.GetMode(), kModeRunning);
    EXPECT_EQ(panels.ModalCount(), 0);

    // Front-end screens are refused while the game exists.
    EXPECT_EQ(panels.OpenPanel(PANEL_MAIN_MENU), nullptr);
    SetGamestate(nullptr);
}

TEST_F(PanelWorldTest, TheGameThreadOpensAndClosesWhileTheWindowThreadDrawsAndRoutes)
{
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; i < 3000; ++i) {
            std::lock_guard<WorldLockType> world(WorldLock);
            const int32_t x = (i * 37) % 600, y = (i * 53) % 440;
            const UiRect rect{x, y, x + 40, y + 40};
            switch (i % 7) {
            case 0: panels.CloseAllExcept(int16_t(i % 2 ? PANEL_LOADING : -1)); break;
            case 1: panels.DestroyPanel(panels.FindPanel(PANEL_PLAIN)); break;
            case 2:
                panels.OpenPanel(PANEL_LOADING);
                panels.OpenPanel(PANEL_MESSAGE_LOG, &rect);
                break;
            case 3: panels.SetLoadingProgress(float(i % 100) / 100); break;
            case 4: panels.OpenPanel(PANEL_PLAIN, &rect, nullptr, 0, 1); break;
            default: panels.OpenPanel(PANEL_PLAIN, &rect); break;
            }
            // The per-tick refresh of fixed panels the window thread may close.
            panels.RedrawMessageLog();
            panels.RefreshFixedPanels();
        }
        done = true;
    });
    int frames = 0;
    for (int i = 0; !done || i < 100; ++i) {
        display.RenderFrame();
        ++frames;
        std::lock_guard<WorldLockType> world(WorldLock);
        const int32_t x = (i * 41) % 640, y = (i * 29) % 480;
        panels.OnLButtonDown(x, y);
        panels.OnLButtonUp(x, y);
        panels.OnRButtonUp(x, y);
        panels.OnKey(x, y, i % 3 ? 13 : 27);
    }
    game.join();

    // The counts agree with what is left open.
    int32_t modal = 0;
    for (int slot = 0; slot < PanelManager::kSlots; ++slot)
        if (UiPanel* panel = panels.PanelInSlot(slot)) modal += panel->modal;
    EXPECT_EQ(panels.ModalCount(), modal);
    EXPECT_GT(frames, 0);
}
