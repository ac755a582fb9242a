/*
 * Runs the one-line message log: a list of messages with the newest at the front, one of which is
 * shown beside an icon of its kind, in an edit box that also serves for typing chat. The Add
 * methods filter by the player's settings and pass through AddMessage, which stores, trims and
 * then calls Refresh. Refresh copies the message picked by Shown into the controls, and Draw
 * paints them when a redraw is due. Arrow clicks move current_ through the list. Controls are
 * changed under ControlLock, the list under listLock_, which is taken second and released before
 * Refresh is called.
 */
#include "ui/in_game/message_log_panel.h"

#include "core/text_id.h"
#include "core/text_table.h"
#include "net/game_messages.h"
#include "render/display_manager.h"
#include "ui/in_game/in_game_services.h"
#include "ui/screens/screen_frame.h"
#include "ui/side_bar/page_services.h"
#include "ui/side_bar/side_bar_page.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/ui_art.h"
#include "world/gamestate.h"

#include <algorithm>

namespace {

// 440 pixels wide and 16 high; the controls made in Init are placed relative to its corner.
constexpr UiRect kLogRect{184, 464, 624, 480};
constexpr uint32_t kChatLineFlags = 0x31;
// A step with an arrow holds the view for this long against new messages.
constexpr uint32_t kBrowseHoldMs = 10000;
// After this long without messages the line is blanked.
constexpr uint32_t kBlankAfterMs = 30000;
constexpr int32_t kBackgroundFrame = 3;
constexpr size_t kLogRegion = 4;
constexpr int32_t kEnter = 13;
constexpr int32_t kF1 = 112, kF8 = 119;

// The player icon's frame by chat sender.
int32_t SenderFrame(int32_t sender)
{
    // Refresh passes 0 here when there is no game state; like every sender outside 1 to 7 it gets
    // frame 4.
    switch (sender) {
    case 1: return 7;
    case 2: return 5;
    case 3: return 6;
    case 4: return 0;
    case 5: return 1;
    case 6: return 3;
    case 7: return 2;
    default: return 4;
    }
}

// Controls are written under the panel manager's lock, the list's own lock
// is taken inside it.
using ControlLock = PageRefreshLock;

}  // namespace

// For current_ the end of the list means "follow the newest message"; for heldEntry_ it means that
// no list entry stands for a held warning.
MessageLogPanel::MessageLogPanel() : current_(messages_.end()), heldEntry_(messages_.end()) {}

MessageLogPanel::~MessageLogPanel()
{
    std::lock_guard<std::mutex> lock(listLock_);
    messages_.clear();
}

bool MessageLogPanel::Init()
{
    if (!UiPanel::Create(PANEL_MESSAGE_LOG, &kLogRect, nullptr, kStyleNeverFront, 0)) return false;
    UiArt& art = GetUiArt();
    const FrameRect arrow = art.GetFrameRect(kArrowArt, 0);
    olderArrow = std::make_unique<UiControl>();
    newerArrow = std::make_unique<UiControl>();
    // The two arrows are stacked, the older one above the newer, and the icon and the text line
    // start to the right of them.
    if (!olderArrow->Create(CONTROL_ICON, UiRect{0, 0, arrow.width, arrow.height}, this, 0) ||
        !newerArrow->Create(CONTROL_ICON, UiRect{0, arrow.height, arrow.width, 2 * arrow.height}, this, 0))
        return false;
    olderArrow->artId = newerArrow->artId = kArrowArt;
    olderArrow->SetFrames(0, 1, 2);
    newerArrow->SetFrames(3, 4, 5);
    const int32_t iconLeft = arrow.width + 2;
    const int32_t iconRight = iconLeft + art.GetFrameRect(kKindIconArt, 0).width;
    kindIcon = std::make_unique<ImageButton>();
    const UiRect iconRect{iconLeft, 0, iconRight, bottom - top};
    if (!kindIcon->Create(&iconRect, this, 0)) return false;
    kindIcon->artId = kKindIconArt;
    kindIcon->normalFrame = -1;
    kindIcon->hidden = 1;
    chatLine = std::make_unique<EditBox>();
    if (!chatLine->Create(UiRect{iconRight + 2, 0, right - left, bottom - top}, GetText(ToUnderlying(TextId::Placeholder)), this,
                          kChatLineFlags))
        return false;
    // The typed text leaves room for its end in the message's field.
    chatLine->maxLength = kMaxChatCharacters;
    // SetChatActive sets this same field to 1 when typing starts, so the log opens with the line
    // showing messages.
    chatLine->hover = 0;
    return true;
}

