/*
 * Tells the player why a network step failed, then sends them to the screen where they can go on.
 * Show has the panel manager open the box and hands it a code and a kind through SetMessage;
 * MessageText turns the pair into a text, and Close later turns the same pair into a panel type
 * with ReturnPanel. The OK button and Esc both go through Close and answer kClosePanel. Create
 * notes the box in the session's currentScreen, which Close reads to find the boxes to shut.
 */
#include "ui/screens/net_message_box.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kOkFrame = 11;
constexpr int32_t kEsc = 27;

// A return code accepted here is itself a panel type, so ReturnPanel can hand it on with a plain
// cast.
bool ReturnsToScreen(int32_t returnCode)
{
    return returnCode == 11 || returnCode == 25 || returnCode == 26 || returnCode == 27;
}

}  // namespace

int32_t NetMessageBox::MessageText(uint32_t kind, int32_t returnCode, int32_t connectionKind)
{
    switch (kind) {
    case NET_MESSAGE_CONNECTION: {
        // Indexed by connection kind, so the order of the texts must follow the kind ids;
        // IsConnectionKind keeps other values from reading outside the array.
        static constexpr TextId kByConnection[kConnectionKindCount] = {
            TextId::InternetConnectionFailed, TextId::ConnectionFailed, TextId::SerialConnectionFailed,
            TextId::ModemConnectionFailed, TextId::LanConnectionFailed};
        return IsConnectionKind(connectionKind) ? ToUnderlying(kByConnection[connectionKind]) : ToUnderlying(TextId::None);
    }
    case NET_MESSAGE_NO_PLAYER: return ToUnderlying(TextId::PlayerNotCreated);
    case NET_MESSAGE_NO_SERVER: return ToUnderlying(TextId::ServerNotStarted);
    case NET_MESSAGE_NO_NETWORK: return ToUnderlying(TextId::NetworkGameEnded);
    case NET_MESSAGE_VERSION: return ToUnderlying(TextId::OtherVersion);
    case NET_MESSAGE_LIST_SERVER: return returnCode == 1 ? ToUnderlying(TextId::ServerDidNotAnswer) : ToUnderlying(TextId::None);
    default: return -1;
    }
}

// Works from its arguments alone, so it needs no open box. A connection failure with code 25 gives
// panel 25, while code 12 gives -1 and Close then opens nothing.
int16_t NetMessageBox::ReturnPanel(uint32_t kind, int32_t returnCode, bool hosting, bool metaserverDisabled)
{
    switch (kind) {
    case NET_MESSAGE_CONNECTION:
    case NET_MESSAGE_NO_PLAYER:
    case NET_MESSAGE_NO_SERVER:
    case NET_MESSAGE_VERSION: return ReturnsToScreen(returnCode) ? int16_t(returnCode) : int16_t(-1);
    case NET_MESSAGE_NO_NETWORK: return metaserverDisabled ? PANEL_MAIN_MENU : PANEL_NET_MODE;
    case NET_MESSAGE_LIST_SERVER:
        if (returnCode != 1) return -1;
        return hosting ? PANEL_CREATE_GAME : PANEL_INTERNET_GAMES;
    default: return -1;
    }
}

bool NetMessageBox::Create()
{
    NetScreenSession& session = GetNetScreenSession();
    if (!session.Exists()) return false;
    SetModal(1);
    const FrameSize box = ArtFrameSize(kWindowArt, 0);
    const int32_t l = (kScreenWidth - box.width) / 2, t = (kScreenHeight - box.height) / 2;
    const UiRect rect{l, t, l + box.width, t + box.height};
    if (!UiPanel::Create(PANEL_NET_MESSAGE, &rect, "", 0, 0)) return false;
    session.currentScreen = PANEL_NET_MESSAGE;

    ScreenServices& services = GetScreenServices();
    // Child rectangles count from the box's own corner, not the screen's, which is why l and t do
    // not appear in them.
    UiRect titleRect{20, 25, box.width - 20, 50};
    if (!title.Create(&titleRect, "", this, 20)) return false;
    title.font = 3;
    title.SetText(services.Text(ToUnderlying(TextId::NetworkMessageTitle)).c_str());
    const FrameSize face = ArtFrameSize(kButtonArt, kOkFrame);
    UiRect messageRect{35, 55, box.width - 35, 140};
    if (!message.Create(&messageRect, "", this, 12)) return false;
    message.font = 1;
    const int32_t okLeft = (box.width - face.width) / 2;
    return CreateArtTextButton(ok, this, UiRect{okLeft, 145, okLeft + face.width, 145 + face.height}, ToUnderlying(TextId::Ok),
                               kOkFrame, 4);
}

void NetMessageBox::SetMessage(int32_t code, uint32_t messageKind)
{
    // Both are kept because Close needs them again to pick the return screen.
    kind = messageKind;
    returnCode = code;
    const int32_t text = MessageText(kind, returnCode, GetNetScreenSession().ConnectionKind());
    // A kind without a text gives -1 and leaves the label as it was, which is empty after Create.
    if (text >= 0) message.SetText(GetScreenServices().Text(text).c_str());
}

void NetMessageBox::Close()
{
    NetScreenSession& session = GetNetScreenSession();
    // Settled from the stored pair and the session as it stands, before any panel is closed or
    // opened.
    const int16_t target = ReturnPanel(kind, returnCode, session.Hosting(), GetScreenServices().DisableMetaserver() != 0);
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    // Every open box closes, this one included; the manager deletes this one
    // once its handler has returned.
    if (session.currentScreen >= 0) panels->ClosePanelsOfType(int16_t(session.currentScreen));
    if (target >= 0) panels->OpenPanel(target);
}

void NetMessageBox::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    DrawArtFrame(surface, kWindowArt, 0, left, top);
    ok.Draw(surface, kNoPointer, kNoPointer, 0);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
    message.Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t NetMessageBox::OnLButtonUp(int32_t x, int32_t y, uint8_t)
{
    if (!ControlHit(&ok, x, y)) return kNotHandled;
    GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    Close();
    return kClosePanel;
}

int32_t NetMessageBox::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    if (key != kEsc) return kNotHandled;
    Close();
    return kClosePanel;
}

void NetMessageBox::Show(int32_t code, uint32_t messageKind)
{
    // OpenPanel takes only a panel type, so the code and kind can follow only once the box exists.
    PanelManager* panels = PanelManager::Get();
    if (auto* box = panels ? dynamic_cast<NetMessageBox*>(panels->OpenPanel(PANEL_NET_MESSAGE)) : nullptr)
        box->SetMessage(code, messageKind);
}
