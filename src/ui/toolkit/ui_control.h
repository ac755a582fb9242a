// The base of every control a panel holds: a rectangle placed relative to its
// parent panel, drawn from one interface sprite (its art) with a frame chosen
// by its state, answering hit tests in screen coordinates. Also used directly
// as the plain art button. Controls are passive: the owning panel draws them,
// hit-tests them, sets their state and hands keys to the ones that take them.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class DisplaySurface;

// Control kinds; the default art id is 285 + kind.
enum ControlKind : int32_t {
    CONTROL_PLAIN = 0,
    CONTROL_PREVIEW = 1,
    CONTROL_ICON = 3,
    CONTROL_RADIO = 4,
    CONTROL_SLIDE_BAR = 5,
    CONTROL_LABEL = 6,
    CONTROL_BAR = 7,
    CONTROL_IMAGE = 8,
    CONTROL_LIST = 9,
    CONTROL_EDIT = 10,
    CONTROL_SCROLL_BAR = 11,
    CONTROL_TEXT_BUTTON = 35,
};

// Control flag: the control has no art, its rectangle is used as passed.
constexpr uint32_t kControlNoArt = 0x20;

class UiControl {
public:
    UiControl();
    // Frees the text under the control text lock.
    virtual ~UiControl();
    UiControl(const UiControl&) = delete;
    UiControl& operator=(const UiControl&) = delete;

    // Sets up the control: flags and kind, frames 0/2/1, art 285 + kind, the
    // parent, the rectangle (open right and bottom from the art), an empty
    // text. Always true.
    bool Create(int32_t controlKind, const UiRect& rect, UiPanel* parentPanel, uint32_t controlFlags);
    // Create with kind 0.
    bool CreatePlain(const UiRect& rect, UiPanel* parentPanel, uint32_t controlFlags);
    // Stores the rectangle relative to the parent; -9000 as right or bottom
    // means as wide or high as the art's normal frame (unless the control has
    // no art). Refreshes the origin.
    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b);
    // Origin = the parent panel's top-left corner, or (0, 0) without one.
    void UpdateParentOrigin();
    void SetOrigin(int32_t x, int32_t y);
    void SetPressed(bool value) { pressed = value ? 1 : 0; }
    // Keeps the low 16 bits.
    void SetFlags(uint32_t value) { flags = value & 0xFFFF; }
    // Normal frame; highlight and greyed default to normal + 1 and normal + 2.
    void SetFrames(int32_t normal, int32_t highlight = -1, int32_t greyed = -1);

    // Draws the art frame of the state (greyed, else pressed or under the
    // pointer when `testPointer` is set, else normal). Window thread.
    virtual void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer);
    // A key (Windows virtual-key code); true when taken. Only edit and list
    // boxes take keys.
    virtual bool OnKey(int32_t key);
    // Whether the screen point lies in the control, all edges inclusive; a
    // hidden control is never hit, a greyed one is.
    virtual bool HitTest(int32_t x, int32_t y);
    // Replaces the text with a copy; null changes nothing. Any thread.
    virtual void SetText(const char* text);
    // A copy of the text (empty without one), so that no reader ever holds
    // storage another thread may free. Any thread.
    virtual std::string GetText() const;

    int32_t artId = 0;
    int32_t normalFrame = 0;
    int32_t greyedFrame = 2;
    int32_t highlightFrame = 1;
    int32_t kind = 0;
    int32_t originX = 0, originY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    UiPanel* parent = nullptr;
    std::atomic<uint8_t> needsRedraw{1};
    uint8_t greyed = 0;
    uint8_t pressed = 0;
    uint8_t hidden = 0;
    uint32_t flags = 0;
    int32_t font = 2;
    uint8_t hover = 0;

protected:
    // The frame of the current state; `hot` is whether the pointer counts.
    int32_t StateFrame(bool hot) const;

private:
    std::optional<std::string> text_;
};
