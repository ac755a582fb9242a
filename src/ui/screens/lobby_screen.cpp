/*
 * Shows the players of a network game in four rows and turns clicks and keys into requests to the
 * session. RefreshRows reads the slot table and records in shownSlot which slot each row stands
 * for; Update and DoAction go through that map to get from a row back to its slot. DoAction sends
 * requests and does not edit the table, so a change appears once the table has it and Update
 * refreshes the rows. Draw also calls Update, so the screen follows the table without any input.
 */
#include "ui/screens/lobby_screen.h"

#include "core/text_id.h"
#include "net/session_slots.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/net_screen_session.h"
#include "ui/screens/screen_frame.h"
#include "ui/screens/screen_services.h"
#include "ui/screens/tribe_choice_screen.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/sound_id.h"

namespace {

constexpr int32_t kIconArt = 308;
constexpr int32_t kEnter = 13;
// Indexed by a player's slotNumber minus 1, so Update checks for 1 to 4 before it reads this.
constexpr uint32_t kHumanStyles[4] = {TextColourRed, 0x100, TextColourBlue, TextColourMagenta};

}  // namespace

int32_t LobbyScreen::TribeIconFrame(int32_t race)
{
    // Any race other than the first two gets 10, an unset one included, so there is no result here
    // for drawing nothing.
    return race == RaceId::Cromagnon ? 8 : race == RaceId::Neanderthal ? 9 : 10;
}

int32_t LobbyScreen::ReligionIconFrame(int32_t religion)
{
    // An unknown religion gives -1, which ShowRow must test before it adds 1 and 2 for the other
    // two frames.
    return religion == ReligionId::Earth ? 4 : religion == ReligionId::Sky ? 5 : religion == ReligionId::Death ? 6 : -1;
}

