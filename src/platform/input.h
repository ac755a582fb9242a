// Window messages, key codes and mouse-button bits as the game's input
// handlers expect them (the Windows values), and the translation from the
// window system's keys and buttons to them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Window messages the display window delivers.
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;

// The keyboard and mouse message ranges (for discarding waiting input).
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYLAST = 0x0108;
constexpr uint32_t WM_MOUSEFIRST = 0x0200;
constexpr uint32_t WM_MOUSELAST = 0x0209;

constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t HTCLIENT = 1;

// Mouse-message key bits (wparam).
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;
constexpr uint32_t VK_NEXT = 0x22;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_NUMPAD0 = 0x60;
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;
constexpr uint32_t VK_F5 = 0x74;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_OEM_1 = 0xBA;       // ;
constexpr uint32_t VK_OEM_PLUS = 0xBB;    // =
constexpr uint32_t VK_OEM_COMMA = 0xBC;
constexpr uint32_t VK_OEM_MINUS = 0xBD;
constexpr uint32_t VK_OEM_PERIOD = 0xBE;
constexpr uint32_t VK_OEM_2 = 0xBF;       // /
constexpr uint32_t VK_OEM_3 = 0xC0;       // `
constexpr uint32_t VK_OEM_4 = 0xDB;       // [
constexpr uint32_t VK_OEM_5 = 0xDC;       // backslash
constexpr uint32_t VK_OEM_6 = 0xDD;       // ]
constexpr uint32_t VK_OEM_7 = 0xDE;       // '

// The virtual-key code of a window-system key code; 0 for keys the game has
// no code for.
uint32_t VirtualKeyFromKeycode(int32_t keycode);

// The message of a mouse button event: `button` 1 left, 2 middle, 3 right;
// `clicks` the click count of a press (an even count is a double-click).
// 0 for buttons the game ignores.
uint32_t MouseButtonMessage(int button, bool pressed, int clicks);

// lparam of a mouse message: x in the low word, y in the high word, each as an
// unsigned 16-bit value.
inline int64_t MousePointParam(int x, int y)
{
    return int64_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

// Whether a key is held down, by virtual-key code, as the display window last
// saw it. Any thread.
bool IsKeyDown(uint32_t virtualKey);
// Whether a key is held down as the key messages handled so far leave it
// (the state GetKeyboardState reads): while the window thread handles a
// key's press the key counts as held, however soon it was let go after.
// Any thread.
bool IsKeyDownAsHandled(uint32_t virtualKey);
// Records a key's state, both as the window last saw it and as the key
// messages handled so far leave it (a lost focus, a test).
void SetKeyDown(uint32_t virtualKey, bool down);
// Records whether a toggle key (Caps Lock, Num Lock) is on, both ways.
void SetKeyToggled(uint32_t virtualKey, bool on);
// Records a key's state as the window's event translation sees it, ahead of
// the messages still waiting to be handled.
void SetLiveKeyDown(uint32_t virtualKey, bool down);
void SetLiveKeyToggled(uint32_t virtualKey, bool on);

// Bits of a key message's lparam above the 32 that the key messages use:
// the modifiers as they stood just after that key's event, so that a
// message handled later still knows whether Shift was held for it.
constexpr int64_t kKeyParamCarriesModifiers = int64_t(1) << 32;
constexpr int64_t kKeyParamShift = int64_t(1) << 33;
constexpr int64_t kKeyParamControl = int64_t(1) << 34;
constexpr int64_t kKeyParamAlt = int64_t(1) << 35;
constexpr int64_t kKeyParamCapsLock = int64_t(1) << 36;
// Whether the character `typed` that the window system made of a key press
// tells if Shift counted for that key (`virtualKey` a letter or a sign key of
// the US layout): true with `shifted` set when it does, false when `typed`
// is not one of that key's characters.
bool ShiftFromTypedCharacter(uint32_t virtualKey, char typed, bool& shifted);

// Brings the state that GetKeyboardState reads up to a key message being
// handled (WM_KEYDOWN, WM_KEYUP and their WM_SYS forms; others are ignored):
// the key itself, and the modifiers when the message carries them.
// The window thread calls it as it handles each message.
void NoteKeyMessage(uint32_t message, uint64_t wparam, int64_t lparam);

// The keyboard as the key translation reads it, by virtual-key code: bit
// 0x80 the key is held down, bit 0x01 a toggle key is on.
using KeyboardState = std::array<uint8_t, 256>;
constexpr uint8_t kKeyStateDown = 0x80;
constexpr uint8_t kKeyStateToggled = 0x01;

// The state as the key messages handled so far leave it, as a key handler
// needs it: a Shift pressed and released before the window thread handled
// the key it was held for still counts for that key. True: it can always be
// read.
bool GetKeyboardState(KeyboardState& state);

// The characters that `virtualKey` types with `state`, on the US keyboard
// layout: writes 0, 1 or 2 characters to `out` and returns how many. Shift
// and Caps Lock choose the case and the shifted signs; with Ctrl a key types
// a control character (below 32, or 127) or nothing; Ctrl with Alt types
// nothing. The layout has no dead keys.
int TranslateKey(uint32_t virtualKey, const KeyboardState& state, char out[2]);

}  // namespace platform
