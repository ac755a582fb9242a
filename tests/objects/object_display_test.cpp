// The display update of objects with a recording dirty grid and synthetic
// sprites: the due test, frames per step mode, catch-up after a gap, still
// objects marking nothing, erasing, overlays, the sprite rectangle, the
// on-screen test, and a world drawn every frame against one never drawn.
#include "object_world_fixture.h"

#include "core/game_random.h"

#include <map>

using namespace objworld;
using testtypes::kMan;

namespace {

// Every sprite's box; image i of a sprite is 10 + i wide and 20 high, at
// (-5, -20); images 100 and up do not exist.
constexpr int32_t kBox[4] = {-10, -20, 10, 0};

class DisplayTest : public ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        links.display.view = DisplayView{0, 0, 448, 448, 0};
        links.display.spriteBox = [](int32_t, int32_t* box) {
            std::copy(kBox, kBox + 4, box);
            return true;
        };
        links.display.spriteExtraBox = links.display.spriteBox;
        links.display.spriteImageRect = [](int32_t, int32_t image, int32_t* r) {
            if (image < 0 || image >= 100) return false;
            r[0] = -5, r[1] = -20, r[2] = 10 + image, r[3] = 20;
            return true;
        };
        Animate(kMan, 4, 16, 1);
        for (int col = 0; col < map.width; ++col)
            for (int row = 0; row < map.height; ++row) Cell(col, row).SetLocalFog(16);
    }

    // Every state of `type` runs `frames` frames, one facing, at `stepTime`.
    void Animate(int type, int frames, int stepTime, int mode)
    {
        ObjectType& t = types->Table().Type(type);
        t.FrameStride = 1;
        for (AnimationRecord& a : t.Animations) {
            a.Frames = uint8_t(frames);
            a.Facings = 1;
            a.StepTime = uint16_t(stepTime);
            a.StepMode = uint8_t(mode);
            a.FirstImage = 0;
        }
    }

    // One full frame at display clock `clock`.
    bool Draw(BaseObject* o, uint32_t clock)
    {
        gs->animStep = clock;
        gs->stillAnimStep = clock;
        return o->UpdateDisplay();
    }

    Probe* Man(HexPos at = HexPos(20, 20, 0))
    {
        Probe* o = Make(kMan, 1, at);
        EXPECT_NE(o, nullptr);
        return o;
    }
};

TEST_F(DisplayTest, AnObjectIsUpdatedOncePerClockValue)
{
    Probe* man = Man();
    Draw(man, 100);
    EXPECT_EQ(man->LastDisplayTime, 100u);
    const uint8_t frame = man->Drawn.frame;
    links.display.dirtyRects.clear();
    man->ObjectFlags |= kObjHighlighted;  // would mark when updated
    Draw(man, 100);
    EXPECT_TRUE(links.display.dirtyRects.empty());
    EXPECT_EQ(man->Drawn.frame, frame);
    Draw(man, 116);
    EXPECT_EQ(man->LastDisplayTime, 116u);
    EXPECT_FALSE(links.display.dirtyRects.empty());
}

