// A game saved by this program while a builder stood on the centre of a
// planned hut, on the hex of the hut's signpost, asked by that signpost to
// make way and unable to: loaded, the game plays on with the builder off the
// hex, and the hut is raised.
#include "files_fixture.h"

#include <fstream>
#include <iterator>

#include "files/globals_block.h"
#include "files/saved_game.h"
#include "objects/base_object.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_type_id.h"
#include "support/test_paths.h"
#include "world/object_list.h"

namespace {

constexpr int32_t kBuilderId = 8;
constexpr int32_t kSignpostId = 1841;
constexpr int32_t kHutType = 41;
const HexPos kCentre(34, 87, 40);

BaseObject* HutOn(HexPos at)
{
    Gamestate* gs = GetGamestate();
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
        if (o->Type == kHutType && o->HexPosition.col == at.col && o->HexPosition.row == at.row) return o;
    return nullptr;
}

}  // namespace

TEST_F(FilesTest, TheBuilderStuckOnAPlannedHutsCentreStepsOffAndTheHutIsRaised)
{
    const std::filesystem::path path = std::filesystem::path(EMBERFALL_TEST_DATA) / "saves" / "stuck-builder-mission3.sav";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << path;
    GameFileState loaded;
    GlobalsBlock globals;
    ASSERT_TRUE(ReadSavedGameBytes(bytes.data(), bytes.size(), false, false, loaded, globals));

    // As saved: the builder on the signpost's hex, asked by it to make way.
    BaseObject* builder = GetGamestate()->FindObject(kBuilderId);
    BaseObject* signpost = GetGamestate()->FindObject(kSignpostId);
    ASSERT_TRUE(builder && signpost);
    ASSERT_EQ(signpost->Type, ToUnderlying(ObjectTypeId::Signpost));
    ASSERT_EQ(signpost->GetBuildType(), kHutType);
    ASSERT_TRUE(builder->HexPosition == kCentre && signpost->HexPosition == kCentre);
    ASSERT_EQ(builder->GetMakeWayObject(), signpost);
    ASSERT_EQ(HutOn(kCentre), nullptr);

    // At the fast speed (20 ticks a second) 100 ticks are five seconds.
    int ticks = 0;
    for (; ticks < 100 && builder->HexPosition.col == kCentre.col && builder->HexPosition.row == kCentre.row; ++ticks)
        RunTicks(1);
    EXPECT_LT(ticks, 100) << "the builder did not step off the signpost's hex";
    for (; ticks < 100 && builder->GetMakeWayKind() != MakeWayKindId::None; ++ticks) RunTicks(1);
    EXPECT_EQ(builder->GetMakeWayKind(), ToUnderlying(MakeWayKindId::None)) << "still asked after " << ticks << " ticks";

    // The tribe's builders then raise the hut on the hex she left.
    BaseObject* hut = nullptr;
    for (; ticks < 1000 && !hut; ++ticks) {
        RunTicks(1);
        hut = HutOn(kCentre);
    }
    EXPECT_NE(hut, nullptr) << "no hut after " << ticks << " ticks";
}