bool LobbyScreen::Create()
{
    ScreenServices& services = GetScreenServices();
    NetScreenSession& session = GetNetScreenSession();
    services.StopMusic();
    if (!UiPanel::Create(PANEL_LOBBY, &kWholeScreenRect, "", 0, 0)) return false;
    style |= kStyleKeepFront;

    const WindowFrame window = MeasureWindowFrame();
    const int32_t dw = window.part[0].width + window.part[1].width;
    const int32_t x0 = (kScreenWidth - dw) / 2;
    const FrameSize f2 = ArtFrameSize(kButtonArt, 2), f8 = ArtFrameSize(kButtonArt, 8),
                    f11 = ArtFrameSize(kButtonArt, 11), f14 = ArtFrameSize(kButtonArt, 14);
    const int32_t lx = x0 + (dw - f2.width) / 2;
    // The list frame is split into seven row heights, of which the header and the four player rows
    // take five. With a frame 210 high, rh is 30 and row 1 runs from 115 to 145.
    const int32_t rh = f2.height / 7;
    auto rowTop = [&](int r) { return 85 + r * rh; };

    const std::array<uint8_t, 4> address = session.OwnAddress();
    const bool hosting = session.Hosting();
    std::string titleText;
    // A host sees its own address in the title, so that it can pass it on; a guest gets a plain
    // title.
    if (session.directConnection == 0) titleText = hosting ? FormatAddressText(ToUnderlying(TextId::InternetLobbyHostTitle), address.data()) : services.Text(ToUnderlying(TextId::InternetLobbyJoinTitle));
    else titleText = hosting ? FormatAddressText(ToUnderlying(TextId::DirectLobbyHostTitle), address.data()) : services.Text(ToUnderlying(TextId::DirectLobbyJoinTitle));
    // The rectangle comes by value because Create wants a pointer to one, and the callers pass
    // temporaries.
    auto label = [&](TextLabel& l, UiRect rect, const std::string& text, uint32_t flags, int32_t font) {
        if (!l.Create(&rect, text.c_str(), this, flags)) return false;
        l.font = font;
        return true;
    };
    if (!label(title, {130, 60, 510, 90}, titleText, 20, 3)) return false;
    if (!listFrame.Create({lx, 80, lx + f2.width, 80 + f2.height}, "", this, 0)) return false;
    listFrame.artId = kButtonArt;
    listFrame.SetFrames(2, 3, 4);
    // Row 0 is the header and has labels but no icons, so icon arrays are indexed by r - 1 while
    // the label arrays use r.
    for (int r = 0; r <= kRows; ++r) {
        const UiRect nameRect{lx + 10, rowTop(r), lx + 140, rowTop(r + 1)};
        const UiRect textRect{lx + 255, rowTop(r), lx + f2.width - 5, rowTop(r + 1)};
        if (!label(names[size_t(r)], nameRect, r == 0 ? services.Text(ToUnderlying(TextId::LobbyNameHeader)) : "", 17, r == 0 ? 2 : 1)) return false;
        if (!label(texts[size_t(r)], textRect, r == 0 ? services.Text(ToUnderlying(TextId::LobbyTextHeader)) : "", 17, r == 0 ? 2 : 1)) return false;
        if (r == 0) continue;
        UiRect tribeRect{lx + 160, rowTop(r), lx + 210, rowTop(r + 1)};
        UiRect religionRect{lx + 215, rowTop(r), lx + 265, rowTop(r + 1)};
        for (auto [icon, rect] : {std::pair{&tribeIcons[size_t(r - 1)], &tribeRect},
                                  std::pair{&religionIcons[size_t(r - 1)], &religionRect}}) {
            if (!icon->Create(rect, this, 0)) return false;
            icon->artId = kIconArt;
            // With -1 as the normal frame the icon draws nothing until ShowRow gives it real
            // frames.
            icon->SetFrames(-1, 0, 1);
        }
    }
    if (!label(tribeHeader, {lx + 145, rowTop(0), lx + 195, rowTop(1)}, services.Text(ToUnderlying(TextId::LobbyTribeHeader)), 20, 2)) return false;
    if (!label(religionHeader, {lx + 200, rowTop(0), lx + 250, rowTop(1)}, services.Text(ToUnderlying(TextId::LobbyReligionHeader)), 20, 2)) return false;

    const int32_t fieldTop = 80 + f2.height;
    if (!textField.Create({lx, fieldTop, lx + f14.width, fieldTop + f14.height}, "", this, 1)) return false;
    textField.artId = kButtonArt;
    textField.SetFrames(14, 15, 16);
    textField.maxLength = 25;
    if (!CreateArtTextButton(buttons[ACTION_SEND], this,
                             {lx + f14.width, fieldTop, lx + f14.width + f8.width, fieldTop + f14.height}, 376, 8, 4))
        return false;
    // Two columns leave three equal gaps. With dw 600 and buttons 150 wide, gap is 100 and the
    // columns start at x0 + 100 and x0 + 350, which leaves 100 on the right.
    const int32_t gap = (dw - 2 * f11.width) / 3;
    const int32_t columns[2] = {x0 + gap, x0 + 2 * gap + f11.width};
    const int32_t rowTops[2] = {fieldTop + f14.height + 3, fieldTop + f14.height + 6 + f11.height};
    static constexpr TextId kTexts[4] = {TextId::Remove, TextId::Add, TextId::Start, TextId::Leave};
    for (int i = 0; i < 4; ++i) {
        const int32_t l = columns[i % 2], t = rowTops[i / 2];
        // The texts must stand in the order of the Action values from ACTION_REMOVE on, since i
        // picks both. Remove and Add form the upper row, Start and Leave the lower.
        if (!CreateArtTextButton(buttons[size_t(ACTION_REMOVE + i)], this, {l, t, l + f11.width, t + f11.height},
                                 ToUnderlying(kTexts[i]), 11, 4))
            return false;
    }
    buttons[ACTION_START].greyed = 1;

    if (!services.LogoLoaded()) services.LoadLogo(-1);
    // Called directly because Update refreshes the rows only when the table or the list has
    // changed, and the first showing must not wait for that.
    RefreshRows();
    Update();
    return true;
}

void LobbyScreen::ShowRow(int row, int32_t slot, const PlayerSlot* player, const char* name, bool icons, bool text)
{
    // RefreshRows counts on this check: it may go on past the fourth row when the table holds more
    // players than there are rows, and those calls are dropped here.
    if (row < 1 || row > kRows) return;
    // Kept even for an open slot, so that the host can select the row and add a player there;
    // closed rows get -1.
    shownSlot[size_t(row)] = slot;
    names[size_t(row)].SetText(name);
    texts[size_t(row)].SetText(text && player ? player->text.c_str() : "");
    ImageButton& tribe = tribeIcons[size_t(row - 1)];
    ImageButton& religion = religionIcons[size_t(row - 1)];
    // Rows are reused for different slots, so the icons of the previous one have to be blanked.
    if (!icons || !player) {
        tribe.SetFrames(-1, 0, 1);
        religion.SetFrames(-1, 0, 1);
        return;
    }
    const int32_t t = TribeIconFrame(player->race);
    tribe.SetFrames(t, t + 1, t + 2);
    const int32_t r = ReligionIconFrame(player->religion);
    if (r < 0) religion.SetFrames(-1, 0, 1);
    else religion.SetFrames(r, r + 1, r + 2);
}

