// The real program in a real X display, driven as a player drives it: a
// private Xvfb, SDL's X11 video driver and the dummy audio driver, the
// sample data in a temporary folder, pointer and keys through XTEST, and
// every check made on pictures read back from the window. Each screen is
// waited for by taking frames until it shows, with a deadline that only
// bounds a hang. The frames go to EMBERFALL_SCREEN_OUTPUT (or the temporary
// folder), and every check prints what it measured.
//
// Reference pictures of the screens that stand still are kept in
// tests/data/screens/program_*.runs; run once with EMBERFALL_RENEW_SCREENS=1
// to write them anew after a deliberate change of the screens or the art.
#include "screen/screen_fixture.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "render/display_manager.h"
#include "support/test_paths.h"
#include "ui/reference_pictures.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Bounds every wait: a slow two-core machine under the sanitizers takes some
// twenty seconds to load a scenario; a hang is cut off here.
constexpr auto kScreenDeadline = std::chrono::seconds(90);
// A panel is on the screen when nearly all it draws shows as drawn: the
// pointer, or a hovered row, may cover a little of it.
constexpr double kPanelShown = 0.95;

std::string TextOf(TextId id)
{
    const char* text = GetText(ToUnderlying(id));
    return text ? text : "";
}

// Pixels of `now` inside `area` that are the same as in `before` and not
// black: what an earlier screen left behind. With `own`, a picture of the
// current screen drawn afresh, only those where it differs count.
size_t CountLeftOver(const Frame& now, const Frame& before, const Rect& area, const Frame* own = nullptr)
{
    if (now.width != before.width || now.height != before.height) return 0;
    if (own && (own->width != now.width || own->height != now.height)) return 0;
    size_t n = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, now.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, now.width); ++x) {
            const uint32_t p = now.At(x, y);
            if (p == before.At(x, y) && (p & 0xF0F0F0) != 0 && (!own || p != own->At(x, y))) ++n;
        }
    return n;
}

// The bounding boxes of the groups of changed pixels between two pictures
// inside `area` (cells of 8 x 8 joined when they touch), largest first.
std::vector<Rect> ChangedGroups(const Frame& a, const Frame& b, const Rect& area, const Frame* noise)
{
    constexpr int kCell = 8;
    const int cols = area.Width() / kCell, rows = area.Height() / kCell;
    std::vector<int> marked(size_t(cols * rows), 0);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) {
            const Rect cell{area.left + cx * kCell, area.top + cy * kCell, area.left + (cx + 1) * kCell,
                            area.top + (cy + 1) * kCell};
            const bool changed = a.ChangedShare(b, cell, 24) > 0.2;
            const bool restless = noise && a.ChangedShare(*noise, cell, 24) > 0.05;
            marked[size_t(cy * cols + cx)] = changed && !restless;
        }
    std::vector<Rect> groups;
    for (int start = 0; start < cols * rows; ++start) {
        if (marked[size_t(start)] != 1) continue;
        Rect box{cols, rows, -1, -1};
        std::vector<int> stack = {start};
        marked[size_t(start)] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int cx = at % cols, cy = at / cols;
            box.left = std::min(box.left, cx), box.top = std::min(box.top, cy);
            box.right = std::max(box.right, cx + 1), box.bottom = std::max(box.bottom, cy + 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
                    int& m = marked[size_t(ny * cols + nx)];
                    if (m == 1) {
                        m = 2;
                        stack.push_back(ny * cols + nx);
                    }
                }
        }
        groups.push_back(Rect{area.left + box.left * kCell, area.top + box.top * kCell,
                              area.left + box.right * kCell, area.top + box.bottom * kCell});
    }
    std::sort(groups.begin(), groups.end(),
              [](const Rect& l, const Rect& r) { return l.Width() * l.Height() > r.Width() * r.Height(); });
    return groups;
}

// A health bar's coloured rows: red, yellow or green, the pure colours the
// game draws its labels in.
bool LabelColour(uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b < 60 && (r > 200 || r < 60) && (g > 200 || g < 60) && (r > 200 || g > 200);
}

// The selection marks in `area`: a selected unit wears a health bar, three
// rows of one label colour between two black rows, spanning the unit's
// width. Each mark is returned as the box of the unit under its bar (the
// bar's black top row across, the sprite's first rows below it).
std::vector<Rect> FindSelectionMarks(const Frame& f, const Rect& area)
{
    std::vector<Rect> marks;
    auto black = [&](int x, int y) { return (f.At(x, y) & 0xE0E0E0) == 0; };
    for (int y = std::max(area.top, 1); y < std::min(area.bottom, f.height) - 3; ++y)
        for (int x = std::max(area.left, 1); x < std::min(area.right, f.width); ++x) {
            const uint32_t c = f.At(x, y);
            if (!LabelColour(c) || f.At(x - 1, y) == c || !black(x - 1, y)) continue;
            int end = x;
            while (end < f.width && f.At(end, y) == c && f.At(end, y + 1) == c && f.At(end, y + 2) == c &&
                   black(end, y - 1) && black(end, y + 3))
                ++end;
            if (end - x < 4) continue;
            // The black top row runs on over the part of the bar that
            // health no longer fills.
            int right = end;
            while (right < f.width && right - x < 120 && black(right, y - 1)) ++right;
            marks.push_back(Rect{x - 1, y + 8, right, y + 28});
            x = end;
        }
    return marks;
}

int Distance(int x0, int y0, int x1, int y1)
{
    return int(std::lround(std::hypot(double(x1 - x0), double(y1 - y0))));
}

// How a build-page button is drawn: '+' usable, on its face (whose gold line
// runs under its top edge), 'g' greyed, its icon alone on the page, '-'
// hidden, nothing but the page.
char ButtonLook(const Frame& f, const Rect& b)
{
    const Rect goldLine{b.left + 2, b.top + 2, b.right - 2, b.top + 3};
    if (f.CountNear(goldLine, kInterfaceGold, 24) * 2 >= size_t(goldLine.Width())) return '+';
    const uint32_t page = f.At(b.left + 3, b.bottom - 4);
    const Rect middle{CentreX(b) - 8, CentreY(b) - 8, CentreX(b) + 8, CentreY(b) + 8};
    const size_t all = size_t(middle.Width() * middle.Height());
    return (all - f.CountNear(middle, page, 24)) * 2 >= all ? 'g' : '-';
}

std::string ButtonLooks(const Frame& f, const std::vector<Rect>& buttons)
{
    std::string out;
    for (const Rect& b : buttons) out += ButtonLook(f, b);
    return out;
}

// The placement outline around the pointer, drawn where `before` had none:
// green, yellow or orange hexes where the building fits, red where it does
// not. Health bars share these colours, so only the pixels new since
// `before` count, and a few do not make an outline.
enum class Outline { None, Fits, DoesNotFit };

