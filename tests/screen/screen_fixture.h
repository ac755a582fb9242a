// The harness every real-window test shares: the sample data written into a
// temporary folder, a private Xvfb, the program started in it with SDL's X11
// video driver and the dummy audio driver, the pointer and keys driven
// through XTEST, and waits that take pictures until the screen shows what
// they wait for. A wait's deadline only bounds a hang; nothing sleeps.
//
// Where Xvfb is installed, a server that does not start fails the test; it
// skips only where no X server can be run at all.
#pragma once

#include "screen/frame.h"
#include "screen/game_process.h"
#include "screen/screen_layout.h"
#include "screen/x_driver.h"
#include "screen/x_server.h"

#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What tells one test's pictures and lines from another's.
struct ScreenTestNames {
    std::string tag;        // prefixes every line printed: "[tag] ..."
    std::string subfolder;  // the pictures' folder below the output folder ("" for the folder itself)
    std::string prefix;     // before every picture's name
    std::chrono::seconds deadline{90};  // the default bound of every wait
    int parkInset = 6;      // Park() puts the pointer this far in from the top right corner
};

// One program in a private X display of its own: the server, the driver of
// the program's window, the process and where the pointer stands. A test of
// one program has one; a test of two programs that play together has two.
class ScreenProgram {
public:
    explicit ScreenProgram(ScreenTestNames names) : names_(std::move(names)) {}
    ScreenProgram(const ScreenProgram&) = delete;
    ScreenProgram& operator=(const ScreenProgram&) = delete;

    // Starts the X server and connects the driver to it: a failure (fatal)
    // where Xvfb is installed, a skip where no X server can be run at all.
    void OpenDisplay();
    // Starts the program with the data folder `data`; its settings, home
    // and log are kept in `own`. Waits for its window.
    void Start(const std::filesystem::path& data, const std::filesystem::path& own);

    void Park();
    void PointAt(int x, int y);
    void ClickAt(int x, int y, int button = 1);
    void ClickOn(const Rect& r);
    void ScrollChooserTo(const ChooserLayout& chooser);
    // Types one console line over the game and closes the console again.
    void Console(const std::string& line);
    Frame WaitFor(const std::string& name, const std::function<bool(const Frame&)>& ready,
                  std::chrono::seconds limit = std::chrono::seconds(0), bool failWhenLate = true);
    Frame WaitSettled(const std::string& name, const std::function<bool(const Frame&)>& ready,
                      std::chrono::seconds limit = std::chrono::seconds(0));
    Frame ClickFor(const std::string& name, const Rect& target, const std::function<bool(const Frame&)>& ready);
    Frame EscapeToMenu(const std::string& name, const std::function<bool(const Frame&)>& isMenu);
    void SavePart(const Frame& f, const Rect& area, const std::string& name) const;
    std::filesystem::path PicturePath(const std::string& name) const;
    void Say(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void SayList(const char* format, va_list args) const;

    XServer server;
    XDriver driver;
    GameProcess game;
    Rect pointer;                // the pointer's picture, left out of the settled check
    std::filesystem::path out;   // where the pictures go
    std::vector<std::string> environment;  // "NAME=value" given to the program beside the fixture's own

private:
    std::chrono::seconds Limit(std::chrono::seconds given) const
    {
        return given.count() > 0 ? given : names_.deadline;
    }
    bool SameOutsidePointer(const Frame& a, const Frame& b) const;

    ScreenTestNames names_;
};

class ScreenFixture : public ::testing::Test {
protected:
    explicit ScreenFixture(ScreenTestNames names) : names_(names), program_(std::move(names)) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the program with the sample data and waits for its window.
    void StartGame();

