// The main menu, the quit dialog, the scenario chooser and the lobby drawn headless with the sample art into
// a 16-bit screen, compared pixel by pixel with the reference pictures in
// tests/data/screens. To renew them after a deliberate change of the screens
// or the sample art, run the test once with EMBERFALL_RENEW_SCREENS=1:
//   EMBERFALL_RENEW_SCREENS=1 build/test/tests/test_ui --gtest_filter='ScreenReference*'
// The pictures are 640 x 480 words of 5-6-5, stored as runs: (u16 count,
// u16 word) pairs, little-endian.
#include "fake_net_session.h"
#include "fake_screen_services.h"
#include "net/connection_kind_id.h"
#include "reference_pictures.h"
#include "sample_art_screen.h"

#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "sample_scenarios.h"
#include "sample_texts.h"
#include "support/display_palette.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/create_game_screen.h"
#include "ui/screens/internet_games_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/options_screen.h"
#include "ui/screens/save_load_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ScreenReferenceTest : public SampleArtScreenTest {
protected:
    static_assert(kScreenWidth == kPictureWidth && kScreenHeight == kPictureHeight);

    // Draws every open panel into a cleared screen and returns its words.
    std::vector<uint16_t> Render()
    {
        std::vector<uint16_t> words(size_t(kPictureWidth) * kPictureHeight);
        if (!surface.Lock()) return words;
        std::memset(surface.GetPixels(), 0, words.size() * 2);
        panels->DrawAll(&surface);
        for (int32_t y = 0; y < kPictureHeight; ++y)
            std::memcpy(&words[size_t(y) * kPictureWidth],
                        surface.GetPixels() + size_t(y) * size_t(surface.GetStride()) * 2, size_t(kPictureWidth) * 2);
        surface.Unlock();
        return words;
    }
};

// Every control of `controls` that exists lies inside `area` (right and
// bottom exclusive) and so inside the 640 x 480 screen.
void ExpectInside(const std::vector<const UiControl*>& controls, const UiRect& area)
{
    for (const UiControl* c : controls) {
        if (!c) continue;
        const int32_t x0 = c->originX + c->left, y0 = c->originY + c->top;
        const int32_t x1 = c->originX + c->right, y1 = c->originY + c->bottom;
        EXPECT_TRUE(x0 >= area.left && y0 >= area.top && x1 <= area.right && y1 <= area.bottom)
            << "\"" << c->GetText() << "\" at (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") outside ("
            << area.left << "," << area.top << ")-(" << area.right << "," << area.bottom << ")";
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= kPictureWidth && y1 <= kPictureHeight);
    }
}

// The four-piece window as the screens centre it.
UiRect CentredWindow()
{
    const WindowFrame window = MeasureWindowFrame();
    return UiRect{window.CentredLeft(), window.CentredTop(), window.CentredLeft() + window.Width(),
                  window.CentredTop() + window.Height()};
}

}  // namespace

TEST_F(ScreenReferenceTest, TheMenuAndTheQuitDialogLookAsRecorded)
{
    ASSERT_NE(panels->OpenPanel(PANEL_MAIN_MENU), nullptr);
    const std::vector<uint16_t> menu = Render();
    // Something of the art was drawn.
    EXPECT_GT(std::count_if(menu.begin(), menu.end(), [](uint16_t w) { return w != 0; }), 10000);
    CompareWithReference(menu, "main_menu.runs");

    auto* dialog = dynamic_cast<ConfirmDialog*>(
        panels->OpenPanel(PANEL_CONFIRM, &kCentredDialogRect, screens.Text(472).c_str()));
    ASSERT_NE(dialog, nullptr);
    CompareWithReference(Render(), "quit_dialog.runs");
}

TEST_F(ScreenReferenceTest, TheChooserShowsASampleScenarioWithItsPreview)
{
    ASSERT_TRUE(WriteSampleScenarios(dir.Path() / "Scenario"));
    screens.programFolder = dir.Path().string() + "/";
    auto* chooser = dynamic_cast<SaveLoadScreen*>(panels->OpenPanel(PANEL_START_SCENARIO, &kCentredDialogRect));
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->list->GetCount(), 1);
    chooser->list->SetSelection(0);
    chooser->OnSelectionChanged();
    ASSERT_FALSE(chooser->preview->fileName.empty());
    ExpectInside({chooser->list.get(), chooser->title.get(), chooser->actionButton.get(), chooser->missionLabel.get(),
                  chooser->nameLabel.get(), chooser->objectivesButton.get(), chooser->cancelButton.get(),
                  chooser->upArrow.get(), chooser->downArrow.get(), chooser->scrollBar.get(), chooser->preview.get()},
                 UiRect{chooser->left, chooser->top, chooser->right, chooser->bottom});
    // The thumbnail shows something of the sample map.
    EXPECT_GT(std::count_if(chooser->preview->picture.begin(), chooser->preview->picture.end(),
                            [](uint16_t w) { return w != 0; }),
              1000);
    CompareWithReference(Render(), "scenario_chooser.runs");
}

