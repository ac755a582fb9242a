/*
 * Lays out and draws the window art shared by the screens, and fills editable texts with values.
 * Positions are worked out from the measured sizes of the art frames, so art of another size moves
 * the layout with it. The formatting functions all end in the FormatChecked that takes FormatValue
 * items, which compares each conversion with its value before snprintf sees it. Logo, texts and
 * the metaserver setting come through GetScreenServices.
 */
#include "ui/screens/screen_frame.h"

#include "ui/screens/screen_services.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/ui_art.h"
#include "ui/toolkit/ui_control.h"

#include "core/log.h"

#include <cstdio>
#include <cstring>

FrameSize ArtFrameSize(int32_t art, int32_t frame)
{
    const FrameRect r = GetUiArt().GetFrameRect(art, frame);
    return FrameSize{r.width, r.height};
}

WindowFrame MeasureWindowFrame()
{
    WindowFrame window;
    // Frames count from 1 but the array from 0: part[i] holds frame i + 1.
    for (int32_t i = 0; i < 4; ++i) window.part[i] = ArtFrameSize(kWindowArt, i + 1);
    return window;
}

void DrawArtFrame(DisplaySurface* surface, int32_t art, int32_t frame, int32_t x, int32_t y)
{
    GetUiArt().DrawFrameClipped(surface, art, frame, FrameColours::Own, x, y, nullptr);
}

void DrawWindowFrame(DisplaySurface* surface, const WindowFrame& window, int32_t x, int32_t y, CornerPlace corner)
{
    const FrameSize* p = window.part;
    DrawArtFrame(surface, kWindowArt, 1, x, y);
    DrawArtFrame(surface, kWindowArt, 2, x + p[0].width, y);
    DrawArtFrame(surface, kWindowArt, 3, x, y + p[0].height);
    // The two places differ when the pieces are unequal. With frame 1 at 200 x 100, frame 2 at 100
    // x 120 and frame 3 at 180 x 80, BelowSecond gives x + 200, y + 120 and RightOfThird gives x +
    // 180, y + 100.
    if (corner == CornerPlace::BelowSecond) DrawArtFrame(surface, kWindowArt, 4, x + p[0].width, y + p[1].height);
    else DrawArtFrame(surface, kWindowArt, 4, x + p[2].width, y + p[0].height);
}

void DrawScreenBackdrop(DisplaySurface* surface)
{
    // The logo covers the whole surface, so it has to be drawn before the window.
    GetScreenServices().DrawLogo(surface);
    const WindowFrame window = MeasureWindowFrame();
    DrawWindowFrame(surface, window, window.CentredLeft(), window.CentredTop(), CornerPlace::RightOfThird);
}

std::vector<int32_t> ButtonRowLefts(int32_t windowLeft, int32_t windowWidth, int32_t count, int32_t buttonWidth)
{
    std::vector<int32_t> lefts;
    // Also keeps a count of -1 from dividing by zero below.
    if (count <= 0) return lefts;
    // Three buttons of 100 in a window of 400 at 120: the gap is 100 / 4 = 25 and the lefts are
    // 145, 270 and 395. A remainder of the division widens the space after the last button.
    const int32_t gap = (windowWidth - count * buttonWidth) / (count + 1);
    int32_t left = windowLeft + gap;
    for (int32_t i = 0; i < count; ++i) {
        lefts.push_back(left);
        left += buttonWidth + gap;
    }
    return lefts;
}

int16_t NetworkWayBack()
{
    return GetScreenServices().DisableMetaserver() != 0 ? PANEL_MAIN_MENU : PANEL_NET_MODE;
}

std::string FormatChecked(const std::string& format, const std::vector<FormatValue>& args)
{
    // Each conversion must be an integer one, or "s" for a text (flags,
    // width and precision allowed, no '*', no length), of the kind of its
    // value, and there must be one per value; otherwise the text is shown as
    // it stands.
    auto refuse = [&]() {
        // Whatever was already built in `out` is dropped; the caller gets the whole format back,
        // with any "%%" still doubled.
        DebugPrintf("The text \"%s\" does not fit its %u values; shown as it stands.\n", format.c_str(),
                    unsigned(args.size()));
        return format;
    };
    std::string out;
    size_t used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // Skips flags, width and precision. A '*' or a length letter stops the search and is then
        // refused as a conversion.
        const size_t spec = format.find_first_not_of("0123456789-+ #.", i + 1);
        const char conv = spec == std::string::npos ? '\0' : format[spec];
        // The '\0' test must stay separate, because strchr would find the terminator and accept
        // it.
        if (conv == '\0' || !std::strchr("diuxXs", conv) || used >= args.size()) return refuse();
        const FormatValue& value = args[used];
        if (value.isText != (conv == 's')) return refuse();
        // A width larger than the buffer cuts the output instead of overrunning it: "%200d" yields
        // 63 characters.
        std::vector<char> buffer(value.text.size() + 64);
        if (conv == 's') {
            std::snprintf(buffer.data(), buffer.size(), format.substr(i, spec - i + 1).c_str(), value.text.c_str());
        } else {
            // The number is passed as 64 bits, so the length is inserted: "%5d" becomes "%5lld".
            const std::string piece = format.substr(i, spec - i) + "ll" + conv;
            if (conv == 'd' || conv == 'i') std::snprintf(buffer.data(), buffer.size(), piece.c_str(), (long long)value.number);
            else std::snprintf(buffer.data(), buffer.size(), piece.c_str(), (unsigned long long)uint32_t(value.number));
        }
        out += buffer.data();
        ++used;
        i = spec;
    }
    // Too many conversions are caught in the loop, too few only here.
    if (used != args.size()) return refuse();
    return out;
}

std::string FormatChecked(const std::string& format, const std::vector<int64_t>& args)
{
    return FormatChecked(format, std::vector<FormatValue>(args.begin(), args.end()));
}

std::string FormatTextChecked(int32_t textId, const std::vector<FormatValue>& args)
{
    return FormatChecked(GetScreenServices().Text(textId), args);
}

std::string FormatAddressText(int32_t textId, const uint8_t address[4])
{
    return FormatTextChecked(textId, {address[0], address[1], address[2], address[3]});
}

bool ControlHit(UiControl* control, int32_t x, int32_t y)
{
    return control && !control->greyed && control->HitTest(x, y);
}

bool CreateArtTextButton(TextButton& button, UiPanel* parent, const UiRect& rect, int32_t textId, int32_t firstFrame,
                         uint32_t flags)
{
    if (!button.Create(rect, GetScreenServices().Text(textId).c_str(), parent, flags)) return false;
    button.artId = kButtonArt;
    // With kDialogButtonFrame (8) as the first frame, the button uses frames 8, 9 and 10.
    button.SetFrames(firstFrame, firstFrame + 1, firstFrame + 2);
    return true;
}