    // The fixed screens as `probe` lays them out with the sample art; a
    // fatal failure where it cannot, so call it in ASSERT_NO_FATAL_FAILURE.
    void LayOutScreens(LayoutProbe& probe, ScreenLayout& layout);
    // Starts the program and chooses the Cromagnon campaign as a player
    // does: Esc to the main menu (saved as `menuName`.png), its campaign
    // page (`pageName`.png), then the Cromagnons, the pointer parked after.
    // A fatal failure where a screen never showed, so call it in
    // ASSERT_NO_FATAL_FAILURE.
    void ChooseCromagnonCampaign(const ScreenLayout& layout, const std::string& menuName,
                                 const std::string& pageName);

    // The pointer where it hovers over nothing of the front end.
    void Park() { program_.Park(); }
    void PointAt(int x, int y) { program_.PointAt(x, y); }
    void ClickAt(int x, int y, int button = 1) { program_.ClickAt(x, y, button); }
    void ClickOn(const Rect& r) { program_.ClickOn(r); }
    // Types one console line over the game and closes the console again.
    void Console(const std::string& line) { program_.Console(line); }

    // Takes pictures until `ready` holds for one, saving it as `name`.png; an
    // empty frame when the deadline passed (a failure unless `failWhenLate`
    // is false) or the program ended (a failure).
    Frame WaitFor(const std::string& name, const std::function<bool(const Frame&)>& ready,
                  std::chrono::seconds limit = std::chrono::seconds(0), bool failWhenLate = true)
    {
        return program_.WaitFor(name, ready, limit, failWhenLate);
    }
    // A picture that `ready` accepts, taken once two in a row agree outside
    // the pointer: the screen has settled.
    Frame WaitSettled(const std::string& name, const std::function<bool(const Frame&)>& ready,
                      std::chrono::seconds limit = std::chrono::seconds(0))
    {
        return program_.WaitSettled(name, ready, limit);
    }
    // Clicks the middle of `target`, parks the pointer and waits for a
    // settled picture `ready` accepts. A click the program did not take (a
    // loaded machine may lose one while a screen is being built) is given
    // again, at most three times in all, each waited for a third of the
    // deadline; every click given again is printed. A click after which any
    // picture met `ready` was taken, and is not given again.
    Frame ClickFor(const std::string& name, const Rect& target, const std::function<bool(const Frame&)>& ready)
    {
        return program_.ClickFor(name, target, ready);
    }

    // Brings a chooser's row that lies below the list's first page into
    // view as a player does: the first row clicked, then Down once a row.
    void ScrollChooserTo(const ChooserLayout& chooser) { program_.ScrollChooserTo(chooser); }

    // Presses Esc through the opening movie and the logos until `isMenu`
    // holds for a settled picture of the main menu. A logo waits for a key
    // of its own, and on a loaded machine the first Esc may have come before
    // it: while the screen stands still without being the menu, Esc again.
    Frame EscapeToMenu(const std::string& name, const std::function<bool(const Frame&)>& isMenu)
    {
        return program_.EscapeToMenu(name, isMenu);
    }

    // Types `sload SCENARIO` into the console over the main menu (shown in
    // `menu`) and closes it: the settled picture, saved as `name`.png, once
    // the world fills the view and the side bar. Empty when it never did.
    Frame SloadOverMenu(const std::string& name, const std::string& scenario, const Frame& menu,
                        const ScreenLayout& layout);
    // From the main menu shown in `menu`: the load page, the scenario
    // chooser, and its row `chooser` marked as a player marks it (brought
    // into view first when it lies below the list's first page), ready for
    // OK. The settled picture of the marked row (row_chosen.png); empty,
    // after a failure, when a step never showed.
    Frame MarkChooserRow(const ScreenLayout& layout, const ChooserLayout& chooser, const Frame& menu);
    // Starts the program, presses Esc to the main menu (01_menu.png) and
    // loads `scenario` over it: the settled picture of the world
    // (02_loaded.png). Empty, after a failure, when either never showed.
    Frame StartWithScenario(const std::string& scenario, const ScreenLayout& layout);

