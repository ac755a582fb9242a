// A guard of the player's, armed and selected in the real window, and rival
// Saurians beside it: with the pointer on a Saurian's drawn body the pointer
// shows the attack, also where the Saurian stands in front of the guard's
// own box, and the click there sets the guard on it (a builder, it fights
// nobody by itself: the Saurian strikes back and the message strip says the
// tribe is under attack). Then the Saurians fight and move round the guard,
// and one is clicked where the pointer follows it.
//
// The scene is set with the console on an open plain. Every wait takes
// pictures until the screen shows what it waits for, up to a deadline that
// only bounds a hang; nothing sleeps, and no verdict depends on how fast
// pictures come: a foe that walks on is followed until a picture shows the
// attack pointer over it.
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr auto kDeadline = std::chrono::seconds(90);
constexpr uint32_t kMenuBrown = 0x734929;
// The attack pointer of the sample cursor art: a red cross centred on the
// pointer, each arm at least four pixels long.
constexpr uint32_t kCrossRed = 0xF72921;

class FoeClick : public ScreenFixture {
protected:
    FoeClick() : ScreenFixture({"foe click", "foe_click", "", kDeadline, 6}) {}

    // Types one console line over the game and closes the console again.
    void Console(const std::string& line)
    {
        driver.Key("grave");
        driver.Type(line);
        driver.Key("Return");
        driver.Key("Escape");
    }
};

// The pixels of `area` that differ between two pictures.
std::vector<std::pair<int, int>> Changed(const Frame& a, const Frame& b, const Rect& area)
{
    std::vector<std::pair<int, int>> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.At(x, y) != b.At(x, y)) out.emplace_back(x, y);
    return out;
}

Rect Bounds(const std::vector<std::pair<int, int>>& points)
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
std::optional<std::pair<int, int>> AttackPointerNear(const Frame& f, int x, int y)
{
    for (int cy = y - 2; cy <= y + 2; ++cy)
        for (int cx = x - 2; cx <= x + 2; ++cx) {
            int red = 0;
            for (int k = 1; k <= 3; ++k)
                for (int sx : {-1, 1})
                    for (int sy : {-1, 1}) red += NearColour(f.At(cx + sx * k, cy + sy * k), kCrossRed, 24) ? 1 : 0;
            if (red >= 11) return std::pair{cx, cy};
        }
    return std::nullopt;
}

// The middle of the densest part of `points` inside `area`: of the points
// with nearly the most of them within three, the nearest to `near`.
std::optional<std::pair<int, int>> Densest(const std::vector<std::pair<int, int>>& points, const Rect& area,
                                           std::pair<int, int> near = {0, 0})
{
    std::set<std::pair<int, int>> in;
    for (const auto& p : points)
        if (area.Contains(p.first, p.second)) in.insert(p);
    std::map<std::pair<int, int>, int> density;
    int most = 0;
    for (const auto& [x, y] : in) {
        int n = 0;
        for (int j = -3; j <= 3; ++j)
            for (int i = -3; i <= 3; ++i) n += in.count({x + i, y + j}) ? 1 : 0;
        density[{x, y}] = n;
        most = std::max(most, n);
    }
    if (most <= 20) return std::nullopt;
    std::optional<std::pair<int, int>> best;
    int nearest = 0;
    for (const auto& [p, n] : density) {
        const int d = std::abs(p.first - near.first) + std::abs(p.second - near.second);
        if (n >= most - 4 && (!best || d < nearest)) best = p, nearest = d;
    }
    return best;
}

// The Saurians' bright green (their tribe's colour in the sample art).
bool SaurianColour(uint32_t p) { return NearColour(p, 0x21FB00, 24); }

// The pixels of `area` that `colour` accepts.
std::vector<std::pair<int, int>> Where(const Frame& f, const Rect& area, bool (*colour)(uint32_t))
{
    std::vector<std::pair<int, int>> out;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (colour(f.At(x, y))) out.emplace_back(x, y);
    return out;
}

