// The single-line text entry (control kind 10): a text of at most 259
// characters in a buffer of its own, edited at a caret from virtual-key
// codes, scrolled sideways so that the caret stays in view, with a caret
// placed by a click. The box has the keyboard while its hover byte is set;
// its panel sets that byte and hands it the keys. Window thread only: the
// buffer is not under the control text lock.
#pragma once

#include "ui/toolkit/ui_control.h"

class EditBox : public UiControl {
public:
    static constexpr int32_t kBufferSize = 260;
    static constexpr int32_t kMaxTextLength = kBufferSize - 1;
    // The button-back art every screen gives its boxes; its normal frame
    // also bounds the box for hit tests.
    static constexpr int32_t kBackArt = 320;
    static constexpr int32_t kFont = 2;
    static constexpr int32_t kCaretGlyph = 95;

    // Kind 10 with `text` (refused as SetText refuses it) and the caret at
    // its end.
    bool Create(const UiRect& rect, const char* text, UiPanel* parentPanel, uint32_t boxFlags);
    // Replaces the text, keeping the caret index (clamped). A null text, one
    // of 260 characters or more, or one whose length + 1 exceeds a positive
    // maximum length (so also one of exactly that length) is ignored.
    void SetText(const char* text) override;
    std::string GetText() const override { return buffer_; }
    // The text itself, terminated.
    const char* Text() const { return buffer_; }
    int32_t Length() const;

    // Edits the text from a virtual-key code; true for a key the box takes,
    // also when the character is then refused.
    bool OnKey(int32_t key) override;
    // Point in the box, left and top edges in, right and bottom out; unless
    // the box has no art its size is that of the button-back art.
    bool HitTest(int32_t x, int32_t y) override;
    // The caret before the first character starting at or right of the point;
    // nothing for a point outside the box.
    void SetCaretFromPoint(int32_t x, int32_t y);
    // Moves the caret (clamped to 0..length) and scrolls the fewest leading
    // characters out of view that bring it inside the box.
    void SetCaret(int32_t index);
    // Inserts at the caret unless the length limit, the file-name filter, the
    // printable test or the full buffer refuses the character.
    void InsertChar(char c);
    // Removes the character before the caret (backspace) or at it.
    void DeleteChar(bool backspace);
    static bool IsPrintable(char c);

    // The art's normal frame (unless the box has no art), the visible text in
    // font 2 and, while the box has the keyboard, the underscore caret.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    int32_t caret = 0;
    int32_t caretOffset = 0;  // pixels from the first visible character to the caret
    int32_t firstVisible = 0;
    int32_t maxLength = kMaxTextLength;  // not above 0: no limit but the buffer
    uint8_t digitKeys = 0;       // the main digit keys always type their digit
    uint8_t fileNameFilter = 0;  // only characters allowed in file names

private:
    int32_t Advance(int32_t index) const;

    char buffer_[kBufferSize] = {};
};

// Whether a character may stand in a file name: not a control character, not
// above 127, and none of " . / : < > \ |.
bool IsFileNameChar(char c);
