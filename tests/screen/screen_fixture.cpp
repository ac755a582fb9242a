/*
 * Runs a program on a private X server, drives it by pointer and keys, and judges what it shows
 * from pictures of its window. SetUp writes the sample data and opens the display; a test then
 * starts the program, gives input and waits in WaitFor or ClickFor until a predicate accepts a
 * picture. The predicates rest on the colour and share measures further down. Moves and clicks
 * record the pointer's rectangle, whose area the settled check allows as change. A wait that fails
 * returns an empty Frame, which callers test before going on.
 */
#include "screen/screen_fixture.h"

#include "support/test_paths.h"
#include "ui/reference_pictures.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Between two pictures: the window is read back in some tens of
// milliseconds, so this only keeps the loop from taking all of a core.
constexpr int kPollMs = 40;

}  // namespace

void ScreenFixture::SetUp()
{
    const char* given = std::getenv("EMBERFALL_SCREEN_OUTPUT");
    // `out` refers to the program's own member, so setting it here also decides where
    // ScreenProgram writes its pictures.
    out = (given ? fs::path(given) : dir.Path() / "frames") / names_.subfolder;
    fs::create_directories(out);
    data = dir.Path() / "data";
    // The single quotes keep a temporary path with spaces in one piece for the shell. Both output
    // streams go to the log.
    const std::string tool = std::string(EMBERFALL_SAMPLE_DATA) + " '" + data.string() + "' >'" +
                             (dir.Path() / "sample_data.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(tool.c_str()), 0) << "the sample data could not be written";
    program_.OpenDisplay();
    // A fatal failure or a skip inside OpenDisplay returns only from OpenDisplay, so it has to be
    // asked for here.
    if (HasFatalFailure() || IsSkipped()) return;
    Say("X display %s, frames in %s", server.Display().c_str(), out.string().c_str());
}

void ScreenProgram::OpenDisplay()
{
    if (!server.Start(640 + 160, 480 + 120)) {
        // This assertion returns when Xvfb is installed, so the skip below is reached only where
        // it is not.
        ASSERT_FALSE(XServer::Installed()) << "Xvfb is installed but did not start: " << server.Error();
        GTEST_SKIP() << "no X server can be started here: " << server.Error();
    }
    ASSERT_TRUE(driver.Open(server.Display())) << driver.Error();
}

void ScreenFixture::TearDown()
{
    // The program is ended before its log is read for the failure message.
    if (game.Running()) game.EndWith(SIGKILL, std::chrono::seconds(10));
    if (HasFailure()) Say("the program's log:\n%s", game.Log().c_str());
}

void ScreenFixture::StartGame() { program_.Start(data, dir.Path()); }

// `layout` is written only on success; after a failure it keeps what the caller had in it.
void ScreenFixture::LayOutScreens(LayoutProbe& probe, ScreenLayout& layout)
{
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value()) << "the panels could not be laid out with the sample art";
    layout = *found;
}

void ScreenFixture::ChooseCromagnonCampaign(const ScreenLayout& layout, const std::string& menuName,
                                            const std::string& pageName)
{
    StartGame();
    const Frame menu = EscapeToMenu(menuName, [&](const Frame& f) { return MainMenuShown(f, layout); });
    ASSERT_FALSE(menu.Empty());
    // The campaign page shows the three tribes, the Cromagnons where the
    // campaign's button was.
    const Frame page = ClickFor(pageName, layout.menuCampaignPage, [&](const Frame& f) {
        // The campaign page also passes MainMenuShown, as the menu does, so the change where the
        // Cromagnons appear is what tells the two apart.
        return MainMenuShown(f, layout) && f.ChangedShare(menu, layout.menuCromagnon) > 0.03;
    });
    ASSERT_FALSE(page.Empty());
    // This last click is neither repeated nor waited for; the caller waits for the screen it leads
    // to.
    ClickOn(layout.menuCromagnon);
    Park();
}