// Fills the rows in passes, with row as the next free one throughout: the host, the other people,
// then computer and open slots, then closed rows. The order is by kind first and slot number
// second, so a slot can move to another row when players come or go.
void LobbyScreen::RefreshRows()
{
    NetScreenSession& session = GetNetScreenSession();
    ScreenServices& services = GetScreenServices();
    const SessionSlotTable& table = session.Slots();
    int row = 1;
    int hostSlot = -1;
    for (int slot = 1; slot <= 8 && hostSlot < 0; ++slot)
        if (table.slots[size_t(slot)].host) hostSlot = slot;
    if (hostSlot > 0) {
        const PlayerSlot& p = table.slots[size_t(hostSlot)];
        ShowRow(row++, hostSlot, &p, p.name.c_str(), true, true);
    }
    for (int slot = 1; slot <= 8; ++slot) {
        const PlayerSlot& p = table.slots[size_t(slot)];
        if (slot == hostSlot || !p.HasPlayer() || p.host) continue;
        ShowRow(row++, slot, &p, p.name.c_str(), true, true);
    }
    const std::string computer = services.Text(ToUnderlying(TextId::DefaultTribeName)), open = services.Text(ToUnderlying(TextId::EmptySlot));
    // row - 1 is the number of rows used so far. With maxClients 3, a host and one guest, row is 3
    // and one more slot is shown; row 4 then falls to the closed loop.
    for (int slot = 1; slot <= 8 && row - 1 < table.maxClients; ++slot) {
        const PlayerSlot& p = table.slots[size_t(slot)];
        if (p.HasPlayer() || slot == hostSlot) continue;
        if (p.computer) ShowRow(row++, slot, &p, computer.c_str(), true, false);
        else ShowRow(row++, slot, nullptr, open.c_str(), false, false);
    }
    const std::string closed = services.Text(ToUnderlying(TextId::ClosedSlot));
    // Overwrites every row left over, so nothing from an earlier table stays visible.
    for (; row <= kRows; ++row) ShowRow(row, -1, nullptr, closed.c_str(), false, false);
}

void LobbyScreen::Update()
{
    NetScreenSession& session = GetNetScreenSession();
    if (session.ListServerRunning()) session.SendKeepAlive();
    const SessionSlotTable& table = session.Slots();
    // Neither flag is cleared here: once the table has come, the rows follow
    // it on every pass.
    if (table.updated || session.ListChanged()) RefreshRows();
    int players = 0;
    for (int row = 1; row <= kRows; ++row) {
        const int32_t slot = shownSlot[size_t(row)];
        // A closed row holds -1 and gives a null slot here, which keeps it black and out of the
        // player count.
        const PlayerSlot* p = slot >= 1 && slot <= 8 ? &table.slots[size_t(slot)] : nullptr;
        uint32_t textStyle = TextColourBlack;
        // The selection comes before the player colour, so a selected row does not show its colour
        // until another is picked.
        if (p && row == selectedRow) textStyle = 0;
        else if (p && p->HasPlayer())
            textStyle = p->slotNumber >= 1 && p->slotNumber <= 4 ? kHumanStyles[p->slotNumber - 1] : TextColourBlack;
        names[size_t(row)].style = int32_t(textStyle);
        // Counts shown slots that have a race and does not ask for a person, so a host with one
        // computer player that has a race reaches the two that Start needs.
        if (p && p->race >= 0) ++players;
    }
    // The host starts the game, sends players away and adds or clears
    // computer players: the server refuses each of them from a guest, so a
    // guest is not offered them.
    const bool hosting = session.Hosting();
    buttons[ACTION_START].greyed = hosting && players > 1 ? 0 : 1;
    buttons[ACTION_REMOVE].greyed = hosting ? 0 : 1;
    buttons[ACTION_ADD].greyed = hosting ? 0 : 1;
}

