// The message log and chat: which messages it keeps (gating, purge of
// transient ones, trim to the limit), browsing, blanking, the icons, the chat
// line's bytes on the wire and its keys, messages arriving while the window
// thread draws; and the hint dialog.
#include "in_game_fixture.h"

#include "net/game_messages.h"
#include "ui/toolkit/ui_art.h"
#include "world/sound_id.h"
#include <algorithm>
#include <array>
#include <functional>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

class MessageLogTest : public InGameTest {
protected:
    // A log that did not open stops the case before its body.
    void SetUp() override
    {
        log = dynamic_cast<MessageLogPanel*>(panels.OpenPanel(PANEL_MESSAGE_LOG));
        ASSERT_NE(log, nullptr);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const GameMessage& m : log->Messages()) texts.push_back(m.text);
        return texts;
    }
    void ClickOlder() { log->OnLButtonUp(log->olderArrow->originX + 1, log->olderArrow->originY + 1, 0); }
    void ClickNewer() { log->OnLButtonUp(log->newerArrow->originX + 1, log->newerArrow->originY + 9, 0); }
    void ClickIcon() { log->OnLButtonUp(log->kindIcon->originX + log->kindIcon->left + 1, log->top + 2, 0); }
    // Types a text into the open chat line, as the keys would.
    void Type(const std::string& text)
    {
        for (char c : text) log->chatLine->InsertChar(c);
    }
    ChatMessage SentChat(size_t index)
    {
        ChatMessage chat;
        EXPECT_LT(index, pages.messages.size());
        if (index < pages.messages.size()) {
            EXPECT_EQ(pages.messages[index].size(), size_t(ChatMessage::kLength));
            EXPECT_TRUE(ParseGameMessage(pages.messages[index], chat));
        }
        return chat;
    }
    void Network()
    {
        inGame.singleMachine = false;
        for (int slot = 1; slot <= 4; ++slot) gs->humanPlayer[slot] = slot != 3;
    }

    MessageLogPanel* log = nullptr;
};

TEST_F(MessageLogTest, ItSitsBelowTheViewWithItsArrowsIconAndLine)
{
    EXPECT_EQ((std::array<int32_t, 4>{log->left, log->top, log->right, log->bottom}),
              (std::array<int32_t, 4>{184, 464, 624, 480}));
    EXPECT_EQ(log->olderArrow->originX + log->olderArrow->left, 184);
    EXPECT_EQ(log->newerArrow->originY + log->newerArrow->top, 472);
    EXPECT_EQ(log->kindIcon->left, 10);
    EXPECT_EQ(log->chatLine->left, 28);
    EXPECT_EQ(log->chatLine->right, 440);
    EXPECT_FALSE(log->ChatActive());
    EXPECT_EQ(panels.GetMessageLog(), log);
}