TEST_F(DisplayTest, FramesFollowTheStepMode)
{
    const struct {
        int mode;
        std::vector<int> frames;  // after each step of 16 clock units
    } cases[] = {
        {1, {1, 2, 3, 0, 1, 2}},
        {2, {1, 2, 3, 2, 1, 0, 1}},
        {3, {1, 2, 3, 3, 3}},
        {5, {1, 2, 3, 2, 3, 2}},
        {0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Animate(kMan, 4, 16, c.mode);
        Probe* man = Man(HexPos(20 + c.mode, 20, 0));
        uint32_t clock = 1000;
        man->LastDisplayTime = clock - 1;
        Draw(man, clock);
        std::vector<int> seen;
        for (size_t k = 0; k < c.frames.size(); ++k) {
            Draw(man, clock += 16);
            seen.push_back(man->Drawn.frame);
        }
        EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
        EXPECT_EQ(man->Frame, 0) << "the simulation's frame is the simulation's";
    }
    // Random steps always move to another frame of the animation.
    Animate(kMan, 4, 16, 4);
    Probe* man = Man(HexPos(30, 30, 0));
    uint32_t clock = 1000;
    man->LastDisplayTime = clock - 1;
    Draw(man, clock);
    for (int k = 0; k < 20; ++k) {
        const uint8_t before = man->Drawn.frame;
        Draw(man, clock += 16);
        EXPECT_NE(man->Drawn.frame, before);
        EXPECT_LT(man->Drawn.frame, 4);
    }
}

TEST_F(DisplayTest, CatchUpAfterAGapAndHeldFrames)
{
    Animate(kMan, 8, 32, 1);
    Probe* man = Man();
    man->LastDisplayTime = 1000 - 32;
    Draw(man, 1000);
    EXPECT_EQ(man->Drawn.frame, 1);
    Draw(man, 1100);
    EXPECT_EQ(man->Drawn.frame, 4) << "three steps in 100 clock units";
    EXPECT_EQ(man->FrameTimer, 4u);
    // A step time of 0 holds the frame.
    Animate(kMan, 8, 0, 1);
    Draw(man, 1200);
    Draw(man, 1300);
    EXPECT_EQ(man->Drawn.frame, 4);
}

TEST_F(DisplayTest, AStillObjectMarksNothingAndAMovedOneMarksOldAndNew)
{
    Animate(kMan, 4, 16, 0);
    Probe* man = Man();
    Draw(man, 100);
    links.display.dirtyRects.clear();
    Draw(man, 200);
    EXPECT_TRUE(links.display.dirtyRects.empty());
    const FakeDisplayLink::Rect before{man->ScreenRect[0], man->ScreenRect[1], man->ScreenRect[2],
                                       man->ScreenRect[3]};
    man->Anchor.x += 4096;  // four pixels to the right
    Draw(man, 300);
    ASSERT_EQ(links.display.dirtyRects.size(), 2u);
    EXPECT_EQ(links.display.dirtyRects[0], before);
    EXPECT_EQ(links.display.dirtyRects[1].left, before.left + 4);
    EXPECT_EQ(man->ScreenRect[2] - man->ScreenRect[0], kBox[2] - kBox[0]);
}

TEST_F(DisplayTest, HighlightWidensTheRectangleForOneUpdate)
{
    Probe* man = Man();
    man->ObjectFlags |= kObjHighlighted;
    Draw(man, 100);
    EXPECT_EQ(man->ScreenRect[2] - man->ScreenRect[0], kBox[2] - kBox[0] + 48);
    EXPECT_EQ(man->ScreenRect[3] - man->ScreenRect[1], kBox[3] - kBox[1] + 64);
    EXPECT_TRUE(links.display.dirtyRects.back().overlay);
    EXPECT_EQ(man->ObjectFlags & kObjHighlighted, 0u);
}

TEST_F(DisplayTest, LeavingObjectsAreErasedOnce)
{
    for (uint32_t flag : {uint32_t(kObjDeleted), uint32_t(kObjVanishing)}) {
        const uint32_t clock = flag == kObjDeleted ? 100 : 300;
        Probe* man = Man(HexPos(flag == kObjDeleted ? 20 : 24, 20, 0));
        Draw(man, clock);
        const FakeDisplayLink::Rect old{man->ScreenRect[0], man->ScreenRect[1], man->ScreenRect[2],
                                        man->ScreenRect[3]};
        man->ObjectFlags |= flag;
        links.display.dirtyRects.clear();
        Draw(man, clock + 16);
        ASSERT_EQ(links.display.dirtyRects.size(), 1u);
        EXPECT_EQ(links.display.dirtyRects[0], old);
        EXPECT_EQ(man->Images[0], -1);
        // The display remembers what it erased itself: the flag word the
        // simulation reads and a save writes is as the simulation left it.
        EXPECT_EQ(man->ObjectFlags & (kObjHidden | kObjRemoved), 0u);
        EXPECT_TRUE(flag == kObjDeleted ? man->Drawn.erased : man->IsOffScreen());
        if (flag == kObjVanishing) {
            // Back out of the hut, it is drawn again.
            man->ObjectFlags &= ~kObjVanishing;
            EXPECT_FALSE(man->IsOffScreen());
        }
        if (flag == kObjDeleted) {
            links.display.dirtyRects.clear();
            Draw(man, clock + 32);
            EXPECT_TRUE(links.display.dirtyRects.empty()) << "hidden for good";
        }
    }
}

TEST_F(DisplayTest, IntermediateFramesOnlyShiftByTheScroll)
{
    Probe* man = Man();
    Draw(man, 100);
    const int32_t x = man->ScreenPos[0], left = man->ScreenRect[0];
    const int32_t image = man->Images[0];
    links.display.view.scrollX = 8;
    gs->animStep = 104;
    gs->scrollingFrame = 1;
    EXPECT_TRUE(man->UpdateDisplay());
    EXPECT_EQ(man->ScreenPos[0], x - 8);
    EXPECT_EQ(man->ScreenRect[0], left - 8);
    EXPECT_EQ(man->Images[0], image);
    EXPECT_EQ(man->LastDisplayTime, 100u);
}

TEST_F(DisplayTest, OverlaysAgeAndAreFreed)
{
    Probe* man = Man();
    Draw(man, 100);
    man->SetOverlayAge(0, 0);
    man->SetOverlaySide(0, 2);
    man->SetOverlayKind(0, 1);
    std::vector<int> frames;
    for (uint32_t clock = 108; clock <= 148; clock += 8) {
        Draw(man, clock);
        uint8_t cursor = 0, frame = 0;
        int32_t dx = 0, dy = 0;
        if (man->GetNextOverlay(cursor, frame, dx, dy, true) == 1) frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{48 + 16 + 1, 48 + 16 + 3, 48 + 16 + 4, 48 + 16 + 6}));
    EXPECT_EQ(int8_t(man->GetOverlayAge(0)), -1);
    // A long gap frees every overlay at once; sides 0, 1, 5 are the back pass.
    man->SetOverlayAge(3, 5), man->SetOverlaySide(3, 0), man->SetOverlayKind(3, 0);
    uint8_t cursor = 0, frame = 0;
    int32_t dx = 0, dy = 0;
    EXPECT_EQ(man->GetNextOverlay(cursor, frame, dx, dy, true), 99);
    cursor = 0;
    EXPECT_EQ(man->GetNextOverlay(cursor, frame, dx, dy, false), 1);
    EXPECT_EQ(frame, 1);
    Draw(man, 300);
    EXPECT_EQ(int8_t(man->GetOverlayAge(3)), -1);
    EXPECT_EQ(man->GetOverlaySide(3), 255);
}