bool MessageLogPanel::NetworkGame() const
{
    return !GetInGameServices().SingleMachine();
}

// ---- adding ----

void MessageLogPanel::AddChatMessage(const std::string& text, int32_t sender)
{
    // Chat is dropped outside a network game. The sender travels in the message's value, where
    // Refresh finds it for the icon and OnLButtonUp for a reply.
    if (!NetworkGame() || GetInGameServices().MessageSettings().showType[MESSAGE_CHAT] == 0) return;
    AddMessage(MESSAGE_CHAT, text, sender, -1, -1, -1);
}

void MessageLogPanel::AddMapMessage(const std::string& text, int32_t column, int32_t row)
{
    if (GetInGameServices().MessageSettings().showType[MESSAGE_MAP] == 0) return;
    AddMessage(MESSAGE_MAP, text, -1, column, row, -1);
}

void MessageLogPanel::AddHintMessage(const std::string& text, int32_t extra)
{
    const MessageLogSettings settings = GetInGameServices().MessageSettings();
    // Hints have two switches, and either one alone keeps them out of the log.
    if (!settings.autoHelp || settings.showType[MESSAGE_HINT] == 0) return;
    AddMessage(MESSAGE_HINT, text, -1, -1, -1, extra);
}

void MessageLogPanel::AddSystemMessage(const std::string& text)
{
    AddMessage(MESSAGE_SYSTEM, text, -1, -1, -1, -1);
}

void MessageLogPanel::AddNoticeMessage(const std::string& text)
{
    if (GetInGameServices().MessageSettings().showType[MESSAGE_MAP] == 0) return;
    AddMessage(MESSAGE_NOTICE, text, -1, -1, -1, -1);
}

void MessageLogPanel::AddAlertMessage(const std::string& text, int32_t column, int32_t row)
{
    if (GetInGameServices().MessageSettings().showType[MESSAGE_MAP] == 0) return;
    // A warning is stored as a map event, so a click on its icon moves the view to its hex; only
    // the last argument makes the line hold it.
    AddMessage(MESSAGE_MAP, text, -1, column, row, -1, true);
}

