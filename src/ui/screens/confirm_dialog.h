// The one small modal dialog: a framed box with a message and one or two
// buttons, or none (panel types 0, 1, 2, 31 and 41). Its upper button runs
// the action code the opener stores after opening it (end the game, restart,
// leave a network game, quit, save over a file); every other button only
// closes it. Keys never close it.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <memory>

// Action codes of the upper button.
enum ConfirmAction : int32_t {
    CONFIRM_CLOSE = 2,          // nothing but closing (the default)
    CONFIRM_END_GAME = 4,       // back to the main menu
    CONFIRM_NEXT_OR_END = 6,    // next mission when won, else the main menu
    CONFIRM_RESTART = 8,        // restart the scenario the game began from
    CONFIRM_LEAVE_NETWORK = 10, // leave the network game for the multiplayer page
    CONFIRM_QUIT = 12,          // end the program
    CONFIRM_OVERWRITE = 14,     // save over the chosen file
};

// What the dialog needs of the save chooser (panel type 16) that asked
// whether to save over a file; the chooser implements it.
class OverwriteAsker {
public:
    virtual ~OverwriteAsker() = default;
    virtual void ClearConfirmPending() = 0;
    // Saves with the overwrite confirmed; true when the file was written.
    virtual bool PerformFileAction(bool overwriteConfirmed) = 0;
};

// Opens the centred dialog that asks whether to leave the network game
// (text 382, action 10) over the screen that asked.
void OpenLeaveNetworkDialog();

class ConfirmDialog;
class PanelManager;
// Opens the centred message box (type 0) with `text`, a notice that the
// network game has ended here, in place of whatever box stood open: a
// question, a menu or a screen over the game is about a game that has just
// ended, and one left open would be drawn over the notice or take its
// clicks (a dialog's buttons answer wherever the click falls on their
// place). Null when the box cannot be opened.
ConfirmDialog* OpenGameEndedNotice(PanelManager& panels, const char* text);

// The end-of-game screen leaves its network game as it opens, and the notice
// that the game has ended here would stand over its figures. While `hold`
// is set (the screen stands) OpenGameEndedNotice keeps the notice instead of
// opening it; ShowHeldGameEndedNotice opens the kept one when the player
// goes back to the game, one box after the other, and DropHeldGameEndedNotice
// forgets it when the game ends instead. Each of these two ends the hold.
void HoldGameEndedNotices(bool hold);
void ShowHeldGameEndedNotice(PanelManager& panels);
void DropHeldGameEndedNotice();

class ConfirmDialog : public UiPanel {
public:
    // Modal, in front (style 0x800), sized by frame 0 of art 321 and centred
    // on each axis given as -9001; buttons by type, the message in a centred
    // label when `text` is given. False when a part cannot be made.
    bool Create(int16_t type, const UiRect* rect, const char* text, int32_t action);
    // Frame 0 of art 321, then the buttons and the message without hover.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Upper button: the action (result 2); lower button: result 1 (type 0),
    // 0 (type 1) or 3 (types 2, 31). The not-hit flag is not consulted.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // Result 2 runs the action code; -1 or -2 for the panel manager.
    int32_t PerformAction(int32_t result);

    std::unique_ptr<TextButton> upper;
    std::unique_ptr<TextButton> lower;
    std::unique_ptr<TextLabel> message;
    int32_t actionCode = CONFIRM_CLOSE;

private:
    // Clears the save chooser's confirm-pending flag when one is open.
    static void ReleaseChooser();
    // Leaves the network game for the main menu's multiplayer page. Touches
    // no member: closing every panel closes this dialog too.
    static void LeaveNetworkGame();
};
