// Keys typed into the open chat line of a network game, as the main window
// gets them: they write into the line and act as nothing else. Neither the
// side bar's Tab, nor a hotkey on the key's release, nor the arrows that
// scroll the view when nothing takes the typing.
#include "app/main_window.h"
#include "net/game_messages.h"
#include "platform/input.h"
#include "ui/in_game_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ChatLineKeys : public InGameTest {
protected:
    ChatLineKeys()
    {
        MakeMap(2);
        EXPECT_TRUE(SetMode(16));
        inGame.singleMachine = false;
        for (int slot = 1; slot <= 3; ++slot) gs->humanPlayer[slot] = 1;
        log = dynamic_cast<MessageLogPanel*>(panels.FindPanel(PANEL_MESSAGE_LOG));
        if (!log) log = dynamic_cast<MessageLogPanel*>(panels.OpenPanel(PANEL_MESSAGE_LOG));
    }
    ~ChatLineKeys() override
    {
        for (uint32_t key = 0; key < 256; ++key) {
            platform::SetKeyDown(key, false);
            platform::SetLiveKeyDown(key, false);
        }
    }

    // A key goes down or up: as the window's events record it, and as the
    // window thread then hands its message on.
    void Key(uint32_t key, bool down)
    {
        const uint32_t message = down ? platform::WM_KEYDOWN : platform::WM_KEYUP;
        platform::SetLiveKeyDown(key, down);
        platform::NoteKeyMessage(message, key, 0);
        window.HandleMessage(message, key, 0);
    }
    void Press(uint32_t key)
    {
        Key(key, true);
        Key(key, false);
    }

    MainWindow window;
    MessageLogPanel* log = nullptr;
};

}  // namespace

TEST_F(ChatLineKeys, KeysTypedIntoTheOpenChatLineActAsNothingElse)
{
    ASSERT_NE(log, nullptr);
    SideBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    const int32_t page = bar->activePage;

    // F2 opens the line to player 2, as in play.
    Press(platform::VK_F1 + 1);
    ASSERT_TRUE(log->ChatActive()) << "F2 did not open the chat line";
    pages.messages.clear();

    // Letters that are hotkeys outside the line (H the campfire, E every
    // unit, F the formation), the side bar's Tab and an arrow that scrolls
    // the view.
    for (const uint32_t key : {uint32_t('H'), uint32_t('E'), uint32_t('F'), uint32_t(platform::VK_TAB)}) Press(key);
    Key(platform::VK_LEFT, true);
    EXPECT_EQ(window.keyScroll, 0) << "the arrow scrolls the view while the chat line is typed into";
    EXPECT_EQ(window.scrollDirX, 0);
    Key(platform::VK_LEFT, false);
    Press('X');

    EXPECT_TRUE(log->ChatActive());
    EXPECT_EQ(log->chatLine->GetText(), "hexf");
    EXPECT_EQ(bar->activePage, page) << "Tab switched the side bar's page while the chat line was typed into";
    EXPECT_TRUE(pages.messages.empty()) << "a key sent a command while the chat line was typed into";

    // Enter sends what was typed (the caret, moved back by the arrow, took
    // the X one place earlier) and gives the keys back to the game.
    Press(platform::VK_RETURN);
    EXPECT_FALSE(log->ChatActive());
    ASSERT_EQ(pages.messages.size(), 1u);
    ChatMessage chat;
    ASSERT_TRUE(ParseGameMessage(pages.messages[0], chat));
    EXPECT_EQ(chat.recipient, 2);
    EXPECT_EQ(chat.text, "hexf");
    Press(platform::VK_TAB);
    EXPECT_NE(bar->activePage, page) << "Tab no longer switches the page once the line is sent";
}
