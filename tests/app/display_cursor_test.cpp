// The drawn cursor in the running program: a pointer move reaches the
// display through the main window's handler and is shown at once through
// the primary surface.
#include "app/game_controller.h"
#include "app/main_window.h"
#include "app/shell_services.h"
#include "files/file_link.h"
#include "map/hex_map.h"
#include "fake_shell.h"
#include "platform/input.h"
#include "render/display_fixture.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "ui/mouse_cursor.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayCursor, TheDrawnCursorFollowsThePointerThroughThePresentPath)
{
    FakeShell fake;
    TempDir dir;
    TerrainTextureChoiceGuard textures;
    ColourTables colours;
    SpriteManager sprites;
    sprites.SetProgramDirectory(dir.Path());
    // Cursor art whose `Normal` frame (22) is a 5 x 3 block.
    SpriteFileContents art;
    art.bounds = {0, 0, 4, 2};
    for (int i = 0; i < 64; ++i) art.colours[4 * i] = art.colours[4 * i + 1] = 31;
    art.frames.resize(23);
    art.frames[22] = sprite_test::PlainFrame(
        sprite_test::Rows(3, std::vector<uint32_t>{sprite_test::FiveWord({1, 1, 1, 1, 1})}), 0, 0);
    std::filesystem::path path;
    ASSERT_TRUE(sprites.GetSpriteFileName(path, int(DisplayManager::kCursorArt)));
    const auto bytes = EncodeSpriteFile(art);
    dir.Write(std::filesystem::relative(path, dir.Path()).string(), std::string(bytes.begin(), bytes.end()));

    MainWindow window;
    FakeScreen screen;
    DisplayManager display(window.GetWindow());
    display.SetDevice(&screen);
    InstallShellDisplayHost();
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    MouseCursor cursor;
    cursor.SetShape(MouseCursor::kNormal);
    cursor.hidden = 0;

    auto shown = [&](int32_t x, int32_t y) { return screen.shown[size_t(y) * 640 + size_t(x)]; };
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(100, 120));
    ASSERT_EQ(screen.presents, 1);
    EXPECT_NE(shown(102, 122), 0u);  // the hotspot puts the image 2 pixels in
    EXPECT_EQ(shown(101, 121), 0u);
    window.HandleMessage(platform::WM_MOUSEMOVE, 0, platform::MousePointParam(300, 200));
    EXPECT_EQ(screen.presents, 2);
    EXPECT_EQ(shown(102, 122), 0u);  // the old place is clean again
    EXPECT_NE(shown(302, 202), 0u);
    RemoveShellDisplayHost();
}

}  // namespace

namespace {

// A new map reaches the display through the shell's link: drawing resumes,
// the scroll limits and the terrain buffer follow the map and the view goes
// to (0, 0); the saved-game files read and set the view through theirs.
TEST(DisplayLinks, TheMapAndTheFilesPlaceTheView)
{
    TerrainTextureChoiceGuard textures;
    ColourTables colours;
    FakeScreen screen;
    DisplayManager display(nullptr);
    display.SetDevice(&screen);
    ASSERT_TRUE(display.SetDisplayMode(false, 16));
    InstallShellLinks();
    InstallProgramFileLink();
    display.suspended = 1;  // as a loader leaves it
    {
        HexMap map;
        ASSERT_TRUE(map.Create(2));
        EXPECT_EQ(display.suspended, 0);
        EXPECT_EQ(display.scrollLimits, (PixelRect{0, 0, 127 * 21, 128 * 12 - 78}));
        EXPECT_EQ(display.viewWorldRect.left, 0);
        EXPECT_EQ(display.viewWorldRect.top, 0);

        GetFileLink().SetViewOrigin(210, 120);
        int32_t view[4];
        GetFileLink().GetView(view);
        EXPECT_EQ(view[0], 210);
        EXPECT_EQ(view[1], 120);
        EXPECT_EQ(view[2], 210 + 448);
        const DisplayView shown = GetDisplayLink().GetView();
        EXPECT_EQ(shown.originX, 210);
        EXPECT_EQ(shown.firstRow, 10);
        EXPECT_EQ(shown.scrollX, 210);  // the last move
        // A changed hex reaches the whole-map buffer's column ranges.
        ASSERT_EQ(display.wholeMapBuffer, 1);
        map.InvalidateHex(map.GetCell(5, 9), 5, 9, 0);
        EXPECT_EQ(display.columnDirty[5], 1);
        EXPECT_EQ(display.columnFirstRow[5], 9);
    }
    delete GetTerrainTypeTable();
    SetFileLink(nullptr);
    SetShellLink(nullptr);
    SetDisplayLink(nullptr);
    SetInterfaceLink(nullptr);
    SetSoundLink(nullptr);
    SetSessionLink(nullptr);
    SetRedrawAllHandler(nullptr);
    RedrawAll = 0;
}

}  // namespace

TEST(ProgramFileLink, ALoadSwitchesTheEditorModesOff)
{
    MainWindow window;
    InstallProgramFileLink();
    window.SetLiquidMode(2);
    window.SetFloodLevel(40);
    GetFileLink().ClearEditorModes();
    EXPECT_EQ(window.GetLiquidMode(), 0);
    EXPECT_EQ(window.GetFloodLevel(), 0);
    window.SetTerrainEditMode(1);
    GetFileLink().ClearEditorModes();
    EXPECT_EQ(window.GetTerrainEditMode(), 0);
    SetFileLink(nullptr);
}
