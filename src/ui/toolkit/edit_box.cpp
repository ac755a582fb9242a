/*
 * Keeps a terminated text in a fixed buffer and edits it at a caret. Keys arrive in OnKey, which
 * either moves the caret or passes a character to InsertChar or DeleteChar. Whatever changes the
 * caret, or the text before it, ends in SetCaret, which works out the first visible character and
 * the caret's pixel offset together. Draw relies on that pair: it writes the text from
 * firstVisible and puts the caret glyph at caretOffset.
 */
#include "ui/toolkit/edit_box.h"

#include "platform/input.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <cstring>

namespace {

// Advance measures glyphs in this sprite and Draw takes the caret from it, so it must belong to
// the same font that DrawText is given.
constexpr int32_t kFontSprite = kFontSpriteBase + EditBox::kFont;
constexpr int32_t kTextInset = 5;    // the text's left edge inside the art
constexpr int32_t kTextDrop = 15;    // the text's top below the art's top

bool IsDigitKey(int32_t vk)
{
    return vk >= '0' && vk <= '9';
}

bool IsLetterKey(int32_t vk)
{
    return vk >= 'A' && vk <= 'Z';
}

// The punctuation any key may type: space to slash, colon to at sign, left
// bracket to underscore, left brace to tilde.
bool IsTypedSign(uint8_t c)
{
    return (c >= 32 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 95) || (c >= 123 && c <= 126);
}

}  // namespace

bool IsFileNameChar(char c)
{
    // The signed cast makes codes from 128 negative, so this one test refuses them along with the
    // control characters. It also stops the zero character, which strchr would otherwise find at
    // the end of its list.
    if (int8_t(c) <= 31) return false;
    return std::strchr("\"./:<>\\|", c) == nullptr;
}

bool EditBox::IsPrintable(char c)
{
    return int8_t(c) >= 32 && int8_t(c) <= 126;
}

bool EditBox::Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t boxFlags)
{
    if (!UiControl::Create(CONTROL_EDIT, rect, parentPanel, boxFlags)) return false;
    // Needs the rectangle set by the base Create, because placing the caret measures the box
    // width. If the text is refused the buffer stays as it was, and the caret goes to the end of
    // that.
    SetText(text);
    SetCaret(Length());
    return true;
}

int32_t EditBox::Length() const
{
    return int32_t(std::strlen(buffer_));
}

// A character's glyph is the font frame of its code as a signed byte: codes
// from 128 have none, measure 0 and advance 1.
int32_t EditBox::Advance(int32_t index) const
{
    return GetUiArt().GetFrameRect(kFontSprite, int8_t(buffer_[index])).width + 1;
}

void EditBox::SetText(const char* text)
{
    if (!text) return;
    // The bounded count reads at most 260 characters, so an overlong text is refused without being
    // scanned to its end.
    const size_t length = strnlen(text, kBufferSize);
    if (length >= size_t(kBufferSize)) return;
    if (maxLength > 0 && int32_t(length) + 1 > maxLength) return;
    std::memcpy(buffer_, text, length + 1);
    // Clamps the old index to the new length and works out the scroll again, since the new
    // characters may have other widths.
    SetCaret(caret);
}

void EditBox::SetCaret(int32_t index)
{
    const int32_t length = Length();
    if (index <= 0) index = 0;
    else if (index >= kBufferSize || index > length) index = length;
    caret = index;
    // The offset starts as the width of all text before the caret, then leading characters are
    // dropped until it fits. With 90 pixels available and ten characters of 10 each, a caret at 10
    // starts at 100; dropping one leaves 90 and firstVisible 1.
    int32_t offset = 0;
    for (int32_t i = 0; i < caret; ++i) offset += Advance(i);
    // With art, the text inset is taken off both sides, 5 pixels each.
    const int32_t available = (flags & kControlNoArt) ? right - left : right - left - 10;
    int32_t first = 0;
    while (offset > available && first < length) offset -= Advance(first++);
    firstVisible = first;
    caretOffset = offset;
}

void EditBox::InsertChar(char c)
{
    const int32_t length = Length();
    if (maxLength > 0 && length + 1 > maxLength) return;
    if (fileNameFilter && !IsFileNameChar(c)) return;
    if (!IsPrintable(c)) return;
    if (length >= kMaxTextLength) return;
    // Moves the tail together with its terminator, hence the + 1. The length is at most 258 here,
    // so the terminator lands at index 259 at the latest, the last byte of the buffer.
    std::memmove(buffer_ + caret + 1, buffer_ + caret, size_t(length - caret + 1));
    buffer_[caret] = c;
    SetCaret(caret + 1);
}

