// The sample data builder writes every text the game uses, and the texts the
// game uses as printf formats carry exactly the conversions it passes; it
// writes the multiplayer maps and the list-server settings.
#include "sample_objectives.h"
#include "sample_texts.h"

#include "files/file_check.h"
#include "files/game_info.h"
#include "platform/ini_file.h"
#include "platform/temp_dir.h"
#include "support/test_paths.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/net_screen_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The conversions of a printf format, each reduced to its kind: 'i' for an
// integer (d, i, u), 's' for a text, 'c' for a character; "%%" is none.
std::string ConversionKinds(const std::string& format)
{
    std::string kinds;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        while (i < format.size() && std::string("-+ #0123456789.lh").find(format[i]) != std::string::npos) ++i;
        if (i >= format.size()) return kinds + "?";
        const char c = format[i];
        if (c == '%') continue;
        kinds += c == 'd' || c == 'i' || c == 'u' ? 'i' : c == 's' ? 's' : c == 'c' ? 'c' : '?';
    }
    return kinds;
}

// Runs the builder into `folder`; what it prints goes to `output` when given.
bool RunBuilder(const std::filesystem::path& folder, const std::filesystem::path* output = nullptr)
{
    std::string program = EMBERFALL_SAMPLE_DATA;
    std::string target = folder.string();
    char* argv[] = {program.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) {
        posix_spawn_file_actions_addopen(&actions, 1, output->c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(SampleData, TheTextFileHoldsEveryTextOnce)
{
    TempDir dir;
    ASSERT_TRUE(RunBuilder(dir.Path()));
    platform::IniFile ini;
    ASSERT_TRUE(ini.Load(dir.Path() / "text.ini"));
    int previous = -1;
    for (const SampleText& t : SampleTexts()) {
        EXPECT_GT(t.id, previous) << "ids ascend, each once";
        EXPECT_LT(t.id, 590);
        previous = t.id;
        const auto stored = ini.Find("Text", std::to_string(t.id));
        ASSERT_TRUE(stored.has_value()) << t.id;
        EXPECT_EQ(*stored, t.text) << t.id;
    }
    EXPECT_EQ(ini.KeyNames("Text").size(), SampleTexts().size());
}

// The multiplayer maps come back from their map codes, one camp per
// player, each with a thumbnail and a display name; the list-server settings
// name this machine.
TEST(SampleData, MultiplayerMapsAndTheListServerSettingsAreWritten)
{
    TempDir dir;
    TempDir logDir;
    const std::filesystem::path log = logDir.Path() / "builder.log";
    ASSERT_TRUE(RunBuilder(dir.Path(), &log));
    // The samples are built from the built-in types: no definitions file is
    // read, and nothing says for each scenario that one was not applied.
    EXPECT_EQ(TempDir::Read(log).find("Definitions.ini"), std::string::npos) << TempDir::Read(log);
    std::set<int> counts;
    for (const char* name : {"mplay2_rv.scn", "mplay4_00.scn"}) {
        SCOPED_TRACE(name);
        const auto path = dir.Path() / "scenario" / name;
        EXPECT_TRUE(CheckFileUsable(path, false));
        EXPECT_EQ(MapCodeFileName(PackMapCode(name)), name);
        counts.insert(PlayerCountFromName(name));
        Thumbnail picture;
        ASSERT_TRUE(ReadScenarioThumbnail(path, picture));
        EXPECT_GT(std::count_if(std::begin(picture.words), std::end(picture.words), [](uint16_t w) { return w; }),
                  1000);
        std::string title;
        ReadScenarioTitle(path, title, 260);
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(platform::IniGetString(dir.Path() / "objectives.ini", "MULTIPLAYER", name, "", 260), title);
    }
    EXPECT_EQ(counts, (std::set<int>{2, 4}));
    const auto ini = dir.Path() / "ListServer.INI";
    EXPECT_EQ(platform::IniGetString(ini, "BootSettings", "MetaserverIP", "", 256), "127.0.0.1");
    EXPECT_EQ(platform::IniGetInt(ini, "BootSettings", "IsMetaserverIP", 0), 1);
    EXPECT_GT(platform::IniGetInt(ini, "BootSettings", "MetaserverPort", 0), 0);
    EXPECT_GT(platform::IniGetInt(ini, "BootSettings", "Port", 0), 0);
    EXPECT_EQ(platform::IniGetInt(ini, "BootSettings", "DisableMetaserver", 1), 0);
}

TEST(SampleData, FormatTextsTakeExactlyTheArgumentsTheGamePasses)
{
    // Texts used as printf formats, with the kinds of what the game passes.
    std::map<int, std::string> formats = {
        {423, "sii"}, {431, "i"}, {488, "i"}, {489, "i"}, {496, "s"}, {562, "i"}, {563, "i"},
        {564, "ii"},  {565, "i"}, {566, "i"}, {567, "ii"}, {570, "s"}, {574, "s"}, {575, "s"},
        {585, "i"},   {586, "i"}, {587, "s"},
    };
    for (int id : {339, 340, 341, 342, 343, 344, 349, 350, 351, 352, 353}) formats[id] = "iiii";  // IPv4 address
    std::map<int, std::string> texts;
    for (const SampleText& t : SampleTexts()) texts[t.id] = t.text;
    for (const auto& [id, kinds] : formats) {
        ASSERT_TRUE(texts.count(id)) << id;
        EXPECT_EQ(ConversionKinds(texts[id]), kinds) << id << ": " << texts[id];
    }
    // No other text has a conversion: the game shows those as they are.
    for (const auto& [id, text] : texts) {
        if (formats.count(id)) continue;
        EXPECT_EQ(ConversionKinds(text), "") << id << ": " << text;
    }
}

// The tribe overview's count lines stand over the name of the job or item,
// which the page gives in the singular for one member and in the plural for
// more: a count line of its own cannot follow the number with a word, which
// would read "1 members" (or "3 member").
TEST(SampleData, TheTribeOverviewsCountLinesPutNoWordAfterTheCount)
{
    std::map<int, std::string> texts;
    for (const SampleText& t : SampleTexts()) texts[t.id] = t.text;
    for (int id : {585, 586}) {
        ASSERT_TRUE(texts.count(id)) << id;
        const std::string& text = texts[id];
        const size_t at = text.find("%i");
        ASSERT_NE(at, std::string::npos) << id << ": " << text;
        const std::string after = text.substr(at + 2);
        EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](unsigned char c) { return std::isalpha(c); }))
            << id << ": \"" << text << "\" puts a word after the count";
    }
}

