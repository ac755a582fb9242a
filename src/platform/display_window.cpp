#include "platform/display_window.h"

#include "platform/input.h"
#include "platform/mouse_button_translation.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

namespace {

std::atomic<bool> g_windowFailed{false};

bool EnvironmentHeadless()
{
    if (HeadlessRequested()) return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x11 && *x11) && !(wayland && *wayland);
}

class HeadlessWindow final : public DisplayWindow {
public:
    bool IsHeadless() const override { return true; }
    void PollMessages(std::vector<WindowMessage>&) override {}
    void WaitForEvent(int ms) override
    {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    void Present(const uint32_t*) override {}
    bool SetFullScreen(bool fullScreen) override
    {
        fullScreen_ = fullScreen;
        return true;
    }
    bool IsFullScreen() const override { return fullScreen_; }
    bool PointerPosition(int&, int&) const override { return false; }

private:
    bool fullScreen_ = false;
};

// Key-message lparam: repeat count 1, scan code, the Alt context bit, the
// previous-state bit and the transition bit.
int64_t KeyParam(const SDL_KeyboardEvent& key, bool down)
{
    uint32_t lp = 1;
    lp |= (uint32_t(key.keysym.scancode) & 0xFF) << 16;
    if (key.keysym.mod & KMOD_ALT) lp |= 1u << 29;
    if (!down || key.repeat) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    return int64_t(lp);
}

uint64_t MouseKeyBits(uint32_t buttons)
{
    uint64_t bits = 0;
    if (buttons & SDL_BUTTON_LMASK) bits |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK) bits |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK) bits |= MK_MBUTTON;
    const SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) bits |= MK_SHIFT;
    if (mod & KMOD_CTRL) bits |= MK_CONTROL;
    return bits;
}

