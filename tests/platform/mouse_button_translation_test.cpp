#include "platform/mouse_button_translation.h"

#include "platform/input.h"

#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// One button event as SDL hands it over: `queueMs` is when SDL took it from
// the window system (its timestamp), `sdlClicks` the count SDL made of it by
// that time; `pressMs` when the window system says the press happened
// (negative: no window-system event came with it).
struct ButtonStep {
    uint8_t button;
    bool pressed;
    int x, y;
    uint32_t queueMs;
    uint8_t sdlClicks;
    int64_t pressMs;
    uint32_t expected;
};

void Feed(MouseButtonTranslation& t, const ButtonStep& s, std::vector<uint32_t>& got)
{
    SDL_SysWMmsg wm{};
    if (s.pressed && s.pressMs >= 0) {
        wm.subsystem = SDL_SYSWM_X11;
        wm.msg.x11.event.type = ButtonPress;
        wm.msg.x11.event.xbutton.button = s.button;
        wm.msg.x11.event.xbutton.time = Time(s.pressMs);
        SDL_Event sys{};
        sys.type = SDL_SYSWMEVENT;
        sys.syswm.timestamp = s.queueMs;
        sys.syswm.msg = &wm;
        t.NoteSystemEvent(sys);
    }
    SDL_MouseButtonEvent e{};
    e.type = s.pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.timestamp = s.queueMs;
    e.button = s.button;
    e.state = s.pressed ? SDL_PRESSED : SDL_RELEASED;
    e.clicks = s.sdlClicks;
    e.x = s.x;
    e.y = s.y;
    got.push_back(t.Message(e));
}

void Expect(const std::vector<ButtonStep>& steps)
{
    MouseButtonTranslation t;
    std::vector<uint32_t> got;
    for (const ButtonStep& s : steps) Feed(t, s, got);
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(got[i], steps[i].expected) << "event " << i;
}

}  // namespace

TEST(MouseButtonTranslation, PressesFarApartWhenMadeAreNoDoubleClickHoweverLateTheyAreHandled)
{
    // A drag, a right click and a second drag from the same corner, made over
    // 1.2 s but taken from the queue within 300 ms (SDL counted the second
    // left press as a double-click).
    Expect({
        {SDL_BUTTON_LEFT, true, 495, 255, 9000, 1, 1000, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, false, 560, 300, 9000, 1, -1, WM_LBUTTONUP},
        {SDL_BUTTON_RIGHT, true, 495, 255, 9100, 1, 1600, WM_RBUTTONDOWN},
        {SDL_BUTTON_RIGHT, false, 495, 255, 9100, 1, -1, WM_RBUTTONUP},
        {SDL_BUTTON_LEFT, true, 495, 255, 9300, 2, 2200, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, false, 560, 300, 9300, 1, -1, WM_LBUTTONUP},
        // The same, one button only: press, release, press 600 ms apart.
        {SDL_BUTTON_RIGHT, true, 100, 100, 9400, 1, 3000, WM_RBUTTONDOWN},
        {SDL_BUTTON_RIGHT, false, 100, 100, 9400, 1, -1, WM_RBUTTONUP},
        {SDL_BUTTON_RIGHT, true, 100, 100, 9400, 2, 3600, WM_RBUTTONDOWN},
    });
}