TEST_F(MessageLogTest, SequencesKeepWhatTheSettingsAskAndNeverDropTheNewest)
{
    struct Step {
        char kind;  // m map, s system, n notice, c chat
        const char* text;
    };
    struct Case {
        const char* name;
        std::array<int32_t, 4> showType;
        int32_t maxMessages;
        bool network;
        std::vector<Step> steps;
        std::vector<std::string> kept;  // newest first
    };
    const Case cases[] = {
        {"kept map events", {1, 1, 1, 1}, 20, false, {{'m', "a"}, {'m', "b"}}, {"b", "a"}},
        {"transient map events leave only the newest", {1, 2, 1, 1}, 20, false, {{'m', "a"}, {'m', "b"}}, {"b"}},
        {"a transient one goes when the next comes", {1, 2, 1, 1}, 20, false, {{'m', "a"}, {'s', "b"}, {'s', "c"}},
         {"c", "b"}},
        {"map events switched off", {1, 0, 1, 1}, 20, false, {{'m', "a"}, {'n', "b"}, {'s', "c"}}, {"c"}},
        {"notices never stay", {1, 1, 1, 1}, 20, false, {{'n', "a"}, {'n', "b"}, {'m', "c"}}, {"c"}},
        {"the oldest go past the limit, kept or not", {1, 1, 1, 1}, 3, false,
         {{'m', "a"}, {'s', "b"}, {'m', "c"}, {'m', "d"}, {'n', "e"}}, {"e", "d", "c"}},
        {"a full log still takes a notice", {1, 1, 1, 1}, 2, false, {{'m', "a"}, {'m', "b"}, {'n', "c"}},
         {"c", "b"}},
        {"a limit of 0 keeps only the newest", {1, 1, 1, 1}, 0, false, {{'m', "a"}, {'m', "b"}}, {"b"}},
        {"chat only in a network game", {1, 1, 1, 1}, 20, false, {{'c', "a"}, {'s', "b"}}, {"b"}},
        {"chat in a network game", {1, 1, 1, 1}, 20, true, {{'c', "a"}, {'s', "b"}}, {"b", "a"}},
        {"chat switched off", {0, 1, 1, 1}, 20, true, {{'c', "a"}, {'s', "b"}}, {"b"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        log->ClearMessages();
        for (int i = 0; i < 4; ++i) inGame.settings.showType[i] = k.showType[size_t(i)];
        inGame.settings.maxMessages = k.maxMessages;
        inGame.singleMachine = !k.network;
        for (const Step& s : k.steps) {
            switch (s.kind) {
            case 'm': log->AddMapMessage(s.text, 5, 6); break;
            case 's': log->AddSystemMessage(s.text); break;
            case 'n': log->AddNoticeMessage(s.text); break;
            default: log->AddChatMessage(s.text, 2); break;
            }
        }
        EXPECT_EQ(Texts(), k.kept);
    }
    // Without a game controller nothing is added.
    log->ClearMessages();
    inGame.controller = false;
    log->AddSystemMessage("x");
    EXPECT_TRUE(Texts().empty());
}

// An alliance line names, to each machine, the tribe that is news there:
// the tribe that acted names its partner, the partner the tribe that acted
// (never itself), any other machine both.
TEST_F(MessageLogTest, AnAllianceLineNamesTheOtherTribeToEachMachine)
{
    {
        std::ofstream ini(dir.Path() / "alliance.ini");
        ini << "[Text]\n562=made with %i\n563=%i made one with you\n564=%i made one with %i\n"
               "565=ended with %i\n566=%i ended one with you\n567=%i ended one with %i\n";
    }
    ASSERT_TRUE(LoadTextTableFrom(dir.Path() / "alliance.ini"));
    struct Case {
        int32_t tribe, other;
        bool allied;
        int32_t local;
        const char* line;
    } const cases[] = {
        {1, 2, true, 1, "made with 2"},   {1, 2, true, 2, "1 made one with you"},
        {1, 2, true, 3, "1 made one with 2"}, {3, 4, false, 3, "ended with 4"},
        {3, 4, false, 4, "3 ended one with you"}, {3, 4, false, 1, "3 ended one with 4"},
        {5, 2, true, 2, "5 made one with you"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(AllianceChangeText(c.tribe, c.other, c.allied, c.local), c.line);
    }
}

TEST_F(MessageLogTest, TheArrowsBrowseAndANewMessageReturnsToTheNewestAfterTenSeconds)
{
    for (const char* text : {"a", "b", "c"}) log->AddMapMessage(text, 1, 2);
    EXPECT_EQ(log->chatLine->GetText(), "c");
    ClickOlder();
    EXPECT_EQ(log->chatLine->GetText(), "b");
    ClickOlder();
    ClickOlder();  // no older one: stays
    EXPECT_EQ(log->chatLine->GetText(), "a");
    ClickNewer();
    EXPECT_EQ(log->chatLine->GetText(), "b");
    // Within 10 s of the last step a new message leaves the view alone.
    inGame.now += 10000;
    log->AddMapMessage("d", 1, 2);
    EXPECT_EQ(log->chatLine->GetText(), "b");
    inGame.now += 1;
    log->AddMapMessage("e", 1, 2);
    EXPECT_EQ(log->chatLine->GetText(), "e");
    ClickNewer();  // the newest has no newer one
    EXPECT_EQ(log->chatLine->GetText(), "e");
}

// The warning that the tribe is under attack holds the line for its time
// against the lines that follow it (the blow that raised it may kill at
// once), while the log keeps every line in order; its icon looks at the
// place struck; it ends browsing; an arrow ends the hold and browses from it.
TEST_F(MessageLogTest, AnAttackWarningHoldsTheLineAgainstTheLinesThatFollow)
{
    const uint32_t hold = MessageLogPanel::kAlertHoldMs;
    log->AddMapMessage("hut built", 1, 1);
    log->AddAlertMessage("under attack", 30, 40);
    log->AddMapMessage("woman died", 31, 40);
    log->AddSystemMessage("saved");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"saved", "woman died", "under attack", "hut built"}));
    EXPECT_EQ(log->chatLine->GetText(), "under attack");
    EXPECT_EQ(log->kindIcon->normalFrame, 0) << "the map event's icon";
    ClickIcon();
    EXPECT_EQ(inGame.log, std::vector<std::string>{"centre 30,40"});
    inGame.now += hold - 1;
    log->Refresh();
    EXPECT_EQ(log->chatLine->GetText(), "under attack");
    // Its time up, the line shows the newest again, on the next tick or the
    // next frame of a paused game.
    inGame.now += 1;
    log->SetNeedsRedraw(0);
    log->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_EQ(log->chatLine->GetText(), "saved");
    log->AddAlertMessage("under attack again", 5, 5);
    inGame.now += hold;
    log->Refresh();
    EXPECT_EQ(log->chatLine->GetText(), "under attack again");

    // A warning ends browsing, which held the line against new messages.
    ClickOlder();
    ClickOlder();
    EXPECT_EQ(log->chatLine->GetText(), "woman died");
    log->AddMapMessage("hut burnt", 2, 2);
    EXPECT_EQ(log->chatLine->GetText(), "woman died");
    log->AddAlertMessage("attacked while browsing", 7, 8);
    log->AddMapMessage("man died", 7, 8);
    EXPECT_EQ(log->chatLine->GetText(), "attacked while browsing");
    inGame.now += hold;
    log->Refresh();
    EXPECT_EQ(log->chatLine->GetText(), "man died") << "browsing ended with the warning";
    // An arrow ends the hold and steps on from the warning, either way.
    log->AddAlertMessage("attacked again", 7, 9);
    log->AddMapMessage("boy died", 7, 9);
    ClickOlder();
    EXPECT_EQ(log->chatLine->GetText(), "man died");
    log->AddAlertMessage("and again", 7, 9);
    log->AddMapMessage("girl died", 7, 9);
    ClickNewer();
    EXPECT_EQ(log->chatLine->GetText(), "girl died");

    // Where map events stay only until the next message, the log drops the
    // warning at once, but the line still shows it, and its icon looks there.
    log->ClearMessages();
    inGame.log.clear();
    inGame.settings.showType[MESSAGE_MAP] = 2;
    log->AddAlertMessage("raid", 9, 9);
    log->AddMapMessage("child died", 9, 10);
    EXPECT_EQ(Texts(), std::vector<std::string>{"child died"});
    EXPECT_EQ(log->chatLine->GetText(), "raid");
    ClickIcon();
    EXPECT_EQ(inGame.log, std::vector<std::string>{"centre 9,9"});
    ClickOlder();
    EXPECT_EQ(log->chatLine->GetText(), "child died") << "nothing older to browse to";
}

