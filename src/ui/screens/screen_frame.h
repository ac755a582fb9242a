// What the full-screen screens and dialogs share: the interface art they are
// laid out from, the four-piece window of art 321, rows of equal buttons,
// the way back of the network screens and the machine's address in a text.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <string>
#include <vector>

class DisplaySurface;
class UiControl;

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// The whole screen as a panel rectangle.
constexpr UiRect kWholeScreenRect{0, 0, kScreenWidth, kScreenHeight};
// Passed to PanelManager::OpenPanel, makes a dialog centre itself.
constexpr UiRect kCentredDialogRect{-9001, -9001, -9000, -9000};
constexpr int32_t kCentreMark = -9001;

// Interface art the screens draw from.
constexpr int32_t kMenuPictureArt = 315;  // the main menu's picture buttons
constexpr int32_t kButtonArt = 320;       // buttons, boxes and lists
constexpr int32_t kWindowArt = 321;       // panel frames
constexpr int32_t kScrollArt = 296;       // scroll arrows and bar
// Text buttons of dialogs: normal, highlight and greyed frames of art 320.
constexpr int32_t kDialogButtonFrame = 8;
// A pointer position no control contains: controls drawn without hover.
constexpr int32_t kNoPointer = -100;

// The width and height of `frame` of interface art `art` (loaded on first
// use); 0 by 0 when the art or the frame is missing.
struct FrameSize {
    int32_t width = 0, height = 0;
};
FrameSize ArtFrameSize(int32_t art, int32_t frame);

// Where frame 4 of the window goes: below frame 2, or right of frame 3.
enum class CornerPlace { BelowSecond, RightOfThird };

// The window of frames 1 to 4 of art 321 laid two by two.
struct WindowFrame {
    FrameSize part[4];  // frames 1..4
    int32_t Width() const { return part[0].width + part[1].width; }
    int32_t Height() const { return part[0].height + part[2].height; }
    // The top-left corner of the window centred on the screen.
    int32_t CentredLeft() const { return (kScreenWidth - Width()) / 2; }
    int32_t CentredTop() const { return (kScreenHeight - Height()) / 2; }
};
WindowFrame MeasureWindowFrame();
// Draws the four frames of the window with its top-left corner at (x, y).
void DrawWindowFrame(DisplaySurface* surface, const WindowFrame& window, int32_t x, int32_t y, CornerPlace corner);
// The network screens' backdrop: the logo picture over the whole surface and
// the four-piece window centred on it.
void DrawScreenBackdrop(DisplaySurface* surface);
// Draws one frame of an art in its own colours at (x, y).
void DrawArtFrame(DisplaySurface* surface, int32_t art, int32_t frame, int32_t x, int32_t y);

// The left edges of `count` equal buttons `buttonWidth` wide spread over a
// window `windowWidth` wide starting at `windowLeft`: the gap
// (W - count x w) / (count + 1) before each.
std::vector<int32_t> ButtonRowLefts(int32_t windowLeft, int32_t windowWidth, int32_t count, int32_t buttonWidth);

// The panel the network screens go back to: the main menu when
// "DisableMetaserver" is set, otherwise the network mode choice. Read each time.
int16_t NetworkWayBack();

// A value for a checked format: a number for an integer conversion, a text
// for "%s".
struct FormatValue {
    FormatValue(int64_t n) : number(n) {}
    FormatValue(std::string t) : isText(true), text(std::move(t)) {}
    bool isText = false;
    int64_t number = 0;
    std::string text;
};

// `format` (an editable text) with its conversions filled from `args`; a
// format whose conversions do not fit the values (another kind, '*', a
// length, too many or too few) is returned as it stands and logged.
std::string FormatChecked(const std::string& format, const std::vector<FormatValue>& args);
std::string FormatChecked(const std::string& format, const std::vector<int64_t>& args);
// The same for text `textId`.
std::string FormatTextChecked(int32_t textId, const std::vector<FormatValue>& args);
// Text `textId` formatted with the four bytes of an IPv4 address, first
// byte first, as four integers.
std::string FormatAddressText(int32_t textId, const uint8_t address[4]);

// Creates `button` as a text button of art 320 at `rect` (relative to
// `parent`) with text `textId` and the frames first, first + 1 and first + 2
// (normal, highlight, greyed) and the control flags `flags`.
class TextButton;
bool CreateArtTextButton(TextButton& button, UiPanel* parent, const UiRect& rect, int32_t textId, int32_t firstFrame,
                         uint32_t flags = 0);

// Whether `control` exists, is not greyed and holds the point.
bool ControlHit(UiControl* control, int32_t x, int32_t y);