TEST(MouseButtonTranslation, TrueDoubleClicksStayDoubleClicksThoughHandledLate)
{
    Expect({
        // Handled a second late, together: still a double-click, then a new
        // pair starts with the third press.
        {SDL_BUTTON_LEFT, true, 200, 200, 8000, 1, 5000, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, false, 200, 200, 8000, 1, -1, WM_LBUTTONUP},
        {SDL_BUTTON_LEFT, true, 203, 198, 8000, 2, 5300, WM_LBUTTONDBLCLK},
        {SDL_BUTTON_LEFT, false, 203, 198, 8000, 2, -1, WM_LBUTTONUP},
        {SDL_BUTTON_LEFT, true, 203, 198, 8000, 3, 5450, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 203, 198, 8000, 4, 5700, WM_LBUTTONDBLCLK},
        // Handled apart (the first in one batch, the second 700 ms later in
        // the next): still one double-click by when they were made.
        {SDL_BUTTON_RIGHT, true, 50, 60, 8100, 1, 6000, WM_RBUTTONDOWN},
        {SDL_BUTTON_RIGHT, false, 50, 60, 8100, 1, -1, WM_RBUTTONUP},
        {SDL_BUTTON_RIGHT, true, 50, 60, 8800, 1, 6400, WM_RBUTTONDBLCLK},
        // Too far apart in space, or a different button between: no pair.
        {SDL_BUTTON_LEFT, true, 300, 300, 9000, 1, 7000, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 340, 300, 9000, 2, 7100, WM_LBUTTONDOWN},
        {SDL_BUTTON_RIGHT, true, 340, 300, 9000, 1, 7200, WM_RBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 340, 300, 9000, 2, 7300, WM_LBUTTONDOWN},
        // Where the window system tells no time, the queue's time stands in.
        {SDL_BUTTON_MIDDLE, true, 10, 10, 9500, 1, -1, WM_MBUTTONDOWN},
        {SDL_BUTTON_MIDDLE, true, 10, 10, 9900, 2, -1, WM_MBUTTONDBLCLK},
        {SDL_BUTTON_MIDDLE, true, 10, 10, 10500, 1, -1, WM_MBUTTONDOWN},
        {SDL_BUTTON_MIDDLE, true, 10, 10, 11100, 2, -1, WM_MBUTTONDOWN},
        {SDL_BUTTON_LEFT, false, 10, 10, 11100, 1, -1, WM_LBUTTONUP},
    });
}

namespace {

// Which time a press is measured by: the window system's (X tells it, and
// the queue's time says nothing), or the queue's (no window-system event).
enum class Clock { System, Queue };

// The message of the second of two left presses, made at `firstMs` and
// `secondMs` on `clock` and (dx, dy) pixels apart. The times are 32-bit, so
// the second may lie past the wrap. What the translation must not go by
// says the opposite of the right answer: under the window system's clock,
// the queue's times (5 s apart for a pair, equal for none); on either clock,
// the count SDL made.
uint32_t SecondPress(Clock clock, uint32_t firstMs, uint32_t secondMs, int dx, int dy, bool isDouble)
{
    MouseButtonTranslation t;
    std::vector<uint32_t> got;
    const bool system = clock == Clock::System;
    const uint32_t queueFirst = system ? 40000 : firstMs;
    const uint32_t queueSecond = system ? (isDouble ? 45000 : 40000) : secondMs;
    const uint8_t sdlClicks = isDouble ? 1 : 2;
    Feed(t, {SDL_BUTTON_LEFT, true, 300, 200, queueFirst, 1, system ? int64_t(firstMs) : -1, 0}, got);
    Feed(t, {SDL_BUTTON_LEFT, false, 300, 200, queueFirst, 1, -1, 0}, got);
    Feed(t,
         {SDL_BUTTON_LEFT, true, 300 + dx, 200 + dy, queueSecond, sdlClicks, system ? int64_t(secondMs) : -1, 0},
         got);
    return got.back();
}

}  // namespace