TEST_F(MessageLogTest, TheIconShowsTheKindAndAClickOnItActs)
{
    inGame.singleMachine = false;
    struct Case {
        const char* name;
        std::function<void()> add;
        int32_t art, frame;
        bool hidden;
    };
    const Case cases[] = {
        {"chat from player 2", [&] { log->AddChatMessage("hi", 2); }, MessageLogPanel::kPlayerIconArt, 5, false},
        {"chat from player 8", [&] { log->AddChatMessage("hi", 8); }, MessageLogPanel::kPlayerIconArt, 4, false},
        {"map event", [&] { log->AddMapMessage("m", 3, 4); }, MessageLogPanel::kKindIconArt, 0, false},
        {"system", [&] { log->AddSystemMessage("s"); }, MessageLogPanel::kKindIconArt, 1, false},
        {"notice", [&] { log->AddNoticeMessage("n"); }, -1, -1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.add();
        EXPECT_EQ(log->kindIcon->hidden, k.hidden ? 1 : 0);
        if (!k.hidden) {
            EXPECT_EQ(log->kindIcon->artId, k.art);
            EXPECT_EQ(log->kindIcon->normalFrame, k.frame);
            EXPECT_EQ(log->kindIcon->highlightFrame, k.frame + 1);
        }
    }
    // A map event centres the view on its hex; one without a place does not.
    log->AddMapMessage("here", 30, 40);
    ClickIcon();
    log->AddMapMessage("nowhere", -1, -1);
    ClickIcon();
    EXPECT_EQ(inGame.log, std::vector<std::string>{"centre 30,40"});
    // A chat line's icon starts a reply to its sender.
    log->AddChatMessage("hello", 4);
    ClickIcon();
    EXPECT_TRUE(log->ChatActive());
    EXPECT_EQ(log->chatTarget, 4);
    EXPECT_EQ(panels.GetCapturedPanel(), log) << "the line takes the keys alone";
}

TEST_F(MessageLogTest, AfterThirtySecondsWithoutMessagesTheLineIsBlanked)
{
    log->AddMapMessage("attack", 1, 1);
    log->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_EQ(log->chatLine->GetText(), "attack");
    inGame.now += 30000;
    log->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_EQ(log->chatLine->GetText(), "attack");
    inGame.now += 1;
    log->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_EQ(log->chatLine->GetText(), "");
    EXPECT_EQ(log->kindIcon->hidden, 1);
    // The blank replaces the one before and keeps the map event.
    inGame.now += 30001;
    log->Draw(-1, -1, 0, nullptr, 0, 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "attack"}));
    // The background and the controls were drawn.
    EXPECT_TRUE(std::any_of(art.drawn.begin(), art.drawn.end(), [&](const FakeArt::Drawn& d) {
        return d.sprite == kSideBarArt && d.frame == 3 && d.x == 184 && d.y == 464;
    }));
}

