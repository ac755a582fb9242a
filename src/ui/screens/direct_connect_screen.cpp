/*
 * Lets a joining player type an address or search the local network, and joins from there. The
 * typed text lives in the session's addressText, which OnKey updates and which decides whether
 * Connect is greyed. OnLButtonUp sets the address, then calls FindAndJoinSession; success opens
 * the next panel and closes this one. A failed attempt goes through RunJoinFailure, which rebuilds
 * the session and whose result tells whether this screen stays.
 */
#include "ui/screens/direct_connect_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_message_box.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

// Looked up by button number, so the order must follow the BUTTON_ values.
constexpr TextId kButtonTexts[4] = {TextId::SearchLocalNetwork, TextId::Close, TextId::Continue, TextId::Cancel};
constexpr int32_t kVersionError = 5;

void OpenPanel(int16_t type)
{
    if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(type);
}

}  // namespace

// Sets the session up afresh after a failed join and returns what the click handler should return:
// kNotHandled after a message, or kClosePanel when the session cannot be initialised again and the
// way back is opened instead. With keepSlots the slot-keeping reset is used.
int32_t RunJoinFailure(bool keepSlots)
{
    NetScreenSession& session = GetNetScreenSession();
    // Read before the disconnect and reset, since the choice of message depends on the error of
    // the failed attempt.
    const bool otherVersion = session.LastError() == kVersionError;
    session.DisconnectKeepingSlots();
    if (keepSlots) session.ResetKeepingSlots();
    else session.Reset();
    session.SetHosting(false);
    if (!session.Initialize()) {
        OpenPanel(NetworkWayBack());
        return kClosePanel;
    }
    session.LoadNetworkSettings();
    // Set after the settings are loaded, so that TCP/IP and joining hold whatever was loaded, even
    // after a failed LAN search.
    session.SetConnectionKind(ToUnderlying(ConnectionKindId::TcpIp));
    session.SetHosting(false);
    NetMessageBox::Show(-1, otherVersion ? NET_MESSAGE_VERSION : NET_MESSAGE_CONNECTION);
    return kNotHandled;
}

bool DirectConnectScreen::Create()
{
    if (!UiPanel::Create(PANEL_DIRECT_CONNECT, &kWholeScreenRect, "", 0, 0)) return false;
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();

    const int32_t kind = session.ConnectionKind();
    UiRect titleRect{130, 60, 510, 90};
    if (!labels[0].Create(&titleRect, (kind == ConnectionKindId::TcpIp || kind == ConnectionKindId::Lan) ? services.Text(ToUnderlying(TextId::DirectConnectTitle)).c_str() : "", this, 0x14))
        return false;
    labels[0].font = 3;

    const int32_t w1 = ArtFrameSize(kWindowArt, 1).width;
    const int32_t columnLeft = (kScreenWidth - 2 * w1) / 2;
    // Centres a frame in the column of two window parts: with w1 = 200 and a frame 150 wide, it
    // starts (400 - 150) / 2 = 125 pixels into the column.
    auto centred = [&](const FrameSize& f, int32_t top) {
        const int32_t left = columnLeft + (2 * w1 - f.width) / 2;
        return UiRect{left, top, left + f.width, top + f.height};
    };
    const FrameSize f13 = ArtFrameSize(kButtonArt, 13), f14 = ArtFrameSize(kButtonArt, 14),
                    f8 = ArtFrameSize(kButtonArt, 8);

    const UiRect search = centred(f13, 100);
    if (!CreateArtTextButton(buttons[BUTTON_LAN_SEARCH], this, search, ToUnderlying(kButtonTexts[0]), 13, 4)) return false;
    UiRect prompt = centred(f14, search.bottom + 40);
    if (!labels[1].Create(&prompt, services.Text(ToUnderlying(TextId::AddressPrompt)).c_str(), this, 4)) return false;

    const int32_t fieldLeft = prompt.left + 35;
    const int32_t fieldTop = prompt.bottom + 10;
    if (!address.Create({fieldLeft, fieldTop, fieldLeft + f14.width, fieldTop + f14.height}, "", this, 1))
        return false;
    // An address typed earlier in the session is shown again when the screen is reopened.
    if (!session.addressText.empty()) address.SetText(session.addressText.c_str());
    address.artId = kButtonArt;
    address.SetFrames(12, 13, 14);
    address.maxLength = kAddressLength;

    // Three buttons leave four equal gaps. With w1 = 250 and buttons 120 wide the gap is (500 -
    // 360) / 4 = 35, and the buttons start 35, 190 and 345 pixels into the column.
    const int32_t gap = (2 * w1 - 3 * f8.width) / 4;
    int32_t left = columnLeft + gap;
    for (size_t i : {size_t(BUTTON_BACK), size_t(BUTTON_CONNECT), size_t(BUTTON_MAIN_MENU)}) {
        const UiRect rect{left, 410 - f8.height, left + f8.width, 410};
        if (!CreateArtTextButton(buttons[i], this, rect, ToUnderlying(kButtonTexts[i]), kDialogButtonFrame, 4)) return false;
        left += f8.width + gap;
    }
    buttons[BUTTON_CONNECT].greyed = 1;
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    UpdateConnectButton();
    return true;
}

