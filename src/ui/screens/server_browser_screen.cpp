/*
 * Shows the servers of the session's listing as rows and stores the key of the selected one back
 * into that listing. Create sends the request and fills the rows with what is known so far; later
 * changes are noticed in Draw, which calls FillList again. Presses and list keys go through the
 * list to OnSelectionChanged, while a release on a button, Enter or Esc opens the previous screen
 * and returns kClosePanel. The session holds the state that outlasts the screen: the listing, its
 * changed flag and the selected key.
 */
#include "ui/screens/server_browser_screen.h"

#include "core/text_id.h"
#include "net/connection_kind_id.h"
#include "platform/input.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/sound_id.h"

#include <cstring>

namespace {

constexpr int32_t kListTop = 100;
// A server of this status or more cannot be chosen.
constexpr uint8_t kUnavailableStatus = 3;
constexpr int32_t kEnter = 13, kEsc = 27;

// Only opens the other panel. The caller must return kClosePanel as well, or this screen would
// stay.
void ReturnToOpener()
{
    if (PanelManager* panels = PanelManager::Get())
        panels->OpenPanel(GetNetScreenSession().Hosting() ? PANEL_CREATE_GAME : PANEL_INTERNET_GAMES);
}

}  // namespace

int32_t ListingStateText(int32_t state)
{
    switch (state) {
    case listserver::kReceiving: return ToUnderlying(TextId::MorePartsExpectedRow);
    case listserver::kContinueAbandoned: return ToUnderlying(TextId::PartRequestUnansweredRow);
    case listserver::kRequested: return ToUnderlying(TextId::ListRequestQueuedRow);
    case listserver::kRequestAbandoned: return ToUnderlying(TextId::ListRequestUnansweredRow);
    default: return -1;
    }
}

bool ServerBrowserScreen::Create()
{
    NetScreenSession& session = GetNetScreenSession();
    // Checked before the panel is created, so a refusal leaves no controls behind and sends no
    // request.
    if (!session.Exists() || session.ConnectionKind() != ConnectionKindId::Internet) return false;
    if (!UiPanel::Create(PANEL_SERVER_BROWSER, &kWholeScreenRect, "", 0, 0)) return false;
    // The answer is not awaited: FillList below shows the present state, and Draw refills the rows
    // when the listing changes.
    session.RequestFromMetaserver(listserver::kServerListRequest);
    session.currentScreen = PANEL_SERVER_BROWSER;

    ScreenServices& services = GetScreenServices();
    const std::array<uint8_t, 4> own = session.OwnAddress();
    const std::string titleText =
        session.Hosting() ? FormatAddressText(ToUnderlying(TextId::HostServerListTitle), own.data()) : services.Text(ToUnderlying(TextId::JoinServerListTitle));
    UiRect titleRect{130, 60, 510, 90};
    if (!title.Create(&titleRect, "", this, 20)) return false;
    title.font = 3;
    title.SetText(titleText.c_str());

    if (!CreateListWindow(this, list, kListTop, back, ToUnderlying(TextId::Close), choose, ToUnderlying(TextId::Choose))) return false;
    choose.greyed = 1;
    // The scroll controls are placed from the list's edges, so CreateListWindow must have run
    // first.
    if (!scroll.Create(list, this)) return false;
    if (!services.LogoLoaded()) services.LoadLogo(-1);
    FillList();
    return true;
}

void ServerBrowserScreen::FillList()
{
    NetScreenSession& session = GetNetScreenSession();
    list.Clear();
    // Cleared as the rows are rebuilt, otherwise Draw would find the flag still set and rebuild
    // them on every pass.
    session.ClearListChanged();
    const listserver::ServerListing& listing = session.Servers();
    auto stateRow = [this](int32_t text) {
        auto row = std::make_unique<ServerListRow>(GetScreenServices().Text(text).c_str());
        row->locked = 1;
        list.AddItem(std::move(row));
    };
    const int32_t stateText = ListingStateText(listing.state);
    // In these three states a single locked row stands in for the servers. While receiving, the
    // servers that have arrived are shown and the state row follows them, so two servers give
    // three rows.
    if (listing.state == listserver::kContinueAbandoned || listing.state == listserver::kRequested ||
        listing.state == listserver::kRequestAbandoned) {
        stateRow(stateText);
    } else {
        for (const listserver::ServerEntry& server : listing.servers) {
            // The name may fill its array without a terminating zero, so strnlen stops at the
            // array's size.
            auto row = std::make_unique<ServerListRow>(
                std::string(server.name, strnlen(server.name, sizeof server.name)).c_str());
            row->key = int32_t(server.key);
            row->address = server.address;
            row->status = server.status;
            // Status 0 to 2 leaves the row open to selection; 3 and above locks it.
            row->locked = server.status >= kUnavailableStatus ? 1 : 0;
            list.AddItem(std::move(row));
        }
        if (listing.state == listserver::kReceiving) stateRow(stateText);
    }
    // A list that fills after the screen opened scrolls too.
    scroll.UpdateOverflow();
}

