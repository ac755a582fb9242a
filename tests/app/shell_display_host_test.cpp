// The display reads the main window through the shell's host: the line of
// hexes being laid and the hex under the pointer (heights counted) shape the
// frame's outlines, and a running scroll makes the frame present the whole
// view.
#include "app/debug_window.h"
#include "app/main_window.h"
#include "map/hex_map.h"
#include "map/placement_result_id.h"
#include "map/terrain_type_table.h"
#include "render/display_fixture.h"
#include "support/fake_links.h"
#include "ui/mouse_cursor.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

class ShellDisplayHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        gs->localPlayer = 1;
        gs->mode = kModeRunning;
        ASSERT_TRUE(map.Create(2));
        for (int32_t r = 0; r < map.height; ++r)
            for (int32_t c = 0; c < map.width; ++c) {
                map.GetCell(c, r)->SetHeight(0);
                map.GetCell(c, r)->SetExploredMask(0xFF);
            }
        InstallShellDisplayHost();
        display.SetDevice(&screen);
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        display.ResetScrollLimits();
        display.SetViewOrigin(0, 0);
        cursor.SetShape(0);
    }
    void TearDown() override
    {
        display.ReleaseDisplay(false);
        RemoveShellDisplayHost();
        SetGamestate(nullptr);
        gs.reset();
        delete GetTerrainTypeTable();
    }

    FakeLinks links;
    TerrainTextureChoiceGuard textures;
    ColourTables colours;
    std::unique_ptr<Gamestate> gs;
    HexMap map;
    FakeScreen screen;
    DisplayManager display{nullptr};
    MainWindow window;
    MouseCursor cursor;
};

TEST_F(ShellDisplayHostTest, TheOutlinesRunAlongTheWindowsLineToTheRaisedHexUnderThePointer)
{
    // Hex (10, 14) stands 48 high: the pointer just below its raised top
    // points at it, not at the flat hex (10, 10) drawn at that height.
    map.GetCell(10, 14)->SetHeight(48);
    window.pointerX = display.viewRect.left + 10 * 21;
    window.pointerY = display.viewRect.top + 14 * 12 - 48 + 3;
    window.placementMode = 1;
    window.lineStarted = 1;
    window.lineCount = 1;
    window.hexList[0] = ViewHex{10, 10, 0};
    cursor.previewSize = 1;
    cursor.previewVerdict = ToUnderlying(PlacementResultId::LevelSite);

    const DisplayManager::OutlinePlan plan = display.PlanHexOutlines();
    ASSERT_TRUE(plan.runs);
    std::vector<std::pair<int32_t, int32_t>> hexes;
    for (const HexPos& h : plan.hexes) hexes.push_back({h.col, h.row});
    EXPECT_EQ(hexes, (std::vector<std::pair<int32_t, int32_t>>{{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}}));

    // Without a line, the footprint sits on the hex under the pointer alone.
    window.lineStarted = 0;
    const DisplayManager::OutlinePlan single = display.PlanHexOutlines();
    ASSERT_EQ(single.hexes.size(), 1u);
    EXPECT_EQ(single.hexes[0].col, 10);
    EXPECT_EQ(single.hexes[0].row, 14);
    // Out of placement mode nothing is outlined.
    window.placementMode = 0;
    EXPECT_FALSE(display.PlanHexOutlines().runs);
}

TEST_F(ShellDisplayHostTest, WhileTheViewScrollsEachFramePresentsTheWholeView)
{
    auto composedCount = [&] {
        display.presentRectCount = 0;
        display.viewClip.grid.MarkDirty(64, 32, 96, 64, false);
        display.ComposeFrame(&display.Surface(SURFACE_BACK));
        return display.presentRectCount;
    };
    composedCount();  // the first frame redraws everything
    EXPECT_GT(composedCount(), 0);
    const int32_t right[2] = {1, 0};
    window.UpdateEdgeScroll(false, right);
    EXPECT_EQ(composedCount(), -1);
    // Once the scroll state is reset, only the changed cells are presented.
    window.StopScroll();
    EXPECT_GT(composedCount(), 0);
}

// The text the screens and the status line show from the debug window is its
// command line, never its log: the start-up lines stay in the log.
TEST_F(ShellDisplayHostTest, TheScreensShowTheDebugCommandLineNotTheLog)
{
    DebugWindow debug;
    ASSERT_EQ(GetDebugWindow(), &debug);
    debug.Print("Creating Direct Sound Objects.\n");
    debug.Print("Game ready to go.\n");
    std::string text = "left over";
    EXPECT_TRUE(GetDisplayHost().DebugText(text));
    EXPECT_EQ(text, "");
    debug.SubmitInputLine("help");
    EXPECT_TRUE(GetDisplayHost().DebugText(text));
    EXPECT_EQ(text, "help");
}

}  // namespace

TEST_F(ShellDisplayHostTest, TheEditorLineShowsTheLiquidItPaintsOrFloods)
{
    window.terrainEditMode = 1;
    window.liquidMode = 3;
    EditorStatus e = GetDisplayHost().Editor();
    EXPECT_EQ(e.liquidMode, 3);
    EXPECT_EQ(e.paintLiquid, 3);
    EXPECT_EQ(e.floodLiquid, 0);
    window.floodLevel = 40;
    e = GetDisplayHost().Editor();
    EXPECT_EQ(e.floodLiquid, 40);
    EXPECT_EQ(e.paintTerrainType, 0);  // no editor operation chooses one
}
