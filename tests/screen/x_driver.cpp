/*
 * Connects to an X display, finds the window of one process, sends it pointer and key events
 * through XTEST, and reads its picture back as packed RGB pixels. Open comes first, then
 * FindWindowOf, because the later calls use the connection and window id these leave behind.
 * Failed X requests only raise a shared counter, which WindowAlive and Grab compare before and
 * after a request to learn whether it went through. The input methods end in XSync, so the server
 * has taken one step before the next is sent.
 */
#include "screen/x_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>
#include <vector>

namespace {

// Requests on a window that has just gone away fail; the default handler
// would end the test program, so failures are only counted.
int g_xErrors = 0;
int CountError(Display*, XErrorEvent*)
{
    ++g_xErrors;
    return 0;
}

Display* Dpy(void* display) { return static_cast<Display*>(display); }

bool OwnedBy(Display* dpy, Window window, pid_t pid)
{
    // With only-if-exists set, None comes back when no client has yet named this property, and
    // then no window can carry it.
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", True);
    if (pidAtom == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool got = XGetWindowProperty(dpy, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                        &after, &data) == Success;
    // Xlib returns 32-bit property items as C longs, which take eight bytes on 64-bit Linux, hence
    // the cast to unsigned long. A window without the property still yields Success, but with
    // format 0 and count 0, so those tests turn it down.
    bool owned = got && data && format == 32 && count == 1 && pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    return owned;
}

// The lowest-set-bit shift of a colour mask.
int MaskShift(unsigned long mask)
{
    // For example 0xF800 gives 11 and 0xFF00 gives 8. A zero mask gives 0, as the first test keeps
    // the loop from running forever.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

}  // namespace

XDriver::~XDriver()
{
    if (display_) XCloseDisplay(Dpy(display_));
}

bool XDriver::Open(const std::string& display)
{
    // Xlib keeps one error handler per process, so this one and its counter serve all XDriver
    // objects.
    XSetErrorHandler(CountError);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) {
        error_ = "cannot connect to X display " + display;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Dpy(display_), &event, &error, &major, &minor)) {
        error_ = "the X server on " + display + " has no XTEST extension";
        return false;
    }
    return true;
}

bool XDriver::FindWindowOf(pid_t pid)
{
    Display* dpy = Dpy(display_);
    // Walks the window tree with a stack from the root, so a window nested inside a window
    // manager's frame is found too. The first viewable match wins.
    std::vector<Window> pending = {DefaultRootWindow(dpy)};
    while (!pending.empty()) {
        const Window at = pending.back();
        pending.pop_back();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // A window can vanish between being listed and being asked about. The failed call returns
        // zero and the walk goes on with the rest.
        if (!XQueryTree(dpy, at, &root, &parent, &children, &count)) continue;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(dpy, children[i], &attributes)) continue;
            if (attributes.map_state == IsViewable && OwnedBy(dpy, children[i], pid)) {
                window_ = children[i];
                width_ = attributes.width;
                height_ = attributes.height;
                // The child list belongs to the caller and must be freed on this early return as
                // well as at the end of the pass.
                XFree(children);
                // Give the window the keyboard as a window manager would, so
                // that the pointer entering it later is no focus click.
                XSetInputFocus(dpy, window_, RevertToParent, CurrentTime);
                Sync();
                return true;
            }
            pending.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    return false;
}

bool XDriver::WindowAlive()
{
    if (!window_) return false;
    XWindowAttributes attributes;
    // The attribute request waits for its reply, so an error it causes is already counted when it
    // returns. Success also refreshes the stored size, which Grab relies on.
    const int before = g_xErrors;
    const bool got = XGetWindowAttributes(Dpy(display_), window_, &attributes) && g_xErrors == before;
    if (got) {
        width_ = attributes.width;
        height_ = attributes.height;
    }
    return got && attributes.map_state == IsViewable;
}

