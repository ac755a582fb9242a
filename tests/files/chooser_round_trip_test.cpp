// A game saved through the chooser, loaded back through it and saved again
// gives the same file byte for byte: the chooser's slot paths reach the
// saved-game writer and reader unchanged.
#include "files_fixture.h"

#include "files/globals_block.h"
#include "files/saved_game.h"
#include "platform/data_path.h"
#include "platform/file_io.h"
#include "sample_scenarios.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"

namespace {

namespace fs = std::filesystem;

// Saves and loads as the game controller does, from the chooser's paths.
class FileServices : public ScreenServices {
public:
    // Registers itself as the services the screens use, and the destructor clears that again, so
    // it has to outlive the screens that call it.
    explicit FileServices(const fs::path& folder) : folder_(folder.string() + "/") { SetScreenServices(this); }
    ~FileServices() override { SetScreenServices(nullptr); }
    std::string ProgramFolder() override { return folder_; }
    std::string Text(int32_t id) override { return id == 332 ? "(empty)" : "text"; }
    bool GameRunning() override { return GetGamestate() != nullptr; }
    void SetGameTitle(const std::string& text) override { state.title = text; }
    bool WriteSavedGame(const std::string& path) override
    {
        const auto real = platform::ResolvePathForWrite(".", path, true);
        // The :: picks the free function; without it the name would find this method.
        return real && ::WriteSavedGame(*real, state, GlobalsBlock{});
    }
    bool LoadSavedGame(const std::string& path) override
    {
        const auto real = platform::ResolvePath(".", path);
        // Checked before the world is discarded, so a path that cannot be resolved leaves the
        // running game in place.
        if (!real) return false;
        DiscardLoadedWorld();
        GlobalsBlock globals;
        return ::ReadSavedGame(*real, false, false, state, globals);
    }
    // Shared by the scenario read, the title, the save and the load, so the second save writes
    // what the load put here.
    GameFileState state;

private:
    std::string folder_;
};

class ChooserRoundTripTest : public FilesTest {};

// A failed read marks the test as failed but does not stop it.
std::string Bytes(const fs::path& path)
{
    std::string data;
    EXPECT_TRUE(platform::ReadWholeFile(path, data));
    return data;
}

}  // namespace

TEST_F(ChooserRoundTripTest, SaveLoadAndSaveAgainGiveTheSameFile)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    FileServices services(folder);
    ASSERT_TRUE(ReadScenario(folder / "scenario" / SampleScenarioNames().front(), ScenarioReadOptions{},
                             services.state));
    // Moves the world on from its starting state; the tick count of 50 is looked for again after
    // the load.
    RunTicks(50);

    // The name is set after the selection handler has run, so the box holds this name whatever the
    // handler put there.
    auto save = [&](int slot, const char* name) {
        SaveLoadScreen chooser;
        if (!chooser.Create(PANEL_SAVE_GAME)) return false;
        chooser.list->SetSelection(slot);
        chooser.OnSelectionChanged();
        chooser.nameBox->SetText(name);
        return chooser.PerformFileAction(true);
    };
    ASSERT_TRUE(save(3, "Valley at dawn"));
    // Read into memory now, because the second save goes to the same slot and replaces the file.
    const std::string first = Bytes(folder / "games" / "Saved3.sav");

    SaveLoadScreen loader;
    ASSERT_TRUE(loader.Create(PANEL_LOAD_GAME));
    EXPECT_STREQ(loader.list->GetItemText(3), "Valley at dawn");
    loader.list->SetSelection(3);
    loader.OnSelectionChanged();
    ASSERT_TRUE(loader.PerformFileAction(false));
    EXPECT_EQ(GetGamestate()->tick, 50u);

    ASSERT_TRUE(save(3, "Valley at dawn"));
    const std::string second = Bytes(folder / "games" / "Saved3.sav");
    EXPECT_EQ(first.size(), second.size());
    // Compared inside EXPECT_TRUE so that a difference does not print both binary files.
    EXPECT_TRUE(first == second);
}