// Stores one message and brings the line up to date. The order matters: the entry goes in first,
// the view is reset next, the time is stamped after that, and old entries are trimmed before
// Refresh picks what to show.
void MessageLogPanel::AddMessage(int32_t kind, const std::string& text, int32_t value, int32_t column, int32_t row,
                                 int32_t extra, bool alert)
{
    InGameServices& services = GetInGameServices();
    // The range check must come before kind is used as an index into showType.
    if (kind < MESSAGE_CHAT || kind > MESSAGE_NOTICE || !services.ControllerExists()) return;
    const MessageLogSettings settings = services.MessageSettings();
    // System messages are always kept; notices are gated with the map events
    // and never stay.
    int32_t show = 1;
    if (kind == MESSAGE_NOTICE) show = settings.showType[MESSAGE_MAP] == 0 ? 0 : 2;
    else if (kind != MESSAGE_SYSTEM) show = settings.showType[kind];
    if (show == 0) return;
    const uint32_t now = services.Now();

    // Held to the end of the method, so the line is not changed by another holder between the
    // steps. ResetView and Refresh take the same lock again inside it, so it has to allow nesting.
    ControlLock controls;
    {
        std::lock_guard<std::mutex> lock(listLock_);
        GameMessage message;
        message.kind = kind;
        message.text = text;
        message.value = value;
        message.column = column;
        message.row = row;
        message.extra = extra;
        // A setting of 2 makes the message transient: it stays in the list only until the next one
        // is added.
        message.transient = show != 1;
        message.alert = alert;
        messages_.push_front(std::move(message));
        if (alert) {
            // The line keeps the warning a while: the blow that raises it
            // may kill at once, and its death line must not wipe it unread.
            holdingAlert_ = true;
            // A copy, so that the warning can still be shown after its entry has been trimmed from
            // the list; Erase then sets heldEntry_ back to the end.
            heldAlert_ = messages_.front();
            heldEntry_ = messages_.begin();
            alertTime_ = now;
        }
    }
    // A new message brings the log back to the newest one, unless the player
    // stepped with an arrow lately; a warning ends browsing all the same. A
    // line being typed stays open with its text.
    if (!ChatActive() && (alert || browseTime_ == 0 || now - browseTime_ > kBrowseHoldMs)) ResetView(false);
    // Stamped after ResetView, which sets the time to 0. Since 0 means that no blanking is due, a
    // clock reading of 0 is stored as 1.
    lastMessageTime_ = now == 0 ? 1 : now;
    {
        std::lock_guard<std::mutex> lock(listLock_);
        // Only the newest may be transient.
        for (auto it = std::next(messages_.begin()); it != messages_.end();) {
            if (!it->transient) {
                ++it;
                continue;
            }
            it = Erase(it);
        }
        // The oldest entries go first, kept or transient, never the new one.
        const size_t limit = size_t(std::max(settings.maxMessages, 0));
        while (messages_.size() > limit && messages_.size() > 1) Erase(std::prev(messages_.end()));
    }
    // Called with listLock_ released, because ReleaseSpentAlert and Shown each lock it and a
    // std::mutex cannot be locked twice by one thread.
    Refresh();
    SetNeedsRedraw(1);
}

// ---- showing ----

MessageLogPanel::Entry MessageLogPanel::ShownEntry()
{
    return current_ != messages_.end() ? current_ : messages_.begin();
}

// Entries that may be browsed or held are removed through here: current_ and heldEntry_ must let
// go of the entry first, or they would point at freed memory. The caller holds listLock_.
MessageLogPanel::Entry MessageLogPanel::Erase(Entry it)
{
    if (it == current_) current_ = messages_.end();
    if (it == heldEntry_) heldEntry_ = messages_.end();
    return messages_.erase(it);
}

// Reads the hold without locking, so the caller must hold listLock_.
bool MessageLogPanel::AlertHolds(uint32_t now) const
{
    return holdingAlert_ && now - alertTime_ < kAlertHoldMs;
}

// Ends a warning whose time is up and returns true just once for it, so that the caller redraws
// once. It locks the list itself and must not be called with listLock_ held.
bool MessageLogPanel::ReleaseSpentAlert()
{
    const uint32_t now = GetInGameServices().Now();
    std::lock_guard<std::mutex> lock(listLock_);
    if (!holdingAlert_ || AlertHolds(now)) return false;
    holdingAlert_ = false;
    heldEntry_ = messages_.end();
    return true;
}

std::vector<GameMessage> MessageLogPanel::Messages() const
{
    std::lock_guard<std::mutex> lock(listLock_);
    return {messages_.begin(), messages_.end()};
}

// Picks the message for the line: a warning still being held comes first, then the entry the
// player browsed to, then the newest. The result is a copy, valid after the lock is gone.
GameMessage MessageLogPanel::Shown() const
{
    const uint32_t now = GetInGameServices().Now();
    std::lock_guard<std::mutex> lock(listLock_);
    if (AlertHolds(now)) return heldAlert_;
    if (messages_.empty()) return {};
    return current_ != messages_.end() ? *current_ : messages_.front();
}

