// A guard of the player's, armed and selected in the real window, and a
// rival of each race beside it, each of a tribe of its own: a Neanderthal a
// row in front, its head drawn over the guard's body inside the guard's box
// (the box that is the selected unit's icon, where nothing else is drawn
// over it), a Cromagnon a column to the left and a Saurian a column to the
// right. With the pointer on each one's drawn picture the pointer shows the
// attack, and the click there fells that one and nobody else: every rival
// is left one hit point, and the guard, set to build, strikes nobody by
// itself. Where the Saurian fell its remains lie, once its body has turned
// into them: no standing Saurian is drawn there.
//
// The scene is set with the console on an open plain. Every wait takes
// pictures until the screen shows what it waits for, up to a deadline that
// only bounds a hang; nothing sleeps, and no verdict depends on how fast
// pictures come.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr auto kDeadline = std::chrono::seconds(90);
// The attack pointer of the sample cursor art: a red cross centred on the
// pointer, each arm at least four pixels long.
constexpr uint32_t kCrossRed = 0xF72921;

using Point = std::pair<int, int>;
using Points = std::vector<Point>;

class FoeClick : public ScreenFixture {
protected:
    FoeClick() : ScreenFixture({"foe click", "foe_click", "", kDeadline, 6}) {}
};

bool Differs(uint32_t a, uint32_t b) { return !NearColour(a, b, 8); }

// The pixels of `area` that differ between two pictures.
Points Changed(const Frame& a, const Frame& b, const Rect& area)
{
    Points out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (Differs(a.At(x, y), b.At(x, y))) out.emplace_back(x, y);
    return out;
}

Rect Bounds(const Points& points)
{
    Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const auto& [x, y] : points) {
        r.left = std::min(r.left, x), r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
    }
    return r;
}

// The centre of the attack pointer drawn about (x, y) (the cross's arms,
// at least three pixels of each), or nothing where it is not drawn.
std::optional<Point> AttackPointerNear(const Frame& f, int x, int y)
{
    for (int cy = y - 2; cy <= y + 2; ++cy)
        for (int cx = x - 2; cx <= x + 2; ++cx) {
            int red = 0;
            for (int k = 1; k <= 3; ++k)
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1}) red += NearColour(f.At(cx + sx * k, cy + sy * k), kCrossRed, 24) ? 1 : 0;
            if (red >= 11) return Point{cx, cy};
        }
    return std::nullopt;
}

// Of `points`, the one with the most of them in the 5 x 5 square around it.
std::optional<Point> Thickest(const Points& points)
{
    const std::set<Point> in(points.begin(), points.end());
    std::optional<Point> best;
    int most = 0;
    for (const auto& [x, y] : points) {
        int n = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) n += in.count({x + i, y + j}) ? 1 : 0;
        if (n > most) best = Point{x, y}, most = n;
    }
    return best;
}

// One rival: what the console makes, where its picture is and which
// colours are its own.
struct Foe {
    const char* name;
    const char* keyword;
    int tribe;
    int dcol, drow;   // from the guard's hex
    Points pixels;    // its picture, where it changed the screen
    Frame shown;      // the settled picture once it stood there
    std::set<uint32_t> own;  // colours of its picture nobody else's has
    Rect upper;       // its box above the knees, a little narrowed
    size_t standing = 0;     // its own colours counted there while it stands
};

// The pixels of the foe's upper box in its own colours: its body where it
// stands, few once it lies on the ground.
size_t OwnColoursUp(const Frame& f, const Foe& foe)
{
    return CountWhere(f, foe.upper, [&](uint32_t p) { return foe.own.count(p) != 0; });
}