Frame ScreenFixture::SloadOverMenu(const std::string& name, const std::string& scenario, const Frame& menu,
                                   const ScreenLayout& layout)
{
    Console("sload " + scenario);
    // The view must differ from the menu over more than half its area, besides showing a world, so
    // a picture still holding the menu is not accepted.
    return WaitSettled(
        name, [&](const Frame& f) { return WorldInPlay(f, layout) && f.ChangedShare(menu, layout.view) > 0.5; });
}

Frame ScreenFixture::MarkChooserRow(const ScreenLayout& layout, const ChooserLayout& chooser, const Frame& menu)
{
    // Each step is measured against the picture of the step before: the load page against the
    // menu, the chooser against the load page, the marked row against the unmarked chooser.
    const Frame loadPage = ClickFor("load_page", layout.menuLoadPage, [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuScenarios) > 0.3;
    });
    if (loadPage.Empty()) return {};
    const Frame chooserShown = ClickFor("chooser", layout.menuScenarios, [&](const Frame& f) {
        return f.ChangedShare(loadPage, chooser.panel) > 0.5;
    });
    if (chooserShown.Empty()) return {};
    // The row chosen shows marked before OK is pressed.
    ScrollChooserTo(chooser);
    return ClickFor("row_chosen", chooser.row,
                    [&](const Frame& f) { return f.ChangedShare(chooserShown, chooser.row) > 0.05; });
}

Frame ScreenFixture::StartWithScenario(const std::string& scenario, const ScreenLayout& layout)
{
    StartGame();
    // The assertions in Start return only from Start, so without this check the Esc keys would go
    // to a program that showed no window.
    if (HasFatalFailure()) return {};
    const Frame menu = EscapeToMenu("01_menu", [&](const Frame& f) { return MainMenuShown(f, layout); });
    if (menu.Empty()) return {};
    return SloadOverMenu("02_loaded", scenario, menu, layout);
}

void ScreenFixture::ShowPlainSpot(LayoutProbe& probe, const ScreenLayout& layout, PlainSpot& out)
{
    const std::optional<ScenarioPlaces> plains = probe.Scenario("great_plains.scn");
    ASSERT_TRUE(plains.has_value());
    const Frame loaded = StartWithScenario("great_plains.scn", layout);
    // On a map of 100 by 120 hexes this gives column 60 and row 85, and the view command below
    // then asks for corner hex 50 60, the map's middle.
    ASSERT_FALSE(loaded.Empty());
    // South of the lake in the middle of the plain.
    out.col = plains->mapWidth / 2 + 10, out.row = plains->mapHeight / 2 + 25;
    const Rect& view = layout.view;
    // This comes before the view moves, because unexplored map shows no ground and the wait below
    // asks for grass over nine tenths of the area.
    Console("vorlon 1");
    // The view's corner hex: the spot's hex lies ten columns right of it,
    // and 25 rows down less its ground height.
    Console("view " + std::to_string(out.col - 10) + " " + std::to_string(out.row - 25));
    // The pointer stands within the 120 pixel margin that the grass measure below leaves out, so
    // its picture does not lower the share.
    PointAt(view.right - 8, view.bottom - 8);
    out.empty = WaitSettled("03_view", [&](const Frame& f) {
        // The change against the loaded picture proves that the view has moved; grass alone might
        // already have been there before.
        return f.ChangedShare(loaded, view) > 0.3 && GrassShare(f, Without(view, 120)) > 0.9;
    });
    ASSERT_FALSE(out.empty.Empty()) << "the plain's middle is not open grass";
    // The rectangle runs from 140 to 280 pixels right of the view's left edge and from 120 to 380
    // below its top.
    out.spot = Around(view.left + 210, view.top + 250, 70, 130);
}

