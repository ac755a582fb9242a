/*
 * Builds the small modal dialog, turns a click on one of its buttons into a result code and runs
 * the stored action for result 2. The panel type picks the button texts in Create and the lower
 * button's result in OnLButtonUp, while the action comes from actionCode, which an opener can
 * still change once the dialog is open. The remaining functions hold back the notice that a
 * network game has ended: one shared record behind a mutex keeps the text while an end-of-game
 * screen stands, until the notice is shown or dropped.
 */
#include "ui/screens/confirm_dialog.h"

#include "core/text_id.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "world/sound_id.h"

#include <mutex>
#include <optional>
#include <string>

namespace {

// Pending actions of the game controller the dialog asks for.
constexpr int32_t kPendingMenus = 0;
constexpr int32_t kPendingNextMission = 5;
constexpr int32_t kPendingRestart = 7;

struct Buttons {
    int32_t upperText;  // -1: no upper button
    int32_t lowerText;  // -1: no lower button
};

// A type without a case gets no buttons, so OnLButtonUp finds nothing to hit and the dialog has to
// be closed from elsewhere.
Buttons ButtonsOf(int16_t type)
{
    switch (type) {
    case PANEL_MESSAGE_BOX: return {-1, ToUnderlying(TextId::Ok)};
    case PANEL_CONFIRM: return {ToUnderlying(TextId::Ok), ToUnderlying(TextId::Cancel)};
    case PANEL_CONFIRM_2: return {ToUnderlying(TextId::Yes), ToUnderlying(TextId::No)};
    case PANEL_CONFIRM_3: return {ToUnderlying(TextId::Ok), ToUnderlying(TextId::Close)};
    default: return {-1, -1};
    }
}

// x and y count from the corner of the parent box, not of the screen. Null tells Create to fail as
// a whole.
std::unique_ptr<TextButton> MakeButton(UiPanel* parent, int32_t x, int32_t y, FrameSize size, int32_t textId)
{
    auto button = std::make_unique<TextButton>();
    const UiRect rect{x, y, x + size.width, y + size.height};
    if (!CreateArtTextButton(*button, parent, rect, textId, kDialogButtonFrame)) return nullptr;
    return button;
}

}  // namespace

bool ConfirmDialog::Create(int16_t type, const UiRect* rect, const char* text, int32_t action)
{
    SetModal(1);
    if (!UiPanel::Create(type, rect, text, 0, 0)) return false;
    style |= kStyleKeepFront;
    actionCode = action;

    const FrameSize box = ArtFrameSize(kWindowArt, 0);
    // Each axis is tested by itself, so a caller can fix one and centre the other. The size in the
    // given rectangle is ignored: right and bottom follow from the art. On a screen 640 wide, a
    // box 300 wide gets left 170 and right 470.
    if (left == kCentreMark) left = (kScreenWidth - box.width) / 2;
    if (top == kCentreMark) top = (kScreenHeight - box.height) / 2;
    right = left + box.width;
    bottom = top + box.height;

    const Buttons buttons = ButtonsOf(type);
    const FrameSize face = ArtFrameSize(kButtonArt, kDialogButtonFrame);
    const int32_t x = (box.width - face.width) / 2;
    // Measured from the bottom edge: the lower button ends 20 pixels above it and the upper one 5
    // pixels above the lower. With a box 200 high and a face 30 high, the tops are 150 and 115.
    const int32_t lowerTop = box.height - face.height - 20;
    if (buttons.lowerText >= 0) {
        lower = MakeButton(this, x, lowerTop, face, buttons.lowerText);
        if (!lower) return false;
    }
    if (buttons.upperText >= 0) {
        upper = MakeButton(this, x, lowerTop - 5 - face.height, face, buttons.upperText);
        if (!upper) return false;
    }
    if (text) {
        message = std::make_unique<TextLabel>();
        UiRect area{10, 60, box.width - 10, 160};
        if (!message->Create(&area, text, this, TextAlignCentre)) return false;
        message->font = 2;
    }
    return true;
}

void ConfirmDialog::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    DrawArtFrame(surface, kWindowArt, 0, left, top);
    if (upper) upper->Draw(surface, kNoPointer, kNoPointer, 0);
    if (lower) lower->Draw(surface, kNoPointer, kNoPointer, 0);
    if (message) message->Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t ConfirmDialog::OnLButtonUp(int32_t x, int32_t y, uint8_t)
{
    ScreenServices& services = GetScreenServices();
    if (upper && upper->HitTest(x, y)) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        return PerformAction(2);
    }
    if (lower && lower->HitTest(x, y)) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        switch (panelType) {
        case PANEL_MESSAGE_BOX: return PerformAction(1);
        case PANEL_CONFIRM: return PerformAction(0);
        default: return PerformAction(3);
        }
    }
    return kNotHandled;
}

void ConfirmDialog::ReleaseChooser()
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    if (auto* chooser = dynamic_cast<OverwriteAsker*>(panels->FindPanel(PANEL_SAVE_GAME)))
        chooser->ClearConfirmPending();
}