Outline OutlineIn(const Frame& f, const Frame& before, const Rect& area, Rect* where = nullptr)
{
    size_t fits = 0, not_ = 0;
    Rect box{area.right, area.bottom, area.left, area.top};
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, f.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, f.width); ++x) {
            const uint32_t p = f.At(x, y);
            if (p == before.At(x, y)) continue;
            const bool fitting = NearColour(p, 0x00FF00, 12) || NearColour(p, 0xFFFF00, 12) || NearColour(p, 0xFF8000, 12);
            const bool refused = !fitting && NearColour(p, 0xFF0000, 12);
            fits += fitting, not_ += refused;
            if (fitting || refused)
                box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
        }
    if (where) *where = box;
    if (fits + not_ < 24) return Outline::None;
    return fits > not_ ? Outline::Fits : Outline::DoesNotFit;
}

struct Spot {
    int x = 0, y = 0;
    double grass = 0;  // the share of grass-coloured pixels around it
};

// Points of `area` whose surroundings (a box of 80 x 60, room for a
// building's footprint) are grass in nearly every pixel, away from the
// places in `avoid`; the most even first, and of those the nearest to the
// middle of `area`, away from the edge of the explored land.
std::vector<Spot> GrassSpots(const Frame& f, const Rect& area, const std::vector<Rect>& avoid)
{
    constexpr int kHalfWidth = 40, kHalfHeight = 30;
    std::vector<Spot> spots;
    for (int y = area.top + kHalfHeight; y + kHalfHeight <= area.bottom; y += 10)
        for (int x = area.left + kHalfWidth; x + kHalfWidth <= area.right; x += 10) {
            bool near = false;
            for (const Rect& r : avoid)
                near = near || (x > r.left - 60 && x < r.right + 60 && y > r.top - 60 && y < r.bottom + 60);
            if (near) continue;
            size_t grass = 0, all = 0;
            for (int py = y - kHalfHeight; py < y + kHalfHeight; ++py)
                for (int px = x - kHalfWidth; px < x + kHalfWidth; ++px, ++all)
                    if (GrassColour(f.At(px, py))) ++grass;
            const double share = double(grass) / double(all);
            if (share >= 0.9) spots.push_back(Spot{x, y, share});
        }
    const int cx = CentreX(area), cy = CentreY(area);
    std::sort(spots.begin(), spots.end(), [&](const Spot& l, const Spot& r) {
        if (std::abs(l.grass - r.grass) > 0.02) return l.grass > r.grass;
        return Distance(l.x, l.y, cx, cy) < Distance(r.x, r.y, cx, cy);
    });
    return spots;
}

class PlayerSession : public ScreenFixture {
protected:
    PlayerSession() : ScreenFixture({"screen", "", "", kScreenDeadline, 6}) {}

    // Compares a settled screen with its reference picture, tolerating a
    // little (the pointer's square is left out).
    void CompareWithKept(const Frame& frame, const std::string& name)
    {
        if (frame.Empty()) return;
        Frame masked = frame;
        for (int y = std::max(pointer.top, 0); y < std::min(pointer.bottom, frame.height); ++y)
            for (int x = std::max(pointer.left, 0); x < std::min(pointer.right, frame.width); ++x)
                masked.pixels[size_t(y) * size_t(frame.width) + size_t(x)] = 0;
        const std::vector<uint16_t> words = masked.ToRgb565();
        const std::string path = std::string(EMBERFALL_TEST_DATA) + "/screens/program_" + name + ".runs";
        if (std::getenv("EMBERFALL_RENEW_SCREENS")) {
            const std::vector<uint8_t> bytes = EncodeRuns(words);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::vector<uint16_t> expected = DecodeRuns(bytes);
        if (expected.size() != words.size() || frame.width != kPictureWidth || frame.height != kPictureHeight) {
            ADD_FAILURE() << path << " is missing or of another size; renew it with EMBERFALL_RENEW_SCREENS=1";
            return;
        }
        // Each channel may be a step off, and one pixel in two hundred may
        // differ outright.
        const double share = DifferingShare(words, expected, 1);
        Say("%s: %.3f %% of the pixels differ from program_%s.runs", name.c_str(), share * 100,
                    name.c_str());
        EXPECT_LE(share, 0.005) << name << " differs from its reference picture";
    }

    // The start-up lines ("Creating Direct Sound Objects." ... "Game ready to
    // go.") are white text across the top middle; a front-end screen shows no
    // white of its own there (the world may, in game).
    void ExpectNoStartUpLines(const Frame& frame, const std::string& name, const Rect& band, size_t allowed = 0)
    {
        if (frame.Empty()) return;
        const size_t white = CountWhere(frame, band, NearWhite);
        Say("%s: %zu white text pixels in the start-up lines' band %s", name.c_str(), white,
                    Describe(band).c_str());
        EXPECT_LE(white, allowed) << name << ": start-up text is drawn over the screen";
    }
};

TEST_F(PlayerSession, FromBootThroughAGameSaveAndLoadToSigterm)
{
    LayoutProbe probe(data);
    ScreenLayout layout;
    ASSERT_NO_FATAL_FAILURE(LayOutScreens(probe, layout));
    const Rect window{0, 0, kPictureWidth, kPictureHeight};
    const Rect startUpBand{160, 0, 480, 72};

    StartGame();
    ASSERT_EQ(driver.Width(), kPictureWidth);
    ASSERT_EQ(driver.Height(), kPictureHeight);

    // Boot: the opening movie, with nothing of start-up written over it.
    const Frame boot = WaitFor("01_boot", [](const Frame& f) { return f.NonBlackShare(f.Whole()) > 0.5; });
    ExpectNoStartUpLines(boot, "01_boot", startUpBand);

    // Esc skips to the main menu: its window band is drawn, and it settles.
    // On a loaded machine the movie may have given way to the logos before
    // the key came; a logo waits for a key of its own, so while the screen
    // stands still and is not yet the menu the player presses Esc again.
    const std::vector<uint16_t> keptMenu =
        std::getenv("EMBERFALL_RENEW_SCREENS") ? std::vector<uint16_t>() : KeptPicture("main_menu");
    const Frame menu = EscapeToMenu("02_main_menu", [&](const Frame& f) {
        const bool drawn = f.NonBlackShare(layout.menuWindow) > 0.95 && f.ChangedShare(boot, layout.menuWindow) > 0.5;
        return drawn && (keptMenu.empty() || DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02);
    });
    ASSERT_FALSE(menu.Empty());
    ExpectNoStartUpLines(menu, "02_main_menu", startUpBand);
    CompareWithKept(menu, "main_menu");

    // Options: opens over the menu, with nothing of start-up over it.
    ClickOn(layout.menuOptions);
    Park();
    const Frame options = WaitSettled("03_options", [&](const Frame& f) {
        return f.ChangedShare(menu, Without(layout.optionsPanel, 8)) > 0.5;
    });
    ASSERT_FALSE(options.Empty());
    ExpectNoStartUpLines(options, "03_options", startUpBand);
    // Every control inside the window and the options panel; the colour
    // mode in use is marked (the gold of a ticked box), the other not.
    for (const NamedRect& c : layout.optionsControls) {
        const bool inWindow = c.rect.left >= 0 && c.rect.top >= 0 && c.rect.right <= kPictureWidth &&
                              c.rect.bottom <= kPictureHeight;
        const Rect& panel = layout.optionsPanel;
        const bool inPanel = c.rect.left >= panel.left && c.rect.top >= panel.top && c.rect.right <= panel.right &&
                             c.rect.bottom <= panel.bottom;
        EXPECT_TRUE(inWindow && inPanel) << "03_options: " << c.name << " at " << Describe(c.rect)
                                         << " outside the window or the panel " << Describe(panel);
    }
    size_t marked = 0;
    for (const Rect& box : layout.colourChoices)
        if (options.CountNear(box, 0xF7C342, 16) >= 16) ++marked;
    Say("03_options: %zu controls inside the panel %s; %zu of %zu colour modes marked",
                layout.optionsControls.size(), Describe(layout.optionsPanel).c_str(), marked,
                layout.colourChoices.size());
    EXPECT_EQ(layout.colourChoices.size(), 2u) << "the options screen has no colour row";
    EXPECT_EQ(marked, 1u) << "03_options: not exactly one colour mode is marked";

    // Cancel: the menu comes back as it was.
    ClickOn(layout.optionsCancel);
    Park();
    const Frame menuAgain = WaitSettled("04_menu_after_options", [&](const Frame& f) {
        return f.ChangedShare(menu, f.Whole()) < 0.01;
    });
    ASSERT_FALSE(menuAgain.Empty());

    // The load page, then the scenario chooser.
    ClickOn(layout.menuLoadPage);
    Park();
    const Frame loadPage = WaitSettled("05_load_page", [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuScenarios) > 0.3;
    });
    ASSERT_FALSE(loadPage.Empty());
    const std::optional<ChooserLayout> chooser = probe.Chooser(false, "Small Valley");
    ASSERT_TRUE(chooser.has_value());
    {
        std::set<std::string> seen;
        std::string repeated;
        for (const std::string& row : chooser->rows)
            if (!seen.insert(row).second) repeated += " \"" + row + "\"";
        Say("chooser: %zu rows, repeated:%s", chooser->rows.size(),
                    repeated.empty() ? " none" : repeated.c_str());
        EXPECT_TRUE(repeated.empty()) << "the chooser shows a name more than once:" << repeated;
    }
    ASSERT_GT(chooser->row.Height(), 0) << "no row of the scrolled list shows Small Valley";
    ClickOn(layout.menuScenarios);
    Park();
    const Frame chooserShown = WaitSettled("06_chooser", [&](const Frame& f) {
        return f.ChangedShare(loadPage, Without(chooser->panel, 8)) > 0.5;
    });
    ASSERT_FALSE(chooserShown.Empty());
    ExpectNoStartUpLines(chooserShown, "06_chooser", startUpBand);
    CompareWithKept(chooserShown, "chooser");

