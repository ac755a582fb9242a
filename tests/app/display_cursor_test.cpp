// The drawn cursor in the running program: a pointer move reaches the
// display through the main window's handler and is shown at once through
// the primary surface.
#include "app/main_window.h"
#include "fake_shell.h"
#include "platform/input.h"
#include "render/display_fixture.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"
#include "ui/mouse_cursor.h"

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
