// The loop of a game, played in the real window with the mouse alone: the
// campaign's first mission from the scenario chooser, the game speed from
// the side bar's Speed menu, the people selected by a drag and set to build
// with the selection page's job button, a hut chosen on the build page and
// placed on open grass while they are selected, and then what the player
// waits to see: a tree of the camp's grove drawn in the view, the site
// drawn where it was placed, the stone and wood of the resource strip going
// down as the builders carry them to it, and the hut finished (the
// selection page shows the building, no longer the site's delivered and
// needed rows). Then the people go out toward the nearest beast, and the
// view is brought to it where the minimap shows it: its picture is drawn.
//
// Every wait takes pictures until the screen shows what it waits for, up to
// a deadline that only bounds a hang; nothing sleeps. The pictures go to
// EMBERFALL_SCREEN_OUTPUT (or the temporary folder).
#include "screen/screen_fixture.h"

#include "sample_object_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Bounds the waits for a screen: loading a scenario under the sanitizers on
// a busy two-core machine takes some twenty seconds.
constexpr auto kScreenDeadline = std::chrono::seconds(90);
// Bounds the wait for the builders: they walk to the site, fetch its stone
// and wood and raise it, at the fast game speed.
constexpr auto kBuildDeadline = std::chrono::seconds(420);

// The brown of the front end's window panels.
constexpr uint32_t kMenuBrown = 0x734929;

// The green of tree crowns: darker in red and brighter in green than any
// grass the terrain draws.
bool CrownColour(uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return g >= 110 && r <= 64 && g * 2 >= r * 5 && b <= r + 8;
}

// The brown of tree trunks.
bool TrunkColour(uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r >= 104 && r <= 156 && g >= 72 && g <= 120 && b >= 24 && b <= 60 && r > g && g > b;
}

// The box of `area` of the given size that holds the most crown green.
Rect MostCrowns(const Frame& f, const Rect& area, int width, int height)
{
    Rect best{area.left, area.top, area.left + width, area.top + height};
    size_t most = 0;
    for (int y = area.top; y + height <= area.bottom; y += 4)
        for (int x = area.left; x + width <= area.right; x += 4) {
            const Rect r{x, y, x + width, y + height};
            const size_t n = CountWhere(f, r, CrownColour);
            if (n > most) most = n, best = r;
        }
    return best;
}

// The colours of an animal species' picture: the hue ramp of its sprite in
// the sample art (none for a type without a species colour of its own).
std::vector<uint32_t> SpeciesColours(int type)
{
    const std::array<uint8_t, 256> table = sample_art::SpriteColours(type);
    std::vector<uint32_t> out;
    auto eight = [&](int index, int channel) { return uint32_t(table[size_t(4 * index + channel)]) * 255 / 31; };
    for (int k = 0; k < 5; ++k) {
        const int i = sample_art::kHue + k;
        out.push_back(eight(i, 0) << 16 | eight(i, 1) << 8 | eight(i, 2));
    }
    return out;
}

size_t CountSpecies(const Frame& f, const Rect& area, const std::vector<uint32_t>& colours)
{
    return CountWhere(f, area, [&](uint32_t p) {
        for (uint32_t c : colours)
            if (NearColour(p, c, 6)) return true;
        return false;
    });
}

// The point of `area` whose surroundings (room for a hut and its builders)
// are grass in the largest share, away from `avoid`; nearest the middle
// among equals.
bool OpenGrass(const Frame& f, const Rect& area, const std::vector<Rect>& avoid, int& outX, int& outY)
{
    double best = 0;
    int bestDistance = 0;
    for (int y = area.top + 40; y + 40 <= area.bottom; y += 8)
        for (int x = area.left + 50; x + 50 <= area.right; x += 8) {
            bool near = false;
            for (const Rect& r : avoid) near = near || (x > r.left - 60 && x < r.right + 60 && y > r.top - 60 && y < r.bottom + 60);
            if (near) continue;
            const double share = GrassShare(f, Around(x, y, 50, 40));
            const int distance = std::abs(x - CentreX(area)) + std::abs(y - CentreY(area));
            if (share > best + 0.01 || (share > best - 0.01 && distance < bestDistance)) {
                best = std::max(best, share);
                bestDistance = distance;
                outX = x, outY = y;
            }
        }
    return best >= 0.97;
}