// Only result 2 reads actionCode. Other results, and actions that break out of the switch, end at
// ReleaseChooser, so declining an overwrite also clears the chooser's pending flag.
int32_t ConfirmDialog::PerformAction(int32_t result)
{
    ScreenServices& services = GetScreenServices();
    if (result == 2) {
        switch (actionCode) {
        case CONFIRM_END_GAME: services.EndGame(kPendingMenus); break;
        case CONFIRM_NEXT_OR_END:
            services.EndGame(services.GameResult() == 1 ? kPendingNextMission : kPendingMenus);
            break;
        case CONFIRM_RESTART:
            // Without a scenario to go back to, the dialog closes and no end of the game is
            // requested.
            if (!services.HasStartingScenario()) return kClosePanel;
            services.EndGame(kPendingRestart);
            break;
        // The dialog was closed along with the other panels, so kNotHandled is returned rather
        // than a request to close it again.
        case CONFIRM_LEAVE_NETWORK: LeaveNetworkGame(); return kNotHandled;
        case CONFIRM_QUIT: services.QuitProgram(); return kClosePanel;
        case CONFIRM_OVERWRITE: {
            PanelManager* panels = PanelManager::Get();
            UiPanel* found = panels ? panels->FindPanel(PANEL_SAVE_GAME) : nullptr;
            if (auto* chooser = dynamic_cast<OverwriteAsker*>(found)) {
                chooser->ClearConfirmPending();
                // The chooser is destroyed only when the file was written; after a failed save it
                // stays open. Neither pointer may be used after this line.
                if (chooser->PerformFileAction(true)) panels->DestroyPanel(found);
            }
            return kClosePanel;
        }
        default: break;
        }
    }
    ReleaseChooser();
    return kClosePanel;
}

void ConfirmDialog::LeaveNetworkGame()
{
    ScreenServices& services = GetScreenServices();
    services.ClearRevealMap();
    PanelManager* panels = PanelManager::Get();
    if (panels) panels->CloseAllExcept(-1000);
    uint32_t key = 0;
    // The end of a listed game is queued and flushed before the network thread stops and the
    // session is reset.
    if (services.ListedHostGame(key)) {
        services.QueueGameEnded(key);
        services.FlushListServer();
    }
    services.StopNetworkThread();
    services.ResetSession();
    if (panels) {
        if (auto* menu = dynamic_cast<MainMenuScreen*>(panels->OpenPanel(PANEL_MAIN_MENU)))
            menu->SetPage(MENU_REQUEST_MULTIPLAYER);
    }
    if (services.LobbyLaunched()) services.QuitProgram();
}

void OpenLeaveNetworkDialog()
{
    PanelManager* panels = PanelManager::Get();
    UiPanel* panel =
        panels ? panels->OpenPanel(PANEL_CONFIRM_2, &kCentredDialogRect, GetScreenServices().Text(ToUnderlying(TextId::LeaveNetworkQuestion)).c_str())
               : nullptr;
    // The action is set after opening because OpenPanel is given none; until then the dialog has
    // the action it was created with.
    if (auto* dialog = dynamic_cast<ConfirmDialog*>(panel)) dialog->actionCode = CONFIRM_LEAVE_NETWORK;
}

namespace {

// The game-ended notice kept while an end-of-game screen stands. The
// session may end its game from another thread than the window's.
struct HeldNotice {
    std::mutex lock;
    bool holding = false;
    std::optional<std::string> text;
};

// A function-local static is built on first use, and the language makes that safe when two threads
// arrive together.
HeldNotice& Held()
{
    static HeldNotice held;
    return held;
}

}  // namespace

void HoldGameEndedNotices(bool hold)
{
    HeldNotice& held = Held();
    std::lock_guard guard(held.lock);
    // Only the flag changes. A text already kept stays until it is shown or dropped.
    held.holding = hold;
}

void DropHeldGameEndedNotice()
{
    HeldNotice& held = Held();
    std::lock_guard guard(held.lock);
    held.holding = false;
    held.text.reset();
}

void ShowHeldGameEndedNotice(PanelManager& panels)
{
    std::optional<std::string> text;
    {
        HeldNotice& held = Held();
        std::lock_guard guard(held.lock);
        held.holding = false;
        // The text is taken out under the lock but the box is opened after it is released:
        // std::mutex is not recursive, so reaching OpenGameEndedNotice again on this thread would
        // otherwise lock up.
        text.swap(held.text);
    }
    // The end-of-game screen that kept it is closing: no other box to close.
    if (text) panels.OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, text->c_str());
}

ConfirmDialog* OpenGameEndedNotice(PanelManager& panels, const char* text)
{
    {
        HeldNotice& held = Held();
        std::lock_guard guard(held.lock);
        if (held.holding) {
            // A null text is kept as an empty string, so the optional still records that a notice
            // is due. A later notice replaces an earlier one.
            held.text = text ? std::string(text) : std::string();
            return nullptr;
        }
    }
    // This must come before the opening, as the notice is itself modal.
    panels.CloseModalPanels();
    return dynamic_cast<ConfirmDialog*>(panels.OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect, text));
}
