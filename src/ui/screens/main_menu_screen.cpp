/*
 * Runs the main menu as one panel with several pages. Create makes all ten picture buttons at
 * once, and SetPage switches pages by hiding and showing them according to kPages. A click is
 * turned into a button number by OnLButtonUp, and Act either changes the page, opens another panel
 * or starts a campaign. The result tells whether the menu closes: kClosePanel when something takes
 * its place, kNotHandled when it stays.
 */
#include "ui/screens/main_menu_screen.h"

#include "core/text_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"

#include "core/log.h"
#include "world/sound_id.h"

namespace {

// Where a picture button sits: in the row of three or of two.
enum Place { L3, M3, R3, L2, R2 };

struct PictureButton {
    // Frame numbers in the menu picture art. In the table below highlight equals normal, so
    // pointing at a picture does not select another frame, and greyed is two above normal.
    int32_t normal, highlight, greyed;
    Place place;
    int32_t textId;  // shown in the status label while the pointer is on it
};

// Buttons 1 to 10 (art 315). Left to right the campaign page shows tribes
// 2, 3 and 1.
constexpr PictureButton kPictures[MainMenuScreen::kPictureButtons] = {
    {0, 0, 2, L3, 333},  // 1 campaign page
    {1, 1, 3, M3, 470},  // 2 load page
    {2, 2, 4, R3, 326},  // 3 multiplayer page
    {4, 4, 6, R3, 334},  // 4 tribe 1 (Neanderthal)
    {3, 3, 5, L3, 335},  // 5 tribe 2 (Cromagnon)
    {5, 5, 7, M3, 336},  // 6 tribe 3 (Saurian)
    {6, 6, 8, L2, 328},  // 7 host a network game
    {7, 7, 9, R2, 329},  // 8 join a network game
    {8, 8, 10, L2, 325}, // 9 load a saved game
    {9, 9, 11, R2, 471}, // 10 play a scenario
};
// The order the buttons are made in.
constexpr int kCreationOrder[MainMenuScreen::kPictureButtons] = {1, 2, 3, 9, 10, 5, 4, 6, 7, 8};

constexpr int32_t kTextButtonFrame = 10;
constexpr int32_t kPictureTop = 260;

// The picture buttons each page shows.
struct PageLayout {
    // The value SetPage is called with, while page is what it stores. Act passes button numbers 1
    // to 3 straight on as requests, so the campaign, load and multiplayer requests must keep those
    // values.
    int32_t request;
    int32_t page;
    // Entry i belongs to button i + 1.
    std::array<bool, MainMenuScreen::kPictureButtons> shown;
};
constexpr PageLayout kPages[] = {
    {MENU_REQUEST_CAMPAIGN, MENU_CAMPAIGN, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
    {MENU_REQUEST_LOAD, MENU_LOAD, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {MENU_REQUEST_MULTIPLAYER, MENU_MULTIPLAYER, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0}},
    {MENU_REQUEST_TOP, MENU_TOP, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
};

// The caller measures the face once from the frame the button is drawn with, so the button's area
// matches its art.
bool MakeTextButton(TextButton& button, UiPanel* parent, int32_t x, int32_t y, FrameSize face, int32_t textId)
{
    return CreateArtTextButton(button, parent, UiRect{x, y, x + face.width, y + face.height}, textId,
                               kTextButtonFrame);
}

}  // namespace

bool MainMenuScreen::Create()
{
    ScreenServices& services = GetScreenServices();
    // A program a lobby started ends when it comes back to the menu.
    if (services.LobbyLaunched()) services.QuitProgram();
    if (!UiPanel::Create(PANEL_MAIN_MENU, nullptr, services.Text(ToUnderlying(TextId::Start)).c_str(), 0, 0)) return false;
    left = kWholeScreenRect.left;
    top = kWholeScreenRect.top;
    right = kWholeScreenRect.right;
    bottom = kWholeScreenRect.bottom;
    // Each time the menu is created the campaign mission goes back to 1.
    services.SetCampaignMission(1);

    frame6_ = ArtFrameSize(kWindowArt, 6);
    const FrameSize frame5 = ArtFrameSize(kWindowArt, 5);
    // Frame 2 sets the size for all ten buttons, so the other pictures in this art are taken to be
    // as large.
    const FrameSize picture = ArtFrameSize(kMenuPictureArt, 2);
    const FrameSize face = ArtFrameSize(kButtonArt, kTextButtonFrame);
    const int32_t width = frame6_.width + frame5.width;
    windowLeft_ = (kScreenWidth - width) / 2;
    const std::vector<int32_t> three = ButtonRowLefts(windowLeft_, width, 3, picture.width);
    const std::vector<int32_t> two = ButtonRowLefts(windowLeft_, width, 2, picture.width);
    // Indexed by Place, so the order has to be that of the enum: three lefts for the row of three,
    // then two for the row of two.
    const int32_t placeLeft[] = {three[0], three[1], three[2], two[0], two[1]};

    // The creation order differs from the numbering, but each button is stored at its number minus
    // 1, which is the index the rest of the class uses.
    for (int number : kCreationOrder) {
        const PictureButton& spec = kPictures[number - 1];
        OffsetButton& button = pictures[size_t(number - 1)];
        const int32_t x = placeLeft[spec.place];
        if (!button.CreatePlain(UiRect{x, kPictureTop, x + picture.width, kPictureTop + picture.height}, this, 0))
            return false;
        button.artId = kMenuPictureArt;
        button.SetFrames(spec.normal, spec.highlight, spec.greyed);
        button.SetText(services.Text(spec.textId).c_str());
        // Leaves buttons 1 to 3 visible, the same set the top page has in kPages.
        button.hidden = number >= 4 ? 1 : 0;
    }
    if (!MakeTextButton(quitOrBack, this, 385, 420, face, ToUnderlying(TextId::Quit))) return false;
    if (!MakeTextButton(options, this, 90, 420, face, ToUnderlying(TextId::Options))) return false;

    const int32_t rowBottom = kPictureTop + picture.height;
    // Puts the line's lower edge midway between the pictures and 460. With pictures 120 high,
    // rowBottom is 380 and statusTop is 400, so the line ends at 420.
    const int32_t statusTop = rowBottom - 20 + (460 - rowBottom) / 2;
    UiRect statusRect{40, statusTop, 600, statusTop + 20};
    if (!status.Create(&statusRect, services.Text(ToUnderlying(TextId::Placeholder)).c_str(), this, TextAlignCentre)) return false;
    status.SetText(kReleaseText);

    if (!services.LogoLoaded()) services.LoadLogo(-1);
    return true;
}

void MainMenuScreen::Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    services.DrawLogo(surface);
    // Both frame pieces hang from the same top, worked out so that the left one ends at 470.
    const int32_t frameTop = 470 - frame6_.height;
    DrawArtFrame(surface, kWindowArt, 6, windowLeft_, frameTop);
    DrawArtFrame(surface, kWindowArt, 5, windowLeft_ + frame6_.width, frameTop);

    bool statusChosen = false;
    auto drawButton = [&](UiControl& button) {
        button.Draw(surface, x, y, buttonHeld);
        // The first button under the pointer that is not greyed names itself in the status line;
        // later ones are drawn but cannot replace it.
        if (!statusChosen && !button.greyed && button.HitTest(x, y)) {
            status.SetText(button.GetText().c_str());
            statusChosen = true;
        }
    };
    for (OffsetButton& button : pictures) drawButton(button);
    drawButton(quitOrBack);
    drawButton(options);
    // Resets the line when the pointer is on no button. It has to come before the status is drawn,
    // or the old text would show for one more pass.
    if (!statusChosen) status.SetText(kReleaseText);
    status.Draw(surface, kNoPointer, kNoPointer, 0);
    services.ShowPointer();
}

int32_t MainMenuScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    int number = 0;
    // Stops at the first picture hit. The two text buttons follow as 11 and 12 and are tried only
    // when no picture was hit, so one click leads to one action.
    for (int i = 0; i < kPictureButtons && number == 0; ++i)
        if (ControlHit(&pictures[size_t(i)], x, y)) number = i + 1;
    if (number == 0 && ControlHit(&quitOrBack, x, y)) number = 11;
    if (number == 0 && ControlHit(&options, x, y)) number = 12;
    if (number == 0) return kNotHandled;
    GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    return Act(number);
}

