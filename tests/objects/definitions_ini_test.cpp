/*
 * Takes the object type, ritual and hex item tables to an ini file and back, and checks which
 * values a read accepts, what a write puts out and what stays untouched when either fails. The
 * fixture builds tables whose service callbacks supply a temporary folder, ritual names and a
 * network switch. Most tests write a file by hand, read it into a new table and compare the result
 * with expected figures or with a second table that never read the file. A read must find the
 * right version first, and refuses to run in a network game.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "core/settings_access.h"
#include "objects/definitions_ini.h"
#include "objects/object_type_table.h"
#include "objects/types/type_setup.h"
#include "platform/temp_dir.h"

namespace {

class DefinitionsIni : public ::testing::Test {
protected:
    std::unique_ptr<ObjectTypeTable> MakeTable()
    {
        ObjectTypeServices s;
        s.UseArt16 = [] { return true; };
        std::string dir = dir_.Path().string();
        // The folder is captured as a string by value, since the callback outlives this function's
        // local variable.
        s.DefinitionsDir = [dir] { return dir; };
        s.RitualText = [](int r) { return "Ritual " + std::to_string(r); };
        // Captures the fixture, not the value, so a test can flip network_ after its tables are
        // built and they see the change. The table must therefore not outlive the fixture.
        s.IsNetworkGame = [this] { return network_; };
        auto table = std::make_unique<ObjectTypeTable>(std::move(s));
        AddTestHut(*table);
        return table;
    }
    // A construction type, so that the building keys are covered by tables
    // built from the tribe members alone.
    static void AddTestHut(ObjectTypeTable& table)
    {
        ObjectType& t = table.Type(6);
        // The figures that reach the file are strength 16, speed 0, smarts 2, spirit 0 and armor
        // 6, as the layout test expects. The speed of 0 marks a type that doesn't move.
        SetIdentity(t, "Test Hut", 11, 16, 0, 2, 0, 6, 3, 2, 2);
        t.TypeFlags.IsConstruction = true;
        t.WoodNeeded = 6;
        t.StoneNeeded = 10;
        t.FoodProduced = 2;
    }
    std::filesystem::path File() const { return dir_ / "Definitions.ini"; }
    void WriteFile(const std::string& text) const { dir_.Write("Definitions.ini", text); }
    std::string ReadFile() const { return TempDir::Read(File()); }

    // Compares whole records across all three tables, so a value changed in a place the test
    // didn't think of also fails.
    static void ExpectSameTable(const ObjectTypeTable& a, const ObjectTypeTable& b)
    {
        for (int i = 0; i < kObjectTypeCount; ++i) EXPECT_EQ(a.Type(i), b.Type(i)) << "type " << i;
        for (int i = 0; i < kRitualCount; ++i) EXPECT_EQ(a.Ritual(i), b.Ritual(i)) << "ritual " << i;
        for (int i = 0; i < kHexItemCount; ++i) EXPECT_EQ(a.HexItem(i), b.HexItem(i)) << "item " << i;
    }

    TempDir dir_;
    bool network_ = false;
};

}  // namespace

TEST_F(DefinitionsIni, WriteThenReadLeavesTheTableUnchanged)
{
    auto table = MakeTable();
    // Figures away from the built-in values, to show they travel.
    table->Type(0).BaseStrength = 9;
    table->Type(0).ItemKinds[8].MaxDamage = 20;
    table->Type(0).PracticeTime[8] = 7;
    table->Type(3).FoodNeeded = 4;
    table->Type(6).WoodNeeded = 250;
    table->Ritual(12).Cost = 123;
    ASSERT_TRUE(table->WriteDefinitions());

    // A new table holds the built-in figures, so the changed ones can have reached it through the
    // file alone.
    auto copy = MakeTable();
    ASSERT_TRUE(copy->ReadDefinitions());
    ExpectSameTable(*table, *copy);

    // Reading its own output back into the same table changes nothing.
    auto before = MakeTable();
    ASSERT_TRUE(before->ReadDefinitions());
    ASSERT_TRUE(table->ReadDefinitions());
    ExpectSameTable(*table, *before);

    // Writing again gives the same file.
    std::string first = ReadFile();
    ASSERT_TRUE(copy->WriteDefinitions());
    EXPECT_EQ(ReadFile(), first);
}

TEST_F(DefinitionsIni, ResetAndReadDefinitionsDropsUnsavedChangesThenAppliesTheFile)
{
    auto writer = MakeTable();
    writer->Type(0).BaseStrength = 9;
    ASSERT_TRUE(writer->WriteDefinitions());

    auto table = MakeTable();
    const uint8_t builtInFood = table->Type(3).FoodNeeded;
    // An edit that was never written out. The reset has to throw it away, while the strength of 9
    // must come from the file.
    table->Type(3).FoodNeeded = uint8_t(builtInFood + 5);
    EXPECT_TRUE(table->ResetAndReadDefinitions());
    EXPECT_EQ(table->Type(0).BaseStrength, 9);
    EXPECT_EQ(table->Type(3).FoodNeeded, builtInFood);
}

TEST_F(DefinitionsIni, NewFileLayout)
{
    auto table = MakeTable();
    ASSERT_TRUE(table->WriteDefinitions());
    // Blank lines between sections are the writer's own business.
    std::string text = ReadFile();
    // Erasing two of the four characters drops one line break. The search starts again from the
    // beginning, so a longer run of blank lines shrinks to a single break as well.
    for (size_t p; (p = text.find("\r\n\r\n")) != std::string::npos;) text.erase(p, 2);
    const char* expectedStart =
        "[VERSION]\r\nVERSION=Release 1.2\r\n"
        "[Neanderthal Male]\r\nBaseStrength=5\r\nBaseSpeed=5\r\nBaseSmarts=4\r\nBaseSpirit=6\r\nBaseArmor=0\r\n"
        "FoodNeeded=1\r\nNo Item Damage=2\r\nPickaxe Damage=4\r\nTorch Damage=6\r\nClub Damage=12\r\nClub PracticeTime=5\r\n"
        "Axe & Shield Damage=12\r\nAxe & Shield PracticeTime=5\r\n"
        "[Neanderthal Female]\r\n";
    // Compares just the start of the text, up to the header of the second type, so later sections
    // can change without touching this check.
    EXPECT_EQ(text.substr(0, std::string(expectedStart).size()), expectedStart);
    // Named types in ascending order, then the rituals.
    size_t shaman = text.find("[Saurian Shaman]");
    size_t hut = text.find("[Test Hut]");
    size_t decaying = text.find("[Decaying]");
    size_t ritual1 = text.find("[RITUAL INFORMATION:1]");
    // A missing section gives npos, the largest value there is, which would pass the less-than
    // check below, so the hut's presence is asserted first.
    ASSERT_NE(hut, std::string::npos);
    EXPECT_LT(hut, shaman);
    EXPECT_LT(shaman, decaying);
    EXPECT_LT(decaying, ritual1);
    // A section can have gaps: the hut has no BaseSpeed line because it doesn't move, and its
    // wood, stone and food produced lines are there because it is a construction.
    EXPECT_NE(text.find("[Test Hut]\r\nBaseStrength=16\r\nBaseSmarts=2\r\nBaseSpirit=0\r\nBaseArmor=6\r\n"
                        "FoodNeeded=0\r\nPickaxe Damage=4\r\nTorch Damage=6\r\nWoodNeeded=6\r\nStoneNeeded=10\r\nFoodProduced=2\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("[RITUAL INFORMATION:1]\r\nNAME=Ritual 1\r\nTYPE=ALL\r\nCOST=10000\r\n"), std::string::npos);
    EXPECT_NE(text.find("[RITUAL INFORMATION:9]\r\nNAME=Ritual 9\r\nTYPE=EARTH\r\nCOST=10000\r\n"), std::string::npos);
    EXPECT_NE(text.find("[RITUAL INFORMATION:15]\r\nNAME=Ritual 15\r\nTYPE=DEATH\r\n"), std::string::npos);
    EXPECT_NE(text.find("[RITUAL INFORMATION:26]\r\nNAME=Ritual 26\r\nTYPE=SKY\r\nCOST=100000\r\n"), std::string::npos);
    // Unnamed types and the rest of the item kinds have no keys; a building
    // has no speed key.
    EXPECT_EQ(text.find("[Test Hut]\r\nBaseStrength=16\r\nBaseSpeed"), std::string::npos);
    EXPECT_EQ(text.find("Research Cost"), std::string::npos);
    EXPECT_EQ(text.find("Pickaxe PracticeTime"), std::string::npos);   // practice time 0
    EXPECT_NE(text.find("[Cromagnon Male]"), std::string::npos);
    EXPECT_NE(text.find("Bow Damage=8\r\nBow PracticeTime=5\r\n"), std::string::npos);
}

TEST_F(DefinitionsIni, WrongVersionChangesNothing)
{
    // The version must match as a whole, so an older number, a trailing word, an empty value, a
    // missing key and a missing section all refuse the file. Each file with a type section asks
    // for strength 9, which would show if it were applied before the version check.
    const char* files[] = {
        "",
        "[Neanderthal Male]\r\nBaseStrength=9\r\n",
        "[VERSION]\r\nVERSION=Release 1.1\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n",
        "[VERSION]\r\nVERSION=Release 1.2 beta\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n",
        "[VERSION]\r\nVERSION=\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n",
        "[VERSION]\r\nOTHER=Release 1.2\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n",
    };
    // One untouched table serves for all the comparisons, since nothing is ever read into it.
    auto fresh = MakeTable();
    for (const char* f : files) {
        WriteFile(f);
        auto table = MakeTable();
        EXPECT_FALSE(table->ReadDefinitions()) << f;
        ExpectSameTable(*table, *fresh);
    }
    // No file at all.
    std::filesystem::remove(File());
    auto table = MakeTable();
    EXPECT_FALSE(table->ReadDefinitions());
    ExpectSameTable(*table, *fresh);
}

TEST_F(DefinitionsIni, IntegerValues)
{
    struct Case {
        const char* value;
        int expected;   // BaseStrength of type 0 afterwards (built-in 5)
    } cases[] = {
        {"9", 9},     {"0", 0},       {"300", 44},   {"255", 5},          {"511", 5},
        {"-1", 5},    {" 12 ", 12},   {"+7", 7},     {"abc", 5},          {"12abc", 5},
        {"", 5},      {"1.5", 5},     {"-", 5},      {"99999999999", 5},  {"4294967296", 5},
    };
    for (const Case& c : cases) {
        // The section name is in lower case on purpose: type names are matched without regard to
        // case.
        WriteFile(std::string("[VERSION]\r\nVERSION=Release 1.2\r\n[neanderthal male]\r\nBaseStrength=") + c.value +
                  "\r\nBaseSmarts=3\r\n");
        auto table = MakeTable();
        EXPECT_TRUE(table->ReadDefinitions());
        EXPECT_EQ(table->Type(0).BaseStrength, c.expected) << "\"" << c.value << "\"";
        // A bad key spoils nothing else of the section.
        EXPECT_EQ(table->Type(0).BaseSmarts, 3) << "\"" << c.value << "\"";
    }
}

TEST_F(DefinitionsIni, SpeedNeverChangesWhetherATypeMoves)
{
    WriteFile("[VERSION]\r\nVERSION=Release 1.2\r\n[Test Hut]\r\nBaseSpeed=5\r\nBaseStrength=20\r\n"
              "[Neanderthal Male]\r\nBaseSpeed=0\r\n[Cromagnon Male]\r\nBaseSpeed=9\r\n");
    auto table = MakeTable();
    ASSERT_TRUE(table->ReadDefinitions());
    // A type with speed 0 can't be given one, and a moving type can't be set to 0, so the hut
    // stays at 0 and type 0 at 5. Between non-zero speeds the file wins, as type 3 shows with 9.
    // The hut's strength is still read, so a refused speed doesn't spoil its section.
    EXPECT_EQ(table->Type(6).BaseSpeed, 0);
    EXPECT_EQ(table->Type(6).BaseStrength, 20);
    EXPECT_EQ(table->Type(0).BaseSpeed, 5);
    EXPECT_EQ(table->Type(3).BaseSpeed, 9);
}

TEST_F(DefinitionsIni, ItemAndBuildingKeys)
{
    WriteFile("[VERSION]\r\nVERSION=Release 1.2\r\n"
              "[Neanderthal Male]\r\nClub Damage=30\r\nClub PracticeTime=9\r\nPickaxe Damage=50\r\n"
              "Pickaxe PracticeTime=6\r\n"
              "No Item Damage=3\r\nNo Item PracticeTime=4\r\n"
              "[Saurian]\r\nJavelin Damage=11\r\nTorch Damage=2\r\nWoodNeeded=40\r\n"
              "[Test Hut]\r\nWoodNeeded=7\r\nStoneNeeded=8\r\nFoodProduced=9\r\n");
    auto table = MakeTable();
    ASSERT_TRUE(table->ReadDefinitions());
    const ObjectType& male = table->Type(0);
    // The index is the item kind: 0 is No Item, 1 Pickaxe, 3 Torch, 8 Club and 10 Javelin.
    EXPECT_EQ(male.ItemKinds[8].MaxDamage, 30);
    EXPECT_EQ(male.ItemKinds[8].MinDamage, 2);   // the rest of the record stays
    EXPECT_TRUE(male.ItemKinds[8].AddStrength);
    EXPECT_EQ(male.PracticeTime[8], 9);
    EXPECT_EQ(male.ItemKinds[1].MaxDamage, 50);  // the default pickaxe maximum is non-zero
    EXPECT_EQ(male.ItemKinds[0].MaxDamage, 3);
    EXPECT_EQ(male.PracticeTime[0], 0);          // no practice key when the practice time is 0
    // The file asks for 6, but a practice time that is 0 to begin with stays 0, the same rule by
    // which the writer leaves such a key out.
    EXPECT_EQ(male.PracticeTime[1], 0);
    EXPECT_EQ(table->Type(10).ItemKinds[10].MaxDamage, 11);
    EXPECT_EQ(table->Type(10).ItemKinds[3].MaxDamage, 2);
    EXPECT_EQ(table->Type(10).WoodNeeded, 0);    // not a construction
    EXPECT_EQ(table->Type(6).WoodNeeded, 7);
    EXPECT_EQ(table->Type(6).StoneNeeded, 8);
    EXPECT_EQ(table->Type(6).FoodProduced, 9);
}

TEST_F(DefinitionsIni, ZeroDamageStaysInTheFile)
{
    WriteFile("[VERSION]\r\nVERSION=Release 1.2\r\n[Neanderthal Male]\r\nClub Damage=0\r\n");
    auto table = MakeTable();
    ASSERT_TRUE(table->ReadDefinitions());
    EXPECT_EQ(table->Type(0).ItemKinds[8].MaxDamage, 0);
    ASSERT_TRUE(table->WriteDefinitions());
    // The key can't depend on the current maximum being non-zero, or a 0 would vanish from the
    // file and the next start would bring back the built-in 12.
    EXPECT_NE(ReadFile().find("Club Damage=0"), std::string::npos);
    // After a rebuild the built-in damage is back, and the next read sets it to 0 again.
    table->Reset();
    // The reset rebuilds the table from its built-in types, and the hut isn't one of them, so it
    // has to be added again.
    AddTestHut(*table);
    EXPECT_EQ(table->Type(0).ItemKinds[8].MaxDamage, 12);
    ASSERT_TRUE(table->ReadDefinitions());
    EXPECT_EQ(table->Type(0).ItemKinds[8].MaxDamage, 0);
}

TEST_F(DefinitionsIni, RitualCosts)
{
    struct Case {
        const char* value;
        int32_t expected;   // ritual 9, built-in 10000
    } cases[] = {{"-5", 10000}, {"0", 0}, {"  42 ", 42}, {"abc", 10000}, {"", 10000},
                 {"99999999999", 10000}, {"2147483647", 2147483647}, {"300", 300}};
    for (const Case& c : cases) {
        // The file says SKY for a ritual the writer lists as EARTH, so a reader that took TYPE
        // over would change Religion away from 0.
        WriteFile(std::string("[VERSION]\r\nVERSION=Release 1.2\r\n[RITUAL INFORMATION:9]\r\nNAME=x\r\nTYPE=SKY\r\nCOST=") +
                  c.value + "\r\n");
        auto table = MakeTable();
        ASSERT_TRUE(table->ReadDefinitions());
        EXPECT_EQ(table->Ritual(9).Cost, c.expected) << "\"" << c.value << "\"";
        EXPECT_EQ(table->Ritual(9).Religion, 0);   // TYPE is not read
    }
}

TEST_F(DefinitionsIni, MissingAndUnknownSections)
{
    WriteFile("[VERSION]\r\nVERSION=Release 1.2\r\n[Nobody]\r\nBaseStrength=1\r\n[Research Cost]\r\nFire=5\r\n"
              "[Cromagnon Female]\r\nBaseArmor=3\r\n");
    auto table = MakeTable();
    auto fresh = MakeTable();
    ASSERT_TRUE(table->ReadDefinitions());
    EXPECT_EQ(table->Type(4).BaseArmor, 3);
    // Puts the one expected change back, so that comparing the whole tables shows that the two
    // unknown sections left no trace.
    table->Type(4).BaseArmor = fresh->Type(4).BaseArmor;
    ExpectSameTable(*table, *fresh);
}

TEST_F(DefinitionsIni, WriteKeepsOtherContent)
{
    WriteFile("; designer notes\r\n[Research Cost]\r\nFire=5\r\n[Neanderthal Male]\r\nOld Key=1\r\nBaseStrength=9\r\n");
    auto table = MakeTable();
    ASSERT_TRUE(table->WriteDefinitions());
    std::string text = ReadFile();
    // A search from the end that may start no later than position 0 can match only there, so this
    // is a starts-with test. The comment, the foreign section and the unknown key keep their
    // places, and the strength line is replaced where it stood: 9 becomes 5, because the table was
    // never read from this file.
    EXPECT_EQ(text.rfind("; designer notes\r\n[Research Cost]\r\nFire=5\r\n[Neanderthal Male]\r\nOld Key=1\r\nBaseStrength=5\r\n", 0), 0u);
    // The old file had no version, so the writer has to add one, or the next read would refuse the
    // file.
    EXPECT_NE(text.find("VERSION=Release 1.2"), std::string::npos);
}

TEST_F(DefinitionsIni, FailedWriteLeavesTheFileAlone)
{
    const std::string old = "[VERSION]\r\nVERSION=Release 1.2\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n";
    WriteFile(old);
    auto table = MakeTable();
    // A name that cannot stand as a section header makes a write fail part way.
    CopyFixedText(table->Type(7).TypeName, "Bad\nName");
    EXPECT_FALSE(table->WriteDefinitions());
    // The old text is intact although the write broke off part way, so no half-written output may
    // reach the file in its place.
    EXPECT_EQ(ReadFile(), old);

    // A folder that does not exist.
    ObjectTypeServices s = table->Services();
    s.DefinitionsDir = [this] { return (dir_.Path() / "missing").string(); };
    table->SetServices(s);
    // The bad name is taken out again, so that the missing folder alone makes the second write
    // fail.
    CopyFixedText(table->Type(7).TypeName, "");
    EXPECT_FALSE(table->WriteDefinitions());
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "missing"));
}

TEST_F(DefinitionsIni, NetworkGamesUseTheBuiltInValues)
{
    WriteFile("[VERSION]\r\nVERSION=Release 1.2\r\n[Neanderthal Male]\r\nBaseStrength=9\r\n");
    auto table = MakeTable();
    auto fresh = MakeTable();
    // Set after both tables were built, which works because the service asks the fixture at the
    // time of the call.
    network_ = true;
    EXPECT_FALSE(table->ReadDefinitions());
    ExpectSameTable(*table, *fresh);

    // Game set-up on a single machine: the file over the current table, then written back.
    network_ = false;
    ApplyGameSetupDefinitions(*table, false);
    EXPECT_EQ(table->Type(0).BaseStrength, 9);
    // The file written by hand had no ritual sections, so finding one proves that the set-up wrote
    // the table back after reading it.
    EXPECT_NE(ReadFile().find("[RITUAL INFORMATION:26]"), std::string::npos);

    // In a network game: the built-in values only, the file untouched.
    std::string text = ReadFile();
    network_ = true;
    ApplyGameSetupDefinitions(*table, true);
    // The table still held 9 from the step before, so a 5 means that it was rebuilt and not merely
    // left unread.
    EXPECT_EQ(table->Type(0).BaseStrength, 5);
    EXPECT_EQ(ReadFile(), text);
}

TEST_F(DefinitionsIni, PathInTheGivenFolder)
{
    auto table = MakeTable();
    EXPECT_EQ(table->DefinitionsPath(), File().string());
    ObjectTypeServices s = table->Services();
    // A folder that already ends in a slash must not get a second one. Without a folder callback
    // the path is the bare file name, relative to the working directory.
    s.DefinitionsDir = [this] { return dir_.Path().string() + "/"; };
    table->SetServices(s);
    EXPECT_EQ(table->DefinitionsPath(), File().string());
    s.DefinitionsDir = nullptr;
    table->SetServices(s);
    EXPECT_EQ(table->DefinitionsPath(), "Definitions.ini");
}

TEST_F(DefinitionsIni, ARitualNameWithALineBreakIsWrittenAsTheTextTableReadsIt)
{
    auto table = MakeTable();
    ObjectTypeServices s = table->Services();
    // As the text table gives a name written "Rain\nof Fire" in text.ini.
    s.RitualText = [](int r) { return r == 3 ? std::string("Rain \nof Fire") : "Ritual " + std::to_string(r); };
    table->SetServices(s);
    ASSERT_TRUE(table->WriteDefinitions());
    // In the file the break is the two characters backslash and n, and the space before it is
    // dropped. Reading puts both back, so the name comes out as it went in.
    EXPECT_NE(ReadFile().find("NAME=Rain\\nof Fire"), std::string::npos);
    EXPECT_EQ(IniReadStringAt(File(), "RITUAL INFORMATION:3", "NAME"), std::optional<std::string>("Rain \nof Fire"));
    // The rest of the file is there.
    EXPECT_NE(ReadFile().find("[RITUAL INFORMATION:26]"), std::string::npos);
}

TEST(IniValues, CollapsingAndExpandingGiveTheTextBack)
{
    const struct {
        const char* text;
        const char* written;
        const char* readBack;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"two \nlines", "two\\nlines", "two \nlines"},
        {"bare\nbreak", "bare\\nbreak", "bare \nbreak"},
        {"crlf \r\nend", "crlf\\nend", "crlf \nend"},
    };
    for (const auto& c : cases) {
        const std::string written = CollapseIniValue(c.text);
        EXPECT_EQ(written, c.written);
        // A real line break in a value would end the key's line and turn the rest of the text into
        // a line of its own.
        EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(*ExpandIniValue(written), c.readBack);
    }
}

// The first start has no file, and the game set-up writes it: no file is no
// fault and says nothing. A file that is there but cannot be read is told.
TEST_F(DefinitionsIni, NoFileKeepsTheBuiltInValuesSilentlyAnUnreadableOneIsTold)
{
    auto table = MakeTable();
    {
        // The inner block ends this capture before the next one starts, so the two reads can't mix
        // their messages.
        LogCapture said;
        EXPECT_FALSE(table->ReadDefinitions());
        EXPECT_EQ(said.Text(), "");
    }
    // A folder in the file's place cannot be read as one.
    std::filesystem::create_directories(File());
    LogCapture said;
    EXPECT_FALSE(table->ReadDefinitions());
    EXPECT_NE(said.Text().find("Definitions.ini: cannot read"), std::string::npos) << said.Text();
}
