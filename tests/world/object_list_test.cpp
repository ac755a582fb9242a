#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "test_objects.h"
#include "world/object_list.h"

namespace {

template <class List>
std::vector<BaseObject*> Walk(const List& list)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) out.push_back(o);
    return out;
}

std::vector<BaseObject*> WalkDraw(const DrawList& list)
{
    std::vector<BaseObject*> out;
    for (BaseObject* o = list.First(); o; o = o->DrawNext) out.push_back(o);
    return out;
}

class ObjectListTest : public ::testing::Test {
protected:
    ListedObject* Make(int32_t key)
    {
        auto* o = new ListedObject(key, &freed);
        return o;
    }
    int freed = 0;
    DrawList draw;  // frees what is left in it at the end of a test
};

TEST_F(ObjectListTest, DrawListKeepsDepthOrderWithItsTieRules)
{
    ListedObject* a = Make(10);
    ListedObject* b = Make(20);
    ListedObject* c = Make(30);
    ASSERT_TRUE(draw.Insert(b, true));
    ASSERT_TRUE(draw.Insert(a, true));
    ASSERT_TRUE(draw.Insert(c, true));
    ListedObject* headTie = Make(10);   // equal to the first: goes in front
    ListedObject* tailTie = Make(30);   // equal to the last: goes after it
    ListedObject* innerTie = Make(20);  // equal inside: after the equal ones
    draw.Insert(headTie, true);
    draw.Insert(tailTie, true);
    draw.Insert(innerTie, true);
    EXPECT_EQ(WalkDraw(draw), (std::vector<BaseObject*>{headTie, a, b, innerTie, c, tailTie}));
    EXPECT_EQ(draw.Count(), 6);
    EXPECT_EQ(draw.Last(), tailTie);
    EXPECT_FALSE(draw.Insert(a, true));  // twice
    EXPECT_FALSE(draw.Insert(nullptr, true));
}

TEST_F(ObjectListTest, MembershipOrderIsEnforced)
{
    ObjectList objects(&draw);
    PlayerObjectList players(&draw);
    ListedObject* o = Make(5);
    EXPECT_FALSE(objects.InsertSorted(o, 3));  // not in the draw list yet
    EXPECT_FALSE(players.PushBack(o));
    ASSERT_TRUE(draw.Insert(o, true));
    ASSERT_TRUE(objects.InsertSorted(o, 3));
    EXPECT_FALSE(objects.InsertSorted(o, 3));
    ASSERT_TRUE(players.PushBack(o));
    EXPECT_FALSE(players.PushFront(o));

    // The draw list lets go of an object only after the other lists have.
    EXPECT_FALSE(draw.Remove(o, false));
    objects.Unlink(o);
    EXPECT_FALSE(draw.Remove(o, false));
    players.Remove(o);
    EXPECT_TRUE(draw.Remove(o, true));
    EXPECT_FALSE(draw.Contains(o));
    EXPECT_EQ(freed, 0);

    // And an object already in another list is refused by the draw list.
    o->inObjects = true;
    EXPECT_FALSE(draw.Insert(o, true));
    o->inObjects = false;
    ASSERT_TRUE(draw.Insert(o, true));
    EXPECT_TRUE(draw.Remove(o, false));
    EXPECT_EQ(freed, 1);
}

