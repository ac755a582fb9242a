// The network message box (panel type 37): a small modal box that says why
// a network step failed and, when dismissed, opens the screen from which the
// step can be tried again. The opener gives it a return code and a kind;
// together they choose the message and the screen to return to.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>

// Kinds of message.
enum NetMessageKind : uint32_t {
    NET_MESSAGE_CONNECTION = 1,  // the connection failed (text by connection kind)
    NET_MESSAGE_NO_PLAYER = 2,
    NET_MESSAGE_NO_SERVER = 3,
    NET_MESSAGE_NO_NETWORK = 4,
    NET_MESSAGE_VERSION = 5,
    NET_MESSAGE_LIST_SERVER = 1000,  // a list-server request went unanswered
};

class NetMessageBox : public UiPanel {
public:
    // Modal, centred, sized by frame 0 of art 321; false without a session
    // or when a control cannot be made.
    bool Create();
    // Stores both and shows the kind's message.
    void SetMessage(int32_t returnCode, uint32_t messageKind);
    // Closes every open message box and opens the return screen, if any.
    // Never deletes this box itself: the panel manager does, after the event.
    void Close();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    // Esc closes (without the click).
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;

    // The text id the kind shows (-1 none) and the panel type it returns to
    // (-1 none), for a return code and the session's state.
    static int32_t MessageText(uint32_t kind, int32_t returnCode, int32_t connectionKind);
    static int16_t ReturnPanel(uint32_t kind, int32_t returnCode, bool hosting, bool metaserverDisabled);

    // Opens a box over whatever is open, with `returnCode` and `kind`;
    // nothing when it cannot be opened.
    static void Show(int32_t returnCode, uint32_t kind);

    TextButton ok;
    TextLabel title;
    TextLabel message;
    uint32_t kind = 0xFFFFFFFFu;
    int32_t returnCode = -1;
};
