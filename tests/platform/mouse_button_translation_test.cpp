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