void ScreenProgram::Start(const fs::path& data, const fs::path& own)
{
    for (const char* folder : {"config", "home", "run"}) fs::create_directories(own / folder);
    // The variable may be unset, which gives null; the entry below is then made with an empty
    // value, since a string cannot be built from null.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> env = {
        "DISPLAY=" + server.Display(),
        "SDL_VIDEODRIVER=x11",
        "SDL_AUDIODRIVER=dummy",
        // The software renderer shows exactly the pictures the game made.
        "SDL_RENDER_DRIVER=software",
        "EMBERFALL_CONFIG_DIR=" + (own / "config").string(),
        "HOME=" + (own / "home").string(),
        "XDG_RUNTIME_DIR=" + (own / "run").string(),
        "PATH=/usr/bin:/bin",
        std::string("ASAN_OPTIONS=") + (asan ? asan : ""),
        "UBSAN_OPTIONS=print_stacktrace=1",
    };
    env.insert(env.end(), environment.begin(), environment.end());
    ASSERT_TRUE(game.Start(EMBERFALL_PROGRAM, data, env, {}, own / "game.log"));
    const auto deadline = Clock::now() + names_.deadline;
    // The display must be open by now. Asking whether the program still runs before looking at the
    // time reports an early exit at once, with its ending, rather than as a missing window.
    while (!driver.FindWindowOf(game.Pid())) {
        ASSERT_TRUE(game.Running()) << "the program ended before it showed a window: " << game.Ending();
        ASSERT_LT(Clock::now(), deadline) << "no window within the deadline";
        poll(nullptr, 0, 50);
    }
    Say("window %d x %d", driver.Width(), driver.Height());
    // Parking needs the window's width, so it has to follow the search for the window.
    Park();
}

// In a window 640 wide with the default inset of 6 the pointer goes to (634, 6).
void ScreenProgram::Park() { PointAt(driver.Width() - names_.parkInset, names_.parkInset); }

void ScreenProgram::PointAt(int x, int y)
{
    driver.MoveTo(x, y);
    // A square of 40 by 40 pixels, reaching 4 left of and above the point and 36 right of and
    // below it. SameOutsidePointer uses its area of 1600 as its allowance.
    pointer = Rect{x - 4, y - 4, x + 36, y + 36};
}

// Nothing here waits for the command to take effect; callers follow it with a wait for the picture
// it should bring.
void ScreenProgram::Console(const std::string& line)
{
    driver.Key("grave");
    driver.Type(line);
    driver.Key("Return");
    driver.Key("Escape");
}

void ScreenProgram::ClickAt(int x, int y, int button)
{
    driver.Click(x, y, button);
    pointer = Rect{x - 4, y - 4, x + 36, y + 36};
}

void ScreenProgram::ClickOn(const Rect& r) { ClickAt(CentreX(r), CentreY(r)); }

void ScreenProgram::ScrollChooserTo(const ChooserLayout& chooser)
{
    if (!chooser.scrolled) return;
    // The click sets a known starting row. From there `index` counts the steps, so index 12 takes
    // twelve Down keys and index 0 takes none.
    ClickOn(chooser.first);
    for (int i = 0; i < chooser.index; ++i) driver.Key("Down");
}

fs::path ScreenProgram::PicturePath(const std::string& name) const { return out / (names_.prefix + name + ".png"); }

void ScreenProgram::Say(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    SayList(format, args);
    va_end(args);
}

// Takes a va_list so that both variadic Say functions can share it, as one cannot hand its `...`
// on to another.
void ScreenProgram::SayList(const char* format, va_list args) const
{
    char line[4096];
    // Text longer than 4095 characters is cut to the buffer, keeping its beginning.
    std::vsnprintf(line, sizeof line, format, args);
    std::printf("[%s] %s\n", names_.tag.c_str(), line);
    // Flushing at once keeps the line in the output even if the test process dies later.
    std::fflush(stdout);
}

void ScreenFixture::Say(const char* format, ...) const
{
    va_list args;
    va_start(args, format);
    program_.SayList(format, args);
    va_end(args);
}

