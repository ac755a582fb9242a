#include "ui/toolkit/text_drawing.h"

#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kUnderscoreFrame = 95;
constexpr uint8_t kLineFeed = 10;

// The font character map: glyph frames of the accented letters 192..255;
// every other code keeps its own number.
const std::array<uint8_t, 256> kFontCharMap = [] {
    std::array<uint8_t, 256> map{};
    for (int i = 0; i < 256; ++i) map[size_t(i)] = uint8_t(i);
    const struct {
        int first;
        std::array<uint8_t, 8> glyphs;
        int count;
    } runs[] = {
        {192, {132, 153, 130, 65, 141, 142, 144, 134}, 8}, {200, {137, 143, 135, 136, 140, 154, 139, 138}, 8},
        {208, {68, 158, 147, 155, 145, 79, 151, 120}, 8},  {217, {149, 156, 148, 152, 89, 159, 159}, 7},
        {224, {132, 153, 130, 97, 131, 133, 97, 134}, 8},  {232, {137, 129, 135, 136, 140, 154, 139, 138}, 8},
        {240, {111, 157, 147, 155, 145, 111, 146}, 7},     {249, {149, 156, 148, 128, 79}, 5},
        {255, {150}, 1},
    };
    for (const auto& run : runs)
        for (int i = 0; i < run.count; ++i) map[size_t(run.first + i)] = run.glyphs[size_t(i)];
    return map;
}();

enum class Align { Left, Right, Centre };

bool IsOpen(int32_t edge)
{
    return edge <= kOpenEdge;
}

// Width plus the one-pixel gap.
int32_t Advance(int32_t sprite, int32_t glyph)
{
    return GetUiArt().GetFrameRect(sprite, glyph).width + 1;
}

int32_t FontSprite(int32_t font)
{
    return kFontSpriteBase + font;
}

int32_t ClampFont(int32_t font)
{
    return std::clamp(font, 0, kFontCount - 1);
}

bool IsBreak(uint8_t code)
{
    return code == ' ' || code == '-' || code == ':';
}

// One line of left-aligned text from `p`: the characters drawn on it, the
// spaces after them that the break swallows, and its width. A line ends at a
// line feed or the end (neither taken), or before the first character that
// would cross `available`: after the last space, hyphen or colon before it,
// at that character when it is a space itself (the space is swallowed), and
// only for a word longer than the whole line inside the word. No character
// drawn means the first one is wider than the line.
struct LeftLine {
    size_t drawn = 0, swallowed = 0;
    int32_t width = 0;
};

LeftLine NextLeftLine(const uint8_t* p, int32_t sprite, int32_t available)
{
    LeftLine line;
    size_t afterBreak = 0;
    int32_t widthAtBreak = 0, x = 0;
    for (size_t i = 0; p[i] && GlyphOf(p[i]) != kLineFeed; ++i) {
        const int32_t advance = Advance(sprite, GlyphOf(p[i]));
        if (x + advance > available) {
            if (p[i] == ' ') return LeftLine{i, 1, x};
            if (afterBreak > 0) return LeftLine{afterBreak, 0, widthAtBreak};
            return LeftLine{i, 0, x};
        }
        x += advance;
        if (IsBreak(p[i])) afterBreak = i + 1, widthAtBreak = x;
        line.drawn = i + 1;
    }
    line.width = x;
    return line;
}

// Lines and widest line of a left-aligned text laid out as DrawTextLeft lays
// it out; a line that needed a break counts the character that crossed the
// edge, so such a text never passes the width test.
void MeasureLeftLines(const uint8_t* p, int32_t sprite, int32_t available, int32_t& lines, int32_t& widest)
{
    lines = 1;
    widest = 0;
    for (;;) {
        const LeftLine line = NextLeftLine(p, sprite, available);
        widest = std::max(widest, line.width);
        p += line.drawn;
        if (!*p) return;
        if (GlyphOf(*p) == kLineFeed) {
            ++p;
            ++lines;
            continue;
        }
        widest = std::max(widest, line.width + Advance(sprite, GlyphOf(*p)));
        if (line.drawn == 0) return;  // the drawing ends at a character wider than the line
        p += line.swallowed;
        if (!*p) return;
        ++lines;
    }
}