class PlayLoop : public ScreenFixture {
protected:
    PlayLoop() : ScreenFixture({"play loop", "play_loop", "", kScreenDeadline, 6}) {}
};

TEST_F(PlayLoop, BuildersRaiseAHutPlacedWithTheMouse)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value()) << "the panels could not be laid out with the sample art";
    const ScreenLayout& layout = *found;
    ASSERT_EQ(layout.pageTabs.size(), 4u);
    ASSERT_EQ(layout.jobButtons.size(), 7u);
    ASSERT_EQ(layout.menuRows.size(), 3u);
    ASSERT_EQ(layout.menuLabels.size(), 3u);
    // A row names the tribe (by its text's number where the probe has no
    // texts), the mission's number and its name; the Cromagnons' missions
    // come first, so the first row of the first mission's name is theirs.
    std::optional<ChooserLayout> chooser = probe.Chooser(false, "1: First Fire");
    ASSERT_TRUE(chooser.has_value());
    std::string rows;
    for (const std::string& row : chooser->rows) rows += " \"" + row + "\"";
    ASSERT_GT(chooser->row.Height(), 0) << "no visible row of the chooser shows the first Cromagnon mission:" << rows;

    // The mission's animals, where the file puts them.
    const std::optional<ScenarioPlaces> places = probe.Scenario("cromag01.scn");

    StartGame();
    // Esc skips the opening movie, and the logos after it, to the menu.
    // The menu's window is mostly its brown panel, which no logo shows.
    const Rect& window = layout.menuWindow;
    const Frame menu = EscapeToMenu("01_menu", [&](const Frame& f) {
        return f.CountNear(window, kMenuBrown, 12) * 10 > size_t(window.Width() * window.Height()) * 3;
    });
    ASSERT_FALSE(menu.Empty());

    // The load page, the scenario chooser, the first Cromagnon mission.
    ClickOn(layout.menuLoadPage);
    Park();
    const Frame loadPage =
        WaitSettled("02_load_page", [&](const Frame& f) { return f.ChangedShare(menu, layout.menuScenarios) > 0.3; });
    ASSERT_FALSE(loadPage.Empty());
    ClickOn(layout.menuScenarios);
    Park();
    const Frame chooserShown = WaitSettled("03_chooser", [&](const Frame& f) {
        return f.ChangedShare(loadPage, Without(chooser->panel, 8)) > 0.5;
    });
    ASSERT_FALSE(chooserShown.Empty());
    ClickOn(chooser->row);
    Park();
    const Frame rowChosen = WaitSettled(
        "03_row_chosen", [&](const Frame& f) { return f.ChangedShare(chooserShown, chooser->row) > 0.05; });
    ASSERT_FALSE(rowChosen.Empty());
    ClickOn(chooser->ok);
    const Rect view = layout.view;
    PointAt(view.right - 8, view.bottom - 8);
    // The scenario is read under the loading screen: the chooser gives way
    // to the loading box, below the middle of the picture the chooser stood
    // on (the strip left of the chooser stays as it was), with its brown
    // below the progress bar.
    const Rect leftOfChooser{0, chooser->panel.top, chooser->panel.left, chooser->panel.bottom};
    const Rect chooserTop{chooser->panel.left + 8, chooser->panel.top + 8, chooser->panel.right - 8,
                          CentreY(chooser->panel) - 24};
    const Rect loadingBox{CentreX(chooser->panel) - 120, 360, CentreX(chooser->panel) + 120, 420};
    const Frame loading = WaitFor("04_loading", [&](const Frame& f) {
        return f.ChangedShare(rowChosen, leftOfChooser) < 0.02 && f.ChangedShare(rowChosen, chooserTop) > 0.5 &&
               f.CountNear(loadingBox, kMenuBrown, 12) * 10 > size_t(loadingBox.Width() * loadingBox.Height()) * 8;
    });
    ASSERT_FALSE(loading.Empty()) << "no loading screen while the scenario was read";
    // Play replaces all of it, the strip left of the chooser too: the side
    // bar covers it. (The loading screen, once its picture is drawn behind
    // the box, covers it as well: the world is what tells play.)
    const Rect viewMiddle = Without(view, view.Height() / 4);
    const Frame inGame = WaitSettled("04_in_game", [&](const Frame& f) {
        return f.ChangedShare(rowChosen, layout.sideBar) > 0.5 && WorldInPlay(f, layout) &&
               f.ChangedShare(loading, leftOfChooser) > 0.5 && f.NonBlackShare(viewMiddle) > 0.5;
    });
    ASSERT_FALSE(inGame.Empty());

    // A tree of the grove north of the camp, drawn in the view at the start:
    // its crown's green, which no grass has, stands over its trunk's brown,
    // and plain ground in the same view shows none of that green.
    {
        const Rect tree = MostCrowns(inGame, Without(view, 4), 48, 64);
        SavePart(inGame, tree, "picture_tree");
        const size_t crowns = CountWhere(inGame, tree, CrownColour), trunks = CountWhere(inGame, tree, TrunkColour);
        int groundX = 0, groundY = 0;
        ASSERT_TRUE(OpenGrass(inGame, Without(view, 8), {tree}, groundX, groundY)) << "no plain ground in the view";
        const Rect ground = Around(groundX, groundY, 24, 32);
        const size_t groundCrowns = CountWhere(inGame, ground, CrownColour);
        Say("picture_tree at %s: %zu crown and %zu trunk pixels; ground at %s: %zu crown pixels",
                    Describe(tree).c_str(), crowns, trunks, Describe(ground).c_str(), groundCrowns);
        EXPECT_GE(crowns, 60u) << "no tree crown drawn in the view";
        EXPECT_GE(trunks, 10u) << "no tree trunk drawn under the crowns";
        EXPECT_LE(groundCrowns * 20, crowns) << "the plain ground shows the crowns' green too";
    }

    // The Speed menu's Fast row: the builders need less of the deadline.
    // The menu opens under its label; its rows share its height evenly.
    const std::vector<Rect>& speedRows = layout.menuRows[1];
    ASSERT_GE(speedRows.size(), 3u);
    const Rect& speedLabel = layout.menuLabels[1];
    const Rect below{speedLabel.left - 8, speedLabel.bottom, speedLabel.left + 120, speedLabel.bottom + 140};
    ClickOn(speedLabel);
    Rect box{below.right, below.bottom, below.left, below.top};
    const Frame speedMenu = WaitSettled("05_speed_menu", [&](const Frame& f) {
        box = Rect{below.right, below.bottom, below.left, below.top};
        for (int y = below.top; y < below.bottom; ++y)
            for (int x = below.left; x < below.right; ++x)
                if (f.At(x, y) != inGame.At(x, y))
                    box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                               std::max(box.bottom, y + 1)};
        return box.Height() >= int(speedRows.size()) * 8 && f.ChangedShare(inGame, box) > 0.3;
    });
    ASSERT_FALSE(speedMenu.Empty());
    const int rowHeight = box.Height() / int(speedRows.size());
    const Rect fast{box.left, box.top + 2 * rowHeight, box.right, box.top + 3 * rowHeight};
    Say("05_speed_menu: the menu at %s, Fast at %s", Describe(box).c_str(),
                Describe(fast).c_str());
    ClickOn(fast);
    PointAt(view.right - 8, view.bottom - 8);
    const Frame speedSet =
        WaitFor("06_speed_set", [&](const Frame& f) { return f.ChangedShare(speedMenu, box) > 0.3; });
    ASSERT_FALSE(speedSet.Empty());

    // Everyone in the view selected by a drag; the selection page shows
    // the group (its job buttons drawn).
    // The side bar's page lies between the minimap and the tabs.
    const Rect page{layout.sideBar.left, 160, layout.sideBar.right, layout.pageTabs[0].top};
    const Frame calm = driver.Grab();
    const Rect dragBox = Without(view, 24);
    driver.Drag(dragBox.left, dragBox.top, dragBox.right, dragBox.bottom);
    PointAt(dragBox.right, dragBox.bottom);
    const Rect buildJob = layout.jobButtons[3];
    const Frame selected = WaitSettled("07_selected", [&](const Frame& f) {
        return f.ChangedShare(calm, Rect{page.left, page.top, page.right, buildJob.top}) > 0.02;
    });
    ASSERT_FALSE(selected.Empty());

    // The build job for all of them: the button is pressed, shown held and
    // let go, as a player's click, and then shows the group's job.
    PointAt(CentreX(buildJob), CentreY(buildJob));
    driver.Press();
    const Frame held = WaitFor("08_build_job_held", [&](const Frame& f) { return f.ChangedShare(selected, buildJob) > 0.02; });
    driver.Release();
    ASSERT_FALSE(held.Empty());
    PointAt(view.right - 8, view.bottom - 8);
    const Frame building =
        WaitFor("08_build_job", [&](const Frame& f) { return f.ChangedShare(selected, buildJob) > 0.05; });
    ASSERT_FALSE(building.Empty());

    // The builders stay selected: the hut placed while they are is theirs
    // to raise.
    int grassX = 0, grassY = 0;
    // The build page, the hut (the Cromagnons' third building), a place.
    ClickOn(layout.pageTabs[1]);
    const Frame buildPage =
        WaitSettled("09_build_page", [&](const Frame& f) { return f.ChangedShare(building, page) > 0.2; });
    ASSERT_FALSE(buildPage.Empty());
    constexpr size_t kHutButton = 3;
    ASSERT_GT(layout.buildButtons.size(), kHutButton);
    ClickOn(layout.buildButtons[kHutButton]);
    // The placement outline follows the pointer: green, yellow or orange
    // hexes where the hut fits, red where it does not (too near another
    // building). The player tries open places, away from the camp first.
    Rect siteArea;
    Frame beforeSite;
    bool fits = false;
    std::vector<Rect> tried;
    for (int attempt = 0; attempt < 6 && !fits; ++attempt) {
        const Frame now = driver.Grab();
        ASSERT_TRUE(OpenGrass(now, Without(view, 8), tried, grassX, grassY)) << "no open grass left to try";
        tried.push_back(Around(grassX, grassY, 30, 30));
        siteArea = Around(grassX, grassY, 40, 40);
        beforeSite = now;
        PointAt(grassX, grassY);
        size_t fitting = 0, refused = 0;
        const Frame outlined = WaitFor("10_hut_outline_" + std::to_string(attempt), [&](const Frame& f) {
            fitting = refused = 0;
            for (int y = siteArea.top; y < siteArea.bottom; ++y)
                for (int x = siteArea.left; x < siteArea.right; ++x) {
                    const Rect one{x, y, x + 1, y + 1};
                    if (f.At(x, y) == beforeSite.At(x, y)) continue;
                    if (f.CountNear(one, 0x00FF00, 12) || f.CountNear(one, 0xFFFF00, 12) || f.CountNear(one, 0xFF8000, 12))
                        ++fitting;
                    else if (f.CountNear(one, 0xFF0000, 12)) ++refused;
                }
            return fitting + refused >= 24;
        });
        ASSERT_FALSE(outlined.Empty());
        fits = fitting > refused;
        Say("10_hut_outline_%d at %d,%d: %zu fitting and %zu refused pixels", attempt, grassX,
                    grassY, fitting, refused);
    }
    ASSERT_TRUE(fits) << "the hut fits on none of the open places tried";
    ClickAt(grassX, grassY);
    PointAt(view.right - 8, view.bottom - 8);

    // The site is drawn where the hut was placed.
    const Frame site = WaitSettled("11_site", [&](const Frame& f) {
        return f.ChangedShare(beforeSite, siteArea, 24) > 0.1 && GrassShare(f, siteArea) < 0.9;
    });
    ASSERT_FALSE(site.Empty());
    SavePart(site, siteArea, "picture_site");
    Say("11_site: %.0f %% of %s changed, %.0f %% grass",
                site.ChangedShare(beforeSite, siteArea, 24) * 100, Describe(siteArea).c_str(),
                GrassShare(site, siteArea) * 100);

    // The stone or wood of the resource strip changes as the builders carry
    // them off to the site: at the fast speed they may have done so before
    // the site was drawn, so the strip is held to how it stood before the hut
    // was placed.
    const Rect stoneAndWood{176, 0, 176 + 140, 16};
    const Frame spent = WaitFor(
        "12_resources_changed", [&](const Frame& f) { return f.ChangedShare(beforeSite, stoneAndWood, 24) > 0.01; },
        kBuildDeadline);
    ASSERT_FALSE(spent.Empty()) << "the stone and wood of the strip never changed";

    // A right click on the site selects it alone: the page shows its
    // delivered and needed rows; finished, the hut's page shows what a hut
    // holds and its buttons (gold-rimmed, where a group's job buttons lie)
    // instead. At the fast speed the builders may have raised it already.
    ClickAt(grassX, grassY, 3);
    PointAt(view.right - 8, view.bottom - 8);
    const Frame siteSelected = WaitSettled("13_site_selected", [&](const Frame& f) {
        return f.ChangedShare(spent, Rect{page.left, page.top, page.right, page.bottom - 40}) > 0.05;
    });
    ASSERT_FALSE(siteSelected.Empty());
    const auto hutButtons = [&](const Frame& f) {
        size_t gold = 0;
        for (const Rect& b : layout.jobButtons)
            gold += CountWhere(f, b, [](uint32_t p) { return NearColour(p, kInterfaceGold, 40); });
        return gold;
    };
    Say("13_site_selected: %zu gold pixels where a hut's buttons lie", hutButtons(siteSelected));
    const auto deadline = Clock::now() + kBuildDeadline;
    const Frame finished = WaitFor(
        "14_hut_finished",
        // The page follows the selected building by itself.
        [&](const Frame& f) { return hutButtons(f) >= 200 && GrassShare(f, siteArea) < 0.9; },
        std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()));
    ASSERT_FALSE(finished.Empty()) << "the hut was not finished within the deadline";
    SavePart(finished, siteArea, "picture_hut");
    Say("14_hut_finished: %zu gold pixels where the hut's buttons lie", hutButtons(finished));

    // An animal, found as a player finds one: the beasts keep to the wild,
    // out of sight of the camp, so the people are sent toward the nearest
    // with a right click on the minimap; once they have seen it, the
    // minimap shows it as a grey dot, and a left click there brings the
    // view to it. Its picture is drawn there in its species' colours.
    ASSERT_TRUE(places.has_value()) << "the mission's scenario file could not be read";
    ASSERT_FALSE(places->animals.empty()) << "the mission has no animals";
    ScenarioPlaces::Place beast = places->animals.front();
    for (const ScenarioPlaces::Place& a : places->animals)
        if (std::hypot(a.col - places->camp.col, a.row - places->camp.row) <
            std::hypot(beast.col - places->camp.col, beast.row - places->camp.row))
            beast = a;
    const std::vector<uint32_t> species = SpeciesColours(beast.type);
    const Rect& minimap = layout.minimap;
    const int dotX = minimap.left + beast.col * minimap.Width() / places->mapWidth;
    const int dotY = minimap.top + beast.row * minimap.Height() / places->mapHeight;
    Say("the nearest animal, of type %d, stands at hex %d,%d, on the minimap at %d,%d", beast.type, beast.col,
        beast.row, dotX, dotY);
    // Everyone in the view selected again (the hut is selected now).
    const Frame hutPage = driver.Grab();
    driver.Drag(dragBox.left, dragBox.top, dragBox.right, dragBox.bottom);
    PointAt(view.right - 8, view.bottom - 8);
    const Frame reselected = WaitSettled("15_people_selected", [&](const Frame& f) {
        return f.ChangedShare(hutPage, Rect{page.left, page.top, page.right, buildJob.top}) > 0.02;
    });
    ASSERT_FALSE(reselected.Empty());
    ClickAt(dotX, dotY, 3);
    PointAt(view.right - 8, view.bottom - 8);
    // The owners' dot colour of the animals, new near the animal's place.
    constexpr uint32_t kAnimalDot = 0x808080;
    const Rect near = Around(dotX, dotY, 4, 4);
    int seenX = -1, seenY = -1;
    const Frame seen = WaitFor(
        "16_animal_on_minimap",
        [&](const Frame& f) {
            for (int y = near.top; y < near.bottom; ++y)
                for (int x = near.left; x < near.right; ++x)
                    if (NearColour(f.At(x, y), kAnimalDot, 4) && !NearColour(reselected.At(x, y), kAnimalDot, 4)) {
                        seenX = x, seenY = y;
                        return true;
                    }
            return false;
        },
        kBuildDeadline);
    ASSERT_FALSE(seen.Empty()) << "the people sent toward the animal never saw it";
    Say("16_animal_on_minimap: its dot at %d,%d", seenX, seenY);
    // The view centres on the place clicked: the animal is drawn in the
    // box around the view's middle, where the camp's view showed none of
    // its colours. It walks on meanwhile, the farther between two pictures
    // the slower they come: while it is not drawn there, whenever the
    // minimap shows its dot away from where the view was sent, the view is
    // sent after it again.
    const Rect beastBox = Around(CentreX(view), CentreY(view), 72, 72);
    const size_t atCamp = CountSpecies(seen, beastBox, species);
    int aimX = seenX, aimY = seenY, lastX = seenX, lastY = seenY, sentAgain = 0;
    ClickAt(aimX, aimY);
    PointAt(view.right - 8, view.bottom - 8);
    size_t drawn = 0;
    const Frame animal = WaitFor("17_animal", [&](const Frame& f) {
        drawn = CountSpecies(f, beastBox, species);
        if (f.ChangedShare(seen, view, 24) > 0.5 && drawn >= 40) return true;
        // The dot nearest to where the animal was last seen.
        bool found = false;
        int nearest = 0;
        const Rect around = Around(lastX, lastY, 6, 6);
        for (int y = std::max(around.top, minimap.top); y < std::min(around.bottom, minimap.bottom); ++y)
            for (int x = std::max(around.left, minimap.left); x < std::min(around.right, minimap.right); ++x) {
                const int distance = std::abs(x - lastX) + std::abs(y - lastY);
                if (NearColour(f.At(x, y), kAnimalDot, 4) && (!found || distance < nearest))
                    found = true, nearest = distance, seenX = x, seenY = y;
            }
        if (!found) return false;
        lastX = seenX, lastY = seenY;
        if (std::abs(lastX - aimX) > 1 || std::abs(lastY - aimY) > 1) {
            aimX = lastX, aimY = lastY;
            ++sentAgain;
            ClickAt(aimX, aimY);
            PointAt(view.right - 8, view.bottom - 8);
        }
        return false;
    });
    Say("17_animal: the view sent after the animal %d more times, last to its dot at %d,%d", sentAgain, aimX, aimY);
    SavePart(animal.Empty() ? driver.Grab() : animal, beastBox, "picture_animal");
    Say("17_animal: %zu pixels of its species' colours in %s, %zu there at the camp", drawn, Describe(beastBox).c_str(),
        atCamp);
    ASSERT_FALSE(animal.Empty()) << "no animal drawn where the minimap showed it";
    EXPECT_LE(atCamp * 4, drawn) << "the camp's view shows the animal's colours as much";
}

}  // namespace