// The picture is judged first, then whether the program runs, then the time, so a good picture
// still counts when it arrives at the limit. `ready` sees each non-empty picture once and in
// order, which lets WaitSettled and EscapeToMenu keep state in theirs.
Frame ScreenProgram::WaitFor(const std::string& name, const std::function<bool(const Frame&)>& ready,
                             std::chrono::seconds limit, bool failWhenLate)
{
    // A limit of zero, the default argument, becomes the deadline of the test's names.
    limit = Limit(limit);
    const auto start = Clock::now();
    for (;;) {
        Frame frame = driver.Grab();
        if (!frame.Empty() && ready(frame)) {
            frame.WritePng(PicturePath(name));
            Say("%s: shown after %lld ms", name.c_str(),
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
            return frame;
        }
        if (!game.Running()) {
            ADD_FAILURE() << name << ": the program ended (" << game.Ending() << ")";
            return Frame{};
        }
        if (Clock::now() - start > limit) {
            if (failWhenLate) ADD_FAILURE() << name << ": the screen did not show within " << limit.count() << " s";
            // The last picture is kept even when being late is no failure.
            if (!frame.Empty()) frame.WritePng(PicturePath(name + "_timeout"));
            return Frame{};
        }
        poll(nullptr, 0, kPollMs);
    }
}

// Counts changed pixels over the whole picture and accepts as many as the pointer's rectangle
// holds. At 640 by 480 that is 1600 of 307200, a share of about 0.005. An empty picture agrees
// with nothing, so the first picture of a wait cannot count as settled.
bool ScreenProgram::SameOutsidePointer(const Frame& a, const Frame& b) const
{
    return !a.Empty() && !b.Empty() &&
           a.ChangedShare(b, a.Whole(), 0) * a.width * a.height <= double(pointer.Width() * pointer.Height());
}

Frame ScreenProgram::WaitSettled(const std::string& name, const std::function<bool(const Frame&)>& ready,
                                 std::chrono::seconds limit)
{
    Frame last;
    return WaitFor(
        name,
        [&](const Frame& f) {
            const bool same = SameOutsidePointer(f, last);
            last = f;
            // `ready` is asked first, even when the picture has not settled, because
            // EscapeToMenu's predicate must see each picture to count still ones. With the
            // operands swapped it would miss the moving ones.
            return ready(f) && same;
        },
        limit);
}

Frame ScreenProgram::ClickFor(const std::string& name, const Rect& target,
                              const std::function<bool(const Frame&)>& ready)
{
    // The default deadline of 90 s gives each click 30 s.
    const auto each = names_.deadline / 3;
    // Once any picture has shown what the click leads to, the click was
    // taken, however slowly the screen then settles: it is never given
    // again (a second click would land on the screen it led to).
    bool taken = false;
    for (int attempt = 1;; ++attempt) {
        ClickOn(target);
        Park();
        const auto start = Clock::now();
        // Starts empty for each click, so two agreeing pictures must both come after the same
        // click.
        Frame last;
        // The bound is chosen anew on each pass: once `taken` is set, the wait grows from a third
        // to the whole deadline, still measured from this click.
        while (Clock::now() - start < (taken ? names_.deadline : each)) {
            Frame f = driver.Grab();
            const bool shows = !f.Empty() && ready(f);
            taken = taken || shows;
            if (shows && SameOutsidePointer(f, last)) {
                f.WritePng(PicturePath(name));
                Say("%s: shown after click %d", name.c_str(), attempt);
                return f;
            }
            if (!game.Running()) {
                ADD_FAILURE() << name << ": the program ended (" << game.Ending() << ")";
                return Frame{};
            }
            last = f;
            poll(nullptr, 0, kPollMs);
        }
        if (!last.Empty()) last.WritePng(PicturePath(name + "_not_taken_" + std::to_string(attempt)));
        // The click worked but the screen kept changing, so this fails here instead of clicking on
        // a screen that has moved on.
        if (taken) {
            ADD_FAILURE() << name << ": the screen the click on " << Describe(target) << " led to never settled";
            return Frame{};
        }
        if (attempt == 3) {
            ADD_FAILURE() << name << ": three clicks on " << Describe(target) << " were not taken";
            return Frame{};
        }
        Say("%s: click %d on %s not taken within %lld s; clicked again", name.c_str(), attempt,
            Describe(target).c_str(), static_cast<long long>(each.count()));
    }
}

Frame ScreenProgram::EscapeToMenu(const std::string& name, const std::function<bool(const Frame&)>& isMenu)
{
    driver.Key("Escape");
    Frame still;
    int stillFor = 0;
    return WaitSettled(name, [&](const Frame& f) {
        // Accepting the menu before the still count means no further Esc is sent to a menu that is
        // showing but has not settled yet.
        if (isMenu(f)) return true;
        // Each picture is compared with the one before it, and a change of a thousandth or more
        // starts the count again. At 640 by 480 that is about 307 pixels.
        stillFor = !still.Empty() && f.ChangedShare(still, f.Whole()) < 0.001 ? stillFor + 1 : 0;
        still = f;
        // With 40 ms between pictures, 25 still ones take at least a second. The reset then asks
        // for as long again before the next Esc.
        if (stillFor >= 25) {
            driver.Key("Escape");
            stillFor = 0;
        }
        return false;
    });
}

std::vector<uint16_t> ScreenFixture::KeptPicture(const std::string& name)
{
    std::ifstream in(std::string(EMBERFALL_TEST_DATA) + "/screens/program_" + name + ".runs", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A missing file reads as no bytes, just like an empty one, and gives an empty picture without
    // reaching the decoder.
    return bytes.empty() ? std::vector<uint16_t>() : DecodeRuns(bytes);
}

void ScreenProgram::SavePart(const Frame& f, const Rect& area, const std::string& name) const
{
    Frame part;
    part.width = area.Width(), part.height = area.Height();
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            part.pixels.push_back(x >= 0 && y >= 0 && x < f.width && y < f.height ? f.At(x, y) : 0);
    part.WritePng(PicturePath(name));
}

std::string Describe(const Rect& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// A margin over half the width or height turns the rectangle inside out; GrassShare gives 0 for
// such an area.
Rect Without(const Rect& area, int margin)
{
    return Rect{area.left + margin, area.top + margin, area.right - margin, area.bottom - margin};
}

Rect Around(int x, int y, int halfWidth, int halfHeight)
{
    return Rect{x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

bool NearWhite(uint32_t p) { return (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) > 200 && (p & 0xFF) > 200; }

bool NearColour(uint32_t p, uint32_t rgb, int tolerance)
{
    // Each channel is compared on its own and the top byte is ignored. With a tolerance of 8, 100
    // matches 108 but not 109.
    for (int shift : {0, 8, 16})
        if (std::abs(int(p >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance) return false;
    return true;
}

bool GrassColour(uint32_t p)
{
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    // The floor of 40 leaves out near-black pixels. Red 60, green 70, blue 50 passes; with red at
    // 62 it fails, because green must lead by more than 8.
    return g >= 40 && g > r + 8 && g > b + 8;
}

size_t CountWhere(const Frame& f, const Rect& area, const std::function<bool(uint32_t)>& colour)
{
    size_t n = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, f.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, f.width); ++x)
            if (colour(f.At(x, y))) ++n;
    return n;
}

double GrassShare(const Frame& f, const Rect& area)
{
    // Clipped exactly as CountWhere clips, so the share is of the visible part and stays within 1.
    // An area wholly outside gives 0 instead of a division by zero.
    const int width = std::min(area.right, f.width) - std::max(area.left, 0);
    const int height = std::min(area.bottom, f.height) - std::max(area.top, 0);
    if (width <= 0 || height <= 0) return 0.0;
    return double(CountWhere(f, area, GrassColour)) / double(width * height);
}

Rect SideBarLabels(const ScreenLayout& layout)
{
    // Starting from the bar's top gives a strip of no height when there are no labels.
    int bottom = layout.sideBar.top;
    for (const Rect& label : layout.menuLabels) bottom = std::max(bottom, label.bottom);
    return Rect{layout.sideBar.left, layout.sideBar.top, layout.sideBar.right, bottom};
}

bool SideBarInPlay(const Frame& f, const ScreenLayout& layout)
{
    // The label strip must match at nine tenths, while up to a fifth of the whole bar may be
    // black.
    return DrawnShare(f, layout.sideBarDrawn, SideBarLabels(layout)) >= 0.9 && f.NonBlackShare(layout.sideBar) > 0.8;
}

bool MainMenuShown(const Frame& f, const ScreenLayout& layout)
{
    constexpr uint32_t kPanelBrown = 0x734929;
    const Rect& window = layout.menuWindow;
    // Whole-number form of "more than three tenths": a window of 100 by 100 needs at least 3001
    // brown pixels.
    return f.CountNear(window, kPanelBrown, 12) * 10 > size_t(window.Width() * window.Height()) * 3;
}

bool WorldInPlay(const Frame& f, const ScreenLayout& layout)
{
    // The margin is a quarter of the view's height on all four sides; a view 480 high loses 120 at
    // each edge.
    return SideBarInPlay(f, layout) && GrassShare(f, Without(layout.view, layout.view.Height() / 4)) > 0.3;
}

namespace {

// Whether `f` shows the 5-6-5 word `want` at (x, y), each channel a step
// off at most (two for green).
bool Shows(const Frame& f, int x, int y, uint16_t want)
{
    // The position is not checked here; PointerAt makes sure it lies inside the picture.
    const uint32_t p = f.At(x, y);
    // Drops the low bits of each 8-bit channel to reach 5-6-5 steps: 0xF7C342 becomes 30, 48 and
    // 8.
    const int r = int(p >> 19 & 0x1F), g = int(p >> 10 & 0x3F), b = int(p >> 3 & 0x1F);
    return std::abs(r - (want >> 11)) <= 1 && std::abs(g - (want >> 5 & 0x3F)) <= 2 && std::abs(b - (want & 0x1F)) <= 1;
}

}  // namespace

bool PointerAt(const Frame& f, const std::vector<PointerPixel>& pointer, int x, int y)
{
    size_t shown = 0;
    for (const PointerPixel& p : pointer) {
        const int px = x + p.dx, py = y + p.dy;
        if (px >= 0 && py >= 0 && px < f.width && py < f.height && Shows(f, px, py, p.word)) ++shown;
    }
    // Of 200 pixels 180 must show. Those beyond the picture's edge count as not shown, and an
    // empty pointer list is accepted anywhere.
    return shown * 10 >= pointer.size() * 9;
}

Points Changed(const Frame& a, const Frame& b, const Rect& area)
{
    Points out;
    // `area` is not clipped, so it must lie inside both pictures. Points come out row by row from
    // the top, which decides ties in Thickest.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (!NearColour(a.At(x, y), b.At(x, y), 8)) out.emplace_back(x, y);
    return out;
}

Rect Bounds(const Points& points)
{
    // Starts inside out so that the first point sets all four sides. Points (3,4) and (7,5) give
    // (3,4)-(8,6), right and bottom being one past the last pixel. No points leave it inside out,
    // so callers check for that first.
    Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const auto& [x, y] : points) {
        r.left = std::min(r.left, x), r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
    }
    return r;
}

std::optional<Point> Thickest(const Points& points)
{
    const std::set<Point> in(points.begin(), points.end());
    std::optional<Point> best;
    int most = 0;
    for (const auto& [x, y] : points) {
        int n = 0;
        for (int j = -2; j <= 2; ++j)
            for (int i = -2; i <= 2; ++i) n += in.count({x + i, y + j}) ? 1 : 0;
        // A point counts itself, so a lone pixel scores 1 and one deep in a solid patch 25. The
        // first of equals wins, and only an empty list gives no result.
        if (n > most) best = Point{x, y}, most = n;
    }
    return best;
}