TEST_F(FoeClick, EachFoeClickedBesideTheGuardIsAttackedAndFalls)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout& layout = *found;
    const std::optional<ScenarioPlaces> plains = probe.Scenario("great_plains.scn");
    ASSERT_TRUE(plains.has_value());

    const Frame loaded = StartWithScenario("great_plains.scn", layout);
    ASSERT_FALSE(loaded.Empty());

    // An open spot on the grass south of the lake in the middle of the
    // plain, explored and brought into view.
    const int col = plains->mapWidth / 2 + 10, row = plains->mapHeight / 2 + 25;
    const Rect view = layout.view;
    const auto park = [&] { PointAt(view.right - 8, view.bottom - 8); };
    Console("vorlon 1");
    // The view's corner hex: the spot's hex lies ten columns right of it,
    // and 25 rows down less its ground height.
    Console("view " + std::to_string(col - 10) + " " + std::to_string(row - 25));
    park();
    const Frame empty = WaitSettled("03_view", [&](const Frame& f) {
        return f.ChangedShare(loaded, view) > 0.3 && GrassShare(f, Without(view, 120)) > 0.9;
    });
    ASSERT_FALSE(empty.Empty()) << "the plain's middle is not open grass";
    const Rect spot = Around(view.left + 210, view.top + 250, 70, 130);

    const auto hex = [&](int dcol, int drow, int tribe) {
        return " " + std::to_string(col + dcol) + " " + std::to_string(row + drow) + " " + std::to_string(tribe);
    };

    // The guard, a Neanderthal with a club, that strikes a foe beside it
    // from where it stands.
    Console("add nm" + hex(0, 0, 1));
    Console("weapons");
    const Frame guardShown = WaitSettled("04_guard", [&](const Frame& f) { return Changed(empty, f, spot).size() > 40; });
    ASSERT_FALSE(guardShown.Empty());
    const Points guardPixels = Changed(empty, guardShown, spot);
    const Rect guard = Bounds(guardPixels);
    Say("guard drawn in %s", Describe(guard).c_str());
    ASSERT_LE(guard.Width(), 40);
    ASSERT_LE(guard.Height(), 50);

    // Selected with a click on its picture, the side bar shows it; set to
    // build, it strikes nobody by itself: a foe it strikes is one a click
    // sent it against.
    const auto selectGuard = [&](const std::string& name, const Frame& now, const Points& where) {
        const std::optional<Point> on = Thickest(where);
        if (!on) return Frame{};
        ClickAt(on->first, on->second);
        park();
        return WaitSettled(name, [&](const Frame& f) { return f.ChangedShare(now, layout.sideBar) > 0.05; });
    };
    const Frame selected = selectGuard("05_selected", guardShown, guardPixels);
    ASSERT_FALSE(selected.Empty());
    const Rect buildJob = layout.jobButtons[3];
    ClickOn(buildJob);
    park();
    const Frame building = WaitSettled("05_build_job", [&](const Frame& f) { return f.ChangedShare(selected, buildJob) > 0.05; });
    ASSERT_FALSE(building.Empty());

    Foe foes[] = {
        {"in_front_in_guard_box", "nm", 2, 0, 1, {}, {}, {}, {}},
        {"cromagnon_beside", "cm", 3, -1, 0, {}, {}, {}, {}},
        {"saurian_beside", "sar", 4, 1, 0, {}, {}, {}, {}},
    };
    Frame before = building;
    for (Foe& foe : foes) {
        Console("add " + std::string(foe.keyword) + hex(foe.dcol, foe.drow, foe.tribe));
        // Where its hex is drawn: a row is 12 pixels, a column 21, and odd
        // columns lie half a row lower. Only what changed there is its
        // picture (the guard turns its head to a foe that comes).
        const int x = CentreX(guard) + 21 * foe.dcol;
        const int feet = guard.bottom + 12 * foe.drow + 6 * ((col + foe.dcol) % 2 - col % 2);
        const Rect place{x - 11, feet - 36, x + 11, feet + 2};
        foe.shown = WaitSettled("06_" + std::string(foe.name), [&](const Frame& f) { return Changed(before, f, place).size() > 40; });
        ASSERT_FALSE(foe.shown.Empty());
        foe.pixels = Changed(before, foe.shown, place);
        const Rect box = Bounds(foe.pixels);
        Say("%s drawn in %s", foe.name, Describe(box).c_str());
        ASSERT_GE(box.Height(), 20) << foe.name << " does not stand";
        foe.upper = Rect{box.left + 3, box.top, box.right - 3, box.bottom - 14};
        before = foe.shown;
    }
    // Each one's own colours: in its picture, and neither in the ground, the
    // guard's or another's picture, nor the dark outlines every picture has.
    std::set<uint32_t> common;
    for (int y = spot.top; y < spot.bottom; ++y)
        for (int x = spot.left; x < spot.right; ++x) common.insert(empty.At(x, y));
    for (const auto& [x, y] : guardPixels) common.insert(guardShown.At(x, y));
    for (Foe& foe : foes) {
        std::set<uint32_t> mine;
        for (const auto& [x, y] : foe.pixels) {
            const uint32_t p = foe.shown.At(x, y);
            if ((p >> 16 & 0xFF) < 60 && (p >> 8 & 0xFF) < 60 && (p & 0xFF) < 60) continue;
            if (!common.count(p)) mine.insert(p);
        }
        for (const Foe& other : foes)
            if (&other != &foe)
                for (const auto& [x, y] : other.pixels) mine.erase(other.shown.At(x, y));
        foe.own = mine;
    }

    const Frame ready = foes[std::size(foes) - 1].shown;

    // Where each one is aimed at: its own pixels still drawn as it first
    // stood.
    auto seen = [&](const Foe& foe) {
        Points out;
        for (const auto& [x, y] : foe.pixels)
            if (!Differs(ready.At(x, y), foe.shown.At(x, y))) out.emplace_back(x, y);
        return out;
    };
    std::vector<Point> aims;
    {
        // In front: where its head is drawn over the guard's body, inside
        // the guard's box (two pixels in from the edge of the guard's
        // picture either way, which turns its head to a foe but not its
        // body).
        const std::set<Point> behind(guardPixels.begin(), guardPixels.end());
        Points over;
        for (const Point& p : seen(foes[0]))
            if (guard.Contains(p.first, p.second) && behind.count({p.first - 2, p.second}) &&
                behind.count({p.first + 2, p.second}))
                over.push_back(p);
        const std::optional<Point> aim = Thickest(over);
        ASSERT_TRUE(aim.has_value()) << "the foe in front is not drawn over the guard";
        aims.push_back(*aim);
    }
    for (const Foe* foe : {&foes[1], &foes[2]}) {
        const std::optional<Point> aim = Thickest(seen(*foe));
        ASSERT_TRUE(aim.has_value()) << foe->name;
        aims.push_back(*aim);
    }
    for (Foe& foe : foes) {
        foe.standing = OwnColoursUp(ready, foe);
        Say("%s: %zu pixels of its own colours above its knees", foe.name, foe.standing);
        ASSERT_GE(foe.standing, 8u) << foe.name;
    }

    // Every rival is left one hit point: the guard's first blow fells the
    // one it strikes. Selecting a tribe's people for that leaves the guard
    // unselected; it is selected again where only it is drawn. (A rival
    // made by the console stands some twenty seconds of play before it goes
    // off to its tribe's work, and one left one hit point may not last that
    // long: the foes come, and are hurt, just before the clicks.)
    for (int tribe : {2, 3, 4}) {
        Console("tribeselect " + std::to_string(tribe));
        Console("damage");
    }
    Console("tribeselect 9");  // nobody's: everyone is deselected
    const Frame calm = WaitSettled("09_hurt", [&](const Frame& f) { return f.ChangedShare(ready, layout.sideBar) > 0.05; });
    ASSERT_FALSE(calm.Empty());
    std::set<Point> foePixels;
    for (const Foe& foe : foes) foePixels.insert(foe.pixels.begin(), foe.pixels.end());
    Points guardSeen;
    for (const Point& p : Changed(empty, calm, Around(CentreX(guard), CentreY(guard), 12, 20)))
        if (!foePixels.count(p)) guardSeen.push_back(p);
    const Frame armed = selectGuard("09_selected", calm, guardSeen);
    ASSERT_FALSE(armed.Empty()) << "the guard could not be selected again";

    // Each in turn, the one in front first (while the guard stands where it
    // stood): the pointer on it shows the attack, and the click there sets
    // the guard on it, which falls, and nobody else has fallen.
    auto stands = [&](const Frame& f, const Foe& foe) { return OwnColoursUp(f, foe) * 10 >= foe.standing * 6; };
    auto fell = [&](const Frame& f, const Foe& foe) { return OwnColoursUp(f, foe) * 10 <= foe.standing * 2; };
    std::vector<bool> down(std::size(foes), false);
    for (size_t i = 0; i < std::size(foes); ++i) {
        const std::string name = foes[i].name;
        const int x = aims[i].first, y = aims[i].second;
        PointAt(x, y);
        const Frame pointed = WaitFor("10_" + name + "_click_pointer", [&](const Frame& f) { return AttackPointerNear(f, x, y).has_value(); });
        EXPECT_FALSE(pointed.Empty()) << name << ": no attack pointer on the foe at " << x << "," << y;
        if (!pointed.Empty()) SavePart(pointed, Around(x, y, 30, 30), "10_" + name + "_pointer_part");
        ClickAt(x, y);
        park();
        // Until a foe still up no longer stands where it stood.
        const Frame after = WaitFor("11_" + name + "_struck", [&](const Frame& f) {
            for (size_t j = 0; j < std::size(foes); ++j)
                if (!down[j] && fell(f, foes[j])) return true;
            return false;
        });
        ASSERT_FALSE(after.Empty()) << name << ": after the click every foe still stands";
        EXPECT_TRUE(fell(after, foes[i])) << name << ": the foe clicked still stands";
        for (size_t j = 0; j < std::size(foes); ++j)
            if (j != i && !down[j]) {
                EXPECT_TRUE(stands(after, foes[j])) << name << ": after the click " << foes[j].name << " no longer stands";
            }
        down[i] = true;
        Say("%s: clicked at %d,%d and fell", name.c_str(), x, y);
    }

    // The Saurian's remains, once its body has turned into them: a picture
    // of their own, in none of the fallen Saurian's colours, lying where it
    // fell, and no standing Saurian drawn there again.
    const Foe& saurian = foes[2];
    const Rect box = Bounds(saurian.pixels);
    const Rect area{saurian.upper.left, box.top, saurian.upper.right, box.bottom + 2};
    auto upright = [&](const Frame& f) { return Changed(empty, f, saurian.upper).size(); };
    auto itsColours = [&](const Frame& f) {
        return CountWhere(f, area, [&](uint32_t p) { return saurian.own.count(p) != 0; });
    };
    const size_t upAtFirst = Changed(empty, saurian.shown, saurian.upper).size();
    const size_t coloursAtFirst = itsColours(ready);
    // Judged on a picture that stands still there for two pictures in a row,
    // so that no step of an animation is taken for the remains: either a
    // standing figure is drawn there again, or the body is gone and
    // something else lies there.
    Frame last;
    const Frame remains = WaitFor("12_saurian_remains", [&](const Frame& f) {
        const bool still = !last.Empty() && Changed(last, f, area).empty();
        last = f;
        return still && (upright(f) * 2 >= upAtFirst || itsColours(f) * 10 <= coloursAtFirst);
    });
    ASSERT_FALSE(remains.Empty()) << "the fallen Saurian never turned into remains";
    SavePart(remains, Around(CentreX(box), CentreY(box), 40, 40), "12_saurian_remains_part");
    EXPECT_LT(upright(remains) * 5, upAtFirst)
        << "a standing figure is drawn where the Saurian fell: " << upright(remains) << " pixels above its knees, "
        << upAtFirst << " while it stood";
    EXPECT_GE(Changed(empty, remains, Rect{area.left, box.bottom - 14, area.right, area.bottom}).size(), 15u)
        << "no remains lie where the Saurian fell";
}

}  // namespace