int32_t MainMenuScreen::Act(int number)
{
    ScreenServices& services = GetScreenServices();
    PanelManager* panels = PanelManager::Get();
    switch (number) {
    case 1:
    case 2:
    // The menu panel itself stays open when the page changes.
    case 3: SetPage(number); return kNotHandled;
    case 4:
    case 5:
    case 6:
        if (panels) panels->inputBlocked = 0;
        // Buttons 4, 5 and 6 are tribes 1, 2 and 3.
        services.StartCampaign(number - 3);
        return kClosePanel;
    case 7: return OpenNetworkMode(true);
    case 8: return OpenNetworkMode(false);
    case 9:
    case 10: {
        // The chooser takes the menu's place; without it the menu stays.
        const int16_t chooser = number == 9 ? PANEL_LOAD_GAME : PANEL_START_SCENARIO;
        return panels && panels->OpenPanel(chooser) ? kClosePanel : kNotHandled;
    }
    case 11:
        // One button has two roles: on a lower page it goes back to the top, and on the top page
        // it asks whether to quit.
        if (page != MENU_TOP) {
            SetPage(MENU_REQUEST_TOP);
            return kNotHandled;
        }
        if (panels) {
            auto* dialog = dynamic_cast<ConfirmDialog*>(panels->OpenPanel(
                PANEL_CONFIRM, &kCentredDialogRect, services.Text(ToUnderlying(TextId::QuitQuestion)).c_str()));
            // The dialog is a general one and learns from this code what a yes means; the menu
            // stays open under it.
            if (dialog) dialog->actionCode = CONFIRM_QUIT;
        }
        return kNotHandled;
    case 12:
        // The options screen hides the menu until it closes.
        if (page == MENU_TOP && panels && panels->OpenPanel(PANEL_OPTIONS)) beingDestroyed = 1;
        return kNotHandled;
    default: return kNotHandled;
    }
}