TEST_F(FoeClick, ClicksOnSauriansBesideTheGuardAttackThem)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout& layout = *found;
    const std::optional<ScenarioPlaces> plains = probe.Scenario("great_plains.scn");
    ASSERT_TRUE(plains.has_value());

    StartGame();
    const Rect& window = layout.menuWindow;
    const Frame menu = EscapeToMenu("01_menu", [&](const Frame& f) {
        return f.CountNear(window, kMenuBrown, 12) * 10 > size_t(window.Width() * window.Height()) * 3;
    });
    ASSERT_FALSE(menu.Empty());
    const Frame loaded = SloadOverMenu("02_loaded", "great_plains.scn", menu, layout);
    ASSERT_FALSE(loaded.Empty());

    // An open spot on the grass south of the lake in the middle of the
    // plain, explored and brought into view.
    const int col = plains->mapWidth / 2 + 10, row = plains->mapHeight / 2 + 25;
    const Rect view = layout.view;
    Console("vorlon 1");
    // The view's corner hex: the spot's hex lies ten columns right of it,
    // and 25 rows down less its ground height.
    Console("view " + std::to_string(col - 10) + " " + std::to_string(row - 25));
    PointAt(view.right - 8, view.bottom - 8);
    const Frame empty = WaitSettled("03_view", [&](const Frame& f) {
        return f.ChangedShare(loaded, view) > 0.3 && GrassShare(f, Without(view, 120)) > 0.9;
    });
    ASSERT_FALSE(empty.Empty()) << "the plain's middle is not open grass";

    // The guard, a Cromagnon man with a bow.
    const std::string at = " " + std::to_string(col) + " " + std::to_string(row);
    Console("add cm" + at + " 1");
    Console("weapons");
    // Where the spot's hex stands: ten columns right of the view's corner,
    // some rows down by its ground height.
    const Rect spot = Around(view.left + 210, view.top + 250, 60, 130);
    const Frame guardShown = WaitSettled("04_guard", [&](const Frame& f) { return Changed(empty, f, spot).size() > 40; });
    ASSERT_FALSE(guardShown.Empty());
    const std::vector<std::pair<int, int>> guardPixels = Changed(empty, guardShown, spot);
    const Rect guard = Bounds(guardPixels);
    Say("guard drawn in %s", Describe(guard).c_str());
    ASSERT_LE(guard.Width(), 40);
    ASSERT_LE(guard.Height(), 50);
    std::set<uint32_t> notFoe;
    for (int y = view.top; y < view.bottom; ++y)
        for (int x = view.left; x < view.right; ++x) notFoe.insert(guardShown.At(x, y));

    // Selected with a click on its picture: the side bar shows it.
    ClickAt(CentreX(guard), CentreY(guard));
    PointAt(view.right - 8, view.bottom - 8);
    const Frame selected = WaitSettled("05_selected", [&](const Frame& f) {
        return f.ChangedShare(guardShown, layout.sideBar) > 0.05;
    });
    ASSERT_FALSE(selected.Empty());
    // Set to build, it goes out against nobody by itself: a foe it fights
    // is one the click sent it against.
    const Rect buildJob = layout.jobButtons[3];
    ClickOn(buildJob);
    PointAt(view.right - 8, view.bottom - 8);
    const Frame building = WaitSettled("05_build_job", [&](const Frame& f) { return f.ChangedShare(selected, buildJob) > 0.05; });
    ASSERT_FALSE(building.Empty());
    for (int y = view.top; y < view.bottom; ++y)
        for (int x = view.left; x < view.right; ++x) notFoe.insert(selected.At(x, y));

    // Rival Saurians, added where they stand still until the first click
    // sets off a fight: one a row in front of the guard, its picture over
    // the guard's lower half and the guard's box, and one a column beside
    // it. Where each one's picture is, the pictures before and after it came
    // into the world tell.
    Frame before = building;
    const struct {
        const char* name;
        int dcol, drow;
        Rect aim;  // where the pointer goes on its body
    } foes[] = {
        {"front_in_guard_box", 0, 1, Rect{guard.left, guard.bottom - 10, guard.right, guard.bottom}},
        {"beside", 1, 0, Rect{guard.right + 4, guard.top, guard.right + 30, guard.bottom + 12}},
    };
    std::vector<std::pair<int, int>> aims;
    for (const auto& foe : foes) {
        Console("add sar " + std::to_string(col + foe.dcol) + " " + std::to_string(row + foe.drow) + " 2");
        const Frame shown = WaitSettled("06_" + std::string(foe.name),
                                        [&](const Frame& f) { return Changed(before, f, spot).size() > 40; });
        ASSERT_FALSE(shown.Empty());
        const std::optional<std::pair<int, int>> aim = Densest(Changed(before, shown, spot), foe.aim);
        ASSERT_TRUE(aim.has_value()) << foe.name << ": the Saurian is not drawn in " << Describe(foe.aim);
        aims.push_back(*aim);
        before = shown;
    }
    // The pointer on each one's body shows the attack.
    for (size_t i = 0; i < aims.size(); ++i) {
        const std::string name = foes[i].name;
        const int x = aims[i].first, y = aims[i].second;
        PointAt(x, y);
        const Frame pointed = WaitFor("07_" + name + "_pointer", [&](const Frame& f) { return AttackPointerNear(f, x, y).has_value(); });
        ASSERT_FALSE(pointed.Empty()) << name << ": no attack pointer on the Saurian at " << x << "," << y;
        SavePart(pointed, Around(x, y, 30, 30), "07_" + name + "_pointer_part");
        Say("%s: the attack pointer on the Saurian at %d,%d", name.c_str(), x, y);
    }
    // The click on the one in front of the guard: the guard, a builder that
    // goes out against nobody by itself, strikes it; it strikes back, and
    // the message strip under the view tells that the tribe is under attack.
    int clicks = 0;
    {
        const int x = aims[0].first, y = aims[0].second;
        PointAt(x, y);
        const Frame pointed = WaitFor("08_click_pointer", [&](const Frame& f) { return AttackPointerNear(f, x, y).has_value(); });
        ASSERT_FALSE(pointed.Empty());
        ClickAt(x, y);
        ++clicks;
        PointAt(view.right - 8, view.bottom - 8);
        const Rect strip{view.left + 20, view.bottom + 2, view.right, view.bottom + 15};
        const Frame fight = WaitFor("08_fight", [&](const Frame& f) { return f.ChangedShare(pointed, strip) > 0.02; });
        ASSERT_FALSE(fight.Empty()) << "the click on the Saurian set off no fight";
        Say("the click on the Saurian in front of the guard set off a fight");
        Console("heal");
    }

    // The Saurians fight back and move round the guard: one is clicked
    // where a picture shows it, the pointer following it from picture to
    // picture until one shows the attack pointer over its body. Everyone is
    // healed first, so that nobody has fallen before the click.
    auto saurianAround = [&](const Frame& f, int x, int y) { return CountWhere(f, Around(x, y, 5, 5), SaurianColour); };
    // A third comes, two columns off, drawn into the fight.
    Console("heal");
    Console("add sar " + std::to_string(col + 2) + " " + std::to_string(row) + " 2");
    for (int k = 0; k < 1; ++k) {
        Console("heal");
        const std::string name = "09_moving_" + std::to_string(k);
        std::optional<std::pair<int, int>> aim;
        const Frame shown = WaitFor(name, [&](const Frame& f) {
            if (aim) {
                const auto cross = AttackPointerNear(f, aim->first, aim->second);
                if (cross && saurianAround(f, cross->first, cross->second) >= 4) return true;
            }
            // On the Saurian nearest where the pointer was.
            const auto again = Densest(Where(f, spot, SaurianColour), spot, aim ? *aim : std::pair{CentreX(guard), CentreY(guard)});
            if (again && again != aim) {
                aim = again;
                PointAt(aim->first, aim->second);
            }
            return false;
        });
        ASSERT_FALSE(shown.Empty()) << name << ": no attack pointer over a Saurian";
        SavePart(shown, Around(aim->first, aim->second, 30, 30), name + "_part");
        ClickAt(aim->first, aim->second);
        ++clicks;
        Say("%s: the attack pointer on a Saurian at %d,%d, clicked", name.c_str(), aim->first, aim->second);
    }
    EXPECT_EQ(clicks, 2);
}

}  // namespace