// Makes the icon and the text line match Shown(). While the player types, the icon is that of the
// local player and the typed text is left alone. Returns false until Init has made both controls.
bool MessageLogPanel::Refresh()
{
    if (!chatLine || !kindIcon) return false;
    ControlLock controls;
    if (ReleaseSpentAlert()) SetNeedsRedraw(1);
    const GameMessage shown = Shown();
    const bool typing = ChatActive();
    if (shown.kind < 0) {
        kindIcon->hidden = 1;
        if (!typing) chatLine->SetText("");
        return true;
    }
    int32_t kind = shown.kind, value = shown.value;
    if (typing) {
        const Gamestate* state = GetGamestate();
        kind = MESSAGE_CHAT;
        value = state ? state->localPlayer : 0;
    }
    int32_t art = kKindIconArt, frame = 0;
    switch (kind) {
    case MESSAGE_CHAT: art = kPlayerIconArt, frame = SenderFrame(value); break;
    case MESSAGE_MAP: frame = 0; break;
    case MESSAGE_HINT: frame = 2; break;
    case MESSAGE_SYSTEM: frame = 1; break;
    default: break;
    }
    // A notice has no icon of its own, so the frame left at 0 by the switch is not seen.
    kindIcon->hidden = kind == MESSAGE_NOTICE ? 1 : 0;
    kindIcon->artId = art;
    kindIcon->SetFrames(frame, frame + 1, frame + 2);
    kindIcon->needsRedraw = 1;
    if (!typing) {
        // A text longer than the line takes is cut, never refused.
        chatLine->SetText(shown.text.substr(0, size_t(std::max(chatLine->maxLength - 1, 0))).c_str());
    }
    return true;
}

void MessageLogPanel::SetChatActive(bool on)
{
    if (!chatLine) return;
    chatLine->hover = on ? 1 : 0;
    // While typing the line takes the keys alone.
    if (PanelManager* panels = PanelManager::Get()) {
        if (on) panels->SetCapturedPanel(this);
        else if (panels->GetCapturedPanel() == this) panels->SetCapturedPanel(nullptr);
    }
}

// Goes back to following the newest message and ends typing, discarding the typed text. The line
// is left empty without an icon; a caller that wants a message shown calls Refresh afterwards.
void MessageLogPanel::ResetView(bool capture)
{
    ControlLock controls;
    {
        std::lock_guard<std::mutex> lock(listLock_);
        current_ = messages_.end();
    }
    browseTime_ = 0;
    if (kindIcon) kindIcon->hidden = 1;
    if (chatLine) {
        chatLine->SetText("");
        chatLine->SetCaret(0);
    }
    SetChatActive(false);
    (void)capture;
    SetNeedsRedraw(1);
    // Switches the blanking timer off until the next message is added.
    lastMessageTime_ = 0;
}

void MessageLogPanel::ClearMessages()
{
    {
        std::lock_guard<std::mutex> lock(listLock_);
        messages_.clear();
        current_ = messages_.end();
        holdingAlert_ = false;
        heldEntry_ = messages_.end();
    }
    browseTime_ = 0;
    // Refresh leaves typed text in place, so clearing the log does not disturb a chat line being
    // written.
    Refresh();
    SetNeedsRedraw(1);
}

void MessageLogPanel::OpenChatLine(int32_t target)
{
    if (!NetworkGame() || !chatLine) return;
    ControlLock controls;
    chatTarget = target;
    // When the line is already open only the addressee changes; a reset would wipe what has been
    // typed.
    if (!ChatActive()) ResetView(true);
    SetChatActive(true);
    Refresh();
}

void MessageLogPanel::SendChatLine(int32_t target)
{
    if (!NetworkGame() || !chatLine) return;
    const Gamestate* state = GetGamestate();
    const int32_t local = state ? state->localPlayer : 0;
    // A target of 0 or more overrides the stored one, and the player's own number is turned into
    // 0. With local player 3 and chatTarget 3, a call with -1 sends to 0.
    int32_t addressee = target >= 0 ? target : chatTarget;
    if (addressee == local) addressee = 0;
    chatTarget = 0;
    // Read before the Refresh below, which may replace the line's text with the shown message.
    const std::string text = chatLine->GetText();
    if (addressee < 0 || text.empty()) return;
    ChatMessage chat;
    chat.sender = local;
    chat.recipient = addressee;
    chat.text = text.substr(0, size_t(kMaxChatCharacters));
    GetPageServices().SendGameMessage(BuildGameMessage(chat, 0));
    Refresh();
    SetNeedsRedraw(1);
}

