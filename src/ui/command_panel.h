// The command pop-up (panel 23): opened next to the pointer when the unit
// icon of a selected unit is clicked, a grid of the job buttons (guard,
// hunt, gather, build, research, pray, breed) that the unit, or the whole
// selection, may be given. Enabled buttons fill the grid row by row, four to
// a row; any click closes it, a click on a button after giving the job.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <cstdint>

class BaseObject;

class CommandPanel : public UiPanel {
public:
    static constexpr int kSlots = 16;
    static constexpr int kUsedSlots = 7;
    static constexpr int32_t kCellSprite = 300;   // frame 0: the icon and button cell
    static constexpr int32_t kGlyphSprite = 297;  // the job glyphs; hovered: + 10
    enum ButtonState : int32_t { kNormal = 0, kHovered = 1, kDisabled = 2 };

    // Registers the panel as type 23, style 0.
    bool Create(const UiRect* rect, const char* text);
    // Keeps the object (or, forSelection, every selected object) the buttons
    // act on and sizes the panel to the grid from its top-left corner: 4 cells
    // wide, 2 (tall: 4) high. False when the object is gone.
    bool Setup(int32_t objectId, uint8_t tallPanel, uint8_t selection);
    // Disables the job buttons the object cannot be given; false when the
    // object is gone.
    bool RefreshButtons();
    // The enabled slot under the point, or -1.
    int32_t ButtonAt(int32_t x, int32_t y) const;

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    // Gives the button's command and closes the panel (-2), wherever the
    // release falls.
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnRButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // Where the press that opened the pop-up fell (set by its opener; none
    // when negative). Its own release there, a plain click on the unit's
    // icon, gives no job: the first button lies under that point, and a
    // click would otherwise set every unit it was meant for to guard.
    void SetOpeningPress(int32_t x, int32_t y) { pressX = x, pressY = y; }

    uint8_t forSelection = 0;
    int32_t objectId = -1;
    uint8_t tall = 0;
    int32_t glyphFrame[kSlots];
    int32_t buttonState[kSlots] = {};

private:
    int32_t pressX = -1, pressY = -1;
    // Gives the slot's command to one object, with its acknowledgement.
    static void IssueSlot(int32_t slot, BaseObject* object);
};