TEST_F(MessageLogTest, TheChatLineSendsItsBytesToWhomItNames)
{
    Network();
    gs->localPlayer = 1;
    struct Case {
        const char* name;
        int32_t openTo;
        int32_t key;  // 13 Enter, 112.. F1..
        bool sent;
        int32_t recipient;
    };
    const Case cases[] = {
        {"Enter to everybody", 0, 13, true, 0},
        {"Enter to the reply target", 4, 13, true, 4},
        {"F2 to player 2", 0, 113, true, 2},
        {"F1, oneself, means everybody", 0, 112, true, 0},
        {"F3 names a computer player: kept open", 0, 114, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pages.messages.clear();
        log->ResetView(false);
        log->OpenChatLine(k.openTo);
        ASSERT_TRUE(log->ChatActive());
        Type("hello all");
        log->OnKey(k.key, 0, 0, 1);
        ASSERT_EQ(pages.messages.size(), k.sent ? 1u : 0u);
        if (k.sent) {
            const ChatMessage chat = SentChat(0);
            EXPECT_EQ(chat.sender, 1);
            EXPECT_EQ(chat.recipient, k.recipient);
            EXPECT_EQ(chat.text, "hello all");
            EXPECT_FALSE(log->ChatActive());
            EXPECT_EQ(log->chatLine->GetText(), "");
        } else {
            EXPECT_TRUE(log->ChatActive());
            EXPECT_EQ(log->chatTarget, -1);
            EXPECT_EQ(log->chatLine->GetText(), "hello all");
        }
    }
    // An empty line sends nothing; a long one at most 199 characters, ended
    // inside the message's 200-byte field.
    pages.messages.clear();
    log->ResetView(false);
    log->OpenChatLine(0);
    log->OnKey(13, 0, 0, 1);
    EXPECT_TRUE(pages.messages.empty());
    log->OpenChatLine(0);
    Type(std::string(250, 'x'));
    EXPECT_EQ(log->chatLine->Length(), MessageLogPanel::kMaxChatCharacters);
    log->OnKey(13, 0, 0, 1);
    ASSERT_EQ(pages.messages.size(), 1u);
    EXPECT_EQ(SentChat(0).text, std::string(199, 'x'));
    EXPECT_EQ(pages.messages[0][kGameMessageHeaderSize + 8 + 199], 0) << "the text ends inside its field";
    // On a single machine there is no chat.
    inGame.singleMachine = true;
    log->OpenChatLine(0);
    EXPECT_FALSE(log->ChatActive());
}

TEST_F(MessageLogTest, AMessageArrivingWhileTypingKeepsTheLineAndItsText)
{
    Network();
    log->OpenChatLine(0);
    Type("wait for");
    log->AddMapMessage("under attack", 3, 3);
    EXPECT_TRUE(log->ChatActive());
    EXPECT_EQ(log->chatLine->GetText(), "wait for");
    EXPECT_EQ(Texts(), std::vector<std::string>{"under attack"});
    Type(" me");
    log->OnKey(13, 0, 0, 1);
    ASSERT_EQ(pages.messages.size(), 1u);
    EXPECT_EQ(SentChat(0).text, "wait for me");
    log->Refresh();  // the next tick's refresh
    EXPECT_EQ(log->chatLine->GetText(), "under attack");
}

TEST_F(MessageLogTest, MessagesAddedWhileTheWindowThreadDrawsAreNeverTorn)
{
    inGame.settings.maxMessages = 30;
    std::atomic<bool> done{false};
    std::thread game([&] {
        for (int i = 0; i < 400; ++i) {
            if (i % 3 == 0) log->AddNoticeMessage("notice " + std::to_string(i));
            else log->AddMapMessage("event " + std::to_string(i), i, i);
            log->Refresh();
        }
        done = true;
    });
    // The window thread draws and browses under the panel manager's lock,
    // as the frame does, until the game thread is through and at least a
    // few times (on a busy machine the game thread may be through first).
    int draws = 0;
    while (!done || draws < 10) {
        std::lock_guard<RankedMutex> lock(panels.Lock());
        log->SetNeedsRedraw(1);
        log->Draw(-1, -1, 0, nullptr, 0, 0);
        ClickOlder();
        const std::string shown = log->chatLine->GetText();
        EXPECT_TRUE(shown.empty() || shown.rfind("event ", 0) == 0 || shown.rfind("notice ", 0) == 0) << shown;
        ++draws;
    }
    game.join();
    EXPECT_GT(draws, 0);
    const std::vector<std::string> texts = Texts();
    ASSERT_EQ(texts.size(), 30u);
    EXPECT_EQ(texts.front(), "notice 399");
}

// ---- the hint dialog ----

class HintPanelTest : public InGameTest {
protected:
    HintPanel* Open(const std::string& text)
    {
        auto* hint = dynamic_cast<HintPanel*>(panels.OpenPanel(PANEL_HINT));
        if (hint) hint->SetText(text);
        return hint;
    }
};

TEST_F(HintPanelTest, AHintIsAFloatingBoxAtTheFootOfTheViewThatTheNextOneReplaces)
{
    HintPanel* first = Open("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->panelType, PANEL_CREDITS);
    // It holds nothing: not modal, so no pause and no block on the view.
    EXPECT_EQ(first->modal, 0);
    EXPECT_EQ(first->floating, 1);
    EXPECT_FALSE(first->style & kStyleKeepFront);
    // As wide as the dialog art (380), 136 high, across the foot of the
    // world view (176, 16)-(624, 464), 6 pixels above its edge.
    EXPECT_EQ((std::array<int32_t, 4>{first->left, first->top, first->right, first->bottom}),
              (std::array<int32_t, 4>{210, 322, 590, 458}));
    // The camp opens at the view's centre (400, 240): the box leaves the
    // middle of the view, and 80 pixels below it, uncovered.
    EXPECT_GE(first->top, 240 + 80);
    EXPECT_EQ(first->text->GetText(), "first");
    EXPECT_EQ(first->title->GetText(), "t232");
    HintPanel* second = Open("second");
    ASSERT_NE(second, nullptr);
    int hints = 0;
    for (int slot = 0; slot < PanelManager::kSlots; ++slot)
        if (UiPanel* p = panels.PanelInSlot(slot); p && p->panelType == PANEL_CREDITS) ++hints;
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(panels.ModalCount(), 0);

    art.drawn.clear();
    second->Draw(-1, -1, 0, nullptr, 0, 0);
    for (int32_t frame = 1; frame <= 4; ++frame)
        EXPECT_TRUE(std::any_of(art.drawn.begin(), art.drawn.end(), [&](const FakeArt::Drawn& d) {
            return d.sprite == HintPanel::kDialogArt && d.frame == frame;
        })) << frame;
}

// The tick box takes clicks on the rectangle the dialog gives it: from 16
// pixels in, 250 wide, on the button row 8 pixels above the dialog's foot, as
// high as the close button. A click on the map beside the dialog, level with
// the box, is not a click on it.
TEST_F(HintPanelTest, TheTickBoxTakesClicksOnItsOwnRectangleOnly)
{
    HintPanel* hint = Open("x");
    ASSERT_NE(hint, nullptr);
    const RadioButton& box = *hint->hintsBox;
    const int32_t height = hint->bottom - hint->top;
    const FrameRect button = GetUiArt().GetFrameRect(HintPanel::kButtonArt, HintPanel::kButtonFrame);
    EXPECT_EQ((std::array<int32_t, 4>{box.left, box.top, box.right, box.bottom}),
              (std::array<int32_t, 4>{16, height - 8 - button.height, 266, height - 8}));
    const int32_t y = box.originY + box.top;
    panels.DrawAll(nullptr);
    for (const int32_t x : {hint->left - 20, hint->right + 20}) {
        panels.OnLButtonDown(x, y);
        panels.OnLButtonUp(x, y);
        EXPECT_TRUE(inGame.timedHints) << x;
    }
    EXPECT_EQ(hint->OnLButtonUp(box.originX + box.right + 1, y, 0), kNotHandled);
    EXPECT_TRUE(inGame.timedHints);
    EXPECT_EQ(hint->OnLButtonUp(box.originX + box.right, y, 0), kNotHandled);
    EXPECT_FALSE(inGame.timedHints);
}

// The box floats over the world view, of which a frame shows only what
// changed: the whole box is marked to be shown when it opens, at its own
// place, and again whenever its own picture changes (a new text, its tick,
// the pointer on or off a button), but not on frames where nothing of it
// changed, which would redraw the view under it for nothing.
TEST_F(HintPanelTest, TheWholeBoxIsShownWhenItOpensAndWhenItsPictureChanges)
{
    services.dirty.clear();
    HintPanel* hint = Open("first");
    ASSERT_NE(hint, nullptr);
    int32_t viewLeft = 0, viewTop = 0;
    services.WorldViewOrigin(viewLeft, viewTop);
    const std::array<int32_t, 4> box{hint->left - viewLeft, hint->top - viewTop, hint->right - viewLeft,
                                     hint->bottom - viewTop};
    const auto wholeBoxMarked = [&] {
        const bool marked = std::any_of(services.dirty.begin(), services.dirty.end(), [&](const UiRect& r) {
            return std::array<int32_t, 4>{r.left, r.top, r.right, r.bottom} == box;
        });
        services.dirty.clear();
        return marked;
    };
    EXPECT_TRUE(wholeBoxMarked()) << "opened";
    panels.DrawAll(nullptr);
    EXPECT_TRUE(wholeBoxMarked()) << "first drawn, with its text";
    panels.DrawAll(nullptr);
    EXPECT_FALSE(wholeBoxMarked()) << "drawn again unchanged";

    int32_t closeX = 0, closeY = 0, boxX = 0, boxY = 0;
    CentreOf(*hint->closeButton, closeX, closeY);
    CentreOf(*hint->hintsBox, boxX, boxY);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a new text", [&] { hint->SetText("second"); }},
        {"the pointer on the close button", [&] { services.pointerX = closeX, services.pointerY = closeY; }},
        {"the pointer off it", [&] { services.pointerX = hint->left + 5, services.pointerY = hint->top + 5; }},
        {"the tick taken off", [&] { hint->OnLButtonUp(boxX, boxY, 0); }},
    };
    for (const auto& c : changes) {
        c.change();
        panels.DrawAll(nullptr);
        EXPECT_TRUE(wholeBoxMarked()) << c.what;
        panels.DrawAll(nullptr);
        EXPECT_FALSE(wholeBoxMarked()) << c.what << ", then drawn again unchanged";
    }
}

TEST_F(HintPanelTest, TheBoxSwitchesTimedHintsAndTheButtonCloses)
{
    HintPanel* hint = Open("x");
    ASSERT_NE(hint, nullptr);
    int32_t x = 0, y = 0;
    // A click beside the controls does nothing.
    EXPECT_EQ(hint->OnLButtonUp(hint->left + 5, hint->top + 5, 0), kNotHandled);
    CentreOf(*hint->hintsBox, x, y);
    EXPECT_EQ(hint->OnLButtonUp(x, y, 0), kNotHandled);
    EXPECT_FALSE(inGame.timedHints);
    EXPECT_EQ(hint->OnLButtonUp(x, y, 0), kNotHandled);
    EXPECT_TRUE(inGame.timedHints);
    EXPECT_EQ(hint->OnLButtonUp(x, y, 1), kNotHandled);  // not hit
    EXPECT_TRUE(inGame.timedHints);
    CentreOf(*hint->closeButton, x, y);
    EXPECT_EQ(hint->OnLButtonUp(x, y, 0), kClosePanel);
    EXPECT_EQ(pages.sounds, (std::vector<int32_t>{ToUnderlying(SoundId::ButtonPress1), ToUnderlying(SoundId::ButtonPress1), ToUnderlying(SoundId::ButtonPress1)}));
}

}  // namespace

