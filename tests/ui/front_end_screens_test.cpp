/*
 * Opens each front-end screen through the fixture's real panel manager and checks where it places
 * its controls, what it draws and how it answers clicks, keys and time. The fake services in
 * `screens` supply the clock and switches and keep a log of calls, while `art.drawn` records the
 * art frames drawn. Both records pile up, so a test empties them just before the step it measures.
 * The remaining tests call the plain helpers behind the screens directly: campaign names, colour
 * conversion, button rows, the way back and address texts.
 */
#include "screen_fixture.h"

#include "core/byte_io.h"
#include "files/file_format.h"
#include "files/game_info.h"
#include "platform/temp_dir.h"
#include "render/display_surface.h"
#include "ui/screens/loading_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/objectives_screen.h"
#include "ui/screens/scenario_preview.h"
#include "ui/screens/splash_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

class FrontEndScreensTest : public ScreenTest {};

}  // namespace

// Each round opens the screen at `start`, so the timeout is measured from opening and not from a
// fixed clock value.
TEST_F(FrontEndScreensTest, ASplashIsDoneAfterFiveSecondsOrAtAClickOrAKey)
{
    // The clock wraps: the difference is unsigned.
    for (uint32_t start : {1000u, 0xFFFFF000u}) {
        for (int16_t type : {PANEL_SPLASH, PANEL_LOGO}) {
            SCOPED_TRACE(std::to_string(start) + "/" + std::to_string(type));
            // The two screens share one result field and report different codes in it, which tells
            // the game which of them ended.
            const int32_t done = type == PANEL_SPLASH ? 1 : 2;
            screens.now = start;
            screens.splashResult = 0;
            auto* splash = dynamic_cast<SplashScreen*>(panels.OpenPanel(type));
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(screens.logo, type == PANEL_SPLASH ? 0 : 1);
            EXPECT_EQ(splash->right, 640);
            // Exactly 5000 ms is not enough; the screen reports only past it, when it is next
            // drawn. From 0xFFFFF000 the clock reads 904 here and 905 at the next step, yet the
            // unsigned differences are still 5000 and 5001.
            screens.now = start + 5000;
            DrawAll();
            EXPECT_EQ(screens.splashResult, 0);
            screens.now = start + 5001;
            DrawAll();
            EXPECT_EQ(screens.splashResult, done);
            // No panel here is of type -1000, so this closes the screen and the next round opens a
            // fresh one.
            panels.CloseAllExcept(-1000);
            EXPECT_FALSE(screens.logoLoaded);  // freed with the screen
        }
    }
    // A click anywhere reports and stays; a key reports and closes.
    screens.now = 0;
    screens.splashResult = 0;
    SplashScreen* splash = dynamic_cast<SplashScreen*>(panels.OpenPanel(PANEL_SPLASH));
    // The clock has not moved since the screen opened, so this draw reports nothing and the 1
    // below can only come from the click.
    DrawAll();
    panels.OnLButtonUp(5, 5);
    EXPECT_EQ(screens.splashResult, 1);
    EXPECT_EQ(panels.FindPanel(PANEL_SPLASH), splash);
    // Cleared so that the key has to set the result itself; the click's 1 would otherwise pass for
    // it.
    screens.splashResult = 0;
    panels.OnKey(0, 0, 'Q');
    EXPECT_EQ(screens.splashResult, 1);
    EXPECT_EQ(panels.FindPanel(PANEL_SPLASH), nullptr);

    // Without its logo the screen does not open.
    screens.logoLoads = false;
    EXPECT_EQ(panels.OpenPanel(PANEL_LOGO), nullptr);
}

