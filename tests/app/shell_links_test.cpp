// The shell's links: what the simulation's requests change in the shell.
#include "app/game_controller.h"
#include "app/shell_services.h"
#include "core/byte_io.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "net/net_session.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_frame_writer.h"
#include "render/sprite_manager.h"
#include "platform/temp_dir.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class ShellLinksTest : public ::testing::Test {
protected:
    void SetUp() override { InstallShellLinks(); }
    void TearDown() override
    {
        SetShellLink(nullptr);
        SetDisplayLink(nullptr);
        SetInterfaceLink(nullptr);
        SetSoundLink(nullptr);
        SetSessionLink(nullptr);
        SetRedrawAllHandler(nullptr);
        RedrawAll = 0;
    }
};

TEST_F(ShellLinksTest, TheRevealRequestIsTakenOnceAndTheHintsReachTheController)
{
    GameController controller;
    controller.revealMap = 1;
    EXPECT_TRUE(GetShellLink().TakeRevealMapRequest());
    EXPECT_EQ(controller.revealMap, 0);
    EXPECT_FALSE(GetShellLink().TakeRevealMapRequest());

    GetShellLink().MarkScenarioModified();
    EXPECT_EQ(controller.scenarioModified, 1);
    RedrawAll = 0;
    GetDisplayLink().FullRedraw();
    EXPECT_EQ(RedrawAll, 1);

    GetInterfaceLink().SetResearchUnavailable();
    EXPECT_EQ(controller.researchUnavailableA, 1);
    EXPECT_EQ(controller.researchUnavailableB, 1);
    EXPECT_EQ(controller.ritualsUnavailable, 0);
    GetInterfaceLink().SetRitualsUnavailable();
    EXPECT_EQ(controller.ritualsUnavailable, 1);
}

// A network game's "Reveal Map" reaches the world of every machine the same
// way: the session hands the game flag to the game at the start, and the
// world takes it at its first tick; a start without it leaves no request.
TEST_F(ShellLinksTest, TheSessionsRevealFlagBecomesTheWorldsRevealRequest)
{
    GameController controller;
    NetSessionHost* host = ShellSessionHost();
    ASSERT_NE(host, nullptr);
    for (const bool reveal : {true, false, true}) {
        SCOPED_TRACE(reveal);
        host->SetRevealMapRequest(reveal);
        EXPECT_EQ(GetShellLink().TakeRevealMapRequest(), reveal);
        EXPECT_FALSE(GetShellLink().TakeRevealMapRequest());
    }
    // A flag left from the host's own set-up screen does not outlive a
    // start whose session has the map hidden.
    controller.revealMap = 1;
    host->SetRevealMapRequest(false);
    EXPECT_FALSE(GetShellLink().TakeRevealMapRequest());
}

TEST_F(ShellLinksTest, SettingsComeFromTheControllerOrTheDefaults)
{
    // Without a controller the world sees the defaults, and no window, no
    // session: a request of the world changes nothing.
    EXPECT_EQ(GetShellLink().GameSpeedMs(), 100);
    EXPECT_EQ(GetShellLink().EffectsLevelSetting(), 2);
    EXPECT_FALSE(GetShellLink().TakeRevealMapRequest());
    EXPECT_FALSE(GetShellLink().TerrainEditMode());
    EXPECT_FALSE(GetShellLink().DisplayWindowExists());
    EXPECT_FALSE(GetSessionLink().NetworkGameOpen());

    GameController controller;
    controller.SetEffectsLevel(1, true);
    EXPECT_EQ(GetShellLink().EffectsLevelSetting(), controller.GetEffectsLevel());
    EXPECT_EQ(GetShellLink().GameSpeedMs(), controller.GetGameSpeed());
}

TEST_F(ShellLinksTest, DirtyMarksAndTerrainEdgesReachTheDisplay)
{
    // Without a display the requests change nothing and fail nothing.
    EXPECT_TRUE(GetDisplayLink().InsertTerrainEdge(0, 10, 0, 0, 0, 0));
    GetDisplayLink().MarkDirtyRect(0, 0, 10, 10);

    auto display = std::make_unique<DisplayManager>(nullptr);
    ColourTables colours;
    ASSERT_TRUE(display->SetDisplayMode(false, 16));
    DirtyRectGrid& grid = display->viewClip.grid;
    grid.ClearLayer(DirtyRectGrid::kCurrentLayerAlias);
    GetDisplayLink().MarkDirtyRect(40, 40, 50, 50);
    EXPECT_EQ(grid.LayerRow(DirtyRectGrid::kCurrentLayerAlias, 1), 0x2u);

    EXPECT_EQ(display->rowSegments.BucketCount(), 128);
    GetDisplayLink().ResetTerrainEdges(300);
    EXPECT_TRUE(GetDisplayLink().InsertTerrainEdge(299, 60, 50, 40, 1, 0));
    EXPECT_FALSE(GetDisplayLink().InsertTerrainEdge(300, 60, 50, 40, 1, 0));
    EXPECT_EQ(display->rowSegments.TotalCount(), 1);
    GetDisplayLink().RemoveTerrainEdge(299, 60);
    EXPECT_EQ(display->rowSegments.TotalCount(), 0);

    // A restored surface asks for the whole picture again.
    DisplaySurface surface;
    ASSERT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 4, 4,
                               platform::PixelFormat::Rgb565));
    RedrawAll = 0;
    surface.surface->SetLostForTest();
    EXPECT_TRUE(surface.Lock());
    EXPECT_EQ(RedrawAll, 1);
}