TEST_F(ObjectListTest, EqualUpdateGroupsRunNewestFirst)
{
    ObjectList objects(&draw);
    ListedObject* g5[3];
    for (auto*& o : g5) {
        o = Make(0);
        draw.Insert(o, true);
        objects.InsertSorted(o, 5);
    }
    ListedObject* g2 = Make(0);
    draw.Insert(g2, true);
    objects.InsertSorted(g2, 2);
    ListedObject* g7 = Make(0);
    draw.Insert(g7, true);
    objects.InsertSorted(g7, 7 + 32);  // the group is five bits
    EXPECT_EQ(Walk(objects), (std::vector<BaseObject*>{g2, g5[2], g5[1], g5[0], g7}));
    EXPECT_EQ((g7->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift, 7u);
    EXPECT_EQ(objects.Count(), 5);

    // A group past the last sub-step would never come due: it is kept to 16.
    ListedObject* late = Make(0);
    draw.Insert(late, true);
    objects.InsertSorted(late, 29);
    EXPECT_EQ((late->ObjectFlags & kObjUpdateGroupMask) >> kObjUpdateGroupShift, 16u);
    EXPECT_EQ(Walk(objects).back(), late);
    objects.Unlink(late);

    objects.Unlink(g5[1]);
    objects.Unlink(g2);
    objects.Unlink(g7);
    EXPECT_EQ(Walk(objects), (std::vector<BaseObject*>{g5[2], g5[0]}));
    EXPECT_EQ(objects.First(), g5[2]);
    EXPECT_EQ(objects.Last(), g5[0]);
    EXPECT_FALSE(objects.Unlink(g2));
    objects.Clear();
    EXPECT_EQ(objects.Count(), 0);
    EXPECT_EQ(objects.Next(nullptr), nullptr);
    EXPECT_EQ(objects.Next(g5[0]), nullptr);  // the first object of an empty list
    EXPECT_FALSE(g5[0]->inObjects);
    EXPECT_EQ(freed, 0);
}

TEST_F(ObjectListTest, PlayerAndDeletedListsKeepInsertionOrder)
{
    PlayerObjectList players(&draw);
    DeletedObjectList deleted;
    ListedObject* o[4];
    for (auto*& p : o) {
        p = Make(0);
        draw.Insert(p, true);
    }
    players.PushBack(o[0]);
    players.PushBack(o[1]);
    players.PushFront(o[2]);
    EXPECT_EQ(Walk(players), (std::vector<BaseObject*>{o[2], o[0], o[1]}));
    players.Remove(o[0]);
    EXPECT_EQ(Walk(players), (std::vector<BaseObject*>{o[2], o[1]}));
    players.Clear();
    EXPECT_EQ(players.Count(), 0);
    EXPECT_FALSE(o[1]->inPlayers);

    // Out of the world: into the deleted list, which frees them.
    for (auto* p : o) ASSERT_TRUE(draw.Remove(p, true));
    deleted.PushBack(o[0]);
    deleted.PushBack(o[1]);
    deleted.PushFront(o[3]);
    EXPECT_EQ(Walk(deleted), (std::vector<BaseObject*>{o[3], o[0], o[1]}));
    EXPECT_TRUE(deleted.RemoveAndFree(o[0]));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(deleted.Count(), 2);
    deleted.Clear();
    EXPECT_EQ(freed, 3);
    delete o[2];
}

TEST_F(ObjectListTest, NormalizeAdoptsObjectsLinkedInAtTheEnds)
{
    ObjectList objects(&draw);
    ListedObject* a = Make(0);
    ListedObject* b = Make(0);
    ListedObject* outsider = Make(0);
    for (auto* p : {a, b, outsider}) draw.Insert(p, true);
    objects.InsertSorted(a, 1);
    objects.InsertSorted(b, 2);
    // Other code links an object in after the tail.
    b->updateNext = outsider;
    outsider->updatePrev = b;
    outsider->inObjects = true;
    objects.Normalize();
    EXPECT_EQ(objects.Last(), outsider);
    EXPECT_EQ(objects.Recount(), 3);
    objects.Clear();
}

TEST_F(ObjectListTest, RepositionMovesOnlyWhenTheKeyPassesANeighbour)
{
    ListedObject* o[4];
    int32_t keys[4] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        o[i] = Make(keys[i] * 1024);
        draw.Insert(o[i], true);
    }
    // The key follows the object's position: one unit per 1024 world units
    // down the screen (these objects have no type record).
    auto moveTo = [](ListedObject* obj, int32_t key) { obj->WorldPosition = WorldPos{0, key * 1024, 0}; };
    moveTo(o[1], 25);  // still between 10 and 30
    EXPECT_FALSE(draw.Reposition(o[1]));
    EXPECT_EQ(WalkDraw(draw), (std::vector<BaseObject*>{o[0], o[1], o[2], o[3]}));
    moveTo(o[1], 35);
    EXPECT_TRUE(draw.Reposition(o[1]));
    EXPECT_EQ(WalkDraw(draw), (std::vector<BaseObject*>{o[0], o[2], o[1], o[3]}));
    moveTo(o[3], 5);
    EXPECT_TRUE(draw.Reposition(o[3]));
    EXPECT_EQ(draw.First(), o[3]);
    EXPECT_EQ(draw.Last(), o[1]);
    EXPECT_EQ(draw.Count(), 4);
    EXPECT_EQ(o[1]->DrawKey, 35 * 1024);
    ListedObject loose(0);
    EXPECT_FALSE(draw.Reposition(&loose));
}