TEST_F(FrontEndScreensTest, TheLoadingScreenStandsOnTheLogoWithItsBoxBarAndMessage)
{
    auto* screen = dynamic_cast<LoadingScreen*>(panels.OpenPanel(PANEL_LOADING));
    ASSERT_NE(screen, nullptr);
    // Frame 0 of art 321 is 300 wide: x = 170.
    EXPECT_EQ(screen->message->left, 210);
    // The box is centred on the 640-wide screen, (640 - 300) / 2 = 170, with its top at 240. The
    // message is inset 40 from the box's left, right and top: 210, 430 and 280. The bar below uses
    // the same left and right edges.
    EXPECT_EQ(screen->message->top, 280);
    EXPECT_EQ(screen->message->right, 430);
    EXPECT_EQ(screen->message->bottom, 340);
    EXPECT_EQ(screen->message->font, 3);
    EXPECT_EQ(screen->message->GetText(), "T242");
    EXPECT_EQ(screen->bar->left, 210);
    EXPECT_EQ(screen->bar->top, 330);
    EXPECT_EQ(screen->bar->right, 430);
    EXPECT_EQ(screen->bar->bottom, 350);
    EXPECT_EQ(screen->bar->fillValue, 0);
    // Opening the screen may already have logged calls; they are dropped so that only this draw
    // counts.
    screens.TakeCalls();
    art.drawn.clear();
    DrawAll();
    EXPECT_EQ(screens.TakeCalls(), "draw logo");
    const auto box = art.DrawnOf(321);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_EQ(box[0].x, 170);
    EXPECT_EQ(box[0].y, 240);
    // It takes no input.
    panels.OnLButtonUp(300, 300);
    // 27 is the Escape key.
    panels.OnKey(0, 0, 27);
    EXPECT_EQ(panels.FindPanel(PANEL_LOADING), screen);
}

TEST_F(FrontEndScreensTest, CampaignNamesGiveTheirTribeAndMission)
{
    // `lowered` is the text after the call, because the parser lowers its argument in place, even
    // for a name it refuses. A 9 for tribe or mission means that output was left as it was.
    // Missions run from 1 to 10, with or without a leading zero, so 00 and 11 fail.
    const struct {
        const char* text;
        bool ok;
        int32_t tribe, mission;
        const char* lowered;
    } cases[] = {
        {"cromag03", true, 2, 3, "cromag03"},
        {"CROMAG03.SCN", true, 2, 3, "cromag03.scn"},
        {"CROMAG10", true, 2, 10, "cromag10"},
        {"neander10", true, 1, 10, "neander10"},
        {"Saurian1", true, 3, 1, "saurian1"},
        {"saurian11", false, 9, 9, "saurian11"},
        {"saurian00", false, 9, 9, "saurian00"},
        {"xcromag01", false, 9, 9, "xcromag01"},  // must match from the start
        {"cromag", false, 9, 9, "cromag"},
        {"plains", false, -1, -1, "plains"},       // no tribe: both -1
        {"", false, 9, 9, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The parser writes into its argument, so it gets a copy and not the string literal.
        std::string text = c.text;
        int32_t tribe = 9, mission = 9;
        EXPECT_EQ(ParseCampaignName(text.data(), &tribe, &mission), c.ok);
        EXPECT_EQ(tribe, c.tribe);
        EXPECT_EQ(mission, c.mission);
        EXPECT_EQ(text, c.lowered);
    }
    EXPECT_FALSE(ParseCampaignName(nullptr, nullptr, nullptr));
    std::string text = "neander02";
    // Either output may be null when the caller only wants to know whether the name is a campaign
    // one.
    EXPECT_TRUE(ParseCampaignName(text.data(), nullptr, nullptr));
}

TEST_F(FrontEndScreensTest, TheObjectivesDialogShowsOneMissionFromTheObjectivesFile)
{
    TempDir dir;
    // The sections stand in a different order from the tribe numbers, so picking a section by its
    // position would fail. The number in each key is the mission.
    screens.objectivesFile = dir.Write("objectives.ini", "[SAURIAN]\nTitle3=Into the swamp\n"
                                                         "Text3=Find the nest.\\nBring the eggs home.\n"
                                                         "[CROMAGNON]\nTitle3=Across the river\n"
                                                         "[NEANDERTHAL]\nTitle3=Into the cave\n");
    auto* dialog = dynamic_cast<ObjectivesScreen*>(panels.OpenPanel(PANEL_OBJECTIVES));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->modal, 1);
    EXPECT_EQ(dialog->style & kStyleKeepFront, kStyleKeepFront);
    // The four-piece window: 480 x 310, centred.
    EXPECT_EQ(dialog->left, 80);
    // (640 - 480) / 2 = 80 across and (480 - 310) / 2 = 85 down.
    EXPECT_EQ(dialog->top, 85);
    EXPECT_EQ(dialog->right, 560);
    EXPECT_EQ(dialog->bottom, 395);
    EXPECT_EQ(dialog->briefing->right, 440);
    EXPECT_EQ(dialog->briefing->bottom, 300);
    EXPECT_EQ(dialog->ok->left, 180);
    EXPECT_EQ(dialog->ok->top, 230);
    EXPECT_EQ(dialog->ok->bottom, 260);

    dialog->SetMission(3, 3, "Swamp");
    EXPECT_EQ(dialog->title->GetText(), "Into the swamp");
    EXPECT_EQ(dialog->name->GetText(), "Swamp");
    // The file holds a backslash and an n as two characters; the dialog turns them into a space
    // and a real line break.
    EXPECT_EQ(dialog->briefing->GetText(), "Find the nest. \nBring the eggs home.");
    // Each people's mission is read from its own section: tribe 1 is the
    // Neanderthals', 2 the Cromagnons', 3 the Saurians'.
    for (auto [tribe, title] : {std::pair{1, "Into the cave"}, std::pair{2, "Across the river"},
                                std::pair{3, "Into the swamp"}}) {
        dialog->SetMission(tribe, 3, "Swamp");
        EXPECT_EQ(dialog->title->GetText(), title) << tribe;
    }
    // Out of range: nothing changes; a missing key leaves its text empty.
    for (auto [tribe, mission] : {std::pair{0, 3}, std::pair{4, 3}, std::pair{3, 0}, std::pair{3, 11}}) {
        // Tribes run from 1 to 3 and missions from 1 to 10. Each pair breaks one limit, and the
        // name stays "Swamp" because the call returns before it touches any label.
        dialog->SetMission(tribe, mission, "x");
        EXPECT_EQ(dialog->name->GetText(), "Swamp");
    }
    // Mission 2 is in range but has no keys in the file, so the old texts are cleared and not left
    // standing. A null name counts as empty.
    dialog->SetMission(1, 2, nullptr);
    EXPECT_EQ(dialog->title->GetText(), "");
    EXPECT_EQ(dialog->name->GetText(), "");
    EXPECT_EQ(dialog->briefing->GetText(), "");

    // Drawn: the logo without a game, then the four pieces.
    art.drawn.clear();
    screens.TakeCalls();
    DrawAll();
    EXPECT_EQ(screens.TakeCalls(), "draw logo");
    const auto pieces = art.DrawnOf(321);
    ASSERT_EQ(pieces.size(), 4u);
    // Pieces 1 and 3 form the right column, 250 in from the dialog's left edge at 80. The lower
    // row starts 150 below its top at 85.
    EXPECT_EQ(pieces[1].x, 330);
    EXPECT_EQ(pieces[3].x, 330);
    EXPECT_EQ(pieces[3].y, 235);  // below frame 2
}