// A hint is given time to be read: its reading time runs from the first
// frame that shows its text, and starts again for each new text.
TEST_F(HintPanelTest, AHintIsReadLongEnoughOnlyAfterItsReadingTimeOnTheScreen)
{
    HintPanel* hint = Open("Select your people.");
    ASSERT_NE(hint, nullptr);
    const uint32_t reading = HintPanel::ReadingMs(std::string("Select your people.").size());
    EXPECT_GE(reading, 5000u + 100u * 19u);
    services.now += reading * 2;
    EXPECT_FALSE(hint->ReadLongEnough(services.now)) << "a text never drawn counts as read";
    panels.DrawAll(nullptr);
    const uint32_t shown = services.now;
    EXPECT_FALSE(hint->ReadLongEnough(shown + reading - 1));
    panels.DrawAll(nullptr);
    EXPECT_TRUE(hint->ReadLongEnough(shown + reading));
    hint->SetText("Now give them the gather job.");
    EXPECT_FALSE(hint->ReadLongEnough(shown + reading * 3)) << "the new text was read before it was drawn";
    services.now = shown + reading * 3;
    panels.DrawAll(nullptr);
    const uint32_t longer = HintPanel::ReadingMs(std::string("Now give them the gather job.").size());
    EXPECT_FALSE(hint->ReadLongEnough(services.now + longer - 1));
    EXPECT_TRUE(hint->ReadLongEnough(services.now + longer));
}

