#include "platform/event.h"
#include "platform/message_queue.h"
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace platform;

namespace {

// A thread running a message loop whose handler answers id*10+wparam and
// records which thread ran it.
struct LoopThread {
    LoopThread()
    {
        thread = StartThread([this] {
            SetMessageHandler([this](const Message& m) -> intptr_t {
                handledOn = CurrentThreadId();
                ++handled;
                if (m.id == WM_USER + 1) posted.push_back(m.wparam);  // only the loop thread touches it
                if (m.id == WM_USER + 2) lastPostHandled.Set();
                return intptr_t(m.id) * 10 + intptr_t(m.wparam);
            });
            ready.Set();
            Message m;
            while (GetMessage(m)) DispatchMessage(m);
            quitCode = int(m.wparam);
        });
        ready.Wait(kInfinite);
    }
    ~LoopThread()
    {
        PostMessage(thread.Id(), Message{WM_QUIT, 0, 0});
        thread.Join();
    }
    Thread thread;
    Event ready;
    Event lastPostHandled;
    std::vector<uintptr_t> posted;
    std::atomic<uint32_t> handledOn{0};
    std::atomic<int> handled{0};
    int quitCode = -1;
};

}  // namespace

TEST(MessageQueue, SendRunsOnTheTargetThreadAndReturnsItsResult)
{
    LoopThread window;
    EXPECT_EQ(SendMessage(window.thread.Id(), Message{WM_USER + 24, 3, 0}), intptr_t(WM_USER + 24) * 10 + 3);
    EXPECT_EQ(window.handledOn.load(), window.thread.Id());
    // Posts arrive in order through the target's loop.
    for (uintptr_t i = 0; i < 5; ++i) EXPECT_TRUE(PostMessage(window.thread.Id(), Message{WM_USER + 1, i, 0}));
    EXPECT_TRUE(PostMessage(window.thread.Id(), Message{WM_USER + 2, 0, 0}));
    ASSERT_TRUE(window.lastPostHandled.Wait(60000));
    EXPECT_EQ(window.posted, (std::vector<uintptr_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(window.handled.load(), 7);
}

TEST(MessageQueue, SendToOwnThreadRunsInline)
{
    uint32_t ranOn = 0;
    SetMessageHandler([&](const Message& m) -> intptr_t {
        ranOn = CurrentThreadId();
        // A handler that sends to its own thread again (nested) works too.
        if (m.wparam > 0) return 1 + SendMessage(CurrentThreadId(), Message{m.id, m.wparam - 1, 0});
        return 100;
    });
    EXPECT_EQ(SendMessage(CurrentThreadId(), Message{WM_USER + 16, 2, 0}), 102);
    EXPECT_EQ(ranOn, CurrentThreadId());
    SetMessageHandler(nullptr);
    EXPECT_EQ(SendMessage(CurrentThreadId(), Message{WM_USER, 0, 0}), 0);
}

TEST(MessageQueue, ThreadsSendingToEachOtherDoNotDeadlock)
{
    // The game thread sends to the window thread, whose handler sends back
    // to the game thread while the first send is still waiting.
    uint32_t game = CurrentThreadId();
    SetMessageHandler([](const Message& m) -> intptr_t { return intptr_t(m.wparam) + 1000; });
    Event ready;
    Thread window = StartThread([&] {
        SetMessageHandler([&](const Message& m) -> intptr_t {
            return SendMessage(game, Message{WM_USER + 2, m.wparam * 2, 0});
        });
        ready.Set();
        Message m;
        while (GetMessage(m)) DispatchMessage(m);
    });
    ready.Wait(kInfinite);
    EXPECT_EQ(SendMessage(window.Id(), Message{WM_USER + 1, 21, 0}), 1042);
    PostMessage(window.Id(), Message{WM_QUIT, 0, 0});
    window.Join();
    SetMessageHandler(nullptr);
}

TEST(MessageQueue, SendReturnsZeroOnceTheTargetIsGone)
{
    Event blocked, release;
    Thread target = StartThread([&] {
        SetMessageHandler([](const Message&) -> intptr_t { return 5; });
        blocked.Set();
        release.Wait(kInfinite);  // never pumps: ends with a send waiting
    });
    blocked.Wait(kInfinite);
    uint32_t id = target.Id();
    Thread releaser = StartThread([&] { Sleep(30); release.Set(); });
    EXPECT_EQ(SendMessage(id, Message{WM_USER + 1, 0, 0}), 0);
    target.Join();
    releaser.Join();
    // Afterwards: no queue, so sends and posts fail at once.
    EXPECT_EQ(SendMessage(id, Message{WM_USER + 1, 0, 0}), 0);
    EXPECT_FALSE(PostMessage(id, Message{WM_USER + 1, 0, 0}));
    EXPECT_FALSE(PostMessage(0xFFFFFFF0u, Message{WM_USER, 0, 0}));
}

TEST(MessageQueue, PeekByRangeAndQuit)
{
    CloseMessageQueue();  // a fresh queue for this test
    uint32_t self = CurrentThreadId();
    Message m;
    EXPECT_FALSE(PeekMessage(m));
    ASSERT_TRUE(PostMessage(self, Message{WM_USER + 22, 0, 0}));
    ASSERT_TRUE(PostMessage(self, Message{WM_LBUTTONDOWN, 1, 0x00100020}));
    ASSERT_TRUE(PostMessage(self, Message{WM_KEYDOWN, VK_RETURN, 0}));
    ASSERT_TRUE(PostMessage(self, Message{WM_MOUSEMOVE, 0, 0}));
    ASSERT_TRUE(PostMessage(self, Message{WM_KEYUP, VK_RETURN, 0}));

    // Looking without removing leaves the message in place.
    ASSERT_TRUE(PeekMessage(m, WM_MOUSEFIRST, WM_MOUSELAST, false));
    EXPECT_EQ(m.id, WM_LBUTTONDOWN);
    EXPECT_EQ(m.lparam, 0x00100020);
    // Discard waiting input: keyboard then mouse ranges.
    int discarded = 0;
    while (PeekMessage(m, WM_KEYFIRST, WM_KEYLAST, true)) ++discarded;
    while (PeekMessage(m, WM_MOUSEFIRST, WM_MOUSELAST, true)) ++discarded;
    EXPECT_EQ(discarded, 4);

    PostQuitMessage(7);
    ASSERT_TRUE(PostMessage(self, Message{WM_USER + 7, 0, 0}));
    // The quit comes after the messages posted before and after it.
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.id, WM_USER + 22);
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.id, WM_USER + 7);
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(m.id, WM_QUIT);
    EXPECT_EQ(m.wparam, 7u);
    EXPECT_FALSE(PeekMessage(m));
    // A posted WM_QUIT is a message like any other.
    ASSERT_TRUE(PostMessage(self, Message{WM_QUIT, 3, 0}));
    EXPECT_FALSE(GetMessage(m));
    EXPECT_EQ(m.wparam, 3u);
    CloseMessageQueue();
}