TEST_F(FrontEndScreensTest, OkOnTheObjectivesLetsTheChoosersShowAgain)
{
    UiPanel* chooser = Open(PANEL_START_SCENARIO, PanelSpec{"Chooser"});
    chooser->beingDestroyed = 1;  // hidden while the dialog takes its place
    auto* dialog = dynamic_cast<ObjectivesScreen*>(panels.OpenPanel(PANEL_OBJECTIVES));
    ASSERT_NE(dialog, nullptr);
    DrawAll();
    screens.TakeCalls();
    // A click inside the dialog but off OK makes a sound and changes nothing else.
    panels.OnLButtonUp(dialog->left + 3, dialog->top + 3);  // off the button
    EXPECT_EQ(screens.TakeCalls(), "sound 142");
    EXPECT_EQ(panels.FindPanel(PANEL_OBJECTIVES), dialog);
    EXPECT_EQ(chooser->beingDestroyed, 1);
    panels.OnKey(0, 0, 27);
    EXPECT_EQ(panels.FindPanel(PANEL_OBJECTIVES), dialog);
    // OK both closes the dialog and clears the chooser's flag; without the second step the player
    // would be left with no visible chooser.
    Click(*dialog->ok);
    EXPECT_EQ(panels.FindPanel(PANEL_OBJECTIVES), nullptr);
    EXPECT_EQ(chooser->beingDestroyed, 0);
}

