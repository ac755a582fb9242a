// The controller's side of scenario and saved-game files: names become paths
// in the program folder, a load during a game waits as the pending action,
// and names from outside must be bare.
#include "app/game_controller.h"
#include "app/game_thread.h"
#include "app/program_entry.h"
#include "fake_shell.h"
#include "map/hex_map.h"
#include "map/terrain_type_table.h"
#include "objects/object_type_table.h"
#include "platform/temp_dir.h"
#include "world/gamestate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class ControllerFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("EMBERFALL_CONFIG_DIR", dir.Path().c_str(), 1);
        savedProgramDir = ProgramDir;
        ProgramDir = dir.Path().string() + "/";
        // Only the file tag is looked at before a load is queued.
        dir.Write("scenario/Valley.scn", "\xA9KVX");
        dir.Write("Games/save1", "\xA9KVX");
        dir.Write("scenario/foreign.scn", "RIFF");
    }
    void TearDown() override
    {
        map.reset();
        delete GetTerrainTypeTable();
        ProgramDir = savedProgramDir;
        delete GetObjectTypeTable();
        SetObjectTypeTable(nullptr);
        EndGameRequested = 0;
    }

    // A running game: the map exists.
    void StartGame()
    {
        InstallGamestateMapHooks();
        map = std::make_unique<HexMap>();
        ASSERT_TRUE(map->Create(2));
    }

    TempDir dir;
    FakeShell shell;
    std::string savedProgramDir;
    std::unique_ptr<HexMap> map;
};

TEST_F(ControllerFilesTest, LoadsDuringAGameWaitForTheMainLoop)
{
    GameController controller;
    StartGame();
    // The name matches the file in any letter case and gets its extension.
    EXPECT_TRUE(controller.LoadScenario("valley", 1, 0, 0));
    EXPECT_EQ(EndGameRequested, 1);
    EXPECT_EQ(controller.pendingAction, PENDING_LOAD_SCENARIO);
    EXPECT_EQ(controller.pendingName, "valley");
    EXPECT_EQ(controller.pendingFlag, 1);

    EndGameRequested = 0;
    EXPECT_TRUE(controller.LoadSavedGame("save1", 0, 0, 0));
    EXPECT_EQ(EndGameRequested, 1);
    EXPECT_EQ(controller.pendingAction, PENDING_LOAD_SAVED_GAME);
    EXPECT_EQ(controller.pendingName, (dir.Path() / "Games" / "save1").string());
    // Nothing is read while the map exists.
    EXPECT_FALSE(controller.ReadSavedGame(controller.pendingName.c_str(), 0));
}

TEST_F(ControllerFilesTest, UnusableFilesAndNamesFromOutsideAreRefused)
{
    GameController controller;
    StartGame();
    const struct {
        const char* name;
        int32_t network;
    } refused[] = {
        {"missing", 0}, {"foreign", 0}, {"../scenario/valley", 1}, {"sub/valley.scn", 1}, {"c:valley.scn", 1},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(controller.LoadScenario(r.name, 0, r.network, 0)) << r.name;
        EXPECT_EQ(EndGameRequested, 0) << r.name;
    }
    EXPECT_FALSE(controller.LoadScenario(nullptr, 0, 0, 0));
    EXPECT_FALSE(controller.LoadSavedGame("missing", 0, 0, 0));
    EXPECT_FALSE(controller.StartSingleMachineGame("../valley"));
    EXPECT_EQ(EndGameRequested, 0);
}

TEST_F(ControllerFilesTest, ASingleMachineGameStartsAsThePendingLoad)
{
    GameController controller;
    EXPECT_TRUE(controller.StartSingleMachineGame("valley"));
    EXPECT_EQ(EndGameRequested, 1);
    EXPECT_EQ(controller.pendingAction, PENDING_LOAD_SCENARIO);
    EXPECT_EQ(controller.pendingName, "valley");
    EXPECT_EQ(controller.pendingFlag, 1);
    // Without a game nothing can be saved.
    EXPECT_FALSE(controller.WriteSavedGame("save2"));
    EXPECT_FALSE(controller.SaveScenario(1));
}

TEST(CommandLine, AScenarioWordNamesTheGameToStart)
{
    std::string line = "windowed SCENARIO:Small_Valley sound-";
    EXPECT_EQ(ParseCommandLine(line).scenario, "small_valley");
    std::string none = "windowed";
    EXPECT_EQ(ParseCommandLine(none).scenario, "");
}

}  // namespace
