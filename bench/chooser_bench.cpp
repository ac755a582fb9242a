// The scenario chooser filling its list from a folder of 100 sample
// scenarios (the campaign passes, titles and marks included), against the
// bare work underneath: listing the folder and reading each file's head.
#include "files/game_info.h"
#include "platform/data_path.h"
#include "platform/temp_dir.h"
#include "sample_scenarios.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_services.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A scenario folder of 100 copies of the sample scenarios under new names.
class ScenarioFolder {
public:
    ScenarioFolder()
    {
        const std::filesystem::path samples = dir.Path() / "samples";
        WriteSampleScenarios(samples);
        std::filesystem::create_directories(dir.Path() / "Scenario");
        const std::vector<std::string> names = SampleScenarioNames();
        for (int i = 0; i < 100; ++i) {
            const std::string& source = names[size_t(i) % names.size()];
            std::filesystem::copy_file(samples / source, dir.Path() / "Scenario" / ("map" + std::to_string(i) + ".scn"));
        }
    }
    TempDir dir;
};

class FolderServices : public ScreenServices {
public:
    explicit FolderServices(const std::filesystem::path& folder) : folder_(folder.string() + "/")
    {
        SetScreenServices(this);
    }
    ~FolderServices() override { SetScreenServices(nullptr); }
    std::string ProgramFolder() override { return folder_; }
    std::string CampaignMissionName(int32_t, int32_t) override { return std::string(); }
    std::string Text(int32_t) override { return "(empty)"; }

private:
    std::string folder_;
};

void BM_ChooserFillList(benchmark::State& state)
{
    ScenarioFolder folder;
    FolderServices services(folder.dir.Path());
    for (auto _ : state) {
        SaveLoadScreen chooser;
        chooser.scenarioFlag = 1;
        chooser.saveFlag = 0;
        chooser.list = std::make_unique<ListBox>();
        chooser.FillList();
        if (chooser.list->GetCount() != 100) state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(chooser.list->GetItem(0));
    }
}
BENCHMARK(BM_ChooserFillList)->Unit(benchmark::kMillisecond);

// Listing the folder and reading each file's title, nothing else.
void BM_ListFolderAndReadHeads(benchmark::State& state)
{
    ScenarioFolder folder;
    const std::filesystem::path scenarios = folder.dir.Path() / "Scenario";
    for (auto _ : state) {
        size_t titles = 0;
        for (const platform::FolderEntry& entry : platform::ListFolder(scenarios, "*.scn")) {
            std::string title;
            ReadScenarioTitle(scenarios / entry.name, title, 260);
            titles += title.empty() ? 0 : 1;
        }
        if (titles != 100) state.SkipWithError("titles missing");
        benchmark::DoNotOptimize(titles);
    }
}
BENCHMARK(BM_ListFolderAndReadHeads)->Unit(benchmark::kMillisecond);

}  // namespace