    // An open spot of grass in the middle of the Great Plains, where a test
    // sets a scene with the console: the hex (col, row), drawn within
    // `spot`, and the view showing it with nothing on it.
    struct PlainSpot {
        int col = 0, row = 0;
        Rect spot;
        Frame empty;
    };
    // Starts the program, loads the Great Plains over the main menu (the
    // pictures 01_menu, 02_loaded), explores the map for player 1 and brings
    // the spot into view with the pointer parked in the view's bottom right
    // corner (03_view). A fatal failure where a step did not show, so call
    // it in ASSERT_NO_FATAL_FAILURE.
    void ShowPlainSpot(LayoutProbe& probe, const ScreenLayout& layout, PlainSpot& out);

    // The reference picture kept for `name` (program_NAME.runs); empty when
    // there is none.
    static std::vector<uint16_t> KeptPicture(const std::string& name);
    // Writes the part `area` of a picture as `name`.png.
    void SavePart(const Frame& f, const Rect& area, const std::string& name) const
    {
        program_.SavePart(f, area, name);
    }
    // Where a picture called `name` is written.
    std::filesystem::path PicturePath(const std::string& name) const { return program_.PicturePath(name); }

    // Prints one line of what the test measured, after its tag.
    void Say(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // The names the fixture was made with, for a second program's.
    const ScreenTestNames& Names() const { return names_; }

    TempDir dir;
    std::filesystem::path data;

private:
    ScreenTestNames names_;
    ScreenProgram program_;

protected:
    // The one program's parts, by the names the tests use.
    std::filesystem::path& out = program_.out;
    XServer& server = program_.server;
    XDriver& driver = program_.driver;
    GameProcess& game = program_.game;
    Rect& pointer = program_.pointer;  // the pointer's picture, left out of the settled check
    ScreenProgram& Program() { return program_; }
};

// Small measures the screen tests share.
// The gold of the interface art's rims, which the side bar shows in play.
constexpr uint32_t kInterfaceGold = 0xF7C342;
// Whether `f` shows the side bar as play draws it: its strip of menu labels
// as the game's own side bar draws it, and nothing of the side bar black.
// The front end, a briefing and the loading screen show other things there.
bool SideBarInPlay(const Frame& f, const ScreenLayout& layout);
// The side bar's strip of menu labels along its top.
Rect SideBarLabels(const ScreenLayout& layout);
// Whether `f` shows the main menu (or a page of it): the brown of the front
// end's window panels over more than three tenths of its window.
bool MainMenuShown(const Frame& f, const ScreenLayout& layout);
// Whether `f` shows a game's world: the side bar as play draws it and the
// ground (grass) over a third of the view's middle half. The loading screen
// and a view still at the map's unexplored corner show no ground there.
bool WorldInPlay(const Frame& f, const ScreenLayout& layout);
// Whether the pointer's picture `pointer` (LayoutProbe::NormalPointer)
// stands at (x, y) in `f`: nearly every pixel it paints shows there.
bool PointerAt(const Frame& f, const std::vector<PointerPixel>& pointer, int x, int y);
std::string Describe(const Rect& r);
Rect Without(const Rect& area, int margin);
Rect Around(int x, int y, int halfWidth, int halfHeight);
// The game's white text.
bool NearWhite(uint32_t p);
bool NearColour(uint32_t p, uint32_t rgb, int tolerance);
// Grass as the terrain draws it: green above red and blue.
bool GrassColour(uint32_t p);
double GrassShare(const Frame& f, const Rect& area);
// The pixels of `area` (clipped to the picture) that `colour` accepts.
size_t CountWhere(const Frame& f, const Rect& area, const std::function<bool(uint32_t)>& colour);

// Points of a picture, (x, y).
using Point = std::pair<int, int>;
using Points = std::vector<Point>;
// The pixels of `area` that differ between two pictures (by more than 8 in
// a channel).
Points Changed(const Frame& a, const Frame& b, const Rect& area);
// The smallest rectangle holding every point.
Rect Bounds(const Points& points);
// Of `points`, the one with the most of them in the 5 x 5 square around it.
std::optional<Point> Thickest(const Points& points);
