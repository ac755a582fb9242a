/*
 * Checks how paths in the game's style, with backslashes, doubled separators and any letter case,
 * are matched to real files below a root folder, and how files are found by wildcard. Each test
 * gets its own temporary tree from the fixture and compares results as text relative to that root.
 * The three resolvers differ in what they do with a missing file: ResolvePath gives nothing,
 * ResolvePathForWrite accepts a new name in a folder that exists or may be made, and
 * ResolvePathForRead still gives a usable path.
 */
#include "platform/data_path.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The names on disk mix upper and lower case, so a result that merely echoes the spelling asked
// for fails the comparison.
class DataPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("Art16/Object/Raptor.sprt", "r");
        dir.Write("Art16/Object/GEYSER.sprt", "g");
        dir.Write("Art16/Object/smokemedium.sprt", "s");
        dir.Write("Movies/Boot.avi", "b");
        dir.Write("scenario/mplayA4x2.scn", "1234");
        dir.Write("scenario/Camp01.SCN", "1");
        dir.Write("scenario/notes.txt", "n");
        dir.Write("ListServer.INI", "[x]");
        // A folder whose name fits *.scn: the wildcard search has to list it too, marked as a
        // folder.
        std::filesystem::create_directories(dir / "scenario" / "Sub.scn");
    }
    std::string Rel(const std::optional<std::filesystem::path>& p) const
    {
        if (!p) return "<none>";
        return std::filesystem::relative(*p, dir.Path()).generic_string();
    }
    TempDir dir;
};

}  // namespace

TEST_F(DataPath, ResolvesPathsAsTheGameBuildsThem)
{
    // A ".." is allowed while it stays inside: Art16\..\..\x steps into Art16, back to the root
    // and then above it, so it is refused.
    struct Case { const char* game; const char* expect; };
    const Case cases[] = {
        {"Art16//Object//Raptor.sprt", "Art16/Object/Raptor.sprt"},
        {"art16\\object\\geyser.SPRT", "Art16/Object/GEYSER.sprt"},
        {"ART16/OBJECT/SmokeMedium.sprt", "Art16/Object/smokemedium.sprt"},
        {".\\ListServer.INI", "ListServer.INI"},
        {"./listserver.ini", "ListServer.INI"},
        {"movies\\\\boot.AVI", "Movies/Boot.avi"},
        {"Art16\\Object\\..\\Object\\Raptor.sprt", "Art16/Object/Raptor.sprt"},
        {"Art16/Object/", "Art16/Object"},
        {"Art16/Object/Trex.sprt", "<none>"},
        {"Art16/Raptor.sprt/x", "<none>"},
        {"ListServer.INI/x", "<none>"},          // a file is no folder
        {"..\\outside.txt", "<none>"},            // never above the root
        {"Art16\\..\\..\\x", "<none>"},
        {"D:\\EFL\\Movies\\Boot.avi", "<none>"},  // no drives
    };
    for (const Case& c : cases) EXPECT_EQ(Rel(ResolvePath(dir.Path(), c.game)), c.expect) << c.game;
    EXPECT_EQ(Rel(ResolvePath(dir.Path(), "")), ".");
    // An absolute path as built from the program folder is resolved too.
    std::string absolute = dir.Path().string() + "/ART16\\object\\raptor.sprt";
    // The root passed here is unrelated, so the file can only be found through the absolute path
    // itself.
    EXPECT_EQ(Rel(ResolvePath("/elsewhere", absolute)), "Art16/Object/Raptor.sprt");
}

TEST_F(DataPath, PrefersTheExactNameWhenCasesCollide)
{
    // From here two names differ only in case, which needs a file system that tells them apart.
    // RAPTOR.sprt matches neither exactly, and one fixed answer is expected rather than whichever
    // the folder lists first.
    dir.Write("Art16/Object/raptor.sprt", "lower");
    EXPECT_EQ(Rel(ResolvePath(dir.Path(), "Art16/Object/raptor.sprt")), "Art16/Object/raptor.sprt");
    EXPECT_EQ(Rel(ResolvePath(dir.Path(), "Art16/Object/Raptor.sprt")), "Art16/Object/Raptor.sprt");
    EXPECT_EQ(Rel(ResolvePath(dir.Path(), "Art16/Object/RAPTOR.sprt")), "Art16/Object/Raptor.sprt");
}

