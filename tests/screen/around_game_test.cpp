// What a player meets around the game, in the real program and window: a
// scenario that cannot be read is explained on the main menu in a box that
// holds its text above its OK button; the console's sload typed over the
// menu takes the screen for the world; the strips around the view keep
// nothing of the menu picture, which values drawn anew would show over; a
// name typed with quick Shift+letters into the save chooser, opened from the
// side bar's Game menu, keeps its capitals. Every wait takes frames until
// the screen shows what it waits for, bounded by a deadline that only cuts
// off a hang.
#include "screen/screen_fixture.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "sample_logos.h"
#include "support/test_paths.h"
#include "ui/reference_pictures.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A loaded two-core machine under the sanitizers takes some twenty seconds
// to load a scenario; this only bounds a hang.
constexpr auto kDeadline = std::chrono::seconds(120);

// A panel is on the screen when nearly all it draws shows as drawn: the
// pointer may cover a little of it.
constexpr double kPanelShown = 0.95;

// The brown of the front end's window panels.
constexpr uint32_t kMenuBrown = 0x734929;

// Pixels of `area` that are as `before` had them and not black: what the
// earlier screen left behind.
size_t LeftOver(const Frame& now, const Frame& before, const Rect& area)
{
    size_t n = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, now.height); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, now.width); ++x) {
            const uint32_t p = now.At(x, y);
            if (p == before.At(x, y) && (p & 0xF0F0F0) != 0) ++n;
        }
    return n;
}

