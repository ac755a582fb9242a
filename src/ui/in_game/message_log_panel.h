// The message log (panel type 21): the one-line strip below the world view
// that shows the newest game message (chat from other players, map events
// with a position, system notices, short resource notices). Two arrows page
// back through older messages, an icon shows the message's kind (for chat,
// the sender's colour), and a click on the icon centres the view on a map
// message or starts a reply to a chat line. In a network game the same line
// is the chat entry: the player types there and sends with Enter, or with
// F1..F8 to one player.
//
// Threads: messages come from the game thread (simulation events) and the
// window thread (received chat, clicks); the game thread refreshes every
// tick; drawing, clicks and keys run on the window thread. The list and the
// current entry have a lock of their own, the innermost of all (nothing else
// is taken or called while it is held); the controls are written only under
// the panel manager's lock, and take copies of the texts.
#pragma once

#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/ui_control.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Message kinds.
enum GameMessageKind : int32_t {
    MESSAGE_CHAT = 0,
    MESSAGE_MAP = 1,
    MESSAGE_HINT = 2,
    MESSAGE_SYSTEM = 3,
    MESSAGE_NOTICE = 4,
};

// One log entry.
struct GameMessage {
    int32_t kind = -1;
    std::string text;
    int32_t value = -1;  // chat: the sender's player index
    int32_t column = -1, row = -1;
    int32_t extra = -1;
    bool transient = false;  // removed when a newer message arrives
    bool alert = false;      // the warning that the local tribe is under attack
};

class MessageLogPanel : public UiPanel {
public:
    static constexpr int32_t kArrowArt = 313;
    static constexpr int32_t kPlayerIconArt = 309;
    static constexpr int32_t kKindIconArt = 311;
    // The chat line takes at most this many characters (a terminated text
    // in the message's 200-byte field).
    static constexpr int32_t kMaxChatCharacters = 199;
    // How long an attack warning holds the line, in milliseconds: time to
    // read it and to click its icon to look at the place struck.
    static constexpr uint32_t kAlertHoldMs = 5000;

    MessageLogPanel();
    ~MessageLogPanel() override;

    // Panel and controls at (184, 464)-(624, 480); false when a control
    // cannot be made.
    bool Init();

    // ---- adding (any thread) ----
    void AddChatMessage(const std::string& text, int32_t sender);
    void AddMapMessage(const std::string& text, int32_t column, int32_t row);
    void AddHintMessage(const std::string& text, int32_t extra);
    void AddSystemMessage(const std::string& text);
    void AddNoticeMessage(const std::string& text);
    // The warning that the local tribe is under attack, a map event at the
    // hex struck. It ends browsing, and the line shows it for kAlertHoldMs
    // whatever lines follow (the log keeps them all, in order); a step with
    // an arrow ends the hold.
    void AddAlertMessage(const std::string& text, int32_t column, int32_t row);
    void AddMessage(int32_t kind, const std::string& text, int32_t value, int32_t column, int32_t row, int32_t extra,
                    bool alert = false);

    // Shows the current message (or the one being typed) in the icon and the
    // line. Game thread every tick, and after every change.
    bool Refresh() override;
    // Network games: opens the chat line to `target`.
    void OpenChatLine(int32_t target);
    // Network games: sends the typed line to `target` (or the stored chat
    // target when negative); the local player's own index means everybody.
    void SendChatLine(int32_t target);
    // Back to the newest message, the line emptied and closed.
    void ResetView(bool capture);
    void ClearMessages();

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDblClk(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    // While the chat line is open it types every key it is given.
    bool TakesTyping() const override;

    // ---- state ----
    bool ChatActive() const { return chatLine && chatLine->hover != 0; }
    // Copies of the entries, newest first.
    std::vector<GameMessage> Messages() const;
    // The entry shown (a copy): an attack warning while it holds the line,
    // otherwise the current entry; kind -1 when the log is empty.
    GameMessage Shown() const;
    int32_t chatTarget = 0;

    std::unique_ptr<EditBox> chatLine;
    std::unique_ptr<ImageButton> kindIcon;
    std::unique_ptr<UiControl> olderArrow;
    std::unique_ptr<UiControl> newerArrow;

private:
    using Entry = std::list<GameMessage>::iterator;
    bool NetworkGame() const;
    void SetChatActive(bool on);
    // Steps the current entry toward older (newer) messages.
    void Step(bool older);
    // The shown entry; the caller holds listLock_.
    Entry ShownEntry();
    // Whether an attack warning holds the line at `now`; the caller holds
    // listLock_.
    bool AlertHolds(uint32_t now) const;
    // Ends a hold whose time is up, so that the line shows the current
    // entry again; true when it ended one.
    bool ReleaseSpentAlert();
    // Deletes an entry, letting go of what points at it; the caller holds
    // listLock_.
    Entry Erase(Entry it);

    mutable std::mutex listLock_;
    std::list<GameMessage> messages_;  // newest first
    Entry current_;                    // messages_.end(): the newest
    uint32_t browseTime_ = 0;
    uint32_t lastMessageTime_ = 0;
    // The attack warning that holds the line (a copy: the log may drop a
    // transient one), its entry while the log keeps it, and when it came.
    bool holdingAlert_ = false;
    GameMessage heldAlert_;
    Entry heldEntry_;
    uint32_t alertTime_ = 0;
};

// The open message log of the panel manager, or null. Take the manager's lock.
MessageLogPanel* FindMessageLog();

// The log's line for an alliance of `tribe` with `other` that began
// (`allied`) or ended, worded for the machine of `localPlayer`: to the tribe
// that acted it names the other tribe, to the other tribe the one that
// acted, and to anyone else both.
std::string AllianceChangeText(int32_t tribe, int32_t other, bool allied, int32_t localPlayer);
