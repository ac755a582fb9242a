/*
 * Pairs presses into double-clicks, preferring the X server's press time to SDL's event time.
 * NoteSystemEvent stores that time, and the next press handed to Message uses it if the button
 * matches and discards it either way. Releases touch none of this state.
 */
#include "platform/mouse_button_translation.h"

#include "platform/input.h"

#include <SDL_syswm.h>

#include <cstdlib>

namespace platform {

void MouseButtonTranslation::NoteSystemEvent(const SDL_Event& e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* m = e.syswm.msg;
    if (e.type != SDL_SYSWMEVENT || !m || m->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = m->msg.x11.event;
    if (x.type != ButtonPress) return;
    pendingTime_ = true;
    pendingButton_ = uint8_t(x.xbutton.button);
    pendingMs_ = uint32_t(x.xbutton.time);
#else
    (void)e;
#endif
}

uint32_t MouseButtonTranslation::Message(const SDL_MouseButtonEvent& e)
{
    if (e.state != SDL_PRESSED) return MouseButtonMessage(e.button, false, 1);
    // X numbers the left, middle and right buttons as SDL does.
    const bool onSystemClock = pendingTime_ && pendingButton_ == e.button;
    const uint32_t ms = onSystemClock ? pendingMs_ : e.timestamp;
    pendingTime_ = false;
    // A press that ended a pair cannot start another: presses at 0, 200 and 400 ms give single,
    // double, single. Times from different clocks are not comparable. The unsigned difference
    // survives wraparound: 4294967200 to 100 is 196 ms.
    const bool isDouble = havePress_ && !lastWasDouble_ && lastButton_ == e.button &&
                          lastOnSystemClock_ == onSystemClock && uint32_t(ms - lastMs_) <= kDoubleClickTime &&
                          std::abs(e.x - lastX_) <= kDoubleClickDistance &&
                          std::abs(e.y - lastY_) <= kDoubleClickDistance;
    havePress_ = true;
    lastButton_ = e.button;
    lastX_ = e.x;
    lastY_ = e.y;
    lastMs_ = ms;
    lastOnSystemClock_ = onSystemClock;
    lastWasDouble_ = isDouble;
    return MouseButtonMessage(e.button, true, isDouble ? 2 : 1);
}

}  // namespace platform