TEST_F(DataPath, WritePathsUseTheRealFoldersAndNames)
{
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "SCENARIO\\New.scn")), "scenario/New.scn");
    // An existing file keeps its own spelling, so saving replaces it instead of leaving a second
    // file beside it.
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "scenario\\camp01.scn")), "scenario/Camp01.SCN");
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "Definitions.ini")), "Definitions.ini");
    // This must run before the calls that pass true, because they create Saves and the folder
    // would then be found.
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "saves\\game1.sav")), "<none>");
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "..\\escape.ini")), "<none>");
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "")), "<none>");
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "ListServer.INI\\x")), "<none>");
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "Saves\\Slot\\game1.sav", true)), "Saves/Slot/game1.sav");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Saves" / "Slot"));
    // The folders made by the call above are matched without regard to case, so no second saves
    // folder appears.
    EXPECT_EQ(Rel(ResolvePathForWrite(dir.Path(), "saves\\slot\\game2.sav", true)), "Saves/Slot/game2.sav");
}

// A file that is not there still reads from a path of this system: the
// folders that exist under their real names, the rest as given, never a
// backslash; nothing for a path that could only lie outside the root.
TEST_F(DataPath, ReadPathsOfMissingFilesUseTheRealFoldersAndSlashes)
{
    struct Case { const char* game; const char* expect; };
    const Case cases[] = {
        {"art16\\object\\raptor.SPRT", "Art16/Object/Raptor.sprt"},
        {"SCENARIO\\Saved0.sav", "scenario/Saved0.sav"},
        {"games\\Saved0.sav", "games/Saved0.sav"},
        {"games\\slot\\\\Saved0.sav", "games/slot/Saved0.sav"},
        {"..\\escape.ini", ""},
        {"games\\..\\..\\escape.ini", ""},
        {"C:\\games\\Saved0.sav", ""},
    };
    for (const Case& c : cases) {
        const std::filesystem::path read = ResolvePathForRead(dir.Path(), c.game);
        // An empty path means the name was refused; it is compared directly because Rel would try
        // to relate it to the root.
        EXPECT_EQ(read.empty() ? std::string() : Rel(read), c.expect) << c.game;
        // Here a backslash is an ordinary character in a file name, so one left over would name a
        // different file.
        EXPECT_EQ(read.string().find('\\'), std::string::npos) << c.game;
    }
    // A full path made from the program folder and the game's own separators.
    const std::string full = dir.Path().string() + "/GAMES\\Saved0.sav";
    // No GAMES folder exists, so its spelling stays as given and only the separator changes.
    EXPECT_EQ(ResolvePathForRead("/nowhere", full), dir.Path() / "GAMES" / "Saved0.sav");
}

TEST_F(DataPath, FindsFilesByWildcard)
{
    auto names = [](const std::vector<FolderEntry>& entries) {
        std::string s;
        for (const FolderEntry& e : entries) s += e.name + (e.isFolder ? "/ " : " ");
        return s;
    };
    // The expected order ignores case: by plain byte order Sub.scn would come before
    // mplayA4x2.scn.
    EXPECT_EQ(names(FindFiles(dir.Path(), "Scenario\\*.scn")), "Camp01.SCN mplayA4x2.scn Sub.scn/ ");
    // Each question mark stands for exactly one character, here the four of A4x2.
    EXPECT_EQ(names(FindFiles(dir.Path(), "scenario\\MPLAY????.scn")), "mplayA4x2.scn ");
    EXPECT_EQ(names(FindFiles(dir.Path(), "scenario/*.*")), "Camp01.SCN mplayA4x2.scn notes.txt Sub.scn/ ");
    EXPECT_EQ(names(FindFiles(dir.Path(), "nowhere\\*.scn")), "");
    EXPECT_EQ(names(FindFiles(dir.Path(), "*.ini")), "ListServer.INI ");
    std::vector<FolderEntry> mp = FindFiles(dir.Path(), "scenario\\mplay*");
    ASSERT_EQ(mp.size(), 1u);
    // The size is that of the text "1234" written in SetUp.
    EXPECT_EQ(mp[0].size, 4u);

    // The pattern must cover the whole name: *a*b*c fails on abcab because the name goes on after
    // its only c.
    struct Case { const char* pattern; const char* name; bool match; };
    const Case cases[] = {
        {"*", "", true},           {"*.scn", "a.SCN", true},   {"*.scn", "a.scnx", false},
        {"a?c", "abc", true},      {"a?c", "ac", false},       {"*a*b*c*", "xxaxxbxxcxx", true},
        {"*a*b*c", "abcab", false}, {"**", "x", true},         {"abc", "ABC", true},
        {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    // Many stars stay fast (no exponential back-tracking).
    EXPECT_FALSE(WildcardMatch(std::string(40, '*') + "b", std::string(10000, 'a')));
}