// Moves current_ by one entry; the caller then calls Refresh to show it. Stepping past the oldest
// or the newest entry changes nothing and does not renew the browse time.
void MessageLogPanel::Step(bool older)
{
    const uint32_t now = GetInGameServices().Now();
    std::lock_guard<std::mutex> lock(listLock_);
    if (holdingAlert_) {
        // Browsing ends the hold, and starts from the warning the line
        // showed (from the newest when the log no longer keeps it).
        if (AlertHolds(now)) current_ = heldEntry_;
        holdingAlert_ = false;
        heldEntry_ = messages_.end();
    }
    if (messages_.empty()) return;
    if (older) {
        // The end stands for the newest entry, which is already on the line, so one step older is
        // the second entry. With a single message this is the end again, and the view stays where
        // it was.
        if (current_ == messages_.end()) current_ = std::next(messages_.begin());
        else if (std::next(current_) != messages_.end()) ++current_;
        else return;
    } else {
        if (current_ == messages_.end() || current_ == messages_.begin()) return;
        --current_;
    }
    // Starts the hold against new messages, with 0 reserved for "not browsing". After a step at
    // 5000, an ordinary message at 12000 leaves the view alone, while one at 15001 brings it back
    // to the newest.
    browseTime_ = now == 0 ? 1 : now;
}

// ---- drawing and input ----

void MessageLogPanel::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    const uint32_t now = GetInGameServices().Now();
    // The line is blanked by adding an empty notice as the newest message. Kept messages stay
    // behind it for the arrows, and the next message removes it. This comes before the redraw
    // test, since adding it asks for a redraw.
    if (lastMessageTime_ != 0 && now - lastMessageTime_ > kBlankAfterMs) AddNoticeMessage("");
    // A warning whose time is up gives the line back, paused game or not.
    if (ReleaseSpentAlert()) {
        Refresh();
        SetNeedsRedraw(1);
    }
    if (!NeedsRedraw()) return;
    // Cleared before painting, so that a request made meanwhile is kept for the next draw.
    UiPanel::SetNeedsRedraw(0);
    if (DisplayManager* display = DisplayManager::Get()) display->regionPresentRequests[kLogRegion] = 1;
    UiArt& art = GetUiArt();
    const FrameRect frame = art.GetFrameRect(kSideBarArt, kBackgroundFrame);
    const UiRect clip{left, top, right + 1, bottom};
    // The frame is aligned by its lower edge with the panel, and the clip cuts off whatever rises
    // above the strip.
    art.DrawFrameClipped(surface, kSideBarArt, kBackgroundFrame, FrameColours::Own, left, bottom - frame.height, &clip);
    for (UiControl* control : {static_cast<UiControl*>(chatLine.get()), static_cast<UiControl*>(kindIcon.get()),
                               olderArrow.get(), newerArrow.get()})
        if (control) control->Draw(surface, -1, -1, 0);
}

int32_t MessageLogPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t)
{
    // Init makes the chat line last, so once it exists the arrows and the icon do too.
    if (!chatLine) return kNotHandled;
    // The press on the line has just opened it for typing; without this return the release would
    // close it again at once.
    if (NetworkGame() && chatLine->HitTest(x, y)) return kNotHandled;
    if (ChatActive()) ResetView(true);
    if (olderArrow->HitTest(x, y) || newerArrow->HitTest(x, y)) {
        Step(olderArrow->HitTest(x, y));
        Refresh();
        SetNeedsRedraw(1);
    } else if (kindIcon->HitTest(x, y)) {
        const GameMessage shown = Shown();
        if (shown.kind == MESSAGE_CHAT) {
            // A click on a chat icon opens a reply to its sender. ResetView clears the line but
            // leaves chatTarget as set here.
            chatTarget = shown.value;
            ResetView(true);
            SetChatActive(true);
            // Only a column and row that are both -1 mean "no place".
            Refresh();
        } else if (shown.kind == MESSAGE_MAP && !(shown.column == -1 && shown.row == -1)) {
            GetInGameServices().CentreViewOnHexAt(shown.column, shown.row);
        }
    }
    return kNotHandled;
}

