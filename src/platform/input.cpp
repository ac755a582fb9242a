/*
 * Turns SDL key codes, mouse buttons and held keys into the Windows-style codes, messages and
 * characters. Two keyboard tables are shared by the functions here: a live one, written as events
 * are translated, and a handled one, which NoteKeyMessage advances message by message. A key
 * handler therefore notes the message first, then takes a snapshot with GetKeyboardState, then
 * passes it to TranslateKey. Each flag is a relaxed atomic, so one flag can be read from any
 * thread, but several flags read together need not belong to the same moment.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <atomic>

namespace platform {

namespace {
// As the window's event translation last saw the keys.
std::array<std::atomic<bool>, 256> g_keyDown{};
std::array<std::atomic<bool>, 256> g_keyToggled{};
// As the key messages handled so far leave them: the events may run ahead of
// the messages still waiting in the window thread's queue.
std::array<std::atomic<bool>, 256> g_handledDown{};
std::array<std::atomic<bool>, 256> g_handledToggled{};

// The signs of the keys other than letters on the US layout: unshifted and
// shifted.
struct SignKey {
    uint32_t vk;
    char plain, shifted;
};
// Searched from the top by key code, so a code needs one row only. Rows whose two signs are equal
// type the same with or without Shift, and ShiftFromTypedCharacter passes over them because they
// tell nothing.
constexpr SignKey kSignKeys[] = {
    {'0', '0', ')'},         {'1', '1', '!'},         {'2', '2', '@'},         {'3', '3', '#'},
    {'4', '4', '$'},         {'5', '5', '%'},         {'6', '6', '^'},         {'7', '7', '&'},
    {'8', '8', '*'},         {'9', '9', '('},         {VK_SPACE, ' ', ' '},    {VK_OEM_1, ';', ':'},
    {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'},
    {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},    {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},   {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},
    {VK_SUBTRACT, '-', '-'}, {VK_DECIMAL, '.', '.'},  {VK_DIVIDE, '/', '/'},   {VK_BACK, 8, 8},
    {VK_TAB, 9, 9},          {VK_RETURN, 13, 13},     {VK_ESCAPE, 27, 27},
};

// What a key types while Ctrl is held: control characters only.
char ControlCharacter(uint32_t vk, bool shift)
{
    // Shift makes no difference for letters: 'C' is 67, so Ctrl+C gives 67 - 65 + 1 = 3.
    if (vk >= 'A' && vk <= 'Z') return char(vk - 'A' + 1);
    switch (vk) {
    case VK_OEM_4: return shift ? 0 : 27;
    case VK_OEM_5: return shift ? 0 : 28;
    case VK_OEM_6: return shift ? 0 : 29;
    case '6': return shift ? 30 : 0;
    case VK_OEM_MINUS: return shift ? 31 : 0;
    case VK_SPACE: return ' ';
    // Backspace and Enter differ from their entries in kSignKeys: 127 instead of 8, and 10 instead
    // of 13.
    case VK_BACK: return 127;
    case VK_RETURN: return 10;
    case VK_ESCAPE: return 27;
    default: return 0;
    }
}
}  // namespace

uint32_t VirtualKeyFromKeycode(int32_t keycode)
{
    // SDL names a letter key by its lower-case character, so 'a' (97) becomes 65, the virtual-key
    // code.
    if (keycode >= 'a' && keycode <= 'z') return uint32_t(keycode - 'a' + 'A');
    if (keycode >= '0' && keycode <= '9') return uint32_t(keycode);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + uint32_t(keycode - SDLK_F1);
    // SDL numbers the keypad 1 to 9 and then 0, so keypad 0 does not fit this run and has its own
    // case below.
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return VK_NUMPAD0 + 1 + uint32_t(keycode - SDLK_KP_1);
    switch (keycode) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    // Left and right modifiers share one code, so the key tables cannot tell which of the two is
    // held.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

uint32_t MouseButtonMessage(int button, bool pressed, int clicks)
{
    // Presses 1, 2, 3, 4 in a row give down, double, down, double. A release is never a
    // double-click, whatever its count.
    const bool dbl = pressed && clicks >= 2 && clicks % 2 == 0;
    switch (button) {
    case SDL_BUTTON_LEFT: return !pressed ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    case SDL_BUTTON_RIGHT: return !pressed ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
    case SDL_BUTTON_MIDDLE: return !pressed ? WM_MBUTTONUP : dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
    default: return 0;
    }
}

bool IsKeyDown(uint32_t virtualKey)
{
    // A code of 256 or more counts as not held, so callers need not check the range.
    return virtualKey < g_keyDown.size() && g_keyDown[virtualKey].load(std::memory_order_relaxed);
}

bool IsKeyDownAsHandled(uint32_t virtualKey)
{
    return virtualKey < g_handledDown.size() && g_handledDown[virtualKey].load(std::memory_order_relaxed);
}

void SetLiveKeyDown(uint32_t virtualKey, bool down)
{
    if (virtualKey < g_keyDown.size()) g_keyDown[virtualKey].store(down, std::memory_order_relaxed);
}

void SetLiveKeyToggled(uint32_t virtualKey, bool on)
{
    if (virtualKey < g_keyToggled.size()) g_keyToggled[virtualKey].store(on, std::memory_order_relaxed);
}

void SetKeyDown(uint32_t virtualKey, bool down)
{
    // Both tables are written, so neither has to wait for a key message to catch up.
    SetLiveKeyDown(virtualKey, down);
    if (virtualKey < g_handledDown.size()) g_handledDown[virtualKey].store(down, std::memory_order_relaxed);
}

void SetKeyToggled(uint32_t virtualKey, bool on)
{
    SetLiveKeyToggled(virtualKey, on);
    if (virtualKey < g_handledToggled.size()) g_handledToggled[virtualKey].store(on, std::memory_order_relaxed);
}

void NoteKeyMessage(uint32_t message, uint64_t wparam, int64_t lparam)
{
    if (message != WM_KEYDOWN && message != WM_KEYUP && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP) return;
    const auto set = [](uint32_t vk, bool down) { g_handledDown[vk].store(down, std::memory_order_relaxed); };
    // The range is checked on the full 64-bit value, before narrowing could turn a large wparam
    // into a valid index.
    if (wparam < g_handledDown.size()) set(uint32_t(wparam), message == WM_KEYDOWN || message == WM_SYSKEYDOWN);
    // Without this bit the modifier bits mean nothing. Reading their zeros would release Shift,
    // Ctrl and Alt, so the earlier state stays. When they are present they are stored after the
    // key itself and have the last word: a VK_SHIFT key-up that still carries kKeyParamShift
    // leaves Shift held.
    if (!(lparam & kKeyParamCarriesModifiers)) return;
    set(VK_SHIFT, (lparam & kKeyParamShift) != 0);
    set(VK_CONTROL, (lparam & kKeyParamControl) != 0);
    set(VK_MENU, (lparam & kKeyParamAlt) != 0);
    // Caps Lock is the only toggle a message carries; the others change in this table only through
    // SetKeyToggled.
    g_handledToggled[VK_CAPITAL].store((lparam & kKeyParamCapsLock) != 0, std::memory_order_relaxed);
}

bool ShiftFromTypedCharacter(uint32_t virtualKey, char typed, bool& shifted)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // The return value says whether the character settles the question, and `shifted` holds
        // the answer. Hence the assignments inside the returns: this one stores true and returns
        // true, the next stores false and also returns true. Letters are judged by case alone,
        // without looking at Caps Lock.
        if (typed == char(virtualKey)) return shifted = true;
        if (typed == char(virtualKey - 'A' + 'a')) return !(shifted = false);
        return false;
    }
    for (const SignKey& key : kSignKeys) {
        if (key.vk != virtualKey || key.plain == key.shifted) continue;
        if (typed == key.shifted) return shifted = true;
        if (typed == key.plain) return !(shifted = false);
    }
    // `shifted` keeps its old value here. For the key '1', '!' gives true and '1' gives false,
    // while 'x' ends here.
    return false;
}

bool GetKeyboardState(KeyboardState& state)
{
    // KeyboardState has as many entries as the tables, so the index needs no check.
    for (size_t vk = 0; vk < state.size(); ++vk) {
        uint8_t bits = 0;
        if (g_handledDown[vk].load(std::memory_order_relaxed)) bits |= kKeyStateDown;
        if (g_handledToggled[vk].load(std::memory_order_relaxed)) bits |= kKeyStateToggled;
        state[vk] = bits;
    }
    return true;
}

int TranslateKey(uint32_t virtualKey, const KeyboardState& state, char out[2])
{
    if (virtualKey >= state.size()) return 0;
    const auto down = [&](uint32_t vk) { return (state[vk] & kKeyStateDown) != 0; };
    const bool shift = down(VK_SHIFT);
    const bool control = down(VK_CONTROL);
    // Must come before the Ctrl branch, which would otherwise give a control character for
    // Ctrl+Alt.
    if (control && down(VK_MENU)) return 0;
    char c = 0;
    if (control) {
        c = ControlCharacter(virtualKey, shift);
    } else if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Shift and Caps Lock cancel each other: with both on, the A key types 'a'.
        const bool upper = shift != ((state[VK_CAPITAL] & kKeyStateToggled) != 0);
        c = char(upper ? virtualKey : virtualKey - 'A' + 'a');
    } else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD0 + 9) {
        // Neither Shift nor Num Lock is consulted; the key code alone decides the digit.
        c = char('0' + (virtualKey - VK_NUMPAD0));
    } else {
        for (const SignKey& key : kSignKeys) {
            if (key.vk == virtualKey) {
                c = shift ? key.shifted : key.plain;
                break;
            }
        }
    }
    // Zero stands for "types nothing", so `out` is left untouched and a NUL character can never be
    // reported.
    if (c == 0) return 0;
    out[0] = c;
    return 1;
}

}  // namespace platform
