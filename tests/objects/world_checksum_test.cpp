// The world checksum the network tests compare between machines: what it
// leaves out as one machine's own.
#include "object_world_fixture.h"
#include "objects/object_type_id.h"
#include "support/world_checksum.h"
#include "world/gamestate.h"
#include "world/timed_event.h"
#include "world/tribe.h"

#include <functional>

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

TEST_F(WorldChecksumTest, ItLeavesOutExactlyWhatASaveDeclaresOneMachinesOwn)
{
    // The checksum is the saved game itself with the values its writers
    // declare one machine's own written as zero: any other field counts,
    // one added later included.
    AnimateObject* man = Make<AnimateObject>(IdIndex(ObjectTypeId::CromagnonMale), 1, HexPos(20, 20, Cell(20, 20).Height()));
    ASSERT_NE(man, nullptr);
    const fs::path folder = fs::temp_directory_path() / ("emberfall_declared_" + std::to_string(getpid()));
    fs::create_directories(folder);
    SetNextTimedEventId(1);
    const std::string plain = WorldChecksum(folder / "plain");
    ASSERT_EQ(plain.size(), 16u) << plain;
    struct Case {
        const char* what;
        std::function<void()> change, undo;
        bool counts;
    };
    const uint32_t flags = man->ObjectFlags, mobile = man->MobileFlags;
    const int32_t local = gs->localPlayer;
    const Case cases[] = {
        // One machine's own.
        {"the local player", [&] { gs->localPlayer = local == 2 ? 3 : 2; }, [&] { gs->localPlayer = local; }, false},
        {"the display clock", [&] { gs->animStep += 7, gs->stillAnimStep += 7; }, [&] { gs->animStep -= 7, gs->stillAnimStep -= 7; }, false},
        {"the frame timer", [&] { man->FrameTimer += 5; }, [&] { man->FrameTimer -= 5; }, false},
        {"when it was drawn", [&] { man->LastDisplayTime += 3; }, [&] { man->LastDisplayTime -= 3; }, false},
        {"drawn mirrored", [&] { man->ObjectFlags ^= kObjMirrored; }, [&] { man->ObjectFlags = flags; }, false},
        {"the fog of this machine's player", [&] { Cell(5, 5).SetLocalFog(31 - Cell(5, 5).LocalFog()); },
         [&] { Cell(5, 5).SetLocalFog(31 - Cell(5, 5).LocalFog()); }, false},
        {"the jobs counted for this machine's player", [&] { gs->GetTribe(1)->jobCounts[2] += 1; },
         [&] { gs->GetTribe(1)->jobCounts[2] -= 1; }, false},
        {"the building being placed", [&] { gs->placementType = 41; }, [&] { gs->placementType = 0; }, false},
        // Everyone's.
        {"the slots played by people", [&] { gs->humanPlayer[2] ^= 1; }, [&] { gs->humanPlayer[2] ^= 1; }, true},
        {"the tick", [&] { gs->tick += 1; }, [&] { gs->tick -= 1; }, true},
        {"removed", [&] { man->ObjectFlags ^= kObjRemoved; }, [&] { man->ObjectFlags = flags; }, true},
        {"hidden", [&] { man->ObjectFlags ^= kObjHidden; }, [&] { man->ObjectFlags = flags; }, true},
        {"the sequence fields", [&] { man->SequenceFrame += 1; }, [&] { man->SequenceFrame -= 1; }, true},
        // Bits 16..19 of a mobile object's flags are the computer players' only in a raft.
        {"a walker's bits 16..19", [&] { man->MobileFlags ^= kMvAiGroupMask; }, [&] { man->MobileFlags = mobile; }, true},
        {"a timed map event",
         [&] {
             auto* e = new TimedEvent;
             ASSERT_TRUE(e->Start(kEventEarthquake, 1, HexPos(10, 10, 0), HexPos(12, 12, 0), 50));  // listed
         },
         [&] {
             TimedEvent* e = gs->timedEvents->Next(nullptr);
             ASSERT_NE(e, nullptr);
             gs->timedEvents->Remove(e);
             delete e;
             SetNextTimedEventId(1);  // the next event's id is saved too
         },
         true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(WorldChecksum(folder / "changed") != plain, c.counts) << c.what;
        c.undo();
        EXPECT_EQ(WorldChecksum(folder / "undone"), plain) << c.what;
    }
    fs::remove_all(folder);
}

}  // namespace