int32_t MessageLogPanel::OnLButtonDown(int32_t x, int32_t y, uint8_t)
{
    if (!NetworkGame() || !chatLine) return kNotHandled;
    PanelManager* panels = PanelManager::Get();
    if (panels) {
        // The tribe list lies over the line's right end.
        UiPanel* tribes = panels->GetTribeList();
        if (tribes && PanelManager::PointInPanel(tribes, x, y)) return kNotHandled;
    }
    if (chatLine->HitTest(x, y)) {
        // The reset puts the caret at 0, so it has to come before the caret is set from the click.
        if (!ChatActive()) ResetView(true);
        SetChatActive(true);
        chatLine->SetCaretFromPoint(x, y);
        Refresh();
    } else if (ChatActive()) {
        SetChatActive(false);
    }
    SetNeedsRedraw(1);
    return kNotHandled;
}

int32_t MessageLogPanel::OnLButtonDblClk(int32_t, int32_t, uint8_t)
{
    return kNotHandled;
}

int32_t MessageLogPanel::OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn)
{
    if (NetworkGame() && ChatActive()) {
        chatLine->OnKey(key);
        if (key == kEnter) {
            // Typing ends first, the text is sent next and the line is cleared last: ending typing
            // keeps the text, whereas ResetView would wipe it before SendChatLine could read it.
            SetChatActive(false);
            SendChatLine(-1);
            ResetView(true);
        } else if (key >= kF1 && key <= kF8) {
            // F1 to F8 send the line to players 1 to 8: F3 is key 114, and 114 - 111 = 3. Only a
            // tribe played by a human is accepted.
            chatTarget = key - (kF1 - 1);
            const Gamestate* state = GetGamestate();
            if (state && state->humanPlayer[chatTarget]) {
                SetChatActive(false);
                SendChatLine(-1);
                ResetView(true);
            } else {
                chatTarget = -1;
            }
        }
        SetNeedsRedraw(1);
    }
    // The key is passed to the base class as well, even when the chat line has used it.
    return UiPanel::OnKey(key, x, y, passOn);
}

bool MessageLogPanel::TakesTyping() const
{
    return NetworkGame() && ChatActive();
}

MessageLogPanel* FindMessageLog()
{
    PanelManager* panels = PanelManager::Get();
    // Null when there is no panel manager or when the panel it returns is not a MessageLogPanel,
    // so callers must test the result.
    return panels ? dynamic_cast<MessageLogPanel*>(panels->GetMessageLog()) : nullptr;
}

// Words the news from the local player's side. With local player 2, tribe 2 and other 5 give the
// "by you" text naming 5, tribe 5 and other 2 the "with you" text naming 5, and tribes 3 and 5 the
// text naming both.
std::string AllianceChangeText(int32_t tribe, int32_t other, bool allied, int32_t localPlayer)
{
    const TextId byYou = allied ? TextId::AllianceMade : TextId::AllianceEnded;
    const TextId withYou = allied ? TextId::AllianceMadeWithYou : TextId::AllianceEndedWithYou;
    const TextId between = allied ? TextId::AllianceMadeBetween : TextId::AllianceEndedBetween;
    if (tribe == localPlayer) return FormatTextChecked(ToUnderlying(byYou), {int64_t(other)});
    // The local tribe is the one allied with: the tribe that acted is news.
    if (other == localPlayer) return FormatTextChecked(ToUnderlying(withYou), {int64_t(tribe)});
    return FormatTextChecked(ToUnderlying(between), {int64_t(tribe), int64_t(other)});
}