TEST_F(FrontEndScreensTest, PreviewPixelsConvertToTheDisplayFormat)
{
    // Red moves down one bit, blue stays, and green loses its lowest bit, so 0x0020, which is only
    // that bit, becomes 0.
    const struct {
        uint16_t in, out555;
    } words[] = {{0xFFFF, 0x7FFF}, {0x07E0, 0x03E0}, {0xF800, 0x7C00}, {0x001F, 0x001F}, {0x0020, 0x0000}};
    for (const auto& w : words) EXPECT_EQ(Convert565To555(w.in), w.out555) << std::hex << w.in;

    std::array<ScreenServices::Rgb, 256> palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    // White in 5-6-5 expands to 248 in each channel. Entries 200, 201 and the grey at 248 all
    // match it exactly, and 200 is the first.
    palette[200] = {248, 248, 248};
    palette[201] = {248, 248, 248};   // a tie: the lower index wins
    palette[3] = {0, 252, 0};  // green counts only its upper five bits: 248 x 8 / 8
    palette[4] = {0, 248, 0};
    // 0x4208 has 8 in the upper five bits of each channel, and 8 x 8 = 64 is the grey at index 64.
    // 0x07E0 and 0x07C0 differ only in green's lowest bit, so both find entry 4.
    const struct {
        uint16_t in;
        uint8_t index;
    } nearest[] = {{0xFFFF, 200}, {0x0000, 0}, {0x07E0, 4}, {0x07C0, 4}, {0x4208, 64}};
    for (const auto& n : nearest) EXPECT_EQ(NearestPaletteIndex565(n.in, palette), n.index) << std::hex << n.in;

    // The table over the 15 colour bits gives the plain search's indexes.
    std::vector<uint16_t> in(4096), out(4096, 0xABCD);
    // The step of 16 spreads 4096 words over the whole 16-bit range, up to 65527, and includes
    // pairs that differ only in green's dropped bit.
    for (size_t i = 0; i < in.size(); ++i) in[i] = uint16_t(i * 16 + 7);
    ConvertTo8Bit(in.data(), out.data(), in.size(), &palette);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], NearestPaletteIndex565(in[i], palette)) << i;
    // Without a palette every word becomes index 0, overwriting the results of the call before.
    ConvertTo8Bit(in.data(), out.data(), in.size(), nullptr);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 4096);
}

namespace {

// A scenario file head with a game-info block carrying `thumbnail`.
void WriteScenarioHead(const std::filesystem::path& path, const Thumbnail& thumbnail)
{
    ByteWriter out;
    out.Bytes(kFileTag, 4);
    out.Bytes("BRSC", 4);
    out.U16(kScenarioMajor);
    out.U16(kScenarioMinor);
    // The 8 bytes already written are "BRSC" and the two version words. The file tag is not
    // counted in the header, so the game info starts at kMapHeaderBytes + 4.
    out.Zeros(kMapHeaderBytes - 8);
    WriteGameInfo(out, "Test", &thumbnail);
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // test reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.Data().data()), std::streamsize(out.Data().size()));
}

}  // namespace