Frame XDriver::Grab()
{
    Frame frame;
    if (!WindowAlive()) return frame;
    Display* dpy = Dpy(display_);
    const int before = g_xErrors;
    // The server refuses an area reaching outside the window, so a resize or close just after
    // WindowAlive ends in an empty frame.
    XImage* image = XGetImage(dpy, window_, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
    XSync(dpy, False);
    if (!image || g_xErrors != before) {
        if (image) XDestroyImage(image);
        return frame;
    }
    frame.width = width_;
    frame.height = height_;
    frame.pixels.resize(size_t(width_) * size_t(height_));
    // Shift and shifted mask bring each channel to 0..255 whatever the pixel layout. With a red
    // mask of 0xF800 the shift is 11 and the maximum 31, so a red of 16 becomes 16 * 255 / 31 =
    // 131.
    const int rs = MaskShift(image->red_mask), gs = MaskShift(image->green_mask), bs = MaskShift(image->blue_mask);
    const unsigned long rm = image->red_mask >> rs, gm = image->green_mask >> gs, bm = image->blue_mask >> bs;
    auto scale = [](unsigned long v, unsigned long max) { return uint32_t(max ? v * 255 / max : 0); };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            frame.pixels[size_t(y) * size_t(width_) + size_t(x)] =
                scale((p >> rs) & rm, rm) << 16 | scale((p >> gs) & gm, gm) << 8 | scale((p >> bs) & bm, bm);
        }
    XDestroyImage(image);
    return frame;
}

void XDriver::ToRoot(int x, int y, int& rootX, int& rootY)
{
    Window child = 0;
    rootX = x;
    rootY = y;
    // XTEST motion takes root coordinates. Until a window is found, the point passes through
    // unchanged as a root position.
    if (window_)
        XTranslateCoordinates(Dpy(display_), window_, DefaultRootWindow(Dpy(display_)), x, y, &rootX, &rootY, &child);
}

void XDriver::MoveTo(int x, int y)
{
    int rx = 0, ry = 0;
    ToRoot(x, y, rx, ry);
    XTestFakeMotionEvent(Dpy(display_), -1, rx, ry, CurrentTime);
    Sync();
}

void XDriver::Press(int button)
{
    XTestFakeButtonEvent(Dpy(display_), unsigned(button), True, CurrentTime);
    Sync();
}

void XDriver::Release(int button)
{
    XTestFakeButtonEvent(Dpy(display_), unsigned(button), False, CurrentTime);
    Sync();
}

void XDriver::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void XDriver::Drag(int fromX, int fromY, int toX, int toY, int button)
{
    MoveTo(fromX, fromY);
    XTestFakeButtonEvent(Dpy(display_), unsigned(button), True, CurrentTime);
    Sync();
    constexpr int kSteps = 8;
    // Multiplying before dividing makes the last step land exactly on the end point: from 100 to
    // 180 the stops are 110, 120 and so on up to 180.
    for (int step = 1; step <= kSteps; ++step)
        MoveTo(fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps);
    XTestFakeButtonEvent(Dpy(display_), unsigned(button), False, CurrentTime);
    Sync();
}

void XDriver::PressKeycode(unsigned keycode, bool shift)
{
    Display* dpy = Dpy(display_);
    const unsigned shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
    // Shift goes down before the key and up after it, so the key press is read with the modifier
    // on.
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(dpy, keycode, True, CurrentTime);
    Sync();
    XTestFakeKeyEvent(dpy, keycode, False, CurrentTime);
    if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
    Sync();
}

void XDriver::Key(const std::string& keyName)
{
    Display* dpy = Dpy(display_);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    // A name Xlib does not know, or one with no key on this keyboard, is dropped without an error.
    if (code == 0) return;
    int perCode = 0;
    KeySym* syms = XGetKeyboardMapping(dpy, code, 1, &perCode);
    // Entry 0 of the mapping is the plain symbol and entry 1 the shifted one. On a US layout
    // underscore is entry 1 of the minus key, so it needs shift.
    const bool shift = syms && perCode > 1 && syms[0] != sym && syms[1] == sym;
    if (syms) XFree(syms);
    PressKeycode(code, shift);
}

void XDriver::Type(const std::string& text)
{
    for (char c : text) {
        std::string name;
        switch (c) {
        case ' ': name = "space"; break;
        case '.': name = "period"; break;
        case '_': name = "underscore"; break;
        case '-': name = "minus"; break;
        case '/': name = "slash"; break;
        // Letters and digits are their own key names, while marks go by words.
        default: name = std::string(1, c);
        }
        Key(name);
    }
}

void XDriver::KeyDown(const std::string& keyName)
{
    Display* dpy = Dpy(display_);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0) return;
    // The server holds the key down until KeyUp is called with the same name. Shift is not added
    // here, unlike in Key.
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    Sync();
}

void XDriver::KeyUp(const std::string& keyName)
{
    Display* dpy = Dpy(display_);
    const KeySym sym = XStringToKeysym(keyName.c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (code == 0) return;
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    Sync();
}

// False keeps queued events instead of discarding them. Errors from earlier requests reach
// CountError before this returns.
void XDriver::Sync() { XSync(Dpy(display_), False); }