int32_t LobbyScreen::DoAction(int32_t action)
{
    NetScreenSession& session = GetNetScreenSession();
    const SessionSlotTable& table = session.Slots();
    // The selection is a row, not a slot. It is translated at the moment of the action, so the
    // action applies to the slot the row shows now.
    const int32_t s = selectedRow >= 1 && selectedRow <= kRows ? shownSlot[size_t(selectedRow)] : -1;
    const PlayerSlot* slot = s >= 1 && s <= 8 ? &table.slots[size_t(s)] : nullptr;
    PanelManager* panels = PanelManager::Get();
    switch (action) {
    case ACTION_SEND:
        // An empty line is not sent, but the field is cleared either way.
        if (textField.Length() > 0) session.SendSlotText(textField.GetText());
        textField.SetText("");
        return kNotHandled;
    case ACTION_REMOVE:
        // The host's own slot cannot be removed. A computer slot is cleared by a slot request,
        // while a slot with a person in it goes through RemoveSlotPlayer.
        if (slot && !slot->host && session.Hosting()) {
            if (slot->computer && !slot->HasPlayer()) session.RequestSlot(s, 255, 255);
            else session.RemoveSlotPlayer(s);
            return kNotHandled;
        }
        break;
    case ACTION_ADD:
        // Only a person blocks Add: a slot held by a computer player passes this test too, so its
        // tribe can be chosen again.
        if (slot && !slot->HasPlayer() && session.Hosting()) {
            UiPanel* panel = panels ? panels->OpenPanel(PANEL_TRIBE_CHOICE) : nullptr;
            // The choice screen has to be told which slot it fills, as the selection is lost when
            // the lobby closes.
            if (auto* choice = dynamic_cast<TribeChoiceScreen*>(panel)) choice->targetSlot = s;
            return kClosePanel;
        }
        // Add needs a row to fill: without one it would do nothing at all,
        // so the host is told which rows it takes.
        if (session.Hosting() && panels)
            panels->OpenPanel(PANEL_MESSAGE_BOX, &kCentredDialogRect,
                              GetScreenServices().Text(ToUnderlying(TextId::AddNeedsOpenRow)).c_str());
        break;
    case ACTION_START:
        // Hosting is checked again here, so a guest who gets this far only causes an Update.
        if (!session.Hosting()) break;
        session.QueueGameStarted();
        session.SendStartRequest();
        session.SendLobbyStart();
        return kClosePanel;
    // The lobby stays open behind the question; the dialog carries out the leaving.
    case ACTION_LEAVE: OpenLeaveNetworkDialog(); return kNotHandled;
    default:
        // Row actions carry the row number, so 103 selects row 3. ACTION_FRAME also ends up here
        // and selects nothing.
        if (action > ACTION_ROW && action <= ACTION_ROW + kRows) selectedRow = action - ACTION_ROW;
        break;
    }
    Update();
    return kNotHandled;
}

void LobbyScreen::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    Update();
    DrawScreenBackdrop(surface);
    auto draw = [&](UiControl& c) { c.Draw(surface, kNoPointer, kNoPointer, 0); };
    for (TextLabel& l : names) draw(l);
    draw(tribeHeader);
    draw(religionHeader);
    for (TextLabel& l : texts) draw(l);
    draw(title);
    for (ImageButton& i : tribeIcons) draw(i);
    for (ImageButton& i : religionIcons) draw(i);
    draw(textField);
    for (TextButton& b : buttons) draw(b);
    draw(listFrame);
}

int32_t LobbyScreen::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    int32_t result = kNotHandled;
    // Starts at 1 so that a click on the header does not select anything.
    for (int row = 1; row <= kRows; ++row) {
        if (!ControlHit(&names[size_t(row)], x, y)) continue;
        result = DoAction(ACTION_ROW + row);
        break;
    }
    // The order must match the Action values 0 to 5, because the index is passed to DoAction as it
    // is.
    UiControl* acting[6] = {&buttons[0], &buttons[1], &buttons[2], &buttons[3], &buttons[4], &listFrame};
    for (int32_t i = 0; i < 6; ++i) {
        if (!ControlHit(acting[i], x, y)) continue;
        GetScreenServices().PlaySound(ToUnderlying(SoundId::ButtonPress1));
        // Replaces the result of a row hit. That loses nothing, as selecting a row gives
        // kNotHandled.
        result = DoAction(i);
        break;
    }
    // Not run once the lobby is closing, since there are no more rows to keep current.
    if (result != kClosePanel) Update();
    return result;
}

int32_t LobbyScreen::OnLButtonDown(int32_t x, int32_t y, uint8_t outside)
{
    if (outside) return kNotHandled;
    OnMouseMove(x, y);
    if (textField.HitTest(x, y)) textField.SetCaretFromPoint(x, y);
    return kNotHandled;
}

int32_t LobbyScreen::OnKey(int32_t key, int32_t, int32_t, uint8_t)
{
    // A key the field takes ends here. Enter sends the line only when the field did not take it,
    // because the pointer is elsewhere or the field refused it.
    if (textField.hover && !textField.greyed && textField.OnKey(key)) return kNotHandled;
    if (key == kEnter) DoAction(ACTION_SEND);
    Update();
    return kNotHandled;
}

void LobbyScreen::OnMouseMove(int32_t x, int32_t y)
{
    // A greyed control loses its hover flag at once, even with the pointer still on it.
    auto focus = [&](UiControl& c) { c.hover = !c.greyed && c.HitTest(x, y) ? 1 : 0; };
    for (int row = 1; row <= kRows; ++row) focus(names[size_t(row)]);
    focus(textField);
    for (TextButton& b : buttons) focus(b);
}