// One line of centred text from `start`: the characters it takes (a line
// feed that ends it included) and the width it is centred by. A line ends at
// a line feed, the end, or after the last space, hyphen or colon before the
// first character that overflows `available`; no characters when its first
// word is wider than that (the drawing ends there).
struct CentredLine {
    size_t count = 0;
    int32_t width = 0;
};

CentredLine NextCentredLine(const uint8_t* start, int32_t sprite, int32_t available)
{
    size_t count = 0;
    int32_t width = 0;
    for (;;) {
        const uint8_t code = start[count];
        if (!code) break;
        const int32_t glyph = GlyphOf(code);
        if (glyph == kLineFeed) {
            ++count;
            break;
        }
        width += Advance(sprite, glyph);
        if (width > available) {
            size_t back = count;
            while (back > 0 && !IsBreak(start[back - 1])) {
                width -= Advance(sprite, GlyphOf(start[back - 1]));
                --back;
            }
            if (back == 0) return CentredLine{};
            return CentredLine{back, width};
        }
        ++count;
    }
    return CentredLine{count, width};
}

int32_t Fit(Align align, const char* text, UiRect& r, int32_t font, uint32_t flags)
{
    if (!text) return -1;
    font = ClampFont(font);
    const bool single = flags & TextSingleLine;
    switch (align) {
    case Align::Left:
        if (IsOpen(r.left) || IsOpen(r.top) || (!single && IsOpen(r.right))) return -1;
        break;
    case Align::Right:
        if (IsOpen(r.right) || IsOpen(r.top) || (!single && IsOpen(r.left))) return -1;
        break;
    case Align::Centre:
        if (IsOpen(r.left) || IsOpen(r.top)) return -1;
        break;
    }
    for (;; --font) {
        const int32_t sprite = FontSprite(font);
        int32_t lines = 1, x = 0, widest = 0;
        const int32_t available = r.right - r.left;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text);
        size_t length = 0;
        if (align == Align::Left && !single) MeasureLeftLines(bytes, sprite, available, lines, widest);
        else
            while (bytes[length]) ++length;
        for (size_t i = 0; i < length; ++i) {
            const uint8_t code = align == Align::Right ? bytes[length - 1 - i] : bytes[i];
            const int32_t glyph = GlyphOf(code);
            if (glyph == kLineFeed) {
                if (single) continue;
                x = 0;
                ++lines;
                continue;
            }
            const int32_t advance = Advance(sprite, glyph);
            x += advance;
            widest = std::max(widest, x);
            if (!single && x > available) {
                ++lines;
                x = align == Align::Centre ? 0 : advance;
            }
        }
        const int32_t needed = r.top + lines * GetUiArt().GetFrameRect(sprite, 0).height;
        if (single) {
            if (align == Align::Left && IsOpen(r.right)) r.right = r.left + widest;
            if (align == Align::Right && IsOpen(r.left)) r.left = r.right - widest;
            if (align == Align::Centre && IsOpen(r.right)) {
                r.left -= widest / 2;
                r.right = r.left + widest;
            }
            if (IsOpen(r.bottom)) r.bottom = needed;
        } else if (r.bottom < 0) {
            r.bottom = needed;
            return font;
        }
        if (flags & TextKeepFont) return font;
        bool wide = false;
        switch (align) {
        case Align::Left: wide = r.right >= r.left + widest; break;
        case Align::Right: wide = r.left <= r.right - widest; break;
        case Align::Centre: wide = r.right - r.left >= widest; break;
        }
        if (r.bottom >= needed && wide) return font;
        if (font == 0) return -1;
    }
}