TEST_F(DisplayTest, SpriteRectangles)
{
    // A creature: the union of its first FrameStride images, 3 lower.
    types->Table().Type(kMan).FrameStride = 2;
    Probe* man = Man();
    Draw(man, 100);
    int32_t r[4];
    man->GetSpriteRect(r);
    EXPECT_EQ(r[0], man->ScreenPos[0] - 5);
    EXPECT_EQ(r[2], man->ScreenPos[0] - 5 + 11);
    EXPECT_EQ(r[1], man->ScreenPos[1] - 20);
    EXPECT_EQ(r[3], man->ScreenPos[1] + 3);
    // A structure without frames in records 2, 0 and 22: the sprite's box.
    ObjectType& building = types->Table().Type(kBuilding);
    for (AnimationRecord& a : building.Animations) a.Frames = 0;
    auto* hut = Make<StaticProbe>(kBuilding, 1, HexPos(40, 40, 0), true);
    ASSERT_NE(hut, nullptr);
    hut->ScreenPos[0] = 50, hut->ScreenPos[1] = 60;
    hut->GetSpriteRect(r);
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{40, 40, 60, 60}));
    // No sprite data: all zero.
    links.display.spriteBox = nullptr;
    Probe* other = Man(HexPos(44, 44, 0));
    other->GetSpriteRect(r);
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(DisplayTest, OnScreenNeedsARecentUpdateAClearedCellAndTheView)
{
    Probe* man = Man();
    Draw(man, 100);
    EXPECT_TRUE(man->IsOnScreen());
    gs->animStep = 133;
    EXPECT_FALSE(man->IsOnScreen()) << "not drawn for 33 clock units";
    gs->animStep = 132;
    EXPECT_TRUE(man->IsOnScreen());
    Cell(20, 20).SetLocalFog(0);
    EXPECT_FALSE(man->IsOnScreen()) << "fogged";
    Cell(20, 20).SetLocalFog(16);
    links.display.view.originX = 5000;
    Draw(man, 140);
    EXPECT_FALSE(man->IsOnScreen()) << "scrolled away";
}

