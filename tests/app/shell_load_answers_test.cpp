// The shell's answers to a scenario or saved-game load: what it makes of the
// sprite manager, and the session's player slots a network game fits onto
// the scenario.
#include "app/game_controller.h"
#include "app/shell_services.h"
#include "files/file_link.h"
#include "net/net_session.h"
#include "platform/temp_dir.h"
#include "render/sprite_frame_writer.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class ProgramFileLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProgramFileLink();
        sprites.SetProgramDirectory(dir.Path());
    }
    void TearDown() override
    {
        SetFileLink(nullptr);
        // Unloading renews the cursor; the program keeps it, a test not.
        delete MouseCursor::Get();
    }

    // The sprite file of a fixed id under its data path.
    void Write(const char* relative)
    {
        SpriteFileContents contents;
        contents.bounds = {-2, -2, 1, 1};
        using sprite_writer::RunsWord;
        contents.frames = {sprite_writer::PlainFrame(sprite_writer::Rows(2, {RunsWord({2, true, 0, 3}, {})}), 0, 0)};
        const fs::path path = dir.Path() / relative;
        fs::create_directories(path.parent_path());
        const auto bytes = EncodeSpriteFile(contents);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void RemoveArt() { fs::remove_all(dir.Path() / "Art"); }

    TempDir dir;
    SpriteManager sprites;
};

TEST_F(ProgramFileLinkTest, UnloadingLetsFailedSpritesLoadAgain)
{
    // No file yet: the sprite fails and the lazy load does not try again.
    EXPECT_TRUE(sprites.GetSpriteSet(272)->IsFailed());
    Write("Art/Effects/hex.sprt");
    EXPECT_TRUE(sprites.GetSpriteSet(272)->IsFailed());
    GetFileLink().UnloadAllSprites();
    EXPECT_TRUE(sprites.GetSpriteSet(272)->IsLoaded());
}

TEST_F(ProgramFileLinkTest, AScenarioPreloadsTheInterfaceArtAndTheGivenSprites)
{
    Write("Art/Effects/hex.sprt");           // 272, asked for
    Write("Art/Effects/blood.sprt");         // 273, not asked for
    Write("Art/Interface/RadioButton.sprt"); // 289, interface art
    EXPECT_TRUE(sprites.GetSpriteSet(273)->IsLoaded());
    GetFileLink().PreloadSprites({272});
    EXPECT_FALSE(sprites.PreloadListHeld());
    // With the files gone only what was loaded is there.
    RemoveArt();
    EXPECT_TRUE(sprites.GetSpriteSet(272)->IsLoaded());
    EXPECT_TRUE(sprites.GetSpriteSet(289)->IsLoaded());
    EXPECT_TRUE(sprites.GetSpriteSet(273)->IsFailed()) << "the earlier world's sprite was dropped";
}

TEST_F(ProgramFileLinkTest, ASavedGameReloadsTheGivenSpritesOnly)
{
    Write("Art/Effects/blood.sprt");
    Write("Art/Effects/magic.sprt");
    EXPECT_TRUE(sprites.GetSpriteSet(273)->IsLoaded());
    GetFileLink().ReloadSprites({274, 281});
    RemoveArt();
    EXPECT_TRUE(sprites.GetSpriteSet(274)->IsLoaded());
    EXPECT_TRUE(sprites.GetSpriteSet(273)->IsFailed()) << "dropped, and its file is gone";
    EXPECT_TRUE(sprites.GetSpriteSet(281)->IsFailed()) << "an id without a file";
}

TEST(ShellSessionLink, NetworkGamesAnswerTheSessionsPlayerSlots)
{
    InstallShellLinks();
    SessionPlayerSlots slots;
    EXPECT_FALSE(GetSessionLink().GetPlayerSlots(slots)) << "no session";
    NetSessionHost noWorld;
    NetSession session(&noWorld);
    SetTheNetSession(&session);
    SessionSlotTable& table = session.slotTable();
    table.slots[1].playerId = 7;
    table.slots[1].startPosition = 3;
    table.slots[1].race = 1;
    table.slots[1].religion = 0;
    table.slots[2].computer = 1;
    table.slots[2].startPosition = 1;
    table.slots[2].race = 3;
    table.slots[2].religion = 1;
    ASSERT_TRUE(GetSessionLink().GetPlayerSlots(slots));
    EXPECT_TRUE(slots.slots[1].human);
    EXPECT_FALSE(slots.slots[1].computer);
    EXPECT_EQ(slots.slots[1].startPosition, 3);
    EXPECT_EQ(slots.slots[1].race, 1);
    EXPECT_EQ(slots.slots[1].religion, 0);
    EXPECT_FALSE(slots.slots[2].human);
    EXPECT_TRUE(slots.slots[2].computer);
    EXPECT_EQ(slots.slots[2].startPosition, 1);
    EXPECT_EQ(slots.slots[2].race, 3);
    EXPECT_FALSE(slots.slots[3].human || slots.slots[3].computer);
    EXPECT_EQ(slots.localSlot, -1) << "this machine has no player yet";
    // A game on a single machine fits its players itself.
    ASSERT_TRUE(session.StartLocalPlay());
    EXPECT_FALSE(GetSessionLink().GetPlayerSlots(slots));
    SetTheNetSession(nullptr);
    SetShellLink(nullptr);
    SetDisplayLink(nullptr);
    SetInterfaceLink(nullptr);
    SetSoundLink(nullptr);
    SetSessionLink(nullptr);
    SetRedrawAllHandler(nullptr);
}

}  // namespace