// What one draw call draws with: the glyph sprite, the colours and the clip.
struct Pen {
    DisplaySurface* surface;
    int32_t sprite;
    FrameColours colours;
    const UiRect* clip;  // null: the whole screen
    bool underline;      // the underscore is still to be drawn

    void Glyph(int32_t glyph, int32_t x, int32_t y)
    {
        if (underline) {
            underline = false;
            GetUiArt().DrawFrameClipped(surface, sprite, kUnderscoreFrame, colours, x, y, clip);
        }
        GetUiArt().DrawFrameClipped(surface, sprite, glyph, colours, x, y, clip);
    }
};

// Chooses the colours (first match) and the glyph source; false when there is
// nothing to draw with.
bool StartPen(Pen& pen, DisplaySurface* surface, int32_t font, uint32_t flags, bool centred, const UiRect* clip,
              UiRect& clipCopy)
{
    if (!surface) return false;
    font = ClampFont(font);
    const bool caption = centred && (flags & TextCaptionFont);
    const int32_t sprite = caption ? kSpareFontSprite : FontSprite(font);
    FrameColours colours = FrameColours::Own;
    if (flags & TextColourRed) colours = FrameColours::Red;
    else if (flags & TextColourGreen) colours = FrameColours::Green;
    else if (flags & TextColourBlue) colours = FrameColours::Blue;
    else if (flags & TextColourMagenta) colours = FrameColours::Magenta;
    else if (flags & TextColourBlack) colours = FrameColours::Black;
    else if (caption) colours = FrameColours::DirectFont;
    UiArt& art = GetUiArt();
    if (colours != FrameColours::Own && colours != FrameColours::DirectFont && !art.HasColours(sprite, colours))
        colours = FrameColours::Own;
    if (!art.HasColours(sprite, colours)) return false;
    clipCopy = clip ? *clip : UiRect{-9999, -9999, 9999, 9999};
    pen = Pen{surface, sprite, colours, clipCopy.left < -99 ? nullptr : &clipCopy, (flags & TextUnderlineFirst) != 0};
    return true;
}

bool Ends(int32_t y, int32_t bottom)
{
    return bottom >= 0 && y >= bottom;
}

bool OnScreen(int32_t x, int32_t y)
{
    return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

}  // namespace

int32_t GlyphOf(uint8_t code)
{
    return kFontCharMap[code];
}

int32_t FitTextLeft(const char* text, UiRect& rect, int32_t font, uint32_t flags)
{
    return Fit(Align::Left, text, rect, font, flags);
}

int32_t FitTextRight(const char* text, UiRect& rect, int32_t font, uint32_t flags)
{
    return Fit(Align::Right, text, rect, font, flags);
}

int32_t FitTextCentred(const char* text, UiRect& rect, int32_t font, uint32_t flags)
{
    return Fit(Align::Centre, text, rect, font, flags);
}

void DrawText(DisplaySurface* surface, const char* text, UiRect rect, int32_t font, uint32_t flags,
              const UiRect* clip)
{
    if (!surface || !text) return;
    if (!clip) {
        if (rect.right < 0 || rect.bottom < 0 || rect.left > kScreenWidth || rect.top > kScreenHeight) return;
    } else if (rect.right < clip->left || rect.bottom < clip->top || rect.left > clip->right ||
               rect.top > clip->bottom) {
        return;
    }
    if (rect.left >= rect.right) return;
    if (rect.bottom > 0 && rect.top >= rect.bottom) return;
    UiRect copy = rect;
    if (flags & TextAlignRight) {
        const int32_t fit = FitTextRight(text, copy, font, flags);
        DrawTextRight(surface, text, copy, fit < 0 ? 0 : fit, flags, clip);
    } else if (flags & TextAlignCentre) {
        const int32_t fit = FitTextCentred(text, copy, font, flags);
        DrawTextCentred(surface, text, copy, fit < 0 ? 0 : fit, flags, clip);
    } else {
        const int32_t fit = FitTextLeft(text, copy, font, flags);
        DrawTextLeft(surface, text, copy, fit < 0 ? 0 : fit, flags, clip);
    }
}