TEST_F(DisplayTest, LightningShowsForOneUpdate)
{
    auto* bolt = Make(kLightning, -1, HexPos(20, 20, 0), true);
    ASSERT_NE(bolt, nullptr);
    const uint32_t flags = bolt->ObjectFlags & ~uint32_t(kObjPerMachineBits);
    Draw(bolt, 100);
    EXPECT_FALSE(bolt->IsOffScreen());
    links.display.dirtyRects.clear();
    Draw(bolt, 116);
    EXPECT_EQ(links.display.dirtyRects.size(), 1u);
    EXPECT_TRUE(bolt->IsOffScreen());
    // Drawing it changed nothing the simulation reads.
    EXPECT_EQ(bolt->ObjectFlags & ~uint32_t(kObjPerMachineBits), flags);
}

TEST_F(DisplayTest, FacingImages)
{
    ObjectType& man = types->Table().Type(kMan);
    for (AnimationRecord& a : man.Animations) a.Facings = 6;
    man.ArtFlags.MirrorFacings = true;
    man.ArtFlags.HasExtraSet = true;
    Animate(kMan, 4, 16, 0);
    for (AnimationRecord& a : man.Animations) a.Facings = 6;
    // Image = frame x stride + base (+1 for the extra set) + facing x frames.
    const struct {
        int step;
        int32_t main, extra;
        bool mirrored;
    } cases[] = {
        {0, 1 + 0, 1 + 24 + 0, false},
        {2, 1 + 8, 1 + 24 + 8, false},
        {5, 1 + 4, 1 + 24 + 20, true},  // facing 5 shows facing 1 mirrored; its extra set is its own
        {4, 1 + 8, 1 + 24 + 16, true},
    };
    int col = 20;
    uint32_t clock = 100;
    for (const auto& c : cases) {
        Probe* o = Man(HexPos(col += 2, 20, 0));
        o->StepRecord = HexDirection::Of(c.step);
        Draw(o, clock += 100);
        EXPECT_EQ(o->Images[0], c.main) << c.step;
        EXPECT_EQ(o->Images[3], c.extra) << c.step;
        EXPECT_EQ((o->ObjectFlags & kObjMirrored) != 0, c.mirrored) << c.step;
    }
    // Twelve facings with none stored take twice the step direction and keep it.
    man.ArtFlags = ArtFlagBits{};
    for (AnimationRecord& a : man.Animations) a.Facings = 12;
    Probe* o = Man(HexPos(40, 30, 0));
    o->StepRecord = HexDirection::Of(3);
    Draw(o, clock += 100);
    EXPECT_EQ(o->Images[0], 6 * 4);
    EXPECT_EQ(o->Drawn.facing, 6);
    o->StepRecord = HexDirection::Of(1);
    Draw(o, clock += 16);
    EXPECT_EQ(o->Images[0], 6 * 4) << "the chosen facing stays";
    EXPECT_EQ(o->GetFacing(), -1) << "the simulation's facing is untouched";
}

TEST_F(DisplayTest, SteppingWalkerStartsOneStepBehindItsAnchor)
{
    Probe* o = Man();
    o->SetStepping(true);
    o->SetWalkCycleFlag(1);
    o->SetWalkRate(64);     // a step every 16 clock units
    o->SetWalkPeriod(1024);
    o->SetVelocityX(2048);  // two map units a step
    o->AnimationStart = 1000;
    o->LastDisplayTime = 999;
    Draw(o, 1008);
    const int32_t behind = o->ScreenPos[0];
    Draw(o, 1016);
    EXPECT_EQ(o->ScreenPos[0], behind + 2);
    EXPECT_EQ((o->Anchor.x >> 10) - behind, 2) << "drawn one step behind";
    EXPECT_EQ(o->GetAction(), 0) << "the walk's action is the movement code's to set";
}

TEST_F(DisplayTest, HeldObjectsWithoutAValidHolderStepHaveNoOffsets)
{
    types->Table().HeldObjectOffsets[3][0][0] = 5000;
    // The held object is made beside its holder, then carried onto its hex.
    Probe* holder = Man(HexPos(30, 30, 0));
    Probe* held = Man(HexPos(32, 30, 0));
    held->SetWorldPosition(holder->WorldPosition.x, holder->WorldPosition.y, holder->WorldPosition.z);
    held->Anchor = held->WorldPosition;
    held->SetCarried(true);
    held->LinkedObject = holder;
    holder->StepRecord = HexDirection::Of(0);
    Draw(held, 100);
    const int32_t x = held->ScreenPos[0];
    EXPECT_EQ(x, ((held->Anchor.x + 5000) >> 10)) << "facing (0 + 3) mod 6, holder frame 0";
    for (HexDirection d : {HexDirection::None(), HexDirection::Of(2, 0, 0)}) {
        holder->StepRecord = d;
        held->Anchor.y += 2048;  // moves the object so the update counts
        Draw(held, held->LastDisplayTime + 16);
        EXPECT_EQ(held->ScreenPos[0], held->Anchor.x >> 10);
    }
    holder->StepRecord = HexDirection::Of(0);
    holder->Drawn.frame = 5;
    Draw(held, held->LastDisplayTime + 16);
    EXPECT_EQ(held->ScreenPos[0], held->Anchor.x >> 10) << "holder frame above 4";
    held->LinkedObject = nullptr;
}