// The objectives box of a campaign mission shows the mission's title and,
// under it, the game's title, which is the mission's name: the title names
// the mission's number and tribe, and leaves the name to the line below,
// or the box reads the name twice.
TEST(SampleData, TheObjectivesBoxNamesTheMissionOnce)
{
    TempDir dir;
    const std::filesystem::path ini = dir.Path() / "objectives.ini";
    {
        std::ofstream out(ini, std::ios::binary);
        out << ObjectivesIni();
    }
    for (const char* section : {"NEANDERTHAL", "CROMAGNON", "SAURIAN"}) {
        for (int m = 1; m <= 10; ++m) {
            const std::string n = std::to_string(m);
            const std::string name = platform::IniGetString(ini, section, "Name" + n, "", 260);
            const std::string title = platform::IniGetString(ini, section, "Title" + n, "", 260);
            ASSERT_FALSE(name.empty()) << section << " " << m;
            EXPECT_EQ(title.rfind("Mission " + n + ":", 0), 0u) << section << ": " << title;
            EXPECT_EQ(title.find(name), std::string::npos) << section << ": \"" << title << "\" over \"" << name << "\"";
        }
    }
}

// What the player is told when a click cannot be carried out fits the
// message line, which shows about 57 characters before the tribe list
// covers its right end: a building's or a ritual's name and the reason, and
// the notice of a quarry dug out.
TEST(SampleData, RefusalsFitTheMessageLineAfterTheLongestName)
{
    constexpr size_t kMessageLine = 57;
    std::map<int, std::string> texts;
    for (const SampleText& t : SampleTexts()) texts[t.id] = t.text;
    // The names of the build page's buildings and of the rituals.
    const int buildings[] = {71,  74,  76,  78,  79,  80,  82,  89,  90,  91,  94,  95,  96,  97,  221,
                             330, 511, 512, 513, 514, 515, 516, 517, 518, 519, 529, 530};
    const int rituals[] = {42,  45,  46,  47,  84,  183, 219, 220, 222, 223, 224, 225, 226,
                           227, 228, 229, 230, 231, 234, 235, 240, 241, 245, 246, 247, 248};
    auto longest = [&](const auto& ids) {
        size_t n = 0;
        for (int id : ids) {
            EXPECT_TRUE(texts.count(id)) << id;
            n = std::max(n, texts[id].size());
        }
        return n;
    };
    const size_t building = std::max(longest(buildings), longest(std::initializer_list<int>{42, 219, 220}));
    const size_t ritual = longest(rituals);
    for (int id = 293; id <= 319; ++id) {
        ASSERT_TRUE(texts.count(id)) << id;
        const size_t name = id < 305 ? ritual : building;
        EXPECT_LE(name + 2 + texts[id].size(), kMessageLine) << id << ": " << texts[id];
    }
    ASSERT_TRUE(texts.count(285));
    EXPECT_LE(texts[285].size(), kMessageLine) << texts[285];
}

// The headers of the construction site's rows name what their numbers are.
// The row under text 152 shows the whole stone and wood the building takes
// (the same numbers however much is delivered), and the carver's row under
// it what the tribe's sites still need: a header that speaks of what is
// still missing would misread the site's row, where 20 stands when 6 are
// missing.
TEST(SampleData, TheSitesNeededRowIsHeadedForWhatItShows)
{
    std::map<int, std::string> texts;
    for (const SampleText& t : SampleTexts()) texts[t.id] = t.text;
    ASSERT_TRUE(texts.count(152));
    std::string header = texts[152];
    std::transform(header.begin(), header.end(), header.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    EXPECT_NE(header.find("need"), std::string::npos) << texts[152];
    for (const char* word : {"still", "missing", "left", "remain", "more", "short"})
        EXPECT_EQ(header.find(word), std::string::npos) << texts[152] << " speaks of what is " << word;
}