bool ShownWhole(const char* text, const UiRect& rect, int32_t font, uint32_t flags, int32_t visibleBottom)
{
    if (!text || rect.left >= rect.right) return false;
    UiRect fitted = rect;
    const bool right = flags & TextAlignRight, centred = !right && (flags & TextAlignCentre);
    const int32_t fit = right     ? FitTextRight(text, fitted, font, flags)
                        : centred ? FitTextCentred(text, fitted, font, flags)
                                  : FitTextLeft(text, fitted, font, flags);
    // One line: every character is drawn when the line is as wide as the
    // rectangle at most, which is what the fit tests with any font.
    if (flags & TextSingleLine) return fit >= 0;
    if (!centred) return true;
    // The lines as DrawTextCentred lays them out, each to end above the
    // visible bottom, and none of the text left undrawn.
    const int32_t sprite = FontSprite(fit < 0 ? 0 : fit);
    const int32_t height = GetUiArt().GetFrameRect(sprite, 0).height;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    for (int32_t y = fitted.top; *p;) {
        const CentredLine line = NextCentredLine(p, sprite, fitted.right - fitted.left);
        if (line.count == 0 || y + height > visibleBottom) return false;
        p += line.count;
        y += height + 2;
        if (*p && (Ends(y, fitted.bottom) || y >= kScreenHeight)) return false;
    }
    return true;
}

std::string CutToShow(const char* text, const UiRect& rect, int32_t font, uint32_t flags, int32_t visibleBottom)
{
    if (!text) return std::string();
    const std::string whole = text;
    if (ShownWhole(text, rect, font, flags, visibleBottom)) return whole;
    auto cut = [&](size_t length) {
        std::string shown = whole.substr(0, length);
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        return shown + kCutMark;
    };
    // The longest beginning that shows whole with the mark after it: `kept`
    // always does (none of the text, at worst), `tooLong` never does.
    size_t kept = 0, tooLong = whole.size();
    while (kept + 1 < tooLong) {
        const size_t middle = (kept + tooLong) / 2;
        if (ShownWhole(cut(middle).c_str(), rect, font, flags, visibleBottom)) kept = middle;
        else tooLong = middle;
    }
    return cut(kept);
}

void DrawTextUnclipped(DisplaySurface* surface, const char* text, UiRect rect, int32_t font, uint32_t flags)
{
    DrawText(surface, text, rect, font, flags, nullptr);
}

void DrawTextLeft(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                  const UiRect* clip)
{
    Pen pen{};
    UiRect clipCopy;
    if (!text || !StartPen(pen, surface, font, flags, false, clip, clipCopy)) return;
    const bool single = flags & TextSingleLine;
    const int32_t height = GetUiArt().GetFrameRect(pen.sprite, 0).height;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    if (single) {
        // Line feeds are skipped; the first character that crosses the edge
        // ends the text.
        for (int32_t x = rect.left; *p; ++p) {
            const int32_t glyph = GlyphOf(*p);
            if (glyph == kLineFeed) continue;
            const int32_t advance = Advance(pen.sprite, glyph);
            if (x + advance > rect.right) return;
            if (OnScreen(x, rect.top)) pen.Glyph(glyph, x, rect.top);
            x += advance;
        }
        return;
    }
    for (int32_t y = rect.top; *p;) {
        if (GlyphOf(*p) == kLineFeed) {
            ++p;
        } else {
            const LeftLine line = NextLeftLine(p, pen.sprite, rect.right - rect.left);
            if (line.drawn == 0) return;  // a character too wide for a whole line ends the text
            int32_t x = rect.left;
            for (const uint8_t* end = p + line.drawn; p != end; ++p) {
                const int32_t glyph = GlyphOf(*p);
                if (OnScreen(x, y)) pen.Glyph(glyph, x, y);
                x += Advance(pen.sprite, glyph);
            }
            if (!*p) return;
            if (GlyphOf(*p) == kLineFeed) ++p;
            else p += line.swallowed;
            if (!*p) return;
        }
        y += height;
        if (Ends(y, rect.bottom)) return;
    }
}