void EditBox::DeleteChar(bool backspace)
{
    const int32_t length = Length();
    if (backspace) {
        if (caret == 0) return;
        std::memmove(buffer_ + caret - 1, buffer_ + caret, size_t(length - caret + 1));
        SetCaret(caret - 1);
    } else if (caret < length) {
        // The text before the caret is unchanged, so the caret, its offset and the scroll still
        // hold and SetCaret is not needed.
        std::memmove(buffer_ + caret, buffer_ + caret + 1, size_t(length - caret));
    }
}

bool EditBox::OnKey(int32_t key)
{
    using namespace platform;
    switch (uint32_t(key)) {
    case VK_BACK: DeleteChar(true); return true;
    // Any index past the text is clamped to its length, so the buffer size stands for the end.
    case VK_END: SetCaret(kBufferSize); return true;
    case VK_HOME: SetCaret(0); return true;
    case VK_LEFT: SetCaret(caret - 1); return true;
    case VK_RIGHT: SetCaret(caret + 1); return true;
    case VK_DELETE: DeleteChar(false); return true;
    case VK_DECIMAL:
    case VK_OEM_PERIOD: InsertChar('.'); return true;
    default: break;
    }
    if (key >= int32_t(VK_NUMPAD0) && key <= int32_t(VK_NUMPAD0) + 9) {
        InsertChar(char('0' + (key - int32_t(VK_NUMPAD0))));
        return true;
    }
    KeyboardState state;
    if (!GetKeyboardState(state)) return false;
    char typed[2];
    const int count = TranslateKey(uint32_t(key), state, typed);
    // Looks from the last translated character back and inserts at most one for each key press. A
    // count of zero or less skips the loop, and the key is reported as not taken.
    for (int i = count - 1; i >= 0; --i) {
        // Inserts the key code itself, which equals the digit's character code, in place of what
        // the keyboard layout produced.
        if (digitKeys && IsDigitKey(key)) {
            InsertChar(char(key));
            return true;
        }
        if (IsTypedSign(uint8_t(typed[i])) || IsDigitKey(key) || IsLetterKey(key)) {
            InsertChar(typed[i]);
            return true;
        }
    }
    return false;
}

bool EditBox::HitTest(int32_t x, int32_t y)
{
    const int32_t x0 = originX + left, y0 = originY + top;
    int32_t x1 = originX + right, y1 = originY + bottom;
    if (!(flags & kControlNoArt)) {
        const FrameRect back = GetUiArt().GetFrameRect(kBackArt, normalFrame);
        x1 = x0 + back.width;
        y1 = y0 + back.height;
    }
    return x0 <= x && x < x1 && y0 <= y && y < y1;
}

void EditBox::SetCaretFromPoint(int32_t x, int32_t y)
{
    // Names this class's own test, so an override in a derived class does not change where clicks
    // place the caret.
    if (!EditBox::HitTest(x, y)) return;
    // Distance from the left edge of the text. Starting at firstVisible, each character takes off
    // its advance until nothing is left: with advances of 10, a click 25 pixels in passes three
    // characters and the caret goes after the third.
    int32_t d = x - (originX + left + ((flags & kControlNoArt) ? 0 : kTextInset));
    const int32_t length = Length();
    int32_t i = firstVisible;
    while (d > 0 && i < length) d -= Advance(i++);
    SetCaret(i);
}

void EditBox::Draw(DisplaySurface* surface, int32_t, int32_t, uint8_t)
{
    needsRedraw = 0;
    if (hidden) return;
    UiArt& art = GetUiArt();
    const int32_t x0 = originX + left, y0 = originY + top;
    const int32_t lineHeight = art.GetFrameRect(kFontSprite, 0).height;
    const bool noArt = flags & kControlNoArt;
    UiRect textRect;
    if (noArt) {
        const int32_t textTop = y0 + lineHeight / 2 + 2;
        textRect = UiRect{x0, textTop, x0 + (right - left), textTop + (bottom - top)};
    } else {
        art.DrawFrameClipped(surface, artId, normalFrame, FrameColours::Own, x0, y0, nullptr);
        const FrameRect back = art.GetFrameRect(artId, normalFrame);
        textRect = UiRect{x0 + kTextInset, y0 + kTextDrop, x0 + back.width - kTextInset, y0 + kTextDrop + back.height};
    }
    DrawText(surface, buffer_ + firstVisible, textRect, kFont, TextAlignLeft | TextKeepFont | TextSingleLine, nullptr);
    if (hover) {
        // The caret offset counts from the first visible character, so it needs the same left
        // inset as the text rectangle.
        const int32_t x = noArt ? x0 + caretOffset : x0 + caretOffset + kTextInset;
        const int32_t y = noArt ? y0 + lineHeight / 2 : y0 + kTextDrop;
        art.DrawFrameClipped(surface, kFontSprite, kCaretGlyph, FrameColours::Own, x, y, nullptr);
    }
}
