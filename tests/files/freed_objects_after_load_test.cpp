// A saved game the reader accepts may hold what play never writes: an object
// made as an effect that lives as a tribe member, an occupant in a slot past
// its holder's capacity. The world it loads plays on without reaching an
// object it has freed, and what it saves loads again.
#include "files_fixture.h"

#include "core/byte_io.h"
#include "files/globals_block.h"
#include "files/saved_game.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "sample_scenarios.h"
#include "support/freed_objects.h"
#include "world/object_list.h"

#include <string>
#include <vector>

namespace {

class FreedObjectsAfterLoadTest : public FilesTest {
protected:
    static std::vector<uint8_t> Save()
    {
        std::vector<uint8_t> bytes;
        GameFileState state;
        state.startScenario = "small_valley.scn";
        EXPECT_TRUE(BuildSavedGameBytes(state, GlobalsBlock{}, bytes));
        return bytes;
    }

    static bool Load(const std::vector<uint8_t>& bytes)
    {
        DiscardLoadedWorld();
        ResetObjectIds();
        GameFileState state;
        GlobalsBlock globals;
        return ReadSavedGameBytes(bytes.data(), bytes.size(), false, false, state, globals);
    }

    // Plays `ticks` ticks one by one; after each, no sector list and no
    // occupant slot reaches an object the world has freed.
    static ::testing::AssertionResult PlaysOnReachingNoFreedObject(int ticks)
    {
        FreedObjectWatch watch;
        for (int t = 1; t <= ticks; ++t) {
            RunTicks(1);
            const std::string reached = watch.Check(*GetGamestate(), GetHexMap());
            if (!reached.empty()) return ::testing::AssertionFailure() << "tick " << t << ": " << reached;
        }
        return ::testing::AssertionSuccess();
    }
};

// Two tribe members of the sample world changed before the save: one made
// as an effect (the spell carrier) and dying, the other on its way out of
// the world and held by a third object in its last slot, past its capacity.
TEST_F(FreedObjectsAfterLoadTest, ASavedGameOfObjectsPlayNeverMakesPlaysOnAndSavesAFileThatLoadsAgain)
{
    ASSERT_TRUE(WriteSampleScenarios(folder / "scenario"));
    GameFileState state;
    ASSERT_TRUE(ReadScenario(folder / "scenario" / "small_valley.scn", ScenarioReadOptions{}, state));
    RunTicks(10);
    Gamestate* gs = GetGamestate();
    std::vector<BaseObject*> members;
    BaseObject* holder = nullptr;
    for (BaseObject* o = gs->drawList->First(); o; o = o->DrawNext) {
        if (o->IsBaseObject() || o->GetOwner() < 1 || o->HasObjectFlag(kObjDeleted)) continue;
        if (IsTribeMemberCategory(o->GetCategory()) && members.size() < 2) members.push_back(o);
        else if (!holder && !IsTribeMemberCategory(o->GetCategory()) && o->TypeRecord() &&
                 o->TypeRecord()->Capacity < kOccupantSlots)
            holder = o;
    }
    ASSERT_EQ(members.size(), 2u);
    ASSERT_NE(holder, nullptr);
    BaseObject* effectMade = members[0];
    BaseObject* held = members[1];
    const int32_t effectMadeId = effectMade->Id, heldId = held->Id;
    effectMade->CreationType = ToUnderlying(ObjectTypeId::Crystal147);
    effectMade->TakeDamage(kMaxDamage, nullptr, 0, 0);
    static_cast<StaticObject&>(*holder).Occupants[kOccupantSlots - 1] = held;
    held->SetObjectFlag(kObjDeleted, true);
    const std::vector<uint8_t> saved = Save();

    ASSERT_TRUE(Load(saved));
    ASSERT_TRUE(PlaysOnReachingNoFreedObject(600));
    // Both left the world on the way.
    EXPECT_EQ(GetGamestate()->FindObject(effectMadeId), nullptr);
    EXPECT_EQ(GetGamestate()->FindObject(heldId), nullptr);
    const std::vector<uint8_t> played = Save();
    EXPECT_TRUE(Load(played)) << "the save of the world played on is refused";
}

}  // namespace