// Repositioning walks from the object's old place; the order must be the one
// a fresh insertion from the front gives, ties included.
TEST_F(ObjectListTest, RepositionGivesTheOrderOfAFreshInsertion)
{
    constexpr int kCount = 24;
    // Two lists built alike: one repositions, the other removes and inserts.
    DrawList reference;
    std::vector<ListedObject*> objects, mirror;
    for (int i = 0; i < kCount; ++i) {
        objects.push_back(Make(0));
        mirror.push_back(Make(0));
        objects[i]->WorldPosition = mirror[i]->WorldPosition = WorldPos{0, (i % 7) * 1024, 0};
        draw.Insert(objects[i], false);
        reference.Insert(mirror[i], false);
    }
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    auto sameOrder = [&]() {
        std::vector<long> got, want;
        for (BaseObject* o : WalkDraw(draw)) got.push_back(std::find(objects.begin(), objects.end(), o) - objects.begin());
        for (BaseObject* o : WalkDraw(reference)) want.push_back(std::find(mirror.begin(), mirror.end(), o) - mirror.begin());
        return got == want;
    };
    ASSERT_TRUE(sameOrder());
    for (int step = 0; step < 400; ++step) {
        const uint32_t i = next(kCount);
        // Small keys repeat often, so ties at the front, the back and in
        // between all come up.
        const int32_t y = int32_t(next(9)) * 1024;
        objects[i]->WorldPosition = WorldPos{0, y, 0};
        mirror[i]->WorldPosition = WorldPos{0, y, 0};
        draw.Reposition(objects[i]);
        reference.Remove(mirror[i], true);
        reference.Insert(mirror[i], false);
        ASSERT_TRUE(sameOrder()) << "step " << step;
    }
}

TEST_F(ObjectListTest, FindObjectAtScansTheDepthWindow)
{
    auto place = [&](int32_t key, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        ListedObject* o = Make(key);
        o->BoundingBox[0] = x0;
        o->BoundingBox[1] = y0;
        o->BoundingBox[2] = x1;
        o->BoundingBox[3] = y1;
        draw.Insert(o, true);
        return o;
    };
    ListedObject* far = place(-300000, 0, 0, 100, 100);     // above the window
    ListedObject* a = place(1000, 0, 0, 100, 100);
    ListedObject* b = place(2000, 50, 50, 150, 150);
    ListedObject* c = place(3000, 200, 200, 300, 300);
    ListedObject* beyond = place(2200000, 0, 0, 100, 100);  // below the window
    (void)far;
    (void)beyond;
    // Every object under the point (60, 60), in depth order.
    EXPECT_EQ(draw.FindObjectAt(nullptr, 60, 60, 60, 60), a);
    EXPECT_EQ(draw.FindObjectAt(a, 60, 60, 60, 60), b);
    EXPECT_EQ(draw.FindObjectAt(b, 60, 60, 60, 60), nullptr);  // stops at the window's end
    EXPECT_EQ(draw.FindObjectAt(nullptr, 300, 300, 400, 400), c);  // touching edges meet
    EXPECT_EQ(draw.FindObjectAt(nullptr, 301, 301, 400, 400), nullptr);
}