void DrawTextRight(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                   const UiRect* clip)
{
    // No text of the game is drawn right-aligned: each line is broken at any
    // character and ends at the right edge.
    Pen pen{};
    UiRect clipCopy;
    if (!text || !StartPen(pen, surface, font, flags, false, clip, clipCopy)) return;
    const bool single = flags & TextSingleLine;
    const int32_t height = GetUiArt().GetFrameRect(pen.sprite, 0).height;
    const int32_t width = rect.right - rect.left;
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    for (int32_t y = rect.top; *p;) {
        // The characters of this line and their width.
        const uint8_t* end = p;
        int32_t lineWidth = 0;
        while (*end && (single || GlyphOf(*end) != kLineFeed)) {
            if (GlyphOf(*end) == kLineFeed) {
                ++end;
                continue;
            }
            const int32_t advance = Advance(pen.sprite, GlyphOf(*end));
            if (lineWidth + advance > width) break;
            lineWidth += advance;
            ++end;
        }
        if (end == p && *end && GlyphOf(*end) != kLineFeed) return;  // too wide for a whole line
        int32_t x = rect.right - lineWidth;
        for (; p != end; ++p) {
            const int32_t glyph = GlyphOf(*p);
            if (glyph == kLineFeed) continue;
            if (OnScreen(x, y)) pen.Glyph(glyph, x, y);
            x += Advance(pen.sprite, glyph);
        }
        if (single) return;
        if (*p && GlyphOf(*p) == kLineFeed) ++p;
        y += height;
        if (Ends(y, rect.bottom)) return;
    }
}

void DrawTextCentred(DisplaySurface* surface, const char* text, const UiRect& rect, int32_t font, uint32_t flags,
                     const UiRect* clip)
{
    if (rect.right - rect.left <= 0) return;
    Pen pen{};
    UiRect clipCopy;
    if (!text || !StartPen(pen, surface, font, flags, true, clip, clipCopy)) return;
    const int32_t centre = (rect.left + rect.right) / 2;
    const FrameRect metrics = GetUiArt().GetFrameRect(pen.sprite, 0);
    const auto inBounds = [&](int32_t x, int32_t y) {
        return x >= 0 && x < kScreenWidth - metrics.width && y >= 0 && y < kScreenHeight - metrics.height;
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);

    if (flags & TextSingleLine) {
        int32_t width = 0;
        size_t count = 0;
        for (; bytes[count] && GlyphOf(bytes[count]) != kLineFeed; ++count) width += Advance(pen.sprite, GlyphOf(bytes[count]));
        int32_t x = centre - width / 2;
        for (size_t i = 0; i < count; ++i) {
            const int32_t glyph = GlyphOf(bytes[i]);
            if (inBounds(x, rect.top)) pen.Glyph(glyph, x, rect.top);
            x += Advance(pen.sprite, glyph);
        }
        return;
    }

    const int32_t available = rect.right - rect.left;
    int32_t y = rect.top;
    for (const uint8_t* start = bytes; *start;) {
        const auto [count, width] = NextCentredLine(start, pen.sprite, available);
        if (count == 0) return;  // a word wider than the rectangle
        int32_t x = centre - width / 2;
        for (size_t i = 0; i < count; ++i) {
            const int32_t glyph = GlyphOf(start[i]);
            if (glyph == kLineFeed) break;
            if (inBounds(x, y)) pen.Glyph(glyph, x, y);
            x += Advance(pen.sprite, glyph);
        }
        start += count;
        y += metrics.height + 2;
        if (Ends(y, rect.bottom) || y >= kScreenHeight) return;
    }
}
