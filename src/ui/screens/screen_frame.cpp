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
    if (corner == CornerPlace::BelowSecond) DrawArtFrame(surface, kWindowArt, 4, x + p[0].width, y + p[1].height);
    else DrawArtFrame(surface, kWindowArt, 4, x + p[2].width, y + p[0].height);
}

void DrawScreenBackdrop(DisplaySurface* surface)
{
    GetScreenServices().DrawLogo(surface);
    const WindowFrame window = MeasureWindowFrame();
    DrawWindowFrame(surface, window, window.CentredLeft(), window.CentredTop(), CornerPlace::RightOfThird);
}

std::vector<int32_t> ButtonRowLefts(int32_t windowLeft, int32_t windowWidth, int32_t count, int32_t buttonWidth)
{
    std::vector<int32_t> lefts;
    if (count <= 0) return lefts;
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

std::string FormatChecked(const std::string& format, const std::vector<int64_t>& args)
{
    // Each conversion must be an integer one (flags, width and precision
    // allowed, no '*', no length) and there must be one per argument;
    // otherwise the text is shown as it stands.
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
        const size_t spec = format.find_first_not_of("0123456789-+ #.", i + 1);
        const char conv = spec == std::string::npos ? '\0' : format[spec];
        if (!std::strchr("diuxX", conv) || conv == '\0' || used >= args.size()) {
            DebugPrintf("The text \"%s\" does not fit its %u values; shown as it stands.\n", format.c_str(),
                        unsigned(args.size()));
            return format;
        }
        std::string piece = format.substr(i, spec - i) + "ll" + conv;
        char buffer[64];
        if (conv == 'd' || conv == 'i') std::snprintf(buffer, sizeof buffer, piece.c_str(), (long long)args[used]);
        else std::snprintf(buffer, sizeof buffer, piece.c_str(), (unsigned long long)uint32_t(args[used]));
        out += buffer;
        ++used;
        i = spec;
    }
    if (used != args.size()) {
        DebugPrintf("The text \"%s\" does not fit its %u values; shown as it stands.\n", format.c_str(),
                    unsigned(args.size()));
        return format;
    }
    return out;
}

std::string FormatTextChecked(int32_t textId, const std::vector<int64_t>& args)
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
    button.SetFrames(firstFrame, firstFrame + 1, firstFrame + 2);
    return true;
}