// The depth window of a search: an object drawn up to 262144 above the
// rectangle's top, or up to 2097152 below its bottom (a picture rising from
// below, as a tree's reaches rows above its hex), is tested by its box; one
// drawn a unit further is not, however its box lies. The box meets the
// rectangle with its edges included. Reaches answers what FindObjectAt finds.
TEST_F(ObjectListTest, TheDepthWindowAndTheBoxDecideWhatASearchReaches)
{
    // Taller than either margin, so neither bound can stand in for the other.
    constexpr int32_t kL = 1000, kT = 5000000, kR = 2000, kB = 9000000;
    const int32_t view[4] = {kL, kT, kR, kB};
    const int32_t inside[4] = {1200, 6000000, 1800, 7000000};
    // Pictures of objects drawn below the rectangle, rising to its bottom
    // edge or a unit short of it; and of objects above, hanging down.
    const int32_t risingToBottom[4] = {1200, kB, 1800, kB + 2000000};
    const int32_t risingShort[4] = {1200, kB + 1, 1800, kB + 2000000};
    const int32_t hangingToTop[4] = {1200, kT - 400000, 1800, kT};
    const int32_t hangingShort[4] = {1200, kT - 400000, 1800, kT - 1};
    // Boxes beside the rectangle, touching or a unit off each side edge.
    const int32_t touchingLeft[4] = {kL - 500, 6000000, kL, 7000000};
    const int32_t offLeft[4] = {kL - 500, 6000000, kL - 1, 7000000};
    const int32_t touchingRight[4] = {kR, 6000000, kR + 500, 7000000};
    const int32_t offRight[4] = {kR + 1, 6000000, kR + 500, 7000000};
    // The whole range of keys: the bounds must not overflow.
    constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    const int32_t everything[4] = {kL, kMin + 1000, kR, kMax - 1000};
    struct Case {
        const char* what;
        const int32_t* rect;
        int32_t key;
        const int32_t* box;
        bool reached;
    } const cases[] = {
        {"drawn at the window's top", view, kT - 262144, inside, true},
        {"a unit above it", view, kT - 262145, inside, false},
        {"drawn at the window's bottom", view, kB + 2097152, inside, true},
        {"a unit below it", view, kB + 2097153, inside, false},
        {"below, the picture rising to the bottom edge", view, kB + 2097152, risingToBottom, true},
        {"below, the picture a unit short", view, kB + 1000000, risingShort, false},
        {"below the window, the picture rising into the rectangle", view, kB + 2097153, risingToBottom, false},
        {"above, the picture hanging to the top edge", view, kT - 100000, hangingToTop, true},
        {"above, the picture a unit short", view, kT - 100000, hangingShort, false},
        {"touching the left edge", view, kT, touchingLeft, true},
        {"a unit left of it", view, kT, offLeft, false},
        {"touching the right edge", view, kB, touchingRight, true},
        {"a unit right of it", view, kB, offRight, false},
        {"the last key, a rectangle near the top of the range", everything, kMax, inside, true},
        {"the first key, a rectangle near the bottom of the range", everything, kMin, inside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList list;
        ListedObject* o = Make(c.key);
        std::copy(c.box, c.box + 4, o->BoundingBox);
        ASSERT_TRUE(list.Insert(o, true));
        const int32_t* r = c.rect;
        EXPECT_EQ(DrawList::Reaches(*o, r[0], r[1], r[2], r[3]), c.reached);
        EXPECT_EQ(list.FindObjectAt(nullptr, r[0], r[1], r[2], r[3]), c.reached ? o : nullptr);
    }
}

// A companion sprite is drawn with its holder: its holder's box decides
// whether it meets the rectangle, its own depth whether the search gets to
// it.
TEST_F(ObjectListTest, ACompanionIsReachedByItsHoldersBoxAtItsOwnDepth)
{
    constexpr int32_t kT = 5000000, kB = 9000000;
    const int32_t meets[4] = {1200, 6000000, 1800, 7000000};
    const int32_t misses[4] = {5000, 6000000, 5800, 7000000};
    struct Case {
        const char* what;
        int32_t holderKey, companionKey;
        const int32_t *holderBox, *companionBox;
        bool reached;
    } const cases[] = {
        {"the holder's box meets, its own misses", kT, kT + 10, meets, misses, true},
        {"its own box meets, the holder's misses", kT, kT + 10, misses, meets, false},
        {"the holder drawn past the window, the companion in it", kB + 2097153, kB + 2097152, meets, misses, true},
        {"the companion drawn past the window, the holder in it", kB + 2097152, kB + 2097153, meets, misses, false},
        {"the holder drawn above the window, the companion in it", kT - 262145, kT - 262144, meets, misses, true},
        {"the companion drawn above the window, the holder in it", kT - 262144, kT - 262145, meets, misses, false},
    };
    for (const Case& c : cases) {
        for (int32_t type : {120, 121}) {
            SCOPED_TRACE(std::string(c.what) + (type == 120 ? ", first companion" : ", second companion"));
            DrawList list;
            ListedObject* holder = Make(c.holderKey);
            std::copy(c.holderBox, c.holderBox + 4, holder->BoundingBox);
            ListedObject* companion = Make(c.companionKey);
            companion->Type = uint8_t(type);
            companion->LinkedObject = holder;
            std::copy(c.companionBox, c.companionBox + 4, companion->BoundingBox);
            ASSERT_TRUE(list.Insert(holder, true));
            ASSERT_TRUE(list.Insert(companion, true));
            EXPECT_EQ(DrawList::Reaches(*companion, 1000, kT, 2000, kB), c.reached);
            BaseObject* found = list.FindObjectAt(nullptr, 1000, kT, 2000, kB);
            if (found == holder) found = list.FindObjectAt(holder, 1000, kT, 2000, kB);
            EXPECT_EQ(found, c.reached ? companion : nullptr);
        }
    }
}

TEST_F(ObjectListTest, FindObjectAtPassesOverOrphanedCompanionsAndLeavesThemToTheWorldTick)
{
    // Picking runs on one machine; what it found must not decide what the
    // world holds.
    ListedObject* holder = Make(100);
    holder->BoundingBox[2] = holder->BoundingBox[3] = 50;
    ListedObject* orphan = Make(200);
    orphan->Type = 120;
    ListedObject* companion = Make(300);
    companion->Type = 121;
    companion->LinkedObject = holder;
    ListedObject* last = Make(400);
    last->BoundingBox[2] = last->BoundingBox[3] = 50;
    for (auto* p : {holder, orphan, companion, last}) draw.Insert(p, true);

    EXPECT_EQ(draw.FindObjectAt(holder, 10, 10, 10, 10), companion);  // tested with the holder's box
    EXPECT_EQ(freed, 0);  // the orphan was passed over
    EXPECT_EQ(draw.Count(), 4);
    EXPECT_EQ(draw.FindObjectAt(companion, 10, 10, 10, 10), last);
}

TEST_F(ObjectListTest, ClearFreesEverythingLeft)
{
    {
        DrawList local;
        for (int i = 0; i < 5; ++i) local.Insert(Make(i), true);
        local.Clear();
        EXPECT_EQ(local.Count(), 0);
        EXPECT_EQ(local.First(), nullptr);
        EXPECT_EQ(freed, 5);
        local.Insert(Make(1), true);
    }
    EXPECT_EQ(freed, 6);  // the destructor clears too
}

// The list against a plain sorted insertion: a key equal to the first key goes
// in front, any other key after the last key not above it. Random inserts,
// moves and removals over keys that crowd a few bands, straddle band pages and
// fall below and beyond the bands' range, compared in full after each step.
TEST_F(ObjectListTest, DrawListFollowsAPlainSortedInsertion)
{
    std::vector<BaseObject*> reference;
    auto referenceInsert = [&reference](BaseObject* o) {
        const int32_t key = o->DrawKey;
        if (reference.empty() || reference.front()->DrawKey >= key) {
            reference.insert(reference.begin(), o);
            return;
        }
        auto at = reference.end();
        while ((*(at - 1))->DrawKey > key) --at;
        reference.insert(at, o);
    };
    auto referenceErase = [&reference](BaseObject* o) {
        reference.erase(std::find(reference.begin(), reference.end(), o));
    };
    uint32_t seed = 2024;
    auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    // Rows of 1024 world units down the screen; the level adds to the key.
    const int32_t rows[] = {-3, -1, 0, 1, 2, 63, 64, 65, 66, 300, 65535, 70000, 70001};
    auto place = [&](BaseObject* o) {
        const int32_t row = rows[next(std::size(rows))];
        o->WorldPosition = WorldPos{0, row * 1024 + int32_t(next(2)) * 600, int32_t(next(3)) * 1024};
    };
    std::vector<BaseObject*> listed, spare;
    for (int i = 0; i < 60; ++i) spare.push_back(Make(0));
    for (int step = 0; step < 4000; ++step) {
        const uint32_t op = next(100);
        if (op < 45 && !listed.empty()) {
            BaseObject* o = listed[next(uint32_t(listed.size()))];
            place(o);
            draw.Reposition(o);
            referenceErase(o);
            referenceInsert(o);
        } else if (op < 62 && !listed.empty()) {
            const size_t at = next(uint32_t(listed.size()));
            BaseObject* o = listed[at];
            ASSERT_TRUE(draw.Remove(o, true));
            referenceErase(o);
            listed.erase(listed.begin() + std::ptrdiff_t(at));
            spare.push_back(o);
        } else if (!spare.empty()) {
            const size_t at = next(uint32_t(spare.size()));
            BaseObject* o = spare[at];
            place(o);
            if (op < 90) {
                ASSERT_TRUE(draw.Insert(o, false));
                referenceInsert(o);
            } else {
                // At the back with its stored key, refused below the last key.
                o->DrawKey = o->GetDrawOrderKey();
                const bool fits = reference.empty() || reference.back()->DrawKey <= o->DrawKey;
                ASSERT_EQ(draw.InsertAtBack(o), fits) << "step " << step;
                if (!fits) continue;
                reference.push_back(o);
            }
            spare.erase(spare.begin() + std::ptrdiff_t(at));
            listed.push_back(o);
        }
        ASSERT_EQ(WalkDraw(draw), reference) << "step " << step;
        std::vector<BaseObject*> backward;
        for (BaseObject* o = draw.Last(); o; o = o->DrawPrev) backward.push_back(o);
        ASSERT_TRUE(std::equal(backward.begin(), backward.end(), reference.rbegin(), reference.rend())) << "step " << step;
        ASSERT_EQ(draw.Count(), int32_t(reference.size()));
    }
    EXPECT_GT(draw.Count(), 10);
    for (BaseObject* o : spare) delete o;
}

// A run of equal keys read back from a saved game keeps its order: the record
// goes behind its equals, and later objects of the same key still go after
// the whole run.
TEST_F(ObjectListTest, InsertAtBackGoesBehindARunOfEqualKeys)
{
    ListedObject* a = Make(5000);
    ListedObject* b = Make(5000);
    ListedObject* c = Make(5000);
    ASSERT_TRUE(draw.Insert(a, true));
    ASSERT_TRUE(draw.Insert(b, true));  // equal to the first: in front
    ASSERT_TRUE(draw.InsertAtBack(c));
    EXPECT_EQ(WalkDraw(draw), (std::vector<BaseObject*>{b, a, c}));
    ListedObject* low = Make(4999);
    EXPECT_FALSE(draw.InsertAtBack(low));  // below the last key
    ASSERT_TRUE(draw.Insert(low, true));
    ListedObject* tie = Make(5000);
    ASSERT_TRUE(draw.Insert(tie, true));
    EXPECT_EQ(WalkDraw(draw), (std::vector<BaseObject*>{low, b, a, c, tie}));
    EXPECT_FALSE(draw.InsertAtBack(tie));  // already in
}

}  // namespace