    // Small Valley, OK: the game starts.
    ScrollChooserTo(*chooser);
    ClickOn(chooser->row);
    Park();
    ClickOn(chooser->ok);
    PointAt(CentreX(layout.view), CentreY(layout.view));
    // The view's middle is waited for with the side bar (a view that never
    // shows terrain fails here, by the deadline).
    const Rect viewMiddle{layout.view.left + layout.view.Width() / 4, layout.view.top + layout.view.Height() / 4,
                          layout.view.right - layout.view.Width() / 4, layout.view.bottom - layout.view.Height() / 4};
    // The loading screen, shown while the scenario is read, leaves the
    // strip left of the chooser as it was; the side bar covers it.
    const Rect leftOfChooser{0, chooser->panel.top, chooser->panel.left, chooser->panel.bottom};
    auto inGame = [&](const Frame& f) {
        return f.ChangedShare(chooserShown, layout.sideBar) > 0.5 && f.NonBlackShare(layout.sideBar) > 0.8 &&
               f.ChangedShare(chooserShown, leftOfChooser) > 0.5;
    };
    // Once the loading screen's picture is drawn behind its box, it covers
    // that strip, the side bar and the view too: the world is what tells play.
    const Frame game1 = WaitSettled("08_in_game", [&](const Frame& f) {
        return inGame(f) && WorldInPlay(f, layout) && f.NonBlackShare(viewMiddle) > 0.5;
    });
    ASSERT_FALSE(game1.Empty());
    const Rect view = layout.view;
    // The view opens on the player's own people, on explored ground: its
    // middle half is map, where the corners may lie past the map's edge.
    const Rect middle = viewMiddle;
    const double terrain = game1.NonBlackShare(middle);
    Say("08_in_game: %.1f %% of the world view's middle %s is not black", terrain * 100,
                Describe(middle).c_str());
    EXPECT_GE(terrain, 0.9) << "the world view shows no terrain";
    // Right of the side bar (whose brown may match the chooser's panel).
    const Rect rightOfSideBar{layout.sideBar.right, 0, kPictureWidth, kPictureHeight};
    const size_t leftOver = CountLeftOver(game1, chooserShown, rightOfSideBar);
    Say("08_in_game: %zu pixels are left as the chooser's screen had them", leftOver);
    EXPECT_LE(leftOver, 200u) << "in game, pixels of the screen before remain";
    ExpectNoStartUpLines(game1, "08_in_game", Rect{200, view.top + 2, 440, 72}, 20);

    // Drag-select over the whole view: the own units gain selection marks,
    // which show where they are. The side bar's selection page lies below
    // its tabs: a title line, then the unit's figures and buttons.
    const Rect page{layout.sideBar.left, layout.sideBar.top + 160, layout.sideBar.right, layout.sideBar.bottom - 40};
    const Rect title{page.left, page.top, page.right, page.top + 40};
    const Frame calm = driver.Grab();
    const Rect dragBox = Without(view, 24);
    driver.Drag(dragBox.left, dragBox.top, dragBox.right, dragBox.bottom);
    PointAt(dragBox.right, dragBox.bottom);
    std::vector<Rect> units;
    const Frame selected = WaitFor("09_drag_selected", [&](const Frame& f) {
        units = ChangedGroups(f, calm, Without(view, 16), nullptr);
        units.erase(std::remove_if(units.begin(), units.end(),
                                   [&](const Rect& r) { return r.Contains(pointer.left + 4, pointer.top + 4); }),
                    units.end());
        // A picture taken before the release is handled still shows the
        // drag's box and the page before: the selection has happened once
        // the units wear their marks and the page's title has changed.
        return !units.empty() && f.ChangedShare(calm, layout.sideBar) > 0.02 &&
               FindSelectionMarks(f, view).size() >= 2 && f.ChangedShare(calm, title) > 0.01;
    });
    Say("09_drag_selected: %zu marked places in the view", units.size());
    ASSERT_FALSE(units.empty()) << "a drag over the view selected nothing";