TEST(MessageQueue, TimersTickThroughTheOwningLoopAndRestart)
{
    CloseMessageQueue();
    std::vector<uint32_t> fired;
    SetTimer(222, 20, [&](uint32_t id) { fired.push_back(id); });
    SetTimer(5, 15);  // no callback: goes to the handler
    int toHandler = 0;
    SetMessageHandler([&](const Message& m) -> intptr_t {
        if (m.id == WM_TIMER && m.wparam == 5) ++toHandler;
        return 0;
    });
    Message m;
    while (fired.size() < 3 || toHandler < 3) {
        ASSERT_TRUE(GetMessage(m));
        EXPECT_EQ(m.id, WM_TIMER);
        DispatchMessage(m);
    }
    EXPECT_EQ(fired, (std::vector<uint32_t>{222, 222, 222}));

    // Not due yet: peek finds nothing; posted messages come before timers.
    SetTimer(222, 10000, [&](uint32_t id) { fired.push_back(id); });  // restart with a long period
    EXPECT_TRUE(KillTimer(5));
    EXPECT_FALSE(KillTimer(5));
    EXPECT_FALSE(PeekMessage(m, WM_TIMER, WM_TIMER, true));
    SetTimer(222, 10, [&](uint32_t id) { fired.push_back(id); });
    Sleep(30);
    PostMessage(CurrentThreadId(), Message{WM_USER + 24, 0, 0});
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.id, WM_USER + 24);
    ASSERT_TRUE(GetMessage(m));
    EXPECT_EQ(m.id, WM_TIMER);
    EXPECT_EQ(m.wparam, 222u);
    // One waiting WM_TIMER per timer however long it was overdue.
    EXPECT_FALSE(PeekMessage(m, WM_TIMER, WM_TIMER, true));
    EXPECT_TRUE(KillTimer(222));
    EXPECT_FALSE(WaitMessage(30));
    SetMessageHandler(nullptr);
    CloseMessageQueue();
}

TEST(MessageQueue, WaitMessageHandlesSendsWhileWaiting)
{
    CloseMessageQueue();
    uint32_t self = CurrentThreadId();
    EnsureMessageQueue();
    SetMessageHandler([](const Message& m) -> intptr_t { return intptr_t(m.wparam) * 3; });
    intptr_t answer = 0;
    Thread sender = StartThread([&] {
        answer = SendMessage(self, Message{WM_USER + 25, 14, 0});
        PostMessage(self, Message{WM_USER + 21, 0, 0});
    });
    EXPECT_TRUE(WaitMessage(kInfinite));  // woken by the post, after serving the send
    sender.Join();
    EXPECT_EQ(answer, 42);
    Message m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.id, WM_USER + 21);
    SetMessageHandler(nullptr);
    CloseMessageQueue();
}