void ServerBrowserScreen::OnSelectionChanged()
{
    const auto* row = dynamic_cast<const ServerListRow*>(list.GetSelectedItem());
    if (row) GetNetScreenSession().Servers().selectedKey = row->key;
    // The key test is needed because a state row keeps the default status 0, which alone would
    // pass. A server with key 7 and status 2 enables the button; status 3, a state row or no
    // selection greys it.
    choose.greyed = row && row->key != -1 && row->status < kUnavailableStatus ? 0 : 1;
}

bool ServerBrowserScreen::ChooseSelected()
{
    const auto* row = dynamic_cast<const ServerListRow*>(list.GetSelectedItem());
    // Without a selection the stored key stays as it was, and the callers keep the screen open.
    if (!row) return false;
    GetNetScreenSession().Servers().selectedKey = row->key;
    return true;
}

void ServerBrowserScreen::Draw(int32_t x, int32_t y, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    GetScreenServices().KeepMusicGoing();
    // Done before the list is drawn, so new rows appear in this same pass. A draw that returned
    // early above leaves the flag set for the next one.
    if (GetNetScreenSession().ListChanged()) FillList();
    DrawScreenBackdrop(surface);
    choose.Draw(surface, kNoPointer, kNoPointer, 0);
    back.Draw(surface, kNoPointer, kNoPointer, 0);
    list.Draw(surface, kNoPointer, kNoPointer, 0);
    scroll.Draw(surface, x, y);
    title.Draw(surface, kNoPointer, kNoPointer, 0);
}

int32_t ServerBrowserScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    // ChooseSelected runs only when the release is on the choose button, so closing with the other
    // button does not depend on a selection.
    if ((ControlHit(&choose, x, y) && ChooseSelected()) || back.HitTest(x, y)) {
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        ReturnToOpener();
        return kClosePanel;
    }
    const ScrolledList::Hit hit = scroll.Release(x, y);
    // Only an arrow that was pressed and released on itself clicks; the end of a bar drag is
    // silent.
    if (hit == ScrolledList::Hit::UpArrow || hit == ScrolledList::Hit::DownArrow)
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
    return kNotHandled;
}

int32_t ServerBrowserScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    if (scroll.Press(x, y) == ScrolledList::Hit::Row) OnSelectionChanged();
    return kNotHandled;
}

int32_t ServerBrowserScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // The list gets the key first, but only while the pointer is over it or its bar, as
    // UpdateHover sets the flag. A key it takes goes no further, so the cases below see only what
    // it leaves.
    if (list.hover && !list.greyed && list.OnKey(key)) {
        OnSelectionChanged();
        return kNotHandled;
    }
    if (key == kEnter) {
        if (!ChooseSelected()) return kNotHandled;
        ReturnToOpener();
        return kClosePanel;
    }
    if (key == kEsc) {
        ReturnToOpener();
        return kClosePanel;
    }
    if (key == int32_t(platform::VK_F5)) {
        NetScreenSession& session = GetNetScreenSession();
        // The request and both kinds of list answer are cancelled first, so the new request does
        // not run beside parts of an earlier exchange.
        for (uint32_t type : {listserver::kServerListRequest, listserver::kServerList,
                              listserver::kServerListContinue})
            session.CancelRequests(type);
        session.RequestFromMetaserver(listserver::kServerListRequest);
    }
    return kNotHandled;
}

void ServerBrowserScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed choose button keeps its flag.
    if (!choose.greyed) choose.hover = choose.HitTest(x, y) ? 1 : 0;
    back.hover = back.HitTest(x, y) ? 1 : 0;
    scroll.UpdateHover(x, y);
}