    // Order the selected units to open ground away from the largest group,
    // below the camp (a click on a hut would send them inside); they head
    // there: their marks, on average, come a good part of the way nearer to
    // the place clicked. People wandering by themselves go every way, so
    // their average distance stays about where it was.
    const Rect unit = units.front();
    const int targetX = CentreX(unit) < CentreX(view) ? view.right - 80 : view.left + 80;
    const int targetY = view.bottom - 60;
    auto meanDistance = [&](const std::vector<Rect>& marks) {
        double sum = 0;
        for (const Rect& m : marks) sum += Distance(CentreX(m), m.top + 10, targetX, targetY);
        return marks.empty() ? 0.0 : sum / double(marks.size());
    };
    const std::vector<Rect> sent = FindSelectionMarks(selected, view);
    const double startDistance = meanDistance(sent);
    const double closer = std::max(24.0, startDistance / 4);
    // The pointer stays on the place clicked while they set out. On a loaded
    // machine the first click was at times not followed (the hunters went
    // on hunting): a player then clicks again, and so does the test, at most
    // twice more, saying so.
    double nowDistance = startDistance;
    Frame moving;
    for (int click = 0; click < 3 && moving.Empty(); ++click) {
        if (click > 0)
            Say("10_units_heading_there: not followed after 30 s, on average %.0f px from the "
                        "place clicked; clicked again", nowDistance);
        ClickAt(targetX, targetY);
        moving = WaitFor(
            "10_units_heading_there",
            [&](const Frame& f) {
                const std::vector<Rect> marks = FindSelectionMarks(f, view);
                if (marks.empty()) return false;
                nowDistance = meanDistance(marks);
                return nowDistance <= startDistance - closer;
            },
            std::chrono::seconds(30), click == 2);
        ASSERT_TRUE(game.Running()) << "the program ended after the move order";
    }
    Say("10_units_heading_there: %zu marks, on average %.0f px from the place clicked, then %.0f px",
                sent.size(), startDistance, nowDistance);
    ASSERT_FALSE(moving.Empty()) << "the selected units did not head to the place clicked";
    PointAt(view.left + 40, view.top + 40);

    // One unit by itself: while own units are selected a left click is an
    // order for them, so a right click on one of them selects it alone (and
    // on nothing of the player's, nothing). The people walk about, go into
    // the huts and pass in front of buildings: the click goes where a mark
    // shows a unit now, the one farthest from the other marks first. When it
    // took a building (a mark as wide as the building) or found the unit gone,
    // the player drags over the people again and clicks the next one.
    std::vector<Rect> left;
    Frame single;
    int oneX = -1, oneY = -1;
    Frame group;
    for (int attempt = 0; attempt < 6; ++attempt) {
        // While a group is selected, a press on one of its people's icons
        // opens that person's command popup instead of starting a drag, and
        // the people walk, so one may pass under the drag's start. A right
        // click on open grass selects nothing first, and no icon is left to
        // press.
        const Frame beforeDrag = driver.Grab();
        ASSERT_FALSE(beforeDrag.Empty());
        const std::vector<Rect> shown = FindSelectionMarks(beforeDrag, view);
        if (!shown.empty()) {
            const std::vector<Spot> grass = GrassSpots(beforeDrag, Without(view, 60), shown);
            ASSERT_FALSE(grass.empty()) << "no open grass to click on before the drag";
            ClickAt(grass.front().x, grass.front().y, 3);
            PointAt(view.left + 40, view.top + 40);
            const Frame cleared =
                WaitFor("11_cleared", [&](const Frame& f) { return FindSelectionMarks(f, view).empty(); });
            ASSERT_FALSE(cleared.Empty());
        }
        driver.Drag(dragBox.left, dragBox.top, dragBox.right, dragBox.bottom);
        PointAt(dragBox.right, dragBox.bottom);
        group = WaitFor("11_group", [&](const Frame& f) {
            return FindSelectionMarks(f, view).size() >= 2 && f.ChangedShare(selected, title) < 0.01;
        });
        ASSERT_FALSE(group.Empty());
        const Frame now = driver.Grab();
        const std::vector<Rect> marks = FindSelectionMarks(now, view);
        Say("11_one_unit: %zu selection marks in the view", marks.size());
        ASSERT_GE(marks.size(), 2u) << "the drag-selected units show no selection marks";
        auto loneliness = [&](const Rect& m) {
            int nearest = INT32_MAX;
            for (const Rect& other : marks)
                if (&other != &m) nearest = std::min(nearest, Distance(CentreX(m), m.top, CentreX(other), other.top));
            return nearest;
        };
        std::vector<std::pair<int, Rect>> byLoneliness;
        for (const Rect& m : marks) byLoneliness.push_back({loneliness(m), m});
        std::sort(byLoneliness.begin(), byLoneliness.end(),
                  [](const auto& l, const auto& r) { return l.first > r.first; });
        const Rect one = byLoneliness[size_t(attempt) % byLoneliness.size()].second;
        oneX = CentreX(one), oneY = one.top + 10;
        ClickAt(oneX, oneY, 3);
        PointAt(view.left + 40, view.top + 40);
        // The page changes with the selection; the marks then tell what
        // the click selected.
        single = WaitFor("11_one_unit_selected", [&](const Frame& f) {
            left = FindSelectionMarks(f, view);
            return left.size() <= 1 && f.ChangedShare(now, title) > 0.01;
        });
        ASSERT_FALSE(single.Empty());
        Say("11_one_unit_selected: right click at (%d,%d) selected %s", oneX, oneY,
                    left.empty() ? "nothing"
                                 : ("something " + std::to_string(left.front().Width()) + " px wide").c_str());
        if (left.size() == 1 && left.front().Width() <= 40) break;
    }
    ASSERT_EQ(left.size(), 1u) << "no right click on a unit selected a unit";
    ASSERT_LE(left.front().Width(), 40) << "no right click on a unit selected a unit";
    const int from = Distance(CentreX(left.front()), left.front().top + 10, oneX, oneY);
    const double likeGroup = 1 - single.ChangedShare(group, page);
    Say("11_one_unit_selected: one mark left, %d px from the click; "
                "%.1f %% of the page's title and %.1f %% of the page changed from the group's",
                from, single.ChangedShare(group, title) * 100, (1 - likeGroup) * 100);
    EXPECT_LE(from, 40) << "the unit left selected is not the one clicked";
    // A person's page has the group page's job buttons; a building's (the
    // fault: a person clicked showed a carver's stock) does not.
    EXPECT_GE(likeGroup, 0.8) << "the page of one clicked unit is not a unit's page";