int32_t MainMenuScreen::OpenNetworkMode(bool hosting)
{
    ScreenServices& services = GetScreenServices();
    if (services.NetworkUnavailable()) return kNotHandled;
    // Set before the panel opens, so the mode screen finds the right role from the start.
    services.SetHosting(hosting);
    PanelManager* panels = PanelManager::Get();
    UiPanel* mode = panels ? panels->OpenPanel(PANEL_NET_MODE) : nullptr;
    if (!mode) return kNotHandled;
    // Without the list server the choice is always the direct connection.
    auto* choice = dynamic_cast<NetModeScreen*>(mode);
    if (choice && services.DisableMetaserver() != 0) {
        // The mode panel is opened even when there is nothing to choose, because its ChooseMode
        // does the work. It is then destroyed, and the menu closes as after a choice by hand.
        choice->ChooseMode(NetModeScreen::MODE_DIRECT);
        panels->DestroyPanel(mode);
    }
    return kClosePanel;
}

int32_t MainMenuScreen::OnKey(int32_t, int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

// Looks the request up in kPages and changes nothing when no entry matches. The buttons' hidden
// flags, the text of the quit button and the page value are set together, since Act relies on page
// to tell quit from back.
void MainMenuScreen::SetPage(int32_t request)
{
    for (const PageLayout& layout : kPages) {
        if (layout.request != request) continue;
        // Already on the top page, so there is nothing to switch.
        if (request == MENU_REQUEST_TOP && page == MENU_TOP) return;
        for (int i = 0; i < kPictureButtons; ++i) pictures[size_t(i)].hidden = layout.shown[size_t(i)] ? 0 : 1;
        const bool top = request == MENU_REQUEST_TOP;
        quitOrBack.SetText(GetScreenServices().Text(top ? ToUnderlying(TextId::Quit) : ToUnderlying(TextId::BackToTopPage)).c_str());
        // Options is offered on the top page only; Act checks the page again before it opens the
        // screen.
        options.hidden = top ? 0 : 1;
        page = layout.page;
        return;
    }
}