TEST_F(DisplayTest, FinishedSmokeAndSawdustAreGone)
{
    Animate(149, 2, 16, 1);
    auto* smoke = Make(149, -1, HexPos(20, 20, 0), true);
    ASSERT_NE(smoke, nullptr);
    smoke->AnimationStart = 100;
    smoke->LastDisplayTime = 99;
    EXPECT_TRUE(Draw(smoke, 100));
    EXPECT_FALSE(Draw(smoke, 300)) << "no holder to start again at";
    EXPECT_EQ(smoke->WorldPosition, HexToWorld(HexPos(20, 20, 0))) << "the world position is the simulation's";

    auto* dust = Make(148, -1, HexPos(24, 24, 0), true);
    ASSERT_NE(dust, nullptr);
    dust->SequenceLength = 2;
    dust->CreationClock = 100;
    dust->LastDisplayTime = 99;
    EXPECT_TRUE(Draw(dust, 100));
    EXPECT_FALSE(Draw(dust, 100 + 16 * 6)) << "sequence frame at its length + 3";
}

// What the simulation keeps of an object, compared between two runs. The
// animation start is left out: a walker's leg takes it from the sub-step
// clock, which runs with the frames of the tick, and nothing but the
// display reads it.
std::vector<int64_t> SimulationFields(BaseObject* o)
{
    const HexDirection step = o->GetStep();
    return {o->Type,         o->Id,          o->WorldPosition.x, o->WorldPosition.y, o->WorldPosition.z,
            o->HexPosition.col, o->HexPosition.row, o->Anchor.x, o->Anchor.y,       o->State,
            o->Frame,        o->FrameStep,   o->StepCount,       o->GetFacing(),
            step.dir,        step.valid,     o->GetAction(),     o->GetActionState(), o->SequenceFrame,
            int64_t(o->ObjectFlags & ~uint32_t(kObjPerMachineBits))};
}

// One world of its own, set up and torn down by the test.
class World : public DisplayTest {
public:
    World() { SetUp(); }
    ~World() override { TearDown(); }
    void TestBody() override {}

    // Runs 40 ticks; with `draw`, four frames a tick update every object's
    // display. Returns the objects' simulation fields and the next draw of
    // the game's random stream.
    std::vector<std::vector<int64_t>> Run(bool draw)
    {
        FreeGameRandomTable();
        BuildGameRandomTable();
        std::vector<BaseObject*> objects;
        for (int k = 0; k < 6; ++k) {
            Animate(kMan, 4 + k % 3, 8 + 8 * (k % 2), 1 + k % 5);
            Probe* o = Man(HexPos(20 + 3 * k, 20 + k, 0));
            o->StepRecord = HexDirection::Of(k % 6);
            if (k == 2) o->SetFacing(-1);
            objects.push_back(o);
        }
        for (uint32_t tick = 0; tick < 40; ++tick) {
            gs->objectList->UpdateAll(false);
            gs->tick += 1;
            for (int f = 0; f < 4; ++f) {
                gs->animStep += 4;
                gs->stillAnimStep = gs->animStep;
                if (draw)
                    for (BaseObject* o : objects) o->UpdateDisplay();
            }
        }
        std::vector<std::vector<int64_t>> fields;
        int animated = 0;
        for (BaseObject* o : objects) {
            fields.push_back(SimulationFields(o));
            animated += o->Drawn.frame != 0 || o->Images[0] > 0;
        }
        if (draw) {
            EXPECT_GT(animated, 0) << "the drawn world's pictures moved";
        }
        fields.push_back({GameRandom(0, 30000), GameRandom(0, 30000)});
        return fields;
    }
};

TEST(TwoWorlds, DrawingNeverChangesTheSimulation)
{
    const auto drawn = World().Run(true);
    const auto unseen = World().Run(false);
    EXPECT_EQ(drawn, unseen);
}

}  // namespace