class SdlWindow final : public DisplayWindow {
public:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, bool fullScreen)
        : window_(window), renderer_(renderer), texture_(texture), fullScreen_(fullScreen)
    {
    }

    ~SdlWindow() override
    {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool IsHeadless() const override { return false; }

    void PollMessages(std::vector<WindowMessage>& out) override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e, out);
    }

    void WaitForEvent(int ms) override { SDL_WaitEventTimeout(nullptr, ms); }

    void Present(const uint32_t* pixels) override
    {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        if (pixels) {
            SDL_UpdateTexture(texture_, nullptr, pixels, DISPLAY_WIDTH * 4);
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
    }

    bool SetFullScreen(bool fullScreen) override
    {
        if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
        fullScreen_ = fullScreen;
        SDL_ShowCursor(SDL_DISABLE);
        return true;
    }

    bool IsFullScreen() const override { return fullScreen_; }

    bool PointerPosition(int& x, int& y) const override
    {
        if (SDL_GetMouseFocus() != window_) return false;
        int windowX = 0, windowY = 0;
        SDL_GetMouseState(&windowX, &windowY);
        // The window may be scaled: its pixels to the display's, as the
        // mouse events have them.
        float logicalX = 0, logicalY = 0;
        SDL_RenderWindowToLogical(renderer_, windowX, windowY, &logicalX, &logicalY);
        const int px = int(logicalX), py = int(logicalY);
        if (px < 0 || py < 0 || px >= DISPLAY_WIDTH || py >= DISPLAY_HEIGHT) return false;
        x = px;
        y = py;
        return true;
    }

private:
    void Translate(const SDL_Event& e, std::vector<WindowMessage>& out)
    {
        switch (e.type) {
        case SDL_QUIT:
            out.push_back({WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.push_back({WM_CLOSE, 0, 0});
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                out.push_back({WM_ACTIVATE, WA_ACTIVE, 0});
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.push_back({WM_ACTIVATE, WA_INACTIVE, 0});
                // Keys released while another window had the focus never arrive.
                for (uint32_t vk = 0; vk < 256; ++vk) SetKeyDown(vk, false);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                out.push_back({WM_MOUSELEAVE, 0, 0});
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                out.push_back({WM_PAINT, 0, 0});
            }
            break;
        case SDL_SYSWMEVENT:
            buttons_.NoteSystemEvent(e);
            break;
        case SDL_MOUSEMOTION:
            out.push_back({WM_MOUSEMOVE, MouseKeyBits(e.motion.state), MousePointParam(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const uint32_t msg = buttons_.Message(e.button);
            if (msg) {
                out.push_back({msg, MouseKeyBits(SDL_GetMouseState(nullptr, nullptr)),
                               MousePointParam(e.button.x, e.button.y)});
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const uint32_t vk = VirtualKeyFromKeycode(e.key.keysym.sym);
            // The event carries the modifier state after this key, both
            // sides of Shift, Ctrl and Alt together, and the toggles.
            // The message carries them too: it is handled after every event
            // polled with it has been translated.
            const uint16_t mod = e.key.keysym.mod;
            SetLiveKeyToggled(VK_CAPITAL, (mod & KMOD_CAPS) != 0);
            SetLiveKeyToggled(VK_NUMLOCK, (mod & KMOD_NUM) != 0);
            if (!vk) break;
            if (vk == VK_SHIFT) SetLiveKeyDown(vk, (mod & KMOD_SHIFT) != 0);
            else if (vk == VK_CONTROL) SetLiveKeyDown(vk, (mod & KMOD_CTRL) != 0);
            else if (vk == VK_MENU) SetLiveKeyDown(vk, (mod & KMOD_ALT) != 0);
            else SetLiveKeyDown(vk, down);
            const bool sys = (e.key.keysym.mod & KMOD_ALT) || vk == VK_MENU || vk == VK_F1 + 9;
            const uint32_t msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            int64_t param = KeyParam(e.key, down) | kKeyParamCarriesModifiers;
            if (mod & KMOD_SHIFT) param |= kKeyParamShift;
            if (mod & KMOD_CTRL) param |= kKeyParamControl;
            if (mod & KMOD_ALT) param |= kKeyParamAlt;
            if (mod & KMOD_CAPS) param |= kKeyParamCapsLock;
            // Typed fast, a key's release can be lost on its way here (the
            // X server stamps synthetic events alike), and the modifiers
            // tracked from the events then stay wrong. The text the key
            // typed was made from the X event's own state: where it tells,
            // it decides whether Shift counted for this key.
            SDL_Event text;
            bool shifted = false;
            if (down && SDL_PeepEvents(&text, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1 &&
                text.text.text[0] != '\0' && text.text.text[1] == '\0' &&
                ShiftFromTypedCharacter(vk, text.text.text[0], shifted)) {
                param &= ~(kKeyParamShift | kKeyParamCapsLock);
                if (shifted) param |= kKeyParamShift;
            }
            out.push_back({msg, vk, param});
            // The control characters that have no text event of their own.
            if (down && (vk == VK_RETURN || vk == VK_BACK || vk == VK_ESCAPE || vk == VK_TAB)) {
                out.push_back({WM_CHAR, vk, KeyParam(e.key, down)});
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 to characters; the game's texts hold only Latin-1.
            const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text.text);
            while (*s) {
                uint32_t c = *s++;
                if (c >= 0xC0 && c < 0xE0 && (*s & 0xC0) == 0x80) {
                    c = ((c & 0x1F) << 6) | (*s++ & 0x3F);
                } else if (c >= 0x80) {
                    while ((*s & 0xC0) == 0x80) ++s;
                    continue;
                }
                if (c < 256) out.push_back({WM_CHAR, c, 1});
            }
            break;
        }
        default:
            break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    bool fullScreen_;
    MouseButtonTranslation buttons_;
};

}  // namespace

bool HeadlessRequested()
{
    const char* forced = std::getenv("EMBERFALL_HEADLESS");
    return forced && std::strcmp(forced, "1") == 0;
}

bool HeadlessMode()
{
    return g_windowFailed.load() || EnvironmentHeadless();
}

std::unique_ptr<DisplayWindow> DisplayWindow::Create(const std::string& title, bool fullScreen)
{
    if (HeadlessMode()) return std::make_unique<HeadlessWindow>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Display: %s; running without a window.\n", SDL_GetError());
        g_windowFailed = true;
        return std::make_unique<HeadlessWindow>();
    }
    // Scaled pixels stay sharp.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // One 640x480 picture a frame needs no graphics card; SDL's software
    // renderer shows it at a fraction of the cost of a software OpenGL
    // (a virtual display has no other). SDL_RENDER_DRIVER chooses another.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    // The software renderer's window surface would otherwise be shown
    // through OpenGL again.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          DISPLAY_WIDTH, DISPLAY_HEIGHT, flags);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                        DISPLAY_WIDTH, DISPLAY_HEIGHT)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "Display: %s; running without a window.\n", SDL_GetError());
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_windowFailed = true;
        return std::make_unique<HeadlessWindow>();
    }
    SDL_RenderSetLogicalSize(renderer, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    SDL_StartTextInput();
    // The window system's own events tell when each press happened, which
    // the double-click count needs.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    auto result = std::make_unique<SdlWindow>(window, renderer, texture, fullScreen);
    result->Present(nullptr);
    return result;
}

}  // namespace platform