    // The build page opens.
    ClickOn(layout.buildTab);
    PointAt(view.left + 40, view.top + 40);
    const Frame buildPage = WaitFor(
        "12_build_page", [&](const Frame& f) { return f.ChangedShare(single, layout.buildButton) > 0.2; });
    ASSERT_FALSE(buildPage.Empty());

    // The buildings as the player sees them: usable ones on their faces,
    // greyed ones as their icons alone. The first usable building that
    // stands by itself (not a wall, road or trench line, not a raft) is
    // placed, the first greyed one refused.
    ASSERT_EQ(layout.buildButtons.size(), 19u);
    std::string looks;
    const Frame pageShown = WaitSettled("12_build_page_settled", [&](const Frame& f) {
        looks = ButtonLooks(f, layout.buildButtons);
        return looks.find('+') != std::string::npos;
    });
    ASSERT_FALSE(pageShown.Empty());
    int place = -1, refuse = -1;
    for (int j : {1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
        if (place < 0 && looks[size_t(j)] == '+') place = j;
    for (int j = 1; j < 19; ++j)
        if (refuse < 0 && looks[size_t(j)] == 'g') refuse = j;
    Say("12_build_page: buttons %s (+ usable, g greyed, - hidden); placing button %d, refusing "
                "button %d",
                looks.c_str(), place, refuse);
    ASSERT_GE(place, 0) << "no building stands usable on the build page";
    ASSERT_GE(refuse, 0) << "no building stands greyed on the build page";
    const char plansBefore = looks[0];

    // Placing: the building's button, then open grass, found on the screen
    // and confirmed by the placement outline (its colours say whether the
    // building fits); a click there lays the site.
    std::vector<Rect> avoid = FindSelectionMarks(pageShown, view);
    const std::vector<Spot> spots = GrassSpots(pageShown, Without(view, 60), avoid);
    Say("13_placing: %zu places of open grass in the view", spots.size());
    ASSERT_FALSE(spots.empty()) << "the view shows no open grass";
    ClickOn(layout.buildButtons[size_t(place)]);
    const Frame placing = WaitFor("13_placing", [&](const Frame& f) {
        return f.ChangedShare(pageShown, layout.buildName) > 0.05 &&
               ButtonLook(f, layout.buildButtons[size_t(place)]) == '+';
    });
    ASSERT_FALSE(placing.Empty());
    const Spot* site = nullptr;
    Frame before = placing;
    for (size_t k = 0; k < spots.size() && k < 12 && !site; ++k) {
        const Spot& s = spots[k];
        PointAt(s.x, s.y);
        Outline outline = Outline::None;
        const Rect around{s.x - 60, s.y - 50, s.x + 60, s.y + 50};
        // The outline follows the pointer: until the game has handled the
        // move, a picture may show it, or its colour, where the pointer was.
        Rect drawn;
        const Frame hovered = WaitFor("13_site_outline", [&](const Frame& f) {
            outline = OutlineIn(f, before, around, &drawn);
            return outline != Outline::None && Without(drawn, -8).Contains(s.x, s.y);
        });
        ASSERT_FALSE(hovered.Empty()) << "no placement outline over the grass at (" << s.x << "," << s.y << ")";
        Say("13_site_outline: at (%d,%d), %.0f %% grass: %s, the outline within %s", s.x, s.y, s.grass * 100,
            outline == Outline::Fits ? "fits" : "does not fit", Describe(drawn).c_str());
        if (outline == Outline::Fits) site = &s;
        before = hovered;
    }
    ASSERT_NE(site, nullptr) << "the building fits on none of the grass tried";
    ClickAt(site->x, site->y);
    PointAt(view.left + 40, view.top + 40);
    const Rect siteArea{site->x - 24, site->y - 40, site->x + 24, site->y + 16};
    // The site stands where the grass was; placing has ended (the page names
    // no building again) and the plan can be removed (the first button's
    // face).
    const Frame placed = WaitFor("13_building_placed", [&](const Frame& f) {
        return f.ChangedShare(pageShown, siteArea, 24) > 0.05 && f.ChangedShare(pageShown, layout.buildName) < 0.01 &&
               ButtonLook(f, layout.buildButtons[0]) == '+';
    });
    ASSERT_FALSE(placed.Empty());
    Say("13_building_placed: %.1f %% of the site's place changed; the plans button was '%c', is "
                "'+'",
                placed.ChangedShare(pageShown, siteArea, 24) * 100, plansBefore);

    // Refusing: with nothing selected (a right click on open grass), a click
    // on the greyed building names it and says why it cannot be built, and
    // the page keeps saying so after the pointer has gone to the ground. The
    // next click on the ground lays no site, selects nothing and orders
    // nothing, and the refusal stays.
    // The tribe's people walk about, so the ground is chosen on the screen
    // as it is now: away from the site, with the widest clear grass around
    // it, so that nobody walks onto it before the clicks there are done.
    const Frame beforeRefusal = driver.Grab();
    ASSERT_FALSE(beforeRefusal.Empty());
    const auto grassShare = [&](const Rect& r) {
        size_t grass = 0, all = 0;
        for (int py = std::max(r.top, view.top); py < std::min(r.bottom, view.bottom); ++py)
            for (int px = std::max(r.left, view.left); px < std::min(r.right, view.right); ++px, ++all)
                if (GrassColour(beforeRefusal.At(px, py))) ++grass;
        return all ? double(grass) / double(all) : 0.0;
    };
    const std::vector<Spot> grounds = GrassSpots(beforeRefusal, Without(view, 60), FindSelectionMarks(beforeRefusal, view));
    const Spot* ground = nullptr;
    double clearest = 0;
    for (const Spot& s : grounds) {
        if (Distance(s.x, s.y, site->x, site->y) <= 100) continue;
        const double clear = grassShare(Rect{s.x - 90, s.y - 70, s.x + 90, s.y + 70});
        if (!ground || clear > clearest + 0.005) ground = &s, clearest = clear;
    }
    ASSERT_NE(ground, nullptr) << "no second place of open grass away from the site";
    ClickAt(ground->x, ground->y, 3);
    PointAt(view.left + 40, view.top + 40);
    const Frame unselected =
        WaitFor("13_nothing_selected", [&](const Frame& f) { return FindSelectionMarks(f, view).empty(); });
    ASSERT_FALSE(unselected.Empty());
    const Frame calmPage = driver.Grab();
    ClickOn(layout.buildButtons[size_t(refuse)]);
    PointAt(ground->x, ground->y);
    const Rect groundArea{ground->x - 30, ground->y - 30, ground->x + 30, ground->y + 30};
    const Rect logLine{184, 464, 624, 480};
    const Frame refused = WaitFor("13_building_refused", [&](const Frame& f) {
        return f.ChangedShare(calmPage, groundArea) > 0.01 && f.ChangedShare(calmPage, layout.buildName) > 0.05 &&
               f.ChangedShare(calmPage, layout.buildCost) > 0.05;
    });
    ASSERT_FALSE(refused.Empty()) << "a click on a greyed building gave no refusal that stays on the page";
    const size_t emphasised = refused.CountNear(layout.buildCost, 0x00FF00, 40);
    Say("13_building_refused: the name label %.1f %%, the cost label %.1f %%, the log line %.1f %% "
                "changed; %zu emphasised pixels",
                refused.ChangedShare(calmPage, layout.buildName) * 100,
                refused.ChangedShare(calmPage, layout.buildCost) * 100, refused.ChangedShare(calmPage, logLine) * 100,
                emphasised);
    EXPECT_EQ(emphasised, 0u) << "the refused building is shown as usable";
    EXPECT_GT(refused.ChangedShare(calmPage, logLine), 0.01) << "the message log does not tell the refusal";
    EXPECT_EQ(OutlineIn(refused, calmPage, groundArea), Outline::None) << "the refused building is being placed";
    ClickAt(ground->x, ground->y);
    // The pointer moves on after the click: once it shows there, the click
    // has been taken.
    const int onX = view.left + 40, onY = view.top + 40;
    PointAt(onX, onY);
    const Frame afterGround = WaitFor("13_refusal_kept", [&](const Frame& f) {
        return f.ChangedShare(refused, groundArea) > 0.01 &&
               f.ChangedShare(refused, Rect{onX - 4, onY - 4, onX + 28, onY + 28}) > 0.01;
    });
    ASSERT_FALSE(afterGround.Empty());
    // A site, once laid, stays; the tribe's people walk through the ground
    // and on. So the ground counts as unchanged once any picture shows it as
    // it was, however long the people take to pass: without a site that
    // picture comes, with one the deadline passes.
    double siteLaid = afterGround.ChangedShare(calmPage, groundArea, 24);
    if (siteLaid >= 0.05)
        WaitFor(
            "13_ground_as_it_was",
            [&](const Frame& f) {
                siteLaid = std::min(siteLaid, f.ChangedShare(calmPage, groundArea, 24));
                return siteLaid < 0.05;
            },
            std::chrono::seconds(0), false);
    const size_t marksAfter = FindSelectionMarks(afterGround, view).size();
    const double labelsMoved = afterGround.ChangedShare(refused, layout.buildName) +
                               afterGround.ChangedShare(refused, layout.buildCost);
    Say("13_refusal_kept: %.1f %% of the clicked ground changed, %zu selection marks, the labels "
                "%.1f %% changed",
                siteLaid * 100, marksAfter, labelsMoved * 100);
    EXPECT_LT(siteLaid, 0.05) << "the ground click after the refusal laid a site";
    EXPECT_EQ(marksAfter, 0u) << "the ground click after the refusal selected something";
    EXPECT_LT(labelsMoved, 0.01) << "the refusal is gone from the page after the ground click";

    // Edge scrolling: the pointer at the right edge moves the view.
    const Frame beforeScroll = driver.Grab();
    PointAt(kPictureWidth - 1, CentreY(view));
    const Frame scrolled = WaitFor("14_scrolled", [&](const Frame& f) {
        return f.ChangedShare(beforeScroll, Without(view, 40), 24) > 0.3;
    });
    PointAt(CentreX(view), CentreY(view));
    if (!scrolled.Empty())
        Say("14_scrolled: %.1f %% of the view changed",
                    scrolled.ChangedShare(beforeScroll, Without(view, 40), 24) * 100);

    // On a loaded machine the pointer's leaving the edge is taken late, and
    // the view may have run on past the explored land. Once it stands still,
    // a click on the minimap brings it back over the camp, a quarter of a
    // view further on than it opened: the game is saved with land, buildings
    // and people in view, and the view away from where a game opens.
    ASSERT_FALSE(WaitSettled("14_view_still", [](const Frame&) { return true; }).Empty());
    // The minimap frames the view in white.
    const auto viewFrame = [&](const Frame& f) {
        Rect r{kPictureWidth, kPictureHeight, 0, 0};
        for (int y = layout.minimap.top; y < layout.minimap.bottom; ++y)
            for (int x = layout.minimap.left; x < layout.minimap.right; ++x)
                if (NearWhite(f.At(x, y)))
                    r = Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
        return r;
    };
    const Rect opened = viewFrame(game1);
    ASSERT_GT(opened.Width(), 4) << "the minimap shows no frame of the view";
    const int campX = CentreX(opened) + opened.Width() / 4, campY = CentreY(opened);
    ClickAt(campX, campY);
    PointAt(CentreX(view), CentreY(view));
    // The console: ` opens its line; help answers in the window; save t1
    // writes a saved game. The world before it is taken once the view has
    // come back over the land (the minimap frames it where it was clicked)
    // and stands still.
    const Frame beforeConsole = WaitSettled("14_view_on_camp", [&](const Frame& f) {
        const Rect framed = viewFrame(f);
        return std::abs(CentreX(framed) - campX) <= 2 && std::abs(CentreY(framed) - campY) <= 2 &&
               f.NonBlackShare(middle) > 0.5;
    });
    ASSERT_FALSE(beforeConsole.Empty()) << "a click on the minimap did not bring the view back over the land";
    Say("14_view_on_camp: the minimap's frame of the view opened at %s; %.1f %% of the view's middle is not black",
        Describe(opened).c_str(), beforeConsole.NonBlackShare(middle) * 100);
    // The box covers the band at the foot of the window, side bar and all:
    // black but for its lines' text, the input line at its foot.
    const Rect band{0, DisplayManager::ConsoleLineArea().top, kPictureWidth, kPictureHeight};
    const Rect barBand{layout.sideBar.left, band.top, layout.sideBar.right, std::min(layout.sideBar.bottom, band.bottom)};
    const Rect inputRows{band.left, band.bottom - 14, band.right, band.bottom};
    const auto boxLike = [](uint32_t p) { return (p & 0xF8F8F8) == 0 || NearWhite(p); };
    const auto consoleShown = [&](const Frame& f) {
        const Rect bar = barBand.Height() > 0 ? barBand : band;
        return CountWhere(f, bar, boxLike) * 10 >= size_t(bar.Width() * bar.Height()) * 9;
    };
    driver.Key("grave");
    driver.Type("help");
    const Frame typed = WaitFor("15_console_typed", [&](const Frame& f) {
        return consoleShown(f) && CountWhere(f, inputRows, NearWhite) >= 20;
    });
    ASSERT_FALSE(typed.Empty()) << "the console's box with the line typed is not shown";
    driver.Key("Return");
    // The box hides the world: every row of it that changes shows its text.
    const Frame answered = WaitFor(
        "16_console_help",
        [&](const Frame& f) {
            size_t rows = 0;
            for (int y = band.top; y < inputRows.top; ++y)
                if (f.ChangedShare(typed, Rect{band.left, y, band.right, y + 1}, 24) > 0.02) ++rows;
            return consoleShown(f) && rows >= 40;  // several lines of answer, not one
        });
    EXPECT_FALSE(answered.Empty()) << "the console's answer to help is not shown in the window";
    driver.Type("save t1");
    driver.Key("Return");
    fs::path saved;
    WaitFor("17_console_saved", [&](const Frame&) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(dir.Path(), ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::string stem = it->path().stem().string();
            for (char& c : stem) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (it->is_regular_file(ec) && stem == "t1") saved = it->path();
        }
        return !saved.empty();
    });
    ASSERT_FALSE(saved.empty()) << "save t1 wrote no file";
    Say("save t1 wrote %s (%ju bytes)", saved.string().c_str(),
                static_cast<std::uintmax_t>(fs::file_size(saved)));
    // Enter keeps the console open; Esc closes it.
    const Frame lastBox = driver.Grab();
    driver.Key("Escape");
    // The box's lines scroll while it is open: closed is when most of its
    // bottom rows show the world again, or, where the world there is as
    // black as the box (the view scrolled past the explored land), when its
    // text is gone and each of the rows' pixels is black or the world shown
    // anew where the box was. The rows are the world view's: the message
    // log's strip below it is neither.
    const Rect boxRows{view.left, view.bottom - 40, view.right, view.bottom};
    auto count = [&](const Frame& f, const std::function<bool(uint32_t, uint32_t)>& kind) {
        size_t n = 0;
        for (int y = boxRows.top; y < boxRows.bottom; ++y)
            for (int x = boxRows.left; x < boxRows.right; ++x)
                if (kind(f.At(x, y), lastBox.At(x, y))) ++n;
        return n;
    };
    auto white = [](uint32_t p, uint32_t) { return NearWhite(p); };
    auto blackOrAnew = [](uint32_t p, uint32_t open) { return (p & 0xFFFFFF) == 0 || p != open; };
    const size_t openText = count(lastBox, white);
    const size_t rowPixels = static_cast<size_t>(boxRows.Width()) * static_cast<size_t>(boxRows.Height());
    // The game puts the world view and the box's band on the screen as
    // separate pictures, and on a loaded machine a frame may be read between
    // the two: the box is taken off once the side bar's part of its band
    // shows the side bar again as well.
    const Frame savedWorld = WaitFor("17_console_closed", [&](const Frame& f) {
        const bool viewShown =
            f.ChangedShare(answered.Empty() ? typed : answered, boxRows) > 0.5 ||
            (openText >= 100 && count(f, white) * 10 < openText && count(f, blackOrAnew) * 20 >= rowPixels * 19);
        return viewShown && (barBand.Height() <= 0 || f.ChangedShare(lastBox, barBand) > 0.3);
    });
    ASSERT_FALSE(savedWorld.Empty());
    // A picture read back while the window was being updated can be half
    // old: a left box pixel is one the next picture still shows too.
    const Frame closedNext = driver.Grab();

    // The side bar's Game menu, End Game: back to the main menu. The menu
    // and the box that asks are each waited for by their own pictures, as
    // the game's panels draw them; while they come, the pointer rests on the
    // view away from the window's edges (where it would scroll the world)
    // and from where the menu and the box open.
    const std::optional<GameMenuLayout> gameMenu = probe.SideBarMenu(1);
    const std::optional<MessageBoxLayout> endAsked = probe.MessageBox(TextOf(TextId::EndGameQuestion), true);
    ASSERT_TRUE(gameMenu.has_value() && endAsked.has_value());
    ASSERT_GE(gameMenu->endGame, 0);
    const int restX = view.right - 40, restY = view.bottom - 40;
    ClickOn(layout.gameLabel);
    PointAt(restX, restY);
    const Frame menuOpen = WaitFor("18_game_menu", [&](const Frame& f) {
        return DrawnShare(f, gameMenu->drawn, gameMenu->box) >= kPanelShown;
    });
    ASSERT_FALSE(menuOpen.Empty());
    {
        // The first frames without the box show none of it. A pixel of the
        // box left is one of its black or text, as the box had it, where
        // the world stood still from before the console opened until the
        // game menu was open (the people walk on, and the land they explore
        // turns from black to ground), and is still there in the next frame.
        size_t kept = 0, checked = 0;
        Rect where{kPictureWidth, kPictureHeight, 0, 0};
        for (int y = band.top; y < band.bottom; ++y)
            for (int x = band.left; x < band.right; ++x) {
                if (pointer.Contains(x, y) || gameMenu->box.Contains(x, y)) continue;
                const Rect one{x, y, x + 1, y + 1};
                if (beforeConsole.ChangedShare(menuOpen, one, 24) > 0) continue;
                ++checked;
                const uint32_t p = savedWorld.At(x, y);
                if (!boxLike(p) || p != lastBox.At(x, y) || p != closedNext.At(x, y) ||
                    savedWorld.ChangedShare(menuOpen, one, 24) == 0)
                    continue;
                ++kept;
                where = Rect{std::min(where.left, x), std::min(where.top, y), std::max(where.right, x + 1),
                             std::max(where.bottom, y + 1)};
            }
        const size_t bandPixels = size_t(band.Width()) * size_t(band.Height());
        Say("17_console_closed: %zu of the %zu pixels of the band %s where the world stood still still show the "
            "console box%s%s", kept, checked, Describe(band).c_str(), kept ? ", within " : "",
            kept ? Describe(where).c_str() : "");
        EXPECT_GE(checked * 2, bandPixels) << "too little of the world under the console stood still to look for its box";
        EXPECT_LE(kept, 8u) << "the first frame after the console closed still shows part of its box";
    }
    ClickOn(gameMenu->rows[size_t(gameMenu->endGame)]);
    PointAt(restX, restY);
    // The game asks first, in a box in the middle of the window.
    const Frame asked = WaitFor("19_end_game_asked", [&](const Frame& f) {
        return DrawnShare(f, endAsked->drawn, endAsked->panel) >= kPanelShown;
    });
    ASSERT_FALSE(asked.Empty()) << "End Game in the Game menu did not ask first";
    Say("19_end_game_asked: %.1f %% of the box %s as the game draws it",
        DrawnShare(asked, endAsked->drawn, endAsked->panel) * 100, Describe(endAsked->panel).c_str());
    ClickOn(endAsked->ok);
    Park();
    const Frame backInMenu = WaitSettled("20_main_menu_again", [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuWindow) < 0.05;
    });
    ASSERT_FALSE(backInMenu.Empty());
    // A pixel left from the game is one the game had and the menu does not
    // draw: the menu's own brown may match the side bar's where they overlap.
    const size_t gameLeftOver = CountLeftOver(backInMenu, savedWorld, window, &menu);
    Say("20_main_menu_again: %zu pixels are left as the game had them", gameLeftOver);
    EXPECT_EQ(gameLeftOver, 0u) << "the menu after a game keeps pixels of the game";
    const double unlikeMenu = backInMenu.ChangedShare(menu, window);
    Say("20_main_menu_again: %.3f %% of the pixels differ from the menu first shown",
                unlikeMenu * 100);
    EXPECT_LE(unlikeMenu, 0.005) << "the menu after a game is not drawn as the menu first shown";