// The limits of a pair: at most 500 ms and at most 32 pixels along each
// axis, on either clock. Both clocks count 32-bit milliseconds and wrap to 0
// about every 49.7 days; a pair across the wrap is measured like any other,
// and a press timed before the last one is no pair.
TEST(MouseButtonTranslation, APairEndsPastHalfASecondOr32PixelsOnEitherClockAndAcrossTheWrap)
{
    constexpr uint32_t kLate = 0xFFFFFF00u;  // 256 ms before the wrap
    struct Case {
        const char* what;
        uint32_t firstMs, secondMs;
        int dx, dy;
        bool isDouble;
    } const cases[] = {
        {"the same millisecond", 1000, 1000, 0, 0, true},
        {"500 ms", 1000, 1500, 0, 0, true},
        {"501 ms", 1000, 1501, 0, 0, false},
        {"32 px right", 1000, 1100, 32, 0, true},
        {"33 px right", 1000, 1100, 33, 0, false},
        {"32 px left", 1000, 1100, -32, 0, true},
        {"33 px left", 1000, 1100, -33, 0, false},
        {"32 px down", 1000, 1100, 0, 32, true},
        {"33 px down", 1000, 1100, 0, 33, false},
        {"32 px up", 1000, 1100, 0, -32, true},
        {"33 px up", 1000, 1100, 0, -33, false},
        // Each axis on its own: the corner of the square is still near.
        {"32 px along both axes, 500 ms", 1000, 1500, 32, -32, true},
        {"33 px across, 32 up", 1000, 1100, -33, 32, false},
        {"500 ms across the wrap", kLate, kLate + 500u, 0, 0, true},
        {"501 ms across the wrap", kLate, kLate + 501u, 0, 0, false},
        {"the second at the wrap's 0", 0u - 500u, 0, 0, 0, true},
        {"the first 501 ms before the wrap's 0", 0u - 501u, 0, 0, 0, false},
        // The limit lies past the wrap, the presses do not.
        {"16 ms, both before the wrap", kLate, kLate + 16u, 0, 0, true},
        {"a press timed 1 ms before the last", 1000, 999, 0, 0, false},
        {"a press timed 500 ms before the last", 1500, 1000, 0, 0, false},
        {"a press timed before the last, across the wrap", 10, kLate, 0, 0, false},
    };
    for (const Case& c : cases) {
        for (Clock clock : {Clock::System, Clock::Queue}) {
            SCOPED_TRACE(std::string(c.what) + (clock == Clock::System ? ", window-system clock" : ", queue clock"));
            EXPECT_EQ(SecondPress(clock, c.firstMs, c.secondMs, c.dx, c.dy, c.isDouble),
                      c.isDouble ? uint32_t(WM_LBUTTONDBLCLK) : uint32_t(WM_LBUTTONDOWN));
        }
    }
}

// The two clocks cannot be compared: a press timed by the window system and
// one timed by the queue make no pair, however near their numbers lie. A
// window-system time serves only the press of its own button, and only once.
TEST(MouseButtonTranslation, APairIsTimedOnOneClockByTheTimesOfItsOwnPresses)
{
    // The window-system time first, then the queue's (no window-system event
    // came with the second press).
    Expect({
        {SDL_BUTTON_LEFT, true, 100, 100, 9000, 1, 9000, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 100, 100, 9100, 2, -1, WM_LBUTTONDOWN},
    });
    // The queue's first, then the window system's.
    Expect({
        {SDL_BUTTON_LEFT, true, 100, 100, 9000, 1, -1, WM_LBUTTONDOWN},
        {SDL_BUTTON_LEFT, true, 100, 100, 9100, 2, 9050, WM_LBUTTONDOWN},
    });

    // A window-system press of the right button, its button event lost: the
    // left press after it is timed by the queue, and so pairs with the left
    // press before only on the queue's clock.
    MouseButtonTranslation t;
    std::vector<uint32_t> got;
    Feed(t, {SDL_BUTTON_LEFT, true, 100, 100, 20000, 1, -1, 0}, got);
    SDL_SysWMmsg wm{};
    wm.subsystem = SDL_SYSWM_X11;
    wm.msg.x11.event.type = ButtonPress;
    wm.msg.x11.event.xbutton.button = SDL_BUTTON_RIGHT;
    wm.msg.x11.event.xbutton.time = Time(20000);
    SDL_Event sys{};
    sys.type = SDL_SYSWMEVENT;
    sys.syswm.msg = &wm;
    t.NoteSystemEvent(sys);
    Feed(t, {SDL_BUTTON_LEFT, true, 100, 100, 20300, 1, -1, 0}, got);
    EXPECT_EQ(got.back(), uint32_t(WM_LBUTTONDBLCLK)) << "the right button's time was used for the left press";

    // A released window-system event tells no press time.
    Feed(t, {SDL_BUTTON_LEFT, true, 100, 100, 30000, 1, -1, 0}, got);
    wm.msg.x11.event.type = ButtonRelease;
    wm.msg.x11.event.xbutton.button = SDL_BUTTON_LEFT;
    wm.msg.x11.event.xbutton.time = Time(30000);
    t.NoteSystemEvent(sys);
    Feed(t, {SDL_BUTTON_LEFT, true, 100, 100, 30200, 1, -1, 0}, got);
    EXPECT_EQ(got.back(), uint32_t(WM_LBUTTONDBLCLK)) << "a release's time was taken for the press after it";
}
