/*
 * Shows the sessions a local network search found and joins the one picked. Create builds the
 * controls and fills the list, FillSessionList rebuilds the rows from the session's found list,
 * and UpdateJoinButton then matches the join button to the selection. The mouse button handlers
 * first run OnMouseMove so that the hover flags fit the click. Leaving means opening the next
 * panel and returning kClosePanel.
 */
#include "ui/screens/lan_sessions_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "ui/screens/direct_connect_screen.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kListTop = 100;

void OpenPanel(int16_t type)
{
    if (PanelManager* panels = PanelManager::Get()) panels->OpenPanel(type);
}

}  // namespace

bool LanSessionsScreen::Create()
{
    NetScreenSession& session = GetNetScreenSession();
    // Checked before any control is made, so a refused screen leaves nothing half built.
    if (!session.Exists() || session.ConnectionKind() != ConnectionKindId::Lan) return false;
    if (!UiPanel::Create(PANEL_LAN_SESSIONS, &kWholeScreenRect, "", 0, 0)) return false;
    ScreenServices& services = GetScreenServices();
    UiRect titleRect{130, 60, 510, 90};
    if (!title.Create(&titleRect, services.Text(ToUnderlying(TextId::DirectConnectTitle)).c_str(), this, 0x14)) return false;
    title.font = 3;

    if (!CreateListWindow(this, list, kListTop, back, ToUnderlying(TextId::Close), join, ToUnderlying(TextId::Choose))) return false;
    join.greyed = 1;

    // This first fill runs before the scroll is attached to the list, which is why FillSessionList
    // tests scroll.list. The scroll is then created over a list that already has its rows.
    FillSessionList();
    if (!scroll.Create(list, this)) return false;
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    return true;
}

void LanSessionsScreen::FillSessionList()
{
    list.Clear();
    for (const platform::SessionDesc& found : GetNetScreenSession().FoundSessions())
        list.AddItem(std::make_unique<LanSessionRow>(found));
    // The row count may have changed, so the overflow is worked out again after the last row is
    // in.
    if (scroll.list) scroll.UpdateOverflow();
    UpdateJoinButton();
}

void LanSessionsScreen::UpdateJoinButton()
{
    // The cast gives null for no selection as well as for a row of another type, so both grey the
    // button, as does a row with an empty session.
    const auto* row = dynamic_cast<const LanSessionRow*>(list.GetSelectedItem());
    join.greyed = row && row->session ? 0 : 1;
}

void LanSessionsScreen::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    GetScreenServices().KeepMusicGoing();
    DrawScreenBackdrop(surface);
    join.Draw(surface, kNoPointer, kNoPointer, 0);
    back.Draw(surface, kNoPointer, kNoPointer, 0);
    list.Draw(surface, kNoPointer, kNoPointer, 0);
    scroll.Draw(surface, x, y);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
}

void LanSessionsScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed join button keeps its flag.
    if (!join.greyed) join.hover = join.HitTest(x, y) ? 1 : 0;
    back.hover = back.HitTest(x, y) ? 1 : 0;
    scroll.UpdateHover(x, y);
}

int32_t LanSessionsScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // A key the list takes may move the selection, so join is checked again. The result is
    // kNotHandled even then.
    if (list.hover && !list.greyed && list.OnKey(key)) UpdateJoinButton();
    return kNotHandled;
}

int32_t LanSessionsScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    // A press on a row can change the selection; other hits leave join as it is.
    if (scroll.Press(x, y) == ScrolledList::Hit::Row) UpdateJoinButton();
    return kNotHandled;
}

int32_t LanSessionsScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    if (ControlHit(&join, x, y)) {
        const auto* row = dynamic_cast<const LanSessionRow*>(list.GetSelectedItem());
        if (!row || !row->session) return kNotHandled;
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        // The join works from the row's own copy, so it stays valid even if the session empties
        // its found list on the way.
        if (session.JoinListedSession(*row->session)) {
            OpenPanel(PANEL_CONNECT);
            return kClosePanel;
        }
        // The failure handler decides whether this panel stays: kNotHandled keeps it open, and
        // then the list must be refilled.
        const int32_t result = RunJoinFailure(true);
        // The failed join emptied the session's list: the rows show what is
        // left, so none refers to a session that is gone.
        if (result == kNotHandled) FillSessionList();
        return result;
    }
    if (back.HitTest(x, y)) {
        services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
        // Back drops the connection and resets the session before initialising it again. If that
        // fails there is no network to return to, and NetworkWayBack picks the panel instead.
        session.DisconnectKeepingSlots();
        session.ResetKeepingSlots();
        session.SetHosting(false);
        if (!session.Initialize()) {
            OpenPanel(NetworkWayBack());
            return kClosePanel;
        }
        session.LoadNetworkSettings();
        // Set after the settings are loaded, so TCP/IP is the kind that stands when the direct
        // connection screen opens.
        session.SetConnectionKind(ToUnderlying(ConnectionKindId::TcpIp));
        session.SetHosting(false);
        OpenPanel(PANEL_DIRECT_CONNECT);
        return kClosePanel;
    }
    const ScrolledList::Hit hit = scroll.Release(x, y);
    if (hit == ScrolledList::Hit::UpArrow || hit == ScrolledList::Hit::DownArrow) services.PlaySound(ToUnderlying(SoundId::ButtonPress1));
    return kNotHandled;
}