TEST_F(FrontEndScreensTest, ThePreviewLoadsConvertsAndCopiesInsideTheSurface)
{
    TempDir dir;
    auto thumbnail = std::make_unique<Thumbnail>();
    // Column c, row r at c x 128 + r: a distinct word per pixel.
    for (size_t i = 0; i < kThumbnailWords; ++i) thumbnail->words[i] = uint16_t(i * 3 + 0x8000);
    const std::filesystem::path file = dir / "a.scn";
    WriteScenarioHead(file, *thumbnail);

    UiPanel parent;
    parent.left = 100;
    parent.top = 50;
    ScenarioPreview preview;
    // The rectangle counts from the parent's corner: 100 + 10 and 50 + 20 put the frame at (110,
    // 70).
    ASSERT_TRUE(preview.Create(UiRect{10, 20, 150, 160}, &parent));
    EXPECT_EQ(preview.kind, CONTROL_PREVIEW);
    EXPECT_TRUE(preview.LoadFromFile(file.string().c_str(), true));
    EXPECT_EQ(preview.fileName, "a.scn");
    EXPECT_EQ(preview.picture[5], thumbnail->words[5]);

    DisplaySurface surface;
    // Smaller than the preview's reach to (250, 210), so drawing must cut the picture at the right
    // and bottom edges.
    ASSERT_TRUE(surface.Create(DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_SYSTEMMEMORY, 200, 150, platform::PixelFormat::Rgb565));
    ASSERT_TRUE(surface.Lock());
    // The stride counts pixels, hence the doubling after the sum. The surface must stay locked
    // while this is used.
    auto pixel = [&](int32_t x, int32_t y) {
        uint16_t w = 0;
        std::memcpy(&w, surface.GetPixels() + (size_t(y) * size_t(surface.GetStride()) + size_t(x)) * 2, 2);
        return w;
    };
    // The frame at (110, 70), the picture from (116, 76), cut at 200 x 150.
    art.drawn.clear();
    preview.Draw(&surface, 0, 0, 0);
    ASSERT_EQ(art.DrawnOf(320).size(), 1u);
    EXPECT_EQ(art.DrawnOf(320)[0].x, 110);
    EXPECT_EQ(pixel(116, 76), thumbnail->words[0]);
    EXPECT_EQ(pixel(116 + 3, 76 + 2), thumbnail->words[3 * 128 + 2]);
    // The last visible pixel: 199 - 116 = 83 columns and 149 - 76 = 73 rows into the picture.
    EXPECT_EQ(pixel(199, 149), thumbnail->words[83 * 128 + 73]);

    // The display turned 5-5-5: the kept words are converted again.
    screens.is565 = false;
    preview.Draw(&surface, 0, 0, 0);
    // No reload took place; the preview keeps the 5-6-5 words from the file and converts them as
    // it draws.
    EXPECT_EQ(pixel(116, 76), Convert565To555(thumbnail->words[0]));

    // A failed load leaves the frame empty.
    EXPECT_FALSE(preview.LoadFromFile((dir / "missing.scn").string().c_str(), true));
    // The path and name of the earlier, successful load must not survive the failure.
    EXPECT_TRUE(preview.path.empty());
    EXPECT_TRUE(preview.fileName.empty());
    EXPECT_FALSE(preview.LoadFromFile(nullptr, true));
    surface.Unlock();
}

TEST_F(FrontEndScreensTest, SharedHelpersSpaceRowsChooseTheWayBackAndFormatAddresses)
{
    // The space left over is shared between the gaps, outer ones included: (500 - 3 x 100) / 4 =
    // 50, so the first button is at 70 + 50 and the next ones 150 apart. Below, two buttons of 20
    // in a width of 10 give a gap of -10, and they overlap.
    EXPECT_EQ(ButtonRowLefts(70, 500, 3, 100), (std::vector<int32_t>{120, 270, 420}));
    EXPECT_EQ(ButtonRowLefts(0, 10, 2, 20), (std::vector<int32_t>{-10, 0}));  // truncated toward zero
    EXPECT_TRUE(ButtonRowLefts(0, 100, 0, 10).empty());

    screens.metaserverDisabled = 0;
    EXPECT_EQ(NetworkWayBack(), PANEL_NET_MODE);
    // Not only 1 counts as disabled.
    screens.metaserverDisabled = 3;
    EXPECT_EQ(NetworkWayBack(), PANEL_MAIN_MENU);

    // Texts come as "T<id>"; a real format is taken from a table that
    // answers the address texts.
    class AddressTexts : public FakeScreenServices {
    public:
        std::string Text(int32_t id) override
        {
            return id == 339 ? "Address %i.%i.%i.%i" : id == 340 ? "Bad %s" : "Two %i %i";
        }
    } texts;
    const uint8_t address[4] = {192, 168, 0, 7};
    EXPECT_EQ(FormatAddressText(339, address), "Address 192.168.0.7");
    EXPECT_EQ(FormatAddressText(340, address), "Bad %s");  // not four integers: shown as it stands
    // Two integers are refused as well: a format is filled in only if it takes exactly the four
    // parts of the address.
    EXPECT_EQ(FormatAddressText(341, address), "Two %i %i");
}