TEST_F(ShellLinksTest, ALoadedMapOrAChangedFogHasItsTerrainDrawnWhole)
{
    auto display = std::make_unique<DisplayManager>(nullptr);
    ColourTables colours;
    ASSERT_TRUE(display->SetDisplayMode(false, 16));
    std::vector<uint8_t> saved;  // a saved game's map, twice as wide
    {
        HexMap wide;
        ASSERT_TRUE(wide.Create(3));
        ByteWriter out;
        ASSERT_TRUE(wide.WriteMap(out));
        saved = out.Take();
    }

    // The game before: its whole map is in the buffer, drawn.
    auto played = std::make_unique<HexMap>();
    ASSERT_TRUE(played->Create(2));
    ASSERT_EQ(display->wholeMapBuffer, 1);
    ASSERT_EQ(display->columnCount, 128);
    // The local fog set anew for the player a network game gives this
    // machine marks no hex: the whole terrain is drawn again.
    display->redrawAllTerrain = 0;
    GetDisplayLink().FullRedraw();
    EXPECT_EQ(display->redrawAllTerrain, 1);

    // A saved game loaded next: a buffer for its own map, drawn whole.
    display->redrawAllTerrain = 0;
    played.reset();
    auto loaded = std::make_unique<HexMap>();
    ByteReader in(saved);
    ASSERT_TRUE(loaded->ReadMap(in));
    EXPECT_EQ(display->columnCount, 256);
    EXPECT_EQ(display->terrainBufferRect.right, 256 * 21);
    EXPECT_EQ(display->redrawAllTerrain, 1);
    loaded.reset();
    delete GetTerrainTypeTable();
}

TEST_F(ShellLinksTest, SpriteBoxesImagesAndTheScrollComeFromTheDisplay)
{
    int32_t box[4] = {};
    EXPECT_FALSE(GetDisplayLink().GetSpriteBox(272, box)) << "no sprite manager";
    TempDir dir;
    SpriteFileContents contents;
    contents.bounds = {-10, -20, 9, -1};
    using sprite_writer::RunsWord;
    contents.frames = {sprite_writer::PlainFrame(sprite_writer::Rows(3, {RunsWord({4, true, 0, 7}, {})}), -2, -3)};
    std::filesystem::create_directories(dir.Path() / "Art" / "Effects");
    const auto bytes = EncodeSpriteFile(contents);
    std::ofstream(dir.Path() / "Art" / "Effects" / "hex.sprt", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    ASSERT_TRUE(GetDisplayLink().GetSpriteBox(272, box));
    EXPECT_EQ((std::vector<int32_t>{box[0], box[1], box[2], box[3]}), (std::vector<int32_t>{-10, -20, 10, 0}));
    ASSERT_TRUE(GetDisplayLink().GetSpriteExtraBox(272, box));
    EXPECT_EQ(box[2], 10);
    int32_t rect[4] = {};
    ASSERT_TRUE(GetDisplayLink().GetSpriteImageRect(272, 0, rect));
    EXPECT_EQ((std::vector<int32_t>{rect[0], rect[1], rect[2], rect[3]}), (std::vector<int32_t>{-2, -3, 4, 3}));
    EXPECT_FALSE(GetDisplayLink().GetSpriteImageRect(272, 1, rect)) << "past the sprite's images";
    EXPECT_EQ(rect[2], 0);
    EXPECT_FALSE(GetDisplayLink().GetSpriteBox(281, box)) << "an id without a file";
    // The image's drawn pixels, from the sprite's anchor: 4 x 3 from (-2, -3).
    struct Point {
        int32_t image, x, y;
        bool drawn;
    } const points[] = {{0, -2, -3, true}, {0, 1, -1, true},  {0, 2, -3, false}, {0, -3, -2, false},
                        {0, -2, 0, false}, {1, -2, -3, false}, {0, -2, -4, false}};
    for (const Point& p : points)
        EXPECT_EQ(GetDisplayLink().IsOpaqueSpritePoint(272, p.image, p.x, p.y), p.drawn)
            << p.image << " " << p.x << "," << p.y;

    auto display = std::make_unique<DisplayManager>(nullptr);
    display->scrollDelta[0] = 8, display->scrollDelta[1] = -12;
    const DisplayView view = GetDisplayLink().GetView();
    EXPECT_EQ(view.scrollX, 8);
    EXPECT_EQ(view.scrollY, -12);
    EXPECT_EQ(view.firstRow, display->GetVisibleHexRect().top) << "before the first frame";
    // Once a frame has worked out the visible hexes, their first row.
    display->visibleHexes[1] = 17;
    EXPECT_EQ(GetDisplayLink().GetView().firstRow, 17);
}

}  // namespace
