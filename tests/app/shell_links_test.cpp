// The shell's links: what the simulation's requests change in the shell.
#include "app/game_controller.h"
#include "app/shell_services.h"
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include <gtest/gtest.h>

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

}  // namespace