// Goes by the session's text, not by the edit box, so addressText must be stored before this is
// called.
void DirectConnectScreen::UpdateConnectButton()
{
    buttons[BUTTON_CONNECT].greyed = GetNetScreenSession().addressText.empty() ? 1 : 0;
}

void DirectConnectScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    ScreenServices& services = GetScreenServices();
    services.KeepMusicGoing();
    DrawScreenBackdrop(surface);
    for (TextLabel& label : labels) label.Draw(surface, kNoPointer, kNoPointer, 0);
    for (TextButton& button : buttons) button.Draw(surface, kNoPointer, kNoPointer, 0);
    address.Draw(surface, kNoPointer, kNoPointer, 0);
}

void DirectConnectScreen::OnMouseMove(int32_t x, int32_t y)
{
    // OnKey ignores typing unless this hover is set, so the pointer must be over the field.
    address.hover = !address.greyed && address.HitTest(x, y) ? 1 : 0;
    for (TextButton& button : buttons) button.hover = !button.greyed && button.HitTest(x, y) ? 1 : 0;
}

int32_t DirectConnectScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t)
{
    OnMouseMove(x, y);
    if (address.HitTest(x, y)) address.SetCaretFromPoint(x, y);
    UpdateConnectButton();
    return kNotHandled;
}

int32_t DirectConnectScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    if (!address.hover || address.greyed || !address.OnKey(key)) return kNotHandled;
    NetScreenSession& session = GetNetScreenSession();
    // Copied after each accepted key, because Connect and a reopened screen read the session and
    // not the box.
    session.addressText = address.GetText();
    if (!session.addressText.empty()) UpdateConnectButton();
    return kNotHandled;
}

int32_t DirectConnectScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    NetScreenSession& session = GetNetScreenSession();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!ControlHit(&buttons[i], x, y)) continue;
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        switch (i) {
        case BUTTON_CONNECT:
            // The address may have been emptied since the button was last updated, so it is tested
            // again before joining.
            if (session.addressText.empty()) {
                buttons[BUTTON_CONNECT].greyed = 1;
                return kNotHandled;
            }
            // The connect screen joins with the address of the settings.
            session.Settings().address = session.addressText;
            // The address must be in place before FindAndJoinSession is called.
            session.SetTcpIpAddress(session.addressText);
            if (!session.FindAndJoinSession(ToUnderlying(ConnectionKindId::TcpIp))) return RunJoinFailure(false);
            OpenPanel(PANEL_CONNECT);
            return kClosePanel;
        case BUTTON_BACK:
            session.SetHosting(false);
            OpenPanel(NetworkWayBack());
            return kClosePanel;
        case BUTTON_MAIN_MENU:
            OpenLeaveNetworkDialog();
            return kNotHandled;
        // The remaining button is the LAN search. It needs no typed address and, unlike Connect,
        // asks RunJoinFailure to keep the slots.
        default:
            session.SetLanAddress();
            if (!session.FindAndJoinSession(ToUnderlying(ConnectionKindId::Lan))) return RunJoinFailure(true);
            OpenPanel(PANEL_LAN_SESSIONS);
            return kClosePanel;
        }
    }
    // Reached only when no button was hit, as each button case returns.
    UpdateConnectButton();
    return kNotHandled;
}