TEST_F(ScreenReferenceTest, TheInternetGameListShowsAGamesDetails)
{
    FakeNetSession net;
    net.kind = IdIndex(ConnectionKindId::Internet);
    net.listRunning = true;
    listserver::ServerEntry& server = net.servers.AddServer(4);
    std::snprintf(server.name, sizeof server.name, "Emberfall Cave Server");
    std::snprintf(server.message, sizeof server.message, "Welcome, hunters");
    net.servers.selectedKey = 4;
    const char* names[] = {"Mammoth Hunt", "Tar Pit Brawl", "Two Rivers"};
    for (uint32_t key = 1; key <= 3; ++key) {
        listserver::GameEntry& game = net.games.AddGame(key);
        std::snprintf(game.name, sizeof game.name, "%s", names[key - 1]);
        std::snprintf(game.scenarioName, sizeof game.scenarioName, "mplay2ab.scn");
        game.players = uint8_t(key);
        game.maxPlayers = 4;
        game.flags = uint8_t(0x3f & ~(1u << key));
    }
    screens.texts[423] = "%s: %u of %u players";
    auto* list = dynamic_cast<InternetGamesScreen*>(panels->OpenPanel(PANEL_INTERNET_GAMES));
    ASSERT_NE(list, nullptr);
    net.games.state = listserver::kIdle;
    net.listChanged = true;
    list->UpdateDetails();
    list->list.SetSelection(1);
    list->UpdateDetails();
    ASSERT_EQ(list->buttons[InternetGamesScreen::FIELD_GAME].GetText(), "Tar Pit Brawl");
    std::vector<const UiControl*> controls = {&list->title, &list->heading, &list->list, &list->scroll.up,
                                              &list->scroll.down, &list->scroll.bar};
    for (const TextButton& b : list->buttons) controls.push_back(&b);
    ExpectInside(controls, CentredWindow());
    Render();
    CompareWithReference(Render(), "internet_games.runs");
}

TEST_F(ScreenReferenceTest, TheLobbyWithTwoPlayersAndAComputerPlayerLooksAsRecorded)
{
    FakeNetSession net;
    net.hosting = true;
    net.kind = IdIndex(ConnectionKindId::Lan);
    net.directConnection = 1;
    net.address = {127, 0, 0, 1};
    SessionSlotTable& table = net.slots;
    table.maxClients = 4;
    table.updated = 1;
    auto seat = [&](int slot, uint32_t id, const char* name, int32_t race, int32_t religion, const char* text) {
        PlayerSlot& s = table.slots[size_t(slot)];
        s.playerId = id;
        s.name = name;
        s.race = race;
        s.religion = religion;
        s.slotNumber = slot;
        s.text = text;
    };
    seat(1, 0x101, "Hostess", 2, 2, "Ready when you are");
    table.slots[1].host = 1;
    seat(2, 0x102, "Guest", 1, 0, "Ready");
    seat(3, kNoPlayer, "", 3, 1, "");
    table.slots[3].computer = 1;
    auto* lobby = dynamic_cast<LobbyScreen*>(panels->OpenPanel(PANEL_LOBBY));
    ASSERT_NE(lobby, nullptr);
    const std::vector<uint16_t> picture = Render();
    EXPECT_EQ(lobby->names[3].GetText(), "T450");
    EXPECT_FALSE(lobby->buttons[LobbyScreen::ACTION_START].greyed);
    EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint16_t w) { return w != 0; }), 10000);
    CompareWithReference(picture, "lobby.runs");
}