// A press made on the box ends on the box. When the text moves on while the
// button is held, the release does nothing, not even on the close button: the
// player has not seen the new text. The next click closes it.
TEST_F(HintPanelTest, AReleaseAfterTheTextMovedOnLeavesTheNewTextOpen)
{
    HintPanel* hint = Open("first");
    ASSERT_NE(hint, nullptr);
    panels.DrawAll(nullptr);
    services.now += PanelManager::kSightMs;
    int32_t x = 0, y = 0;
    CentreOf(*hint->closeButton, x, y);
    EXPECT_TRUE(panels.OnLButtonDown(x, y));
    hint->SetText("second");
    panels.DrawAll(nullptr);
    EXPECT_TRUE(panels.OnLButtonUp(x, y));
    ASSERT_EQ(panels.FindPanel(PANEL_CREDITS), hint) << "the release closed a text the player had not seen";
    EXPECT_EQ(hint->hintText, "second");
    // The box was closed while a press on it was held: its release still
    // ends with the panels, not on the world beneath.
    EXPECT_TRUE(panels.OnLButtonDown(x, y));
    panels.ClosePanelsOfType(PANEL_CREDITS);
    EXPECT_TRUE(panels.OnLButtonUp(x, y));
    // A new box: a click on its button, press and release, closes it.
    hint = Open("third");
    ASSERT_NE(hint, nullptr);
    panels.DrawAll(nullptr);
    services.now += PanelManager::kSightMs;
    EXPECT_TRUE(panels.OnLButtonDown(x, y));
    EXPECT_TRUE(panels.OnLButtonUp(x, y));
    EXPECT_EQ(panels.FindPanel(PANEL_CREDITS), nullptr);
}