    // Load Game: the page lists t1; loading it shows the saved world. A click
    // nothing answers within a third of the deadline is given again, as on
    // the other pages (on a machine loaded twice over, this one once went
    // unanswered for the whole deadline).
    const Frame loadPage2 = ClickFor("21_load_page", layout.menuLoadPage, [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuLoadSaved) > 0.3;
    });
    ClickOn(layout.menuLoadSaved);
    Park();
    const std::optional<ChooserLayout> loads = probe.Chooser(true, "t1");
    ASSERT_TRUE(loads.has_value());
    const Frame loadChooser = WaitSettled("22_load_game", [&](const Frame& f) {
        return f.ChangedShare(loadPage2, Without(loads->panel, 8)) > 0.5;
    });
    ASSERT_FALSE(loadChooser.Empty());
    std::string rows;
    for (const std::string& r : loads->rows) rows += " \"" + r + "\"";
    ASSERT_GT(loads->row.Height(), 0) << "the Load Game page does not list the game saved as t1; its rows:" << rows;
    ScrollChooserTo(*loads);
    ClickOn(loads->row);
    ClickOn(loads->ok);
    PointAt(CentreX(view), CentreY(view));
    // The loading box covers the side bar too: the game is back once the side
    // bar's tabs are drawn as in the first game.
    const Rect tabs{layout.sideBar.left, layout.sideBar.top, layout.sideBar.right, layout.sideBar.top + 14};
    const Frame loaded = WaitSettled("23_loaded_game", [&](const Frame& f) {
        return inGame(f) && f.ChangedShare(game1, tabs) < 0.3;
    });
    ASSERT_FALSE(loaded.Empty());
    const double loadedTerrain = loaded.NonBlackShare(middle);
    // The people walk on between the save and the picture: the world is
    // compared where it stood still while the saved game's pictures were
    // taken (the ground, the buildings, the side bar), which the frames
    // after the save show alike, each taken seconds after the last.
    struct Still {
        double share = 0;  // of the area, what stood still
        double same = 0;   // of that, what the loaded game shows as saved
    };
    const auto compareStill = [&](const Rect& area) {
        size_t still = 0, same = 0, all = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                ++all;
                const Rect one{x, y, x + 1, y + 1};
                if (gameMenu->box.Contains(x, y) || endAsked->panel.Contains(x, y) ||
                    savedWorld.ChangedShare(menuOpen, one, 24) > 0 || savedWorld.ChangedShare(asked, one, 24) > 0)
                    continue;
                ++still;
                if (loaded.ChangedShare(savedWorld, one, 24) == 0) ++same;
            }
        return Still{all ? double(still) / double(all) : 0.0, still ? double(same) / double(still) : 0.0};
    };
    // The side bar's page is left out: a loaded game opens on the tribe
    // overview, whatever page was open at saving.
    const Still inView = compareStill(view);
    const Still inBar = compareStill(Rect{layout.sideBar.left, layout.sideBar.top, layout.sideBar.right, page.top});
    const Still inStrip = compareStill(Rect{layout.sideBar.right, 0, kPictureWidth, view.top});
    Say("23_loaded_game: %.1f %% of the view is not black. Of the view %.1f %% stood still after the save, "
        "%.1f %% of that as saved; of the side bar above its page %.1f %%, %.1f %% as saved; of the strip "
        "above the view %.1f %%, %.1f %% as saved",
        loadedTerrain * 100, inView.share * 100, inView.same * 100, inBar.share * 100, inBar.same * 100,
        inStrip.share * 100, inStrip.same * 100);
    // The view opens where it was at saving (scrolled towards the map's
    // edge): as much terrain as then, and the same world.
    EXPECT_GE(loadedTerrain, savedWorld.NonBlackShare(middle) - 0.05);
    ASSERT_GE(inView.share, 0.5) << "too little of the saved world stood still to compare it with the loaded one";
    EXPECT_GE(inView.same, 0.95) << "the loaded game does not show the world as it was saved";
    EXPECT_GE(inBar.same, 0.95) << "the loaded game's minimap is not the one saved";
    EXPECT_GE(inStrip.same, 0.95) << "the loaded game's resources are not the ones saved";

    // SIGTERM ends the program at once, with status 0 and, in a sanitizer
    // build, no leak report. The program's own part ends with its last log
    // line (within a second on an idle machine; the bound here is a loaded
    // machine's, which still finds a program that waits for anything); the
    // sanitizers' own end of the process, with its leak check, follows
    // outside the program.
    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(60), "Program ended (exit status ");
    ASSERT_TRUE(took.has_value()) << "SIGTERM did not end the process within 60 s";
    const auto ownPart = game.LastLineAfter();
    Say("SIGTERM in game: the program's last line after %lld ms, the process ended after %lld ms "
                "(%s)",
                static_cast<long long>(ownPart ? ownPart->count() : -1), static_cast<long long>(took->count()),
                game.Ending().c_str());
    ASSERT_TRUE(ownPart.has_value()) << "the program did not write its last line";
    EXPECT_LE(ownPart->count(), 10000) << "the program took longer than ten seconds to end on SIGTERM";
    EXPECT_EQ(game.Ending(), "exit 0");
    EXPECT_EQ(game.Log().find("LeakSanitizer"), std::string::npos) << "the end reports leaks";
}

}  // namespace
