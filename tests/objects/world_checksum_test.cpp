// The world checksum the network tests compare between machines: what it
// leaves out as one machine's own.
#include "object_world_fixture.h"
#include "objects/object_type_id.h"
#include "support/world_checksum.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace objworld;
namespace fs = std::filesystem;

namespace {

class WorldChecksumTest : public ObjectWorldTest {};

TEST_F(WorldChecksumTest, TheWorldChecksumLeavesOutTheMarksOneMachineLeftInTheCellAnItemCarries)
{
    // A lying item and a sawdust copy their cell as this machine holds it,
    // with the marks its own exploring, display and route searches left
    // there. Two machines that differ only in those marks hold the same
    // world; a difference in what the cell shows still counts.
    types->Table().Type(ObjectTypeId::LyingItem).Category = 25;
    const int32_t h = Cell(20, 20).Height();
    map.SetItem(HexPos{20, 20, h}, 17, -1);
    BaseObject* item = Make<AnimateObject>(IdIndex(ObjectTypeId::LyingItem), -1, HexPos(20, 20, h));
    BaseObject* sawdust = Make<BaseObject>(IdIndex(ObjectTypeId::Sawdust), -1, HexPos(20, 20, h));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(sawdust, nullptr);
    const fs::path folder = fs::temp_directory_path() / ("emberfall_checksum_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string plain = WorldChecksum(folder / "plain");
    ASSERT_EQ(plain.size(), 16u) << plain;
    struct Case {
        const char* what;
        void (*mark)(HexCell&);  // turns the mark over
        bool counts;
    };
    const Case cases[] = {
        {"explored by this machine's player", [](HexCell& c) { c.SetLocalFog(31 - c.LocalFog()); }, false},
        {"terrain to draw again", [](HexCell& c) { c.SetTerrainDirty(!c.TerrainDirty()); }, false},
        {"display mark", [](HexCell& c) { c.SetDisplayMark(!c.DisplayMark()); }, false},
        {"item to draw again", [](HexCell& c) { c.SetNeedsRedraw(!c.NeedsRedraw()); }, false},
        {"game thread's search mark", [](HexCell& c) { c.SetSearchMarkGame(!c.SearchMarkGame()); }, false},
        {"path worker's search mark", [](HexCell& c) { c.SetSearchMarkWorker(!c.SearchMarkWorker()); }, false},
        {"tarred", [](HexCell& c) { c.SetTarred(!c.Tarred()); }, true},
        {"another item", [](HexCell& c) { c.SetItemBits(18); }, true},
    };
    for (const Case& c : cases) {
        for (BaseObject* o : {item, sawdust}) {
            const std::vector<uint32_t> before(o->ItemCell, o->ItemCell + 4);
            HexCell cell;
            cell.w0 = o->ItemCell[0], cell.w1 = o->ItemCell[1], cell.w2 = o->ItemCell[2], cell.w3 = o->ItemCell[3];
            c.mark(cell);
            o->ItemCell[0] = cell.w0, o->ItemCell[1] = cell.w1, o->ItemCell[2] = cell.w2, o->ItemCell[3] = cell.w3;
            const std::vector<uint32_t> marked(o->ItemCell, o->ItemCell + 4);
            ASSERT_NE(marked, before) << c.what;
            EXPECT_EQ(WorldChecksum(folder / "marked") != plain, c.counts) << c.what << " on type " << int(o->Type);
            // The world is left as it was.
            EXPECT_EQ(std::vector<uint32_t>(o->ItemCell, o->ItemCell + 4), marked) << c.what;
            std::copy(before.begin(), before.end(), o->ItemCell);
        }
    }
    fs::remove_all(folder);
}

TEST_F(WorldChecksumTest, TheRaftsPassengerTallyIsTheHostsAloneButTheRaftsOtherFlagsCount)
{
    // The computer players run on the host alone and keep a tally of
    // passengers in each raft; the flag word around it is everyone's.
    AnimateObject* raft = Make<AnimateObject>(IdIndex(ObjectTypeId::Raft), 1, HexPos(20, 20, Cell(20, 20).Height()));
    ASSERT_NE(raft, nullptr);
    const fs::path folder = fs::temp_directory_path() / ("emberfall_tally_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string plain = WorldChecksum(folder / "plain");
    raft->SetAiGroup(9);
    EXPECT_EQ(WorldChecksum(folder / "tally"), plain);
    EXPECT_EQ(raft->GetAiGroup(), 9);
    raft->MobileFlags ^= kMvGoingAshore;
    EXPECT_NE(WorldChecksum(folder / "flags"), plain);
    fs::remove_all(folder);
}

}  // namespace