// The options screen with the sample art and texts, in a window during a
// game (no logo behind it): every control lies inside the screen and the
// panel and nothing is drawn outside the panel; captions break between words
// and end before the next row; the colour mode in use is marked.
TEST_F(ScreenReferenceTest, TheOptionsScreenFitsItsPanelAndMarksTheColourModeInUse)
{
    for (const SampleText& t : SampleTexts()) screens.texts[t.id] = t.text;
    screens.gameRunning = true;
    screens.fullScreen = false;
    for (int32_t depth : {0, 1}) {
        SCOPED_TRACE("colour depth " + std::to_string(depth));
        screens.options.colorDepth = depth;
        auto* options = dynamic_cast<OptionsScreen*>(panels->OpenPanel(PANEL_OPTIONS));
        ASSERT_NE(options, nullptr);
        std::vector<const UiControl*> controls;
        for (const auto& c : options->labels) controls.push_back(c.get());
        for (const auto& c : options->toggles) controls.push_back(c.get());
        for (const auto& c : options->sliders) controls.push_back(c.get());
        for (const auto& c : options->buttons) controls.push_back(c.get());
        ExpectInside(controls, UiRect{options->left, options->top, options->right, options->bottom});
        // Each caption: every word fits a line of its rectangle, and its lines
        // end before the next row (31 below the row's top).
        const int32_t box = GetUiArt().GetFrameRect(289, 0).width;
        for (const auto& toggle : options->toggles) {
            if (!toggle) continue;
            SCOPED_TRACE(toggle->GetText());
            const int32_t width = toggle->right - toggle->left - box - 3;
            std::istringstream words(toggle->GetText());
            for (std::string word; words >> word;) {
                UiRect one{0, 0, kOpenEdge, kOpenEdge};
                FitTextLeft(word.c_str(), one, 1, TextSingleLine | TextKeepFont);
                EXPECT_LE(one.right, width) << word << " is wider than its caption";
            }
            UiRect lines{0, 10, width, -1};
            FitTextLeft(toggle->GetText().c_str(), lines, 1, TextKeepFont);
            EXPECT_LE(lines.bottom, 31);
        }
        for (const auto& label : options->labels) {
            if (!label) continue;
            UiRect line{0, 0, kOpenEdge, kOpenEdge};
            FitTextLeft(label->GetText().c_str(), line, label->font, TextSingleLine | TextKeepFont);
            EXPECT_LE(line.right, label->right - label->left) << label->GetText() << " is cut off";
        }
        // Nothing outside the panel; the box of the mode in use looks like
        // that of another ticked choice (unit icons "On"), the other like an
        // unticked one ("Off").
        const std::vector<uint16_t> picture = Render();
        size_t outside = 0;
        for (int32_t y = 0; y < kPictureHeight; ++y)
            for (int32_t x = 0; x < kPictureWidth; ++x)
                if (picture[size_t(y * kPictureWidth + x)] != 0 &&
                    (x < options->left || x >= options->right || y < options->top || y >= options->bottom))
                    ++outside;
        EXPECT_EQ(outside, 0u);
        auto boxCentre = [&](int32_t index) {
            const RadioButton& t = *options->toggles[size_t(index)];
            return picture[size_t((t.originY + t.top + 8) * kPictureWidth + t.originX + t.left + 8)];
        };
        ASSERT_TRUE(options->toggles[0] && options->toggles[1] && options->toggles[7] && options->toggles[8]);
        ASSERT_TRUE(options->toggles[7]->IsTicked() && !options->toggles[8]->IsTicked());
        ASSERT_NE(boxCentre(7), boxCentre(8));
        EXPECT_EQ(boxCentre(depth), boxCentre(7));
        EXPECT_EQ(boxCentre(1 - depth), boxCentre(8));
        panels->CloseAllExcept(-1000);
    }
}

TEST(ScreenReferenceRuns, RunsRoundTripAndRefuseOverlongFiles)
{
    std::vector<uint16_t> words(size_t(kPictureWidth) * kPictureHeight, 0x1234);
    words[5] = 7;
    EXPECT_EQ(DecodeRuns(EncodeRuns(words)), words);
    std::vector<uint8_t> bytes = EncodeRuns(words);
    bytes.insert(bytes.end(), {1, 0, 0, 0});
    EXPECT_TRUE(DecodeRuns(bytes).empty());
}

// The tribe and religion icons of "Create a Network Game" stay inside their
// own buttons: hiding them changes no pixel of the Continue button below.
TEST_F(ScreenReferenceTest, TheCreateGameScreensIconsLeaveContinueClear)
{
    FakeNetSession net;
    net.hosting = true;
    net.kind = IdIndex(ConnectionKindId::Lan);
    auto* create = dynamic_cast<CreateGameScreen*>(panels->OpenPanel(PANEL_CREATE_GAME));
    ASSERT_NE(create, nullptr);
    const std::vector<uint16_t> shown = Render();
    for (OffsetButton& icon : create->icons) icon.hidden = 1;
    const std::vector<uint16_t> hidden = Render();
    ASSERT_TRUE(create->buttons[CreateGameScreen::ACTION_CONTINUE]);
    const UiControl& button = *create->buttons[CreateGameScreen::ACTION_CONTINUE];
    size_t covered = 0;
    for (int32_t y = button.originY + button.top; y < button.originY + button.bottom; ++y)
        for (int32_t x = button.originX + button.left; x < button.originX + button.right; ++x)
            covered += shown[size_t(y) * kPictureWidth + size_t(x)] != hidden[size_t(y) * kPictureWidth + size_t(x)];
    EXPECT_EQ(covered, 0u);
    EXPECT_NE(shown, hidden);  // the icons are drawn at all
}