bool Holds(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A chooser drawn over the game: its panel is the front end's brown window,
// not the world.
bool ChooserDrawn(const Frame& f, const Rect& panel)
{
    const Rect inside = Without(panel, 8);
    return f.CountNear(inside, kMenuBrown, 12) * 4 > size_t(inside.Width() * inside.Height());
}

// The normal arrow of the sample cursor art drawn with its point at about
// (x, y): a white upright stroke down from the point and a white diagonal
// beside it. Nothing else on these screens draws that.
bool ArrowAt(const Frame& f, int x, int y)
{
    auto white = [&](int px, int py) { return px >= 0 && py >= 0 && px < f.width && py < f.height && NearWhite(f.At(px, py)); };
    for (int oy = -1; oy <= 4; ++oy)
        for (int ox = -1; ox <= 4; ++ox) {
            int upright = 0, diagonal = 0;
            for (int i = 2; i <= 12; ++i) upright += white(x + ox, y + oy + i) ? 1 : 0;
            for (int i = 2; i <= 9; ++i) diagonal += white(x + ox + i, y + oy + i) ? 1 : 0;
            if (upright >= 9 && diagonal >= 6) return true;
        }
    return false;
}

std::string TextOf(TextId id)
{
    const char* text = GetText(ToUnderlying(id));
    return text ? text : "";
}

class AroundTheGame : public ScreenFixture {
protected:
    AroundTheGame() : ScreenFixture({"around", "", "around_", kDeadline, 40}) {}
};

TEST_F(AroundTheGame, BadDataIsExplainedAndTheConsoleLoadShowsTheWorld)
{
    // Small Valley cut short: still listed by its title, but not readable.
    const fs::path valley = data / "scenario" / "small_valley.scn";
    {
        std::vector<uint8_t> bytes = ReadBytes(valley);
        ASSERT_GT(bytes.size(), 150000u);
        bytes.resize(150000);
        std::ofstream(valley, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout layout = *found;
    const std::optional<ChooserLayout> chooser = probe.Chooser(false, "Small Valley");
    ASSERT_TRUE(chooser.has_value());
    ASSERT_GT(chooser->row.Height(), 0) << "the chooser does not show Small Valley";
    const std::optional<SaveLayout> saving = probe.SaveChooser();
    ASSERT_TRUE(saving.has_value());

    StartGame();
    ASSERT_EQ(driver.Width(), 640);
    // The boot movie; Esc (again while a logo waits for a key) leads to the
    // menu, whose window band is drawn and settles.
    WaitFor("boot", [](const Frame& f) { return f.NonBlackShare(f.Whole()) > 0.5; });
    // The menu is told from the movie and the logos by its reference
    // picture (the one the player session test keeps).
    const std::vector<uint16_t> keptMenu = KeptPicture("main_menu");
    ASSERT_FALSE(keptMenu.empty()) << "the main menu's reference picture is missing";
    const Frame menu =
        EscapeToMenu("menu", [&](const Frame& f) { return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02; });
    ASSERT_FALSE(menu.Empty());

    // Item: a listed scenario that cannot be read is explained on the menu
    // the failed start returns to, in a box whose text ends above its OK.
    const Frame rowChosen = MarkChooserRow(layout, *chooser, menu);
    ASSERT_FALSE(rowChosen.Empty());
    const std::string why = "The scenario small_valley.scn cannot be loaded.\nRead Failed - unable to read MAP-HEX data!";
    const std::optional<MessageBoxLayout> box = probe.MessageBox(why);
    ASSERT_TRUE(box.has_value());
    const Frame explained = ClickFor("unreadable_explained", chooser->ok, [&](const Frame& f) {
        // The menu again below a box drawn where the message box lies.
        const Rect below{layout.menuWindow.left + 8, box->panel.bottom + 8, layout.menuWindow.right - 8,
                         layout.menuWindow.bottom - 8};
        return f.ChangedShare(menu, below) < 0.05 && f.ChangedShare(menu, box->panel) > 0.3;
    });
    ASSERT_FALSE(explained.Empty()) << "no box explains the unreadable scenario over the main menu";
    const std::string log = game.Log();
    EXPECT_NE(log.find("small_valley.scn"), std::string::npos);
    Say("the box %s, its text down to %d, its OK at %s", Describe(box->panel).c_str(),
                box->text.bottom, Describe(box->ok).c_str());
    EXPECT_LE(box->text.bottom, box->ok.top) << "the box's text runs over its OK button";
    // The box's text is drawn: white or light pixels above the OK button.
    const Rect textArea{box->panel.left + 8, box->panel.top + 8, box->panel.right - 8, box->ok.top};
    EXPECT_GT(explained.ChangedShare(menu, textArea), 0.05);
    const Frame menuBack = ClickFor("menu_after_box", box->ok, [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuWindow) < 0.02;
    });
    ASSERT_FALSE(menuBack.Empty()) << "the box did not close back to the menu";

    // Item: sload typed over the main menu shows the world, plays it, and
    // leaves nothing of the menu on the screen; Esc closes the console.
    const Frame world = SloadOverMenu("sload_world", "great_plains", menu, layout);
    const Rect view = layout.view;
    const Rect viewMiddle{view.left + view.Width() / 4, view.top + view.Height() / 4, view.right - view.Width() / 4,
                          view.bottom - view.Height() / 4};
    ASSERT_FALSE(world.Empty()) << "sload over the menu did not show the world";
    // The strips around the view: the resource strip above it and the
    // tribe list's column right of it keep no pixel of the menu picture.
    const Rect top{layout.sideBar.right, 0, 640, view.top};
    const Rect right{view.right, view.top, 640, 480};
    const size_t menuInTop = LeftOver(world, menu, top), menuInRight = LeftOver(world, menu, right);
    Say("sload_world: %.1f %% grass in the view's middle; %zu menu pixels in the top strip %s, %zu "
                "in the right one %s",
                GrassShare(world, viewMiddle) * 100, menuInTop, Describe(top).c_str(), menuInRight,
                Describe(right).c_str());
    EXPECT_LE(menuInTop, 16u) << "the resource strip keeps the menu picture";
    EXPECT_LE(menuInRight, 16u) << "the tribe list's column keeps the menu picture";
    // The world is drawn live: later frames show it change. The camp's
    // people wait for their orders at the start, so what moves may be only
    // the campfire's flame, a few hundred pixels.
    const Frame later = WaitFor("sload_plays", [&](const Frame& f) { return f.ChangedShare(world, view, 24) > 0.0005; });
    EXPECT_FALSE(later.Empty()) << "the world loaded from the console does not play";

    // Item: a name typed with quick Shift+letters keeps its capitals. The
    // side bar's Game menu opens under its label; Save is its first row,
    // where the menu itself puts it.
    ASSERT_FALSE(layout.menuRows.empty());
    ASSERT_FALSE(layout.menuRows[0].empty());
    const Rect saveRow = layout.menuRows[0][0];
    Say("the Game menu's rows from %s: Save at %s", Describe(layout.gameLabel).c_str(), Describe(saveRow).c_str());
    // The view is placed so that the camp lies under the load chooser's OK
    // button: the game saved below is loaded through that button, whose
    // click must not select what lies behind it.
    const std::optional<ChooserLayout> loadLayout = probe.Chooser(true, "");
    const std::optional<ScenarioPlaces> plains = probe.Scenario("great_plains.scn");
    ASSERT_TRUE(loadLayout.has_value() && plains.has_value());
    const int okX = CentreX(loadLayout->ok), okY = CentreY(loadLayout->ok);
    const int viewColumn = plains->camp.col - (okX - view.left) / 21;
    const int viewRow = plains->camp.row - (okY - view.top) / 12;
    const Frame beforeView = later.Empty() ? world : later;
    Console("view " + std::to_string(viewColumn) + " " + std::to_string(viewRow));
    const Frame beforeMenu = WaitSettled("view_on_camp", [&](const Frame& f) {
        return f.ChangedShare(beforeView, view) > 0.3 && f.ChangedShare(world, layout.sideBar) < 0.2;
    });
    ASSERT_FALSE(beforeMenu.Empty()) << "the console's view did not move the view";
    Say("view_on_camp: the camp at hex %d,%d, the view from %d,%d, the load chooser's OK at %d,%d",
        plains->camp.col, plains->camp.row, viewColumn, viewRow, okX, okY);
    // The menu is waited for by its own picture: the world beside it moves.
    const std::optional<GameMenuLayout> gameMenu = probe.SideBarMenu(1);
    ASSERT_TRUE(gameMenu.has_value());
    const auto menuShown = [&](const Frame& f) { return DrawnShare(f, gameMenu->drawn, gameMenu->box) >= kPanelShown; };
    const Frame menuOpen = ClickFor("game_menu", layout.gameLabel, menuShown);
    ASSERT_FALSE(menuOpen.Empty());
    // A click that missed the row would close the menu and a second one
    // land on what lies under it: the row is clicked once.
    ClickOn(saveRow);
    Park();
    const Frame saveShown = WaitSettled("save_chooser", [&](const Frame& f) {
        return f.ChangedShare(menuOpen, Without(saving->panel, 8)) > 0.5 && ChooserDrawn(f, saving->panel);
    });
    ASSERT_FALSE(saveShown.Empty()) << "Save in the Game menu opened no save chooser";
    // The first slot: its row is marked (its text turns red) and the name
    // box takes the name. The player clicks into the box and types; the
    // game takes the click before the keys that follow it.
    const Frame slotChosen = ClickFor("save_slot", saving->firstRow, [&](const Frame& f) {
        return f.ChangedShare(saveShown, saving->firstRow) > 0.005;
    });
    ASSERT_FALSE(slotChosen.Empty());
    ClickOn(saving->nameBox);
    for (int i = 0; i < 32; ++i) driver.Key("BackSpace");
    // Typed as fast as the keys go: Shift is down and up again around each
    // capital before the game has handled the letter.
    driver.Type("First try");
    const Frame typed = WaitSettled("save_named", [&](const Frame& f) {
        return f.ChangedShare(slotChosen, saving->nameBox) > 0.02;
    });
    ASSERT_FALSE(typed.Empty());
    // The name is drawn whole inside its box: its letters (white) and their
    // shadow (near black) end above the box's lower border, with a clear
    // row of the field between them, and no letter is cut short.
    {
        const Rect box = saving->nameBox;
        int borderBottom = -1, inkTop = -1, inkBottom = -1, whiteTop = -1, whiteBottom = -1;
        // Left of the pointer, which stands in the box.
        const int right = std::min(box.right - 3, pointer.left);
        for (int y = box.top; y < box.bottom && y < typed.height; ++y) {
            const Rect row{box.left, y, box.right, y + 1};
            if (typed.CountNear(row, 0x312010, 12) * 2 > size_t(box.Width())) borderBottom = y;
            const Rect inside{box.left + 3, y, right, y + 1};
            const bool white = CountWhere(typed, inside, NearWhite) > 0;
            const bool shadow = typed.CountNear(inside, 0x101010, 8) > 0;
            if (white && whiteTop < 0) whiteTop = y;
            if (white) whiteBottom = y;
            if ((white || shadow) && inkTop < 0) inkTop = y;
            if (white || shadow) inkBottom = y;
        }
        SavePart(typed, Rect{box.left - 4, box.top - 4, box.right + 4, box.bottom + 8}, "save_named_box");
        Say("save_named: the name's letters in rows %d..%d, with their shadow %d..%d; the box's lower border at %d",
            whiteTop, whiteBottom, inkTop, inkBottom, borderBottom);
        ASSERT_GE(whiteTop, 0) << "no letter of the name is drawn in its box";
        EXPECT_GE(whiteBottom - whiteTop + 1, 7) << "the name's letters are cut short";
        EXPECT_LT(inkBottom, borderBottom - 1) << "the name's letters run down to the box's lower border";
    }
    // The first slot's file, by any letter case.
    fs::path slot;
    const auto slotWritten = [&] {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(data, error); it != fs::recursive_directory_iterator();
             it.increment(error)) {
            std::string name = it->path().filename().string();
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            if (name == "saved0.sav") slot = it->path();
        }
        return !slot.empty();
    };
    ClickOn(saving->ok);
    Park();
    const Frame saved = WaitFor("saved", [&](const Frame& f) {
        return f.ChangedShare(typed, saving->panel) > 0.3 && slotWritten();
    });
    ASSERT_FALSE(saved.Empty()) << "OK in the save chooser wrote no saved game into the first slot";
    // The Load Game page lists the slot by the name as typed.
    const std::optional<ChooserLayout> loads = probe.Chooser(true, "First try");
    ASSERT_TRUE(loads.has_value());
    std::string rows;
    for (const std::string& r : loads->rows) rows += " \"" + r + "\"";
    Say("saved as %s; the load list:%s", slot.string().c_str(), rows.c_str());
    EXPECT_EQ(loads->rowText, "First try") << "the typed name lost its capitals";
    EXPECT_TRUE(Holds(ReadBytes(slot), "First try")) << "the saved game does not hold the name as typed";

    // Item: the game saved is loaded through the Game menu's Load Game, and
    // the pointer stays on the OK it clicked. The loaded game draws the
    // pointer there at once (not left hidden, not in the window's corner).
    // The click that loaded it selects nothing of what lies behind the
    // button: while the pointer rests on the camp the side bar's page may
    // describe what lies under it, but once the pointer has moved away onto
    // nothing, the page is the tribe overview it was before the save.
    // The notice that the game was saved is waited for by its own picture
    // before its OK is clicked; it is gone once its picture is.
    const std::optional<MessageBoxLayout> notice = probe.MessageBox(TextOf(TextId::GameSaved));
    ASSERT_TRUE(notice.has_value());
    const Frame noticeShown = WaitFor("saved_notice", [&](const Frame& f) {
        return DrawnShare(f, notice->drawn, notice->panel) >= kPanelShown;
    });
    ASSERT_FALSE(noticeShown.Empty()) << "no notice tells that the game was saved";
    const Frame noticeGone = ClickFor("saved_notice_closed", notice->ok, [&](const Frame& f) {
        return DrawnShare(f, notice->drawn, notice->panel) < 0.5 && !ChooserDrawn(f, notice->panel);
    });
    ASSERT_FALSE(noticeGone.Empty());
    ASSERT_GE(layout.menuRows[0].size(), 2u);
    const Rect loadRow = layout.menuRows[0][1];
    const Frame menuForLoad = ClickFor("game_menu_for_load", layout.gameLabel, menuShown);
    ASSERT_FALSE(menuForLoad.Empty());
    ClickOn(loadRow);
    Park();
    const Frame loadShown = WaitSettled("load_chooser", [&](const Frame& f) {
        return f.ChangedShare(menuForLoad, Without(loads->panel, 8)) > 0.5 && ChooserDrawn(f, loads->panel);
    });
    ASSERT_FALSE(loadShown.Empty()) << "Load Game in the Game menu opened no chooser";
    ScrollChooserTo(*loads);
    const Frame loadChosen = ClickFor("load_row_chosen", loads->row, [&](const Frame& f) {
        return f.ChangedShare(loadShown, loads->row) > 0.005;
    });
    ASSERT_FALSE(loadChosen.Empty());
    ClickOn(loads->ok);
    // The world as saved: the view and the side bar as they were, the
    // chooser and the loading screen gone.
    const Frame loadedGame = WaitSettled("loaded_through_menu", [&](const Frame& f) {
        return !ChooserDrawn(f, loads->panel) && f.ChangedShare(beforeMenu, layout.sideBar) < 0.2 &&
               f.ChangedShare(beforeMenu, viewMiddle, 24) < 0.3;
    });
    ASSERT_FALSE(loadedGame.Empty()) << "the game saved did not load through the Game menu";
    EXPECT_TRUE(ArrowAt(loadedGame, okX, okY)) << "the loaded game does not draw the pointer where it stands";
    EXPECT_FALSE(ArrowAt(loadedGame, 0, 0)) << "the loaded game draws the pointer in the window's corner";
    // A nudge of the mouse, as a player's hand gives it; then the world
    // plays on for some ticks.
    PointAt(okX + 2, okY + 1);
    const Frame nudged = WaitFor("loaded_pointer_moved", [&](const Frame& f) { return ArrowAt(f, okX + 2, okY + 1); });
    ASSERT_FALSE(nudged.Empty()) << "the loaded game does not draw the pointer where it moved";
    const Frame playedOn = WaitFor("loaded_plays", [&](const Frame& f) {
        return f.ChangedShare(nudged, view, 24) > 0.0005 && ArrowAt(f, okX + 2, okY + 1);
    });
    ASSERT_FALSE(playedOn.Empty()) << "the loaded game does not play";
    // Away onto the dark beyond the map, where nothing lies.
    Park();
    // The page's title names what it shows; the head counts and the marks
    // of the tribe overview below it follow the people's work.
    const Rect pageTitle{layout.sideBar.left, layout.sideBar.top + 160, layout.sideBar.right,
                         layout.sideBar.top + 200};
    const Frame away = WaitSettled("loaded_pointer_away", [&](const Frame& f) {
        return ArrowAt(f, pointer.left + 4, pointer.top + 4) && f.ChangedShare(playedOn, view, 24) > 0.0005;
    });
    ASSERT_FALSE(away.Empty());
    const double titleChanged = away.ChangedShare(beforeMenu, pageTitle);
    Say("loaded_pointer_away: %.2f %% of the side bar page's title differs from the one before the save",
        titleChanged * 100);
    EXPECT_LT(titleChanged, 0.01) << "the OK click that loaded the game selected what lay behind it";

    const auto took = game.EndWith(SIGTERM, std::chrono::seconds(10));
    EXPECT_TRUE(took.has_value()) << "SIGTERM did not end the program";
}

// A player who lets the opening movie run out and then clicks the menu's
// campaign button once, as soon as the menu is drawn, sees the campaign
// page: no logo screen comes between the movie and the menu, where it would
// stand in the way of the menu's first click. Nothing here presses a key or
// clicks twice.
TEST_F(AroundTheGame, TheFirstClickOnTheMenuOpensItsPage)
{
    LayoutProbe probe(data);
    ASSERT_TRUE(probe.Ready());
    const std::optional<ScreenLayout> found = probe.Screens();
    ASSERT_TRUE(found.has_value());
    const ScreenLayout layout = *found;
    const std::vector<uint16_t> keptMenu = KeptPicture("main_menu");
    ASSERT_FALSE(keptMenu.empty()) << "the main menu's reference picture is missing";
    // The publisher's and the maker's logo as the sample data draws them.
    std::vector<Frame> logos;
    for (int which : {0, 1}) logos.push_back(Frame{640, 480, SampleLogoPixels(which)});

    StartGame();
    int logoFrames = 0;
    const Frame menu = WaitFor("first_menu", [&](const Frame& f) {
        for (const Frame& logo : logos)
            if (f.width == logo.width && f.ChangedShare(logo, f.Whole(), 16) < 0.1) ++logoFrames;
        return DifferingShare(f.ToRgb565(), keptMenu, 1) <= 0.02;
    });
    ASSERT_FALSE(menu.Empty()) << "the menu did not show by itself";
    EXPECT_EQ(logoFrames, 0) << "a logo screen came between the opening movie and the menu";
    ClickOn(layout.menuCampaignPage);
    Park();
    // The campaign page: the first button's place shows another picture
    // while the menu's band under the buttons stays as it was.
    const Rect band{layout.menuWindow.left, layout.menuCampaignPage.bottom + 4, layout.menuWindow.right,
                    layout.menuOptions.top - 2};
    const Frame page = WaitSettled("first_click_campaign_page", [&](const Frame& f) {
        return f.ChangedShare(menu, layout.menuCampaignPage) > 0.03 && f.ChangedShare(menu, band) < 0.02;
    });
    ASSERT_FALSE(page.Empty()) << "the first click on the menu did not open the campaign page";
    game.EndWith(SIGTERM, std::chrono::seconds(10));
}

}  // namespace
